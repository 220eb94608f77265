/*
 * Holds the Bert pipeline's code, which the header's extern template leaves to this definition,
 * and unpacks its settings.
 */
#include "compress/KTACompressor.h"

template class CKTAPipeline<TKTAParts>;

bool CKTACompressor::ReadSettings(const _ICompressorData* settings, TPipelineSettings* out) const
{
    const auto* data = dynamic_cast<const _TKTACompressorData*>(settings);
    if (data == nullptr) {
        return false;
    }
    // Copied by value, because the creator deletes the record right after Initialize.
    out->whiteByte = data->whiteByte;
    out->filterThreshold = data->filterThreshold;
    return true;
}
