// Taos colour form and coding cores.
//
// Every new colour is sent in full, one byte per channel in a fixed order, so
// nothing is lost; the cache lives for the whole raster block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compress/SeedRowCore.h"
#include "compress/SeedRowScan.h"

namespace taos {

using seedrow::GetByte;
using seedrow::MakePixel;

// Colour bytes are pixel bytes I0, I1, I2 (and I3 when kChannels is 4), in
// that order; with three channels the remaining byte is pad and decodes as 0.
template <unsigned kChannels, unsigned I0, unsigned I1, unsigned I2, unsigned I3> struct TFullColour
{
    static uint8_t* Put(uint8_t* out, uint32_t pixel, uint32_t /*seed*/)
    {
        out[0] = static_cast<uint8_t>(GetByte(pixel, I0));
        out[1] = static_cast<uint8_t>(GetByte(pixel, I1));
        out[2] = static_cast<uint8_t>(GetByte(pixel, I2));
        if (kChannels == 4)
            out[3] = static_cast<uint8_t>(GetByte(pixel, I3));
        return out + kChannels;
    }

    static bool Get(const uint8_t*& in, const uint8_t* end, uint32_t /*seed*/, uint32_t& pixel)
    {
        if (static_cast<size_t>(end - in) < kChannels)
            return false;
        uint32_t bytes[4] = {0, 0, 0, 0};
        bytes[I0] = in[0];
        bytes[I1] = in[1];
        bytes[I2] = in[2];
        if (kChannels == 4)
            bytes[I3] = in[3];
        in += kChannels;
        pixel = MakePixel(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
};

// The four working formats with their seed fill and the block's first cache.
struct TBGRX : TFullColour<3, 2, 1, 0, 3>
{
    static constexpr uint32_t kCache = MakePixel(0xFF, 0xFF, 0xFF, 0x00);
    static constexpr uint32_t White(uint32_t w) { return MakePixel(w, w, w, 0); }
};

struct TXRGB : TFullColour<3, 1, 2, 3, 0>
{
    static constexpr uint32_t kCache = MakePixel(0x00, 0xFF, 0xFF, 0xFF);
    static constexpr uint32_t White(uint32_t w) { return MakePixel(0, w, w, w); }
};

struct TCMYK : TFullColour<4, 3, 0, 1, 2>
{
    static constexpr uint32_t kCache = 0;
    static constexpr uint32_t White(uint32_t w) { return MakePixel(w, w, w, w); }
};

struct TKCMY : TFullColour<4, 0, 1, 2, 3>
{
    static constexpr uint32_t kCache = 0;
    static constexpr uint32_t White(uint32_t w) { return MakePixel(w, w, w, w); }
};

template <class TFormat, bool kUpdateSeed = false, bool kWide = true>
uint32_t EncodeRow(const uint8_t* row, uint32_t* seed, uint32_t width, uint8_t* out,
                   uint32_t& cache)
{
    return seedrow::EncodeCommands<TFormat, true, kUpdateSeed, kWide>(row, seed, width, out, cache);
}

template <class TFormat>
void DecodeRow(const uint8_t* data, uint32_t length, uint8_t* pixels, uint32_t width,
               uint32_t& cache)
{
    seedrow::DecodeCommands<TFormat, true>(data, length, pixels, width, cache);
}

} // namespace taos

// Taos cores in the order of TSeedRowFormat.
extern const TSeedRowCore taosCores[SEEDROW_FORMAT_COUNT];
