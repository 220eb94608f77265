// Which compressor class serves each compression method of a raster format, and
// which method number it reports per row through CompressRow's methodUsed.
#pragma once

#include <cstddef>

#include "model/RasterFormat.h"

struct TCompressorMethod
{
    TCompressionMethod method;   // the method a raster format names
    const char* className;       // the class that serves it
    TCompressionMethod reported; // what methodUsed holds, unless choosesPerRow
    bool choosesPerRow;          // methodUsed is TIFF, RLE, Delta or Unencoded, row by row
};

inline constexpr TCompressorMethod kCompressorMethods[] = {
    {COMPRESSION_RLE, "CRLECompressor", COMPRESSION_RLE, false},
    {COMPRESSION_TIFF, "CTIFFCompressor", COMPRESSION_TIFF, false},
    {COMPRESSION_DELTA, "CDeltaCompressor", COMPRESSION_DELTA, false},
    {COMPRESSION_ADAPTATIVE, "CAdaptativeCompressor", COMPRESSION_UNENCODED, true},
    {COMPRESSION_BERT, "CBertCompressor", COMPRESSION_BERT, false},
    {COMPRESSION_KTA, "CKTACompressor", COMPRESSION_BERT, false},
    {COMPRESSION_TAOS, "CTaosCompressor", COMPRESSION_TAOS, false},
    {COMPRESSION_KTA2, "CKTA2Compressor", COMPRESSION_TAOS, false},
};

// The entry of `method`, or NULL for the methods that have no compressor
// (Unencoded, GALVOR and every value from 10 up: their rows go out as they come).
inline const TCompressorMethod* FindCompressorMethod(TCompressionMethod method)
{
    for (const TCompressorMethod& entry : kCompressorMethods) {
        if (entry.method == method)
            return &entry;
    }
    return nullptr;
}
