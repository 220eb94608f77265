/*
 * Adapts the bert row templates to the signatures that TSeedRowCore holds as function pointers,
 * and builds one core per working format. The cache argument is ignored because bert::EncodeRow
 * and bert::DecodeRow each start a local cache at every row. The entries of bertCores must stay in
 * the order of TSeedRowFormat.
 */
#include "compress/BertCoding.h"

#include <algorithm>

namespace {

template <class TFormat>
void InitSeed(uint32_t* seed, uint32_t width, bool keep, uint8_t whiteByte, uint32_t* /*cache*/)
{
    // For BGRX, whiteByte 0xFF gives the seed bytes FE FF FF 00, equal to its encoder cache.
    if (keep)
        std::fill(seed, seed + width, TFormat::White(whiteByte));
}

template <class TFormat>
uint32_t EncodeRow(const uint8_t* row, uint32_t* seed, uint32_t width, uint8_t* out,
                   uint32_t* /*cache*/, bool updateSeed)
{
    if (updateSeed)
        return bert::EncodeRow<TFormat, true>(row, seed, width, out);
    return bert::EncodeRow<TFormat, false>(row, seed, width, out);
}

template <class TFormat>
void DecodeRow(const uint8_t* data, uint32_t length, uint8_t* pixels, uint32_t width,
               uint32_t* /*cache*/)
{
    bert::DecodeRow<TFormat>(data, length, pixels, width);
}

template <class TFormat> constexpr TSeedRowCore MakeCore()
{
    return {&InitSeed<TFormat>, &EncodeRow<TFormat>, &DecodeRow<TFormat>};
}

} // namespace

const TSeedRowCore bertCores[SEEDROW_FORMAT_COUNT] = {
    MakeCore<bert::TBGRX>(),
    MakeCore<bert::TXRGB>(),
    MakeCore<bert::TCMYK>(),
    MakeCore<bert::TKCMY>(),
};
