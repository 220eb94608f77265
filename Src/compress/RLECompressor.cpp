/*
 * Codes single rows into count and value pairs within the limit and buffer handed over by
 * Initialize. CompressRow returns 0 on success and 1 when BeginRow or the coder refuses the row.
 */
#include "compress/RLECompressor.h"

#include "compress/RowCoding.h"

uint32_t CRLECompressor::GetMaxCompressedSize(uint32_t inputBytes)
{
    const uint64_t size = rowcoding::RLEMaxSize(inputBytes);
    // From 2^31 input bytes on, twice the input no longer fits 32 bits.
    return size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
}

bool CRLECompressor::Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                                const _ICompressorData* settings)
{
    // A null pointer and a record of another type both give null here.
    const auto* data = dynamic_cast<const _TRLECompressorData*>(settings);
    if (data == nullptr) {
        Release();
        return false;
    }
    return SetUp(enable, format, rowUnits, data->percentLimit, data->outputBuffer,
                 rowcoding::RLEMaxSize);
}

uint32_t CRLECompressor::CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                                     uint32_t* rowsReady, uint32_t* methodUsed)
{
    if (!BeginRow(planeIndex, &bytes, rowsReady, methodUsed, COMPRESSION_RLE))
        return 1;
    uint32_t length;
    if (!rowcoding::EncodeRLE(row, bytes, m_pOutput,
                              rowcoding::PercentLimitBytes(bytes, m_percentLimit), &length))
        return 1;
    // Taken only after success, since a refused row leaves meaningless output.
    m_storedLength = length;
    *rowsReady = 1;
    return 0;
}
