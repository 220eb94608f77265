/*
 * Checks that the settings are Bert settings, then leaves set-up and row coding to CSeedRowCoder
 * with the Bert cores.
 */
#include "compress/BertCompressor.h"

#include "compress/BertCoding.h"

CBertCompressor::CBertCompressor() : CSeedRowCoder(bertCores, COMPRESSION_BERT) {}

bool CBertCompressor::Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                                 const _ICompressorData* settings)
{
    // Null settings or another compressor's settings both give null here.
    const auto* data = dynamic_cast<const _TBertCompressorData*>(settings);
    if (data == nullptr) {
        Release();
        return false;
    }
    return InitializeCoder(enable, format, rowUnits,
                           {data->outputBuffer, data->whiteByte, data->seedRow, data->keepSeed});
}
