// Bert colour forms and coding cores.
//
// A new colour is sent as a small difference from the seed pixel below it
// (short form, 2 bytes, bit 7 of the first byte set) or in full (long form, the
// channels shifted right by one, first byte below 0x80). Neither form carries
// the lowest bit of the third channel c (B, or Y): the short form codes c as a
// difference of the halved channels, and the decoder rebuilds the bit.
#pragma once

#include <cstdint>

#include "compress/SeedRowCore.h"
#include "compress/SeedRowScan.h"

namespace bert {

using seedrow::GetByte;
using seedrow::MakePixel;
using seedrow::SignExtend;

// Lowest bit of c after decoding: from b when a, b and c agree in all their
// other bits, else from the highest bit of c.
constexpr uint32_t RebuildLowBit(uint32_t a, uint32_t b, uint32_t c)
{
    c &= 0xFEu;
    if (((a ^ b) & 0xFEu) == 0 && ((b ^ c) & 0xFEu) == 0)
        return c | (b & 1u);
    return c | (c >> 7);
}

// RGB formats: channels a, b, c at pixel bytes A, B, C; the fourth byte is pad.
template <unsigned A, unsigned B, unsigned C> struct TRgbColour
{
    static uint8_t* Put(uint8_t* out, uint32_t pixel, uint32_t seed)
    {
        const uint32_t a = GetByte(pixel, A), b = GetByte(pixel, B), c = GetByte(pixel, C);
        const uint32_t da = a - GetByte(seed, A);
        const uint32_t db = b - GetByte(seed, B);
        const uint32_t dc = (c >> 1) - (GetByte(seed, C) >> 1);
        // Each difference in -16..15: with unsigned wrap-around, all three
        // biased values below 32.
        if (((da + 16u) | (db + 16u) | (dc + 16u)) < 32u) {
            const uint32_t low = (db & 7u) << 5 | (dc & 31u);
            if (low != 0) {
                out[0] = static_cast<uint8_t>(0x80u | (da & 31u) << 2 | (db & 31u) >> 3);
                out[1] = static_cast<uint8_t>(low);
                return out + 2;
            }
        }
        const uint32_t v = (a << 16 | b << 8 | c) >> 1;
        out[0] = static_cast<uint8_t>(v >> 16);
        out[1] = static_cast<uint8_t>(v >> 8);
        out[2] = static_cast<uint8_t>(v);
        return out + 3;
    }

    static bool Get(const uint8_t*& in, const uint8_t* end, uint32_t seed, uint32_t& pixel)
    {
        uint32_t a, b, c;
        if (in == end)
            return false;
        if (in[0] & 0x80u) {
            if (end - in < 2)
                return false;
            const uint32_t v = static_cast<uint32_t>(in[0]) << 8 | in[1];
            in += 2;
            a = (GetByte(seed, A) + SignExtend<5>(v >> 10)) & 0xFFu;
            b = (GetByte(seed, B) + SignExtend<5>(v >> 5)) & 0xFFu;
            c = (GetByte(seed, C) + 2 * SignExtend<5>(v)) & 0xFFu;
        } else {
            if (end - in < 3)
                return false;
            const uint32_t v =
                (static_cast<uint32_t>(in[0]) << 16 | static_cast<uint32_t>(in[1]) << 8 | in[2])
                << 1;
            in += 3;
            a = (v >> 16) & 0xFFu;
            b = (v >> 8) & 0xFFu;
            c = v & 0xFFu;
        }
        c = RebuildLowBit(a, b, c);
        uint32_t bytes[4] = {0, 0, 0, 0};
        bytes[A] = a;
        bytes[B] = b;
        bytes[C] = c;
        pixel = MakePixel(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
};

// CMYK formats: channels a (C), b (M), c (Y) and k (K) at pixel bytes A, B, C, K.
template <unsigned A, unsigned B, unsigned C, unsigned K> struct TCmykColour
{
    static uint8_t* Put(uint8_t* out, uint32_t pixel, uint32_t seed)
    {
        const uint32_t a = GetByte(pixel, A), b = GetByte(pixel, B), c = GetByte(pixel, C);
        const uint32_t k = GetByte(pixel, K);
        const uint32_t da = a - GetByte(seed, A);
        const uint32_t db = b - GetByte(seed, B);
        const uint32_t dc = (c >> 1) - (GetByte(seed, C) >> 1);
        const uint32_t dk = k - GetByte(seed, K);
        // a, b, k in -8..7 and the halved c in -4..3 (all biased values, c's
        // doubled, below 16; the differences are small enough not to wrap).
        if (((da + 8u) | (db + 8u) | (dk + 8u) | (dc + 4u) << 1) < 16u) {
            const uint32_t low = (db & 1u) << 7 | (dc & 7u) << 4 | (dk & 15u);
            if (low != 0) {
                out[0] = static_cast<uint8_t>(0x80u | (da & 15u) << 3 | (db & 15u) >> 1);
                out[1] = static_cast<uint8_t>(low);
                return out + 2;
            }
        }
        const uint32_t v = (a << 16 | b << 8 | c) >> 1;
        out[0] = static_cast<uint8_t>(v >> 16);
        out[1] = static_cast<uint8_t>(v >> 8);
        out[2] = static_cast<uint8_t>(v);
        out[3] = static_cast<uint8_t>(k);
        return out + 4;
    }

    static bool Get(const uint8_t*& in, const uint8_t* end, uint32_t seed, uint32_t& pixel)
    {
        uint32_t a, b, c, k;
        if (in == end)
            return false;
        if (in[0] & 0x80u) {
            if (end - in < 2)
                return false;
            const uint32_t v = static_cast<uint32_t>(in[0]) << 8 | in[1];
            in += 2;
            a = (GetByte(seed, A) + SignExtend<4>(v >> 11)) & 0xFFu;
            b = (GetByte(seed, B) + SignExtend<4>(v >> 7)) & 0xFFu;
            c = (GetByte(seed, C) + 2 * SignExtend<3>(v >> 4)) & 0xFFu;
            k = (GetByte(seed, K) + SignExtend<4>(v)) & 0xFFu;
        } else {
            if (end - in < 4)
                return false;
            const uint32_t v =
                (static_cast<uint32_t>(in[0]) << 16 | static_cast<uint32_t>(in[1]) << 8 | in[2])
                << 1;
            k = in[3];
            in += 4;
            a = (v >> 16) & 0xFFu;
            b = (v >> 8) & 0xFFu;
            c = v & 0xFFu;
        }
        c = RebuildLowBit(a, b, c);
        uint32_t bytes[4];
        bytes[A] = a;
        bytes[B] = b;
        bytes[C] = c;
        bytes[K] = k;
        pixel = MakePixel(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
};

// The four working formats. The encoder's cache starts every row at the white
// pixel as the encoder sees it (lowest bit of c clear), the decoder's at the
// white pixel as decoded.
struct TBGRX : TRgbColour<2, 1, 0>
{
    static constexpr uint32_t kEncoderCache = MakePixel(0xFE, 0xFF, 0xFF, 0x00);
    static constexpr uint32_t kDecoderCache = MakePixel(0xFF, 0xFF, 0xFF, 0x00);
    static constexpr uint32_t White(uint32_t w) { return MakePixel(w & 0xFEu, w, w, 0); }
};

struct TXRGB : TRgbColour<1, 2, 3>
{
    static constexpr uint32_t kEncoderCache = MakePixel(0x00, 0xFF, 0xFF, 0xFE);
    static constexpr uint32_t kDecoderCache = MakePixel(0x00, 0xFF, 0xFF, 0xFF);
    static constexpr uint32_t White(uint32_t w) { return MakePixel(0, w, w, w & 0xFEu); }
};

struct TCMYK : TCmykColour<0, 1, 2, 3>
{
    static constexpr uint32_t kEncoderCache = 0;
    static constexpr uint32_t kDecoderCache = 0;
    static constexpr uint32_t White(uint32_t w) { return MakePixel(w, w, w & 0xFEu, w); }
};

struct TKCMY : TCmykColour<1, 2, 3, 0>
{
    static constexpr uint32_t kEncoderCache = 0;
    static constexpr uint32_t kDecoderCache = 0;
    static constexpr uint32_t White(uint32_t w) { return MakePixel(w, w, w, w & 0xFEu); }
};

// One encoded row; the cache restarts at every row.
template <class TFormat, bool kUpdateSeed = false, bool kWide = true>
uint32_t EncodeRow(const uint8_t* row, uint32_t* seed, uint32_t width, uint8_t* out)
{
    uint32_t cache = TFormat::kEncoderCache;
    return seedrow::EncodeCommands<TFormat, false, kUpdateSeed, kWide>(row, seed, width, out,
                                                                       cache);
}

template <class TFormat>
void DecodeRow(const uint8_t* data, uint32_t length, uint8_t* pixels, uint32_t width)
{
    uint32_t cache = TFormat::kDecoderCache;
    seedrow::DecodeCommands<TFormat, false>(data, length, pixels, width, cache);
}

} // namespace bert

// Bert cores in the order of TSeedRowFormat.
extern const TSeedRowCore bertCores[SEEDROW_FORMAT_COUNT];
