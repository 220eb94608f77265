#include "compress/SeedRowCoder.h"

#include <cstring>
#include <new>

namespace {

uint64_t MaxCompressedSize(uint64_t inputBytes)
{
    return (inputBytes * 115u + 99u) / 100u + 100u;
}

} // namespace

CSeedRowCoder::CSeedRowCoder(const TSeedRowCore* cores, uint32_t methodValue)
    : m_pCores(cores), m_methodValue(methodValue)
{}

CSeedRowCoder::~CSeedRowCoder() = default;

uint32_t CSeedRowCoder::GetMaxCompressedSize(uint32_t inputBytes)
{
    const uint64_t size = MaxCompressedSize(inputBytes);
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

bool CSeedRowCoder::InitializeCoder(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                                    const TCoderSettings& settings)
{
    Release();
    m_enable = enable;
    // An own seed row is always kept.
    m_keepSeed = settings.seedRow == nullptr || settings.keepSeed;

    if (format == nullptr)
        return false;
    const TRasterFormat* const formats[SEEDROW_FORMAT_COUNT] = {
        &rasterFormatBGRX, &rasterFormatXRGB, &rasterFormatCMYK, &rasterFormatKCMY};
    const TSeedRowCore* core = nullptr;
    for (unsigned i = 0; i < SEEDROW_FORMAT_COUNT && core == nullptr; ++i) {
        if (formats[i]->HasSamePlanes(*format))
            core = &m_pCores[i];
    }
    if (core == nullptr)
        return false;

    // A row needs at least one pixel, and its worst-case encoding must be
    // countable in 32 bits.
    const uint64_t rowBytes = static_cast<uint64_t>(rowUnits) * 4u;
    if (rowUnits == 0 || MaxCompressedSize(rowBytes) > UINT32_MAX)
        return false;
    // Decoding into a caller's seed that must stay unchanged needs somewhere
    // else to put the decoded row.
    if (!enable && !m_keepSeed && settings.outputBuffer == nullptr)
        return false;

    std::unique_ptr<uint8_t[]> output;
    std::unique_ptr<uint32_t[]> seed;
    if (settings.outputBuffer == nullptr && enable) {
        output.reset(new (std::nothrow) uint8_t[MaxCompressedSize(rowBytes)]);
        if (!output)
            return false;
    }
    if (settings.seedRow == nullptr) {
        seed.reset(new (std::nothrow) uint32_t[rowUnits]);
        if (!seed)
            return false;
    }

    try {
        m_format = *format;
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_width = rowUnits;
    m_storedLength = kNoCompressedRow;
    m_ownOutput = std::move(output);
    m_ownSeed = std::move(seed);
    m_pOutput = settings.outputBuffer != nullptr ? settings.outputBuffer : m_ownOutput.get();
    m_pSeed = settings.seedRow != nullptr ? settings.seedRow : m_ownSeed.get();
    m_pCore = core;
    m_pCore->InitSeed(m_pSeed, m_width, m_keepSeed, settings.whiteByte, &m_cache);
    return true;
}

uint32_t CSeedRowCoder::CompressRow(const uint8_t* row, uint32_t /*planeIndex*/, uint32_t bytes,
                                    uint32_t* rowsReady, uint32_t* methodUsed)
{
    if (m_pCore == nullptr) {
        *rowsReady = 0;
        return 0;
    }
    const uint32_t rowBytes = m_width * 4u;
    if (m_enable) {
        // The row becomes the seed (a row that encodes to nothing equals it
        // already). A whole row is stored while it is encoded; of a shorter one
        // only the bytes given are copied.
        const bool wholeRow = bytes >= rowBytes;
        m_storedLength =
            m_pCore->EncodeRow(row, m_pSeed, m_width, m_pOutput, &m_cache, m_keepSeed && wholeRow);
        if (m_keepSeed && !wholeRow && m_storedLength != 0)
            std::memcpy(m_pSeed, row, bytes);
        *methodUsed = m_methodValue;
    } else {
        m_storedLength = rowBytes;
        if (!m_keepSeed) {
            // The caller's seed stays as it is: decode a copy of it.
            std::memcpy(m_pOutput, m_pSeed, rowBytes);
            m_pCore->DecodeRow(row, bytes, m_pOutput, m_width, &m_cache);
        } else {
            m_pCore->DecodeRow(row, bytes, reinterpret_cast<uint8_t*>(m_pSeed), m_width, &m_cache);
            if (m_pOutput != nullptr)
                std::memcpy(m_pOutput, m_pSeed, rowBytes);
        }
    }
    *rowsReady = 1;
    return 0;
}

const uint8_t* CSeedRowCoder::GetCompressedRow(uint32_t* length)
{
    *length = m_storedLength;
    m_storedLength = kNoCompressedRow;
    if (m_enable || !m_keepSeed)
        return m_pOutput;
    return reinterpret_cast<const uint8_t*>(m_pSeed);
}

uint32_t CSeedRowCoder::GetPendingRowCount()
{
    return m_storedLength != kNoCompressedRow ? 1u : 0u;
}

bool CSeedRowCoder::Release()
{
    m_ownOutput.reset();
    m_ownSeed.reset();
    m_pOutput = nullptr;
    m_pSeed = nullptr;
    m_pCore = nullptr;
    m_storedLength = kNoCompressedRow;
    return true;
}
