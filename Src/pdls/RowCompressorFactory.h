// Creation of the row compressor of a raster block, shared by the raster
// contexts: the compressor of the format's method with its settings record.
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
// KTA2), calls Initialize(true, format, rowUnits, settings) and deletes the
// record. Returns the ready compressor, owned by the caller, or NULL when the
// method has none, when Initialize fails or when memory runs out.
ICompressor* CreateRowCompressor(TCompressionMethod method, const TRasterFormat& format,
                                 uint32_t rowUnits, uint8_t whiteByte, uint32_t filterThreshold);

// Filter threshold of a KTA or KTA2 block: the format's minimum threshold
// plus the block's compression level share of the span to the maximum,
// scaled by (8 − k) / 7, where k is the larger of the block's width and height
// ratios (1 when the height is open or the block is not enlarged). A factor k
// of 8 or more gives 0.
uint32_t ComputeFilterThreshold(const TRasterInfo& info);
