#include "compress/Normalizer.h"

#include <cstring>

// Pixels are handled as 32-bit words whose lowest byte is the pixel's first byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the converters assume little-endian words");

namespace {

inline uint32_t LoadWord(const uint8_t* p)
{
    uint32_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

inline void StoreWord(uint8_t* p, uint32_t word)
{
    std::memcpy(p, &word, sizeof(word));
}

// Four-byte input: each pixel word with the bits outside mask cleared.
template <uint32_t Mask> void ConvertFourByte(const uint8_t* src, uint8_t* dst, uint32_t width)
{
    for (uint32_t i = 0; i < width; ++i) {
        StoreWord(dst + 4 * i, LoadWord(src + 4 * i) & Mask);
    }
}

// Three-byte input whose bytes become the low three bytes of the word (BGR to
// BGRX). Reading a whole word per pixel would pass the row's end at the last
// pixel, so that one is assembled byte by byte.
template <uint32_t Mask>
void ConvertLeadingThreeByte(const uint8_t* src, uint8_t* dst, uint32_t width)
{
    if (width == 0) {
        return;
    }
    const uint32_t last = width - 1;
    for (uint32_t i = 0; i < last; ++i) {
        StoreWord(dst + 4 * i, LoadWord(src + 3 * i) & Mask);
    }
    const uint8_t* p = src + 3 * static_cast<size_t>(last);
    const uint32_t word = p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    StoreWord(dst + 4 * static_cast<size_t>(last), word & Mask);
}

// Three-byte input whose bytes become the high three bytes of the word (RGB to
// XRGB): the word is the four bytes ending at the pixel's last byte, so the
// first pixel, which has no byte before it, is assembled byte by byte.
template <uint32_t Mask>
void ConvertTrailingThreeByte(const uint8_t* src, uint8_t* dst, uint32_t width)
{
    if (width == 0) {
        return;
    }
    const uint32_t first =
        (uint32_t(src[0]) << 8) | (uint32_t(src[1]) << 16) | (uint32_t(src[2]) << 24);
    StoreWord(dst, first & Mask);
    for (uint32_t i = 1; i < width; ++i) {
        StoreWord(dst + 4 * static_cast<size_t>(i),
                  LoadWord(src + 3 * static_cast<size_t>(i) - 1) & Mask);
    }
}

void CopyFourByte(const uint8_t* src, uint8_t* dst, uint32_t width)
{
    std::memcpy(dst, src, static_cast<size_t>(width) * 4);
}

constexpr unsigned kConversionCount = 6;

// Bert: the pad byte and the lowest bit of B (or Y) cleared.
constexpr uint32_t kBertBGRXMask = 0x00FFFFFEu;
constexpr uint32_t kBertXRGBMask = 0xFEFFFF00u;
constexpr uint32_t kBertCMYKMask = 0xFFFEFFFFu;
constexpr uint32_t kBertKCMYMask = 0xFEFFFFFFu;
// Taos: only the pad byte cleared.
constexpr uint32_t kTaosBGRXMask = 0x00FFFFFFu;
constexpr uint32_t kTaosXRGBMask = 0xFFFFFF00u;

// The tables are built on first use, so a normalizer works from any global
// constructor too.
const INormalizer::TConversion* BertConversions()
{
    static const INormalizer::TConversion table[kConversionCount] = {
        {&rasterFormatBGR, &rasterFormatBGRX, ConvertLeadingThreeByte<kBertBGRXMask>},
        {&rasterFormatRGB, &rasterFormatXRGB, ConvertTrailingThreeByte<kBertXRGBMask>},
        {&rasterFormatBGRX, &rasterFormatBGRX, ConvertFourByte<kBertBGRXMask>},
        {&rasterFormatXRGB, &rasterFormatXRGB, ConvertFourByte<kBertXRGBMask>},
        {&rasterFormatCMYK, &rasterFormatCMYK, ConvertFourByte<kBertCMYKMask>},
        {&rasterFormatKCMY, &rasterFormatKCMY, ConvertFourByte<kBertKCMYMask>},
    };
    return table;
}

const INormalizer::TConversion* TaosConversions()
{
    static const INormalizer::TConversion table[kConversionCount] = {
        {&rasterFormatBGR, &rasterFormatBGRX, ConvertLeadingThreeByte<kTaosBGRXMask>},
        {&rasterFormatRGB, &rasterFormatXRGB, ConvertTrailingThreeByte<kTaosXRGBMask>},
        {&rasterFormatBGRX, &rasterFormatBGRX, ConvertFourByte<kTaosBGRXMask>},
        {&rasterFormatXRGB, &rasterFormatXRGB, ConvertFourByte<kTaosXRGBMask>},
        {&rasterFormatCMYK, &rasterFormatCMYK, CopyFourByte},
        {&rasterFormatKCMY, &rasterFormatKCMY, CopyFourByte},
    };
    return table;
}

} // namespace

bool INormalizer::SelectConversion(const TConversion* table, unsigned count,
                                   const TRasterFormat* format, uint32_t width)
{
    if (format == nullptr) {
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (table[i].input->HasSamePlanes(*format)) {
            // The converted row's byte count must fit the 32-bit row sizes.
            const uint64_t outputBytes =
                static_cast<uint64_t>(width) * table[i].working->GetBitsPerPixel() / 8;
            if (outputBytes > UINT32_MAX) {
                return false;
            }
            m_pConversion = &table[i];
            m_width = width;
            return true;
        }
    }
    return false;
}

void INormalizer::NormalizeRow(const uint8_t* src, uint8_t* dst)
{
    m_pConversion->convert(src, dst, m_width);
}

uint32_t INormalizer::GetOutputRowBytes()
{
    if (m_pConversion == nullptr) {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(m_width) *
                                 m_pConversion->working->GetBitsPerPixel() / 8);
}

void INormalizer::GetOutputFormat(TRasterFormat* format)
{
    if (m_pConversion != nullptr) {
        *format = *m_pConversion->working;
    }
}

bool INormalizer::Release()
{
    return true;
}

bool CBertNormalizer::Initialize(const TRasterFormat* format, uint32_t width,
                                 const _INormalizerData* /*settings*/)
{
    return SelectConversion(BertConversions(), kConversionCount, format, width);
}

bool CTaosNormalizer::Initialize(const TRasterFormat* format, uint32_t width,
                                 const _INormalizerData* /*settings*/)
{
    return SelectConversion(TaosConversions(), kConversionCount, format, width);
}
