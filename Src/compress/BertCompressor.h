// Bert row coder: near-lossless coding of 32-bit pixel rows against a seed row.
#pragma once

#include <cstdint>

#include "compress/SeedRowCoder.h"

// Rows of the working formats BGRX, XRGB, CMYK and KCMY (rowUnits is the width
// in pixels). New colours are sent as short differences or in full without the
// lowest bit of B (or Y), which the decoder rebuilds; the cache restarts at
// every row. Reports method 6 (Bert) for every encoded row.
class CBertCompressor : public CSeedRowCoder
{
public:
    struct _TBertCompressorData : public ICompressor::_ICompressorData
    {
        uint8_t* outputBuffer = nullptr; // the caller's; NULL: the coder allocates its own
        uint8_t whiteByte = 0;           // value of a white sample for the fresh seed row
        uint32_t* seedRow = nullptr;     // the caller's; NULL: the coder allocates its own
        bool keepSeed = true;            // with a caller's seed row: fill it and update it
    };

    CBertCompressor();

    bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                    const _ICompressorData* settings) override;
};
