// RLE row coder: pairs of repeat count and value (printer compression method 1).
#pragma once

#include "compress/ByteRowCompressor.h"

class CRLECompressor : public CByteRowCompressor
{
public:
    struct _TRLECompressorData : public ICompressor::_ICompressorData
    {
        uint32_t percentLimit = 0;       // 0: no limit
        uint8_t* outputBuffer = nullptr; // NULL: the compressor allocates its own
    };

    // (n × 150 + 99) / 100 + 100, but at least 2 × n; saturates at 0xFFFFFFFF.
    uint32_t GetMaxCompressedSize(uint32_t inputBytes) override;
    bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                    const _ICompressorData* settings) override;
    // methodUsed 1; planeIndex only selects the row length.
    uint32_t CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                         uint32_t* rowsReady, uint32_t* methodUsed) override;
};
