/*
 * Binds the shared seed-row coder to the Taos cores and hands it the caller's settings.
 */
#include "compress/TaosCompressor.h"

#include "compress/TaosCoding.h"

CTaosCompressor::CTaosCompressor() : CSeedRowCoder(taosCores, COMPRESSION_TAOS) {}

bool CTaosCompressor::Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                                 const _ICompressorData* settings)
{
    const auto* data = dynamic_cast<const _TTaosCompressorData*>(settings);
    // Null settings and settings of another type both end here, since dynamic_cast gives null for
    // either.
    if (data == nullptr) {
        Release();
        return false;
    }
    return InitializeCoder(enable, format, rowUnits,
                           {data->outputBuffer, data->whiteByte, data->seedRow, data->keepSeed});
}
