// KTA2 compressor: rows normalized for the Taos coder, smoothed by the Ernie
// filter in groups of four and coded with Taos.
#pragma once

#include <cstdint>

#include "compress/ErnieFilter.h"
#include "compress/KTAPipeline.h"
#include "compress/Normalizer.h"
#include "compress/TaosCompressor.h"

struct TKTA2Parts
{
    using TNormalizer = CTaosNormalizer;
    using TNormalizerData = CTaosNormalizer::_TTaosNormalizerData;
    using TFilter = CErnieFilter;
    using TFilterData = CErnieFilter::_TErnieFilterData;
    using TCoder = CTaosCompressor;
    using TCoderData = CTaosCompressor::_TTaosCompressorData;
    static constexpr uint32_t kCoderKind = 2;
    static constexpr uint32_t kMethod = COMPRESSION_TAOS;
};

extern template class CKTAPipeline<TKTA2Parts>;

// Input: BGR, RGB, BGRX, XRGB, CMYK or KCMY, chunky, alignment 1; rowUnits is
// the width in pixels. Rows come out four at a time, each reported as method
// 8 (Taos). Initialised with enable false it decodes Taos rows instead.
class CKTA2Compressor : public CKTAPipeline<TKTA2Parts>
{
public:
    struct _TKTA2CompressorData : public ICompressor::_ICompressorData
    {
        uint8_t whiteByte = 0;        // value of a white sample, for the coder's fresh seed row
        uint32_t filterThreshold = 0; // the Ernie filter's threshold; 0: no filtering
    };

private:
    bool ReadSettings(const _ICompressorData* settings, TPipelineSettings* out) const override;
};
