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
    // k: the block's enlargement factor; a source size of 0 counts as none.
    uint64_t k = 1;
    if (srcX != 0 && srcY != 0) {
        k = std::max<uint64_t>({dstX / srcX, dstY / srcY, 1});
    }
    // An enlargement of 8 or more leaves no room for smoothing.
    if (k >= 8) {
        return 0;
    }
    const uint64_t level = std::min<uint64_t>(compressionLevel, 100);
    const uint64_t first = thresholdMin;
    const uint64_t second = thresholdMax;
    const uint64_t base = second >= first ? first + level * (second - first) / 100
                                          : first - level * (first - second) / 100;
    // At most the larger bound: it fits in 32 bits.
    return static_cast<uint32_t>(base * (8 - k) / 7);
}
