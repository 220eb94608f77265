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
// KTA2, see ComputeKTAFilterThreshold), calls Initialize(true, format,
// rowUnits, settings) and deletes the record. Returns the ready compressor,
// owned by the caller, or NULL when the method has none, when Initialize fails
// or when memory runs out.
ICompressor* CreateRowCompressor(TCompressionMethod method, const TRasterFormat& format,
                                 uint32_t rowUnits, uint8_t whiteByte, uint32_t filterThreshold);
