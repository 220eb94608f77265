// Helpers shared by the Bert and Taos coder tests.
#pragma once

#include "compress/BertCompressor.h"
#include "compress/SeedRowScan.h"
#include "compress/TaosCompressor.h"
#include "model/RasterFormat.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace bttest {

using Pixels = std::vector<uint32_t>;
using Bytes = std::vector<uint8_t>;

enum class Coder
{
    Bert,
    Taos
};

enum class Format
{
    BGRX,
    XRGB,
    CMYK,
    KCMY
};

inline const TRasterFormat& RasterFormatOf(Format f)
{
    switch (f) {
    case Format::BGRX:
        return rasterFormatBGRX;
    case Format::XRGB:
        return rasterFormatXRGB;
    case Format::CMYK:
        return rasterFormatCMYK;
    default:
        return rasterFormatKCMY;
    }
}

inline const char* NameOf(Format f)
{
    static const char* const names[] = {"BGRX", "XRGB", "CMYK", "KCMY"};
    return names[static_cast<int>(f)];
}

inline const char* NameOf(Coder c)
{
    return c == Coder::Bert ? "Bert" : "Taos";
}

// Pixel from its bytes in memory order.
inline uint32_t Px(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3)
{
    return seedrow::MakePixel(b0, b1, b2, b3);
}

// Byte index of the pad byte (-1: none) and of the channel whose lowest bit the
// Bert colour forms do not carry.
inline int PadByte(Format f)
{
    return f == Format::BGRX ? 3 : f == Format::XRGB ? 0 : -1;
}
inline int ThirdChannelByte(Format f)
{
    return f == Format::BGRX ? 0 : f == Format::CMYK ? 2 : 3;
}

inline uint32_t ByteMask(int byteIndex)
{
    return byteIndex < 0 ? 0u
                         : seedrow::MakePixel(byteIndex == 0 ? 0xFF : 0, byteIndex == 1 ? 0xFF : 0,
                                              byteIndex == 2 ? 0xFF : 0, byteIndex == 3 ? 0xFF : 0);
}

// Bits that a decoded row reproduces exactly: everything but the pad byte, and
// for Bert the lowest bit of the third channel.
inline uint32_t CarriedBits(Coder c, Format f)
{
    uint32_t mask = ~ByteMask(PadByte(f));
    if (c == Coder::Bert)
        mask &= ~(ByteMask(ThirdChannelByte(f)) & 0x01010101u);
    return mask;
}

// What the normalizer of the matching pipeline would make of a pixel: pad 0,
// and for Bert the third channel's lowest bit cleared.
inline uint32_t Normalized(Coder c, Format f, uint32_t pixel)
{
    pixel &= ~ByteMask(PadByte(f));
    if (c == Coder::Bert)
        pixel &= ~(ByteMask(ThirdChannelByte(f)) & 0x01010101u);
    return pixel;
}

inline Bytes ToBytes(const Pixels& p)
{
    Bytes b(p.size() * 4);
    if (!p.empty())
        std::memcpy(b.data(), p.data(), b.size());
    return b;
}

inline Pixels ToPixels(const uint8_t* data, size_t count)
{
    Pixels p(count);
    if (count != 0)
        std::memcpy(p.data(), data, count * 4);
    return p;
}

struct TCoderOptions
{
    bool enable = true;
    uint8_t whiteByte = 0xFF;
    uint32_t* seedRow = nullptr;
    uint8_t* outputBuffer = nullptr;
    bool keepSeed = true;
};

inline std::unique_ptr<ICompressor> MakeCoder(Coder c)
{
    if (c == Coder::Bert)
        return std::make_unique<CBertCompressor>();
    return std::make_unique<CTaosCompressor>();
}

// Initialises a coder with its own settings record, deleted right after.
inline bool InitCoder(ICompressor& coder, Coder c, const TRasterFormat& format, uint32_t width,
                      const TCoderOptions& o = {})
{
    std::unique_ptr<ICompressor::_ICompressorData> settings;
    if (c == Coder::Bert) {
        auto* d = new CBertCompressor::_TBertCompressorData;
        d->outputBuffer = o.outputBuffer;
        d->whiteByte = o.whiteByte;
        d->seedRow = o.seedRow;
        d->keepSeed = o.keepSeed;
        settings.reset(d);
    } else {
        auto* d = new CTaosCompressor::_TTaosCompressorData;
        d->outputBuffer = o.outputBuffer;
        d->whiteByte = o.whiteByte;
        d->seedRow = o.seedRow;
        d->keepSeed = o.keepSeed;
        settings.reset(d);
    }
    return coder.Initialize(o.enable, &format, width, settings.get());
}

inline std::unique_ptr<ICompressor> NewCoder(Coder c, Format f, uint32_t width,
                                             const TCoderOptions& o = {})
{
    auto coder = MakeCoder(c);
    if (!InitCoder(*coder, c, RasterFormatOf(f), width, o))
        return nullptr;
    return coder;
}

// Encodes (or, for a decoder, decodes) one row and fetches the result.
inline Bytes CodeRow(ICompressor& coder, const uint8_t* data, uint32_t bytes)
{
    uint32_t ready = 0, method = 0;
    coder.CompressRow(data, 0, bytes, &ready, &method);
    uint32_t length = 0;
    const uint8_t* out = coder.GetCompressedRow(&length);
    if (length == kNoCompressedRow)
        return {};
    return Bytes(out, out + length);
}

inline Bytes Encode(ICompressor& coder, const Pixels& row)
{
    const Bytes b = ToBytes(row);
    return CodeRow(coder, b.data(), static_cast<uint32_t>(b.size()));
}

inline Pixels Decode(ICompressor& decoder, const Bytes& encoded, uint32_t width)
{
    const Bytes out = CodeRow(decoder, encoded.data(), static_cast<uint32_t>(encoded.size()));
    return ToPixels(out.data(), out.size() < width * 4u ? out.size() / 4 : width);
}

inline std::string Hex(const Bytes& b)
{
    std::string s;
    char buf[4];
    for (uint8_t v : b) {
        std::snprintf(buf, sizeof buf, "%02X ", v);
        s += buf;
    }
    return s;
}

// Rows in the manner of rendered pages: copies of the row above, runs, values
// of the west and north-east neighbours, colours seen before (cache hits), small
// changes to the seed pixel and colours far from it.
class CStructuredRows
{
public:
    CStructuredRows(uint32_t width, uint32_t seed) : m_width(width), m_rng(seed), m_prev(width)
    {
        for (auto& p : m_prev)
            p = m_rng();
    }

    Pixels Next()
    {
        Pixels row(m_width);
        uint32_t x = 0;
        while (x < m_width) {
            const uint32_t len = 1 + m_rng() % (m_rng() % 4 == 0 ? 40 : 6);
            const uint32_t kind = m_rng() % 8;
            uint32_t value = m_rng();
            for (uint32_t i = 0; i < len && x < m_width; ++i, ++x) {
                switch (kind) {
                case 0: // copy from above
                    row[x] = m_prev[x];
                    break;
                case 1: // run
                    row[x] = value;
                    break;
                case 2: // north-east
                    row[x] = x + 1 < m_width ? m_prev[x + 1] : value;
                    break;
                case 3: // west
                    row[x] = x > 0 ? row[x - 1] : value;
                    break;
                case 4: // a recent colour
                    row[x] = m_recent[m_rng() % 4];
                    break;
                case 5: // near the pixel above, each channel within a few steps
                    row[x] = Near(m_prev[x], 1 + m_rng() % 20);
                    break;
                case 6: // alternating pair
                    row[x] = (i & 1) ? value : ~value;
                    break;
                default: // far
                    row[x] = m_rng();
                    break;
                }
            }
            m_recent[m_rng() % 4] = row[x - 1];
        }
        m_prev = row;
        return row;
    }

private:
    uint32_t Near(uint32_t p, uint32_t spread)
    {
        uint32_t out = 0;
        for (int i = 0; i < 4; ++i) {
            const int delta =
                static_cast<int>(m_rng() % (2 * spread + 1)) - static_cast<int>(spread);
            const uint32_t ch = (p >> (8 * i)) & 0xFF;
            out |= ((ch + static_cast<uint32_t>(delta)) & 0xFFu) << (8 * i);
        }
        return out;
    }

    uint32_t m_width;
    std::mt19937 m_rng;
    Pixels m_prev;
    uint32_t m_recent[4] = {0, 0xFFFFFFFFu, 0x00FFFFFEu, 0x12345678u};
};

} // namespace bttest
