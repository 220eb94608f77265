// TIFF row coder: PackBits (printer compression method 2).
#pragma once

#include "compress/ByteRowCompressor.h"

class CTIFFCompressor : public CByteRowCompressor
{
public:
    struct _TTIFFCompressorData : public ICompressor::_ICompressorData
    {
        uint32_t percentLimit = 0;       // 0: no limit
        uint8_t* outputBuffer = nullptr; // NULL: the compressor allocates its own
    };

    // (n × 150 + 99) / 100 + 100; saturates at 0xFFFFFFFF.
    uint32_t GetMaxCompressedSize(uint32_t inputBytes) override;
    bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                    const _ICompressorData* settings) override;
    // methodUsed 2; planeIndex only selects the row length. A run of zero bytes
    // that reaches the end of the row is not written: the printer pads with zeros.
    uint32_t CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                         uint32_t* rowsReady, uint32_t* methodUsed) override;
};
