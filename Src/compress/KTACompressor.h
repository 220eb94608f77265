// KTA compressor: rows normalized for the Bert coder, smoothed by the Ernie
// filter in groups of four and coded with Bert.
#pragma once

#include <cstdint>

#include "compress/BertCompressor.h"
#include "compress/ErnieFilter.h"
#include "compress/KTAPipeline.h"
#include "compress/Normalizer.h"

struct TKTAParts
{
    using TNormalizer = CBertNormalizer;
    using TNormalizerData = CBertNormalizer::_TBertNormalizerData;
    using TFilter = CErnieFilter;
    using TFilterData = CErnieFilter::_TErnieFilterData;
    using TCoder = CBertCompressor;
    using TCoderData = CBertCompressor::_TBertCompressorData;
    static constexpr uint32_t kCoderKind = 1;
    static constexpr uint32_t kMethod = COMPRESSION_BERT;
};

extern template class CKTAPipeline<TKTAParts>;

// Input: BGR, RGB, BGRX, XRGB, CMYK or KCMY, chunky, alignment 1; rowUnits is
// the width in pixels. Rows come out four at a time, each reported as method
// 6 (Bert). Initialised with enable false it decodes Bert rows instead.
class CKTACompressor : public CKTAPipeline<TKTAParts>
{
public:
    struct _TKTACompressorData : public ICompressor::_ICompressorData
    {
        uint8_t whiteByte = 0;        // value of a white sample, for the coder's fresh seed row
        uint32_t filterThreshold = 0; // the Ernie filter's threshold; 0: no filtering
    };

private:
    bool ReadSettings(const _ICompressorData* settings, TPipelineSettings* out) const override;
};
