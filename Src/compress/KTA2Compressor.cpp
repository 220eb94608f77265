/*
 * Holds the one instantiation of the Taos pipeline and hands its Initialize the caller's white
 * byte and filter threshold.
 */
#include "compress/KTA2Compressor.h"

template class CKTAPipeline<TKTA2Parts>;

bool CKTA2Compressor::ReadSettings(const _ICompressorData* settings, TPipelineSettings* out) const
{
    // Null or another class's record casts to null, so Initialize fails before allocating the
    // ring.
    const auto* data = dynamic_cast<const _TKTA2CompressorData*>(settings);
    if (data == nullptr) {
        return false;
    }
    out->whiteByte = data->whiteByte;
    out->filterThreshold = data->filterThreshold;
    return true;
}
