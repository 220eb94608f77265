/*
 * Instantiates the Taos row coding templates for the four working formats and gathers them in one
 * table of function pointers, so that a coder can pick a format by its index. The seed row and the
 * colour cache belong to the caller and are passed into these functions.
 */
#include "compress/TaosCoding.h"

#include <algorithm>

namespace {

template <class TFormat>
void InitSeed(uint32_t* seed, uint32_t width, bool keep, uint8_t whiteByte, uint32_t* cache)
{
    // The cache is set again even when the seed row is left as it is.
    if (keep)
        std::fill(seed, seed + width, TFormat::White(whiteByte));
    *cache = TFormat::kCache;
}

template <class TFormat>
uint32_t EncodeRow(const uint8_t* row, uint32_t* seed, uint32_t width, uint8_t* out,
                   uint32_t* cache, bool updateSeed)
{
    if (updateSeed)
        return taos::EncodeRow<TFormat, true>(row, seed, width, out, *cache);
    return taos::EncodeRow<TFormat, false>(row, seed, width, out, *cache);
}

template <class TFormat>
void DecodeRow(const uint8_t* data, uint32_t length, uint8_t* pixels, uint32_t width,
               uint32_t* cache)
{
    taos::DecodeRow<TFormat>(data, length, pixels, width, *cache);
}

template <class TFormat> constexpr TSeedRowCore MakeCore()
{
    return {&InitSeed<TFormat>, &EncodeRow<TFormat>, &DecodeRow<TFormat>};
}

} // namespace

// CMYK and KCMY share one seed fill.
const TSeedRowCore taosCores[SEEDROW_FORMAT_COUNT] = {
    MakeCore<taos::TBGRX>(),
    MakeCore<taos::TXRGB>(),
    MakeCore<taos::TCMYK>(),
    {&InitSeed<taos::TCMYK>, &EncodeRow<taos::TKCMY>, &DecodeRow<taos::TKCMY>},
};
