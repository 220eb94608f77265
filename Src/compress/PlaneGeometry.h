// Plane geometry shared by the byte-row compressors: the row width derived from
// the raster format and the row size, the row length of each transmitted plane,
// and the widest row, all computed in 64 bits and checked to fit 32.
#pragma once

#include <cstdint>
#include <vector>

#include "model/RasterFormat.h"

struct TPlaneGeometry
{
    uint32_t width = 0;               // row width in pixels at the smallest resolution
    uint32_t minHres = 0;             // smallest horizontal resolution of the format's planes
    uint32_t maxHres = 0;             // largest horizontal resolution of the format's planes
    uint32_t widestRow = 0;           // bytes of the longest transmitted plane row
    std::vector<uint32_t> rowLengths; // bytes of a row of each transmitted plane

    // Fills the geometry for `rowUnits` (the sum over the transmitted planes of
    // width × plane resolution / smallest resolution). False, leaving it empty,
    // when the format has no plane, no transmitted plane or a smallest horizontal
    // resolution of 0, or when a row length does not fit 32 bits. May throw
    // std::bad_alloc.
    bool Compute(const TRasterFormat& format, uint32_t rowUnits);

    void Clear();

    uint32_t GetPlaneCount() const { return uint32_t(rowLengths.size()); }
};

// Bytes of a row of `samples` samples of `bits` bits with the format's alignment
// value: (samples × bits + alignment × 8 − 1) / 8, in 64 bits. False when the
// product overflows.
bool ComputeRowBytes(uint64_t samples, uint32_t bits, uint32_t alignment, uint64_t* rowBytes);
