// The row compressor of a raster block, shared by the raster contexts: the
// compressor of the format's method with its settings record, and the number
// by which the printer is told the method each row was coded with.
#pragma once

#include "compress/ICompressor.h"
#include "pdls/RasterLangTypes.h"

#include <cstdint>

// True when the method has a compressor; the other methods (Unencoded, GALVOR
// and every value from 10 up) send their rows as they come.
bool HasRowCompressor(TCompressionMethod method);

// Creates the compressor of `method`, builds the settings record of its class
// (percent limit 0, no caller buffers, no caller seed rows, keep-seed on, the
// white byte for the seed-keeping coders, the filter threshold for KTA and
// KTA2, see ComputeKTAFilterThreshold), calls Initialize(true, format,
// rowUnits, settings) and deletes the record. Returns the ready compressor,
// owned by the caller, or NULL when the method has none, when Initialize fails
// or when memory runs out.
ICompressor* CreateRowCompressor(TCompressionMethod method, const TRasterFormat& format,
                                 uint32_t rowUnits, uint8_t whiteByte, uint32_t filterThreshold);

// The printer's number of the method a compressor reports for a row, as the
// "%um" parameter announces it: 1 RLE, 2 TIFF, 3 Delta, 5 Adaptative, 12 Taos
// and KTA2, 10 Bert and KTA when whiteIsFF (the block's white byte is 0xFF)
// and 11 when not, 0 for every other method.
inline uint32_t MethodNumber(uint32_t method, bool whiteIsFF)
{
    switch (method) {
    case COMPRESSION_RLE:
        return 1;
    case COMPRESSION_TIFF:
        return 2;
    case COMPRESSION_DELTA:
        return 3;
    case COMPRESSION_ADAPTATIVE:
        return 5;
    case COMPRESSION_BERT:
    case COMPRESSION_KTA:
        return whiteIsFF ? 10 : 11;
    case COMPRESSION_TAOS:
    case COMPRESSION_KTA2:
        return 12;
    default:
        return 0;
    }
}
