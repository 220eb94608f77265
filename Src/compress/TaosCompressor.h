// Taos row coder: lossless coding of 32-bit pixel rows against a seed row.
#pragma once

#include <cstdint>

#include "compress/SeedRowCoder.h"

// Rows of the working formats BGRX, XRGB, CMYK and KCMY (rowUnits is the width
// in pixels), in the command language of the Bert coder. New colours are sent
// in full; the cache lives for the whole block, so one object must see the
// rows of one block in order. Reports method 8 (Taos) for every encoded row.
class CTaosCompressor : public CSeedRowCoder
{
public:
    struct _TTaosCompressorData : public ICompressor::_ICompressorData
    {
        uint8_t* outputBuffer = nullptr; // the caller's; NULL: the coder allocates its own
        uint8_t whiteByte = 0;           // value of a white sample for the fresh seed row
        uint32_t* seedRow = nullptr;     // the caller's; NULL: the coder allocates its own
        bool keepSeed = true;            // with a caller's seed row: fill it and update it
    };

    CTaosCompressor();

    bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                    const _ICompressorData* settings) override;
};
