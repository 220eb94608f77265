#include "compress/KTAPipeline.h"

#include <algorithm>

const TKTAInput* KTAInputTable()
{
    // Built on first use, so a pipeline works from any global constructor too.
    static const TKTAInput table[kKTAInputCount] = {
        {&rasterFormatBGR, &rasterFormatBGRX},  {&rasterFormatRGB, &rasterFormatXRGB},
        {&rasterFormatBGRX, &rasterFormatBGRX}, {&rasterFormatXRGB, &rasterFormatXRGB},
        {&rasterFormatCMYK, &rasterFormatCMYK}, {&rasterFormatKCMY, &rasterFormatKCMY},
    };
    return table;
}

uint32_t ComputeKTAFilterThreshold(uint32_t srcX, uint32_t srcY, uint32_t dstX, uint32_t dstY,
                                   uint32_t thresholdMin, uint32_t thresholdMax,
                                   uint32_t compressionLevel)
{
    // k: the block's enlargement factor; an unknown source size counts as none.
    uint64_t k = 1;
    if (srcY != 0) {
        const uint64_t scaleX = srcX != 0 ? dstX / srcX : 0;
        const uint64_t scaleY = dstY / srcY;
        k = std::max<uint64_t>(std::max(scaleX, scaleY), 1);
    }
    // An enlargement of 8 or more leaves no room for smoothing.
    if (k >= 8) {
        return 0;
    }
    const uint64_t low = std::min(thresholdMin, thresholdMax);
    const uint64_t high = std::max(thresholdMin, thresholdMax);
    const uint64_t base = low + static_cast<uint64_t>(compressionLevel) * (high - low) / 100;
    const uint64_t threshold = base * (8 - k) / 7;
    return static_cast<uint32_t>(std::min<uint64_t>(threshold, UINT32_MAX));
}
