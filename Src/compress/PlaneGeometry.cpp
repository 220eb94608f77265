/*
 * Turns a raster format and a number of row units into one pixel width, a byte length for each
 * transmitted plane and the longest row. Compute divides the units by the planes' summed
 * resolution ratios to get the width, then sizes the planes through ComputeRowBytes. The members
 * are assigned after the last check, so a failed call leaves the geometry cleared.
 */
#include "compress/PlaneGeometry.h"

bool ComputeRowBytes(uint64_t samples, uint32_t bits, uint32_t alignment, uint64_t* rowBytes)
{
    uint64_t total;
    // 10 one-bit samples with alignment 1 give 10 + 8 = 18, then (18 - 1) / 8 = 2 bytes. On
    // overflow *rowBytes is left unwritten.
    if (__builtin_mul_overflow(samples, uint64_t(bits), &total) ||
        __builtin_add_overflow(total, uint64_t(alignment) * 8, &total))
        return false;
    // With an alignment value of 0 an empty row stays empty.
    *rowBytes = total == 0 ? 0 : (total - 1) / 8;
    return true;
}

void TPlaneGeometry::Clear()
{
    width = 0;
    minHres = 0;
    maxHres = 0;
    widestRow = 0;
    rowLengths.clear();
}

bool TPlaneGeometry::Compute(const TRasterFormat& format, uint32_t rowUnits)
{
    Clear();
    if (format.planes.empty())
        return false;
    uint32_t lo = format.planes[0].hres;
    uint32_t hi = lo;
    for (const TRasterPlane& plane : format.planes) {
        if (plane.hres < lo)
            lo = plane.hres;
        if (plane.hres > hi)
            hi = plane.hres;
    }
    const unsigned planeCount = format.GetNumberOfPlanes();
    if (lo == 0 || planeCount == 0)
        return false;

    uint64_t sum = 0;
    uint32_t maxBits = 0;
    for (unsigned n = 0; n < planeCount; ++n) {
        unsigned hres = 0, vres = 0;
        format.GetPlaneResolution(n, &hres, &vres);
        // Resolutions 600, 600 and 300 add 2 + 2 + 1 = 5, so 5000 units give a width of 1000 and
        // the 600 planes get 2000 samples.
        sum += hres / lo;
        const uint32_t bits = format.GetPlaneBits(n);
        if (bits > maxBits)
            maxBits = bits;
    }
    if (sum == 0)
        return false;
    const uint64_t w = rowUnits / sum;

    std::vector<uint32_t> lengths(planeCount);
    uint64_t widest = 0;
    for (unsigned n = 0; n < planeCount; ++n) {
        unsigned hres = 0, vres = 0;
        format.GetPlaneResolution(n, &hres, &vres);
        uint64_t bytes;
        // w and hres are below 2^32, so their product fits 64 bits.
        if (!ComputeRowBytes(w * hres / lo, format.GetPlaneBits(n), format.alignment, &bytes) ||
            bytes > UINT32_MAX)
            return false;
        lengths[n] = uint32_t(bytes);
        if (bytes > widest)
            widest = bytes;
    }
    // The finest plane and the deepest one may differ, so this bound can exceed each length
    // computed above.
    uint64_t widestFormula;
    if (!ComputeRowBytes(w * hi / lo, maxBits, format.alignment, &widestFormula) ||
        widestFormula > UINT32_MAX)
        return false;
    if (widestFormula > widest)
        widest = widestFormula;

    width = uint32_t(w);
    minHres = lo;
    maxHres = hi;
    widestRow = uint32_t(widest);
    rowLengths.swap(lengths);
    return true;
}
