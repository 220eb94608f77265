// Command language shared by the Bert and Taos row coders.
//
// A row of 32-bit pixels is coded against a seed row (the previous row as the
// printer holds it) as a sequence of commands. Each command copies some pixels
// from the seed, then either repeats one value (a run) or sends values one by
// one (a literal). The first value of a run or literal comes from the cache,
// the seed pixel to the north-east, the pixel to the west, or is sent as a new
// colour. The coders differ only in how a new colour is written and in how long
// the cache lives; both are template parameters here:
//
//   TColour::Put(out, pixel, seedPixel) -> end of the written colour bytes
//   TColour::Get(in, end, seedPixel, pixel) -> false when the colour is cut off
//   kBlockCache: false -- the cache changes only on a new colour and the last
//                         pixel is sent only when it differs from its seed (Bert);
//                true  -- the cache follows every command and the last pixel is
//                         always sent (Taos).
#pragma once

#include <cstdint>
#include <cstring>

namespace seedrow {

// Command byte: bit 7 run/literal, bits 6-5 source, bits 4-3 copy, bits 2-0 length.
constexpr uint8_t kRun = 0x80;
constexpr uint8_t kSourceMask = 0x60;
constexpr uint8_t kSourceNew = 0x00;
constexpr uint8_t kSourceWest = 0x20;
constexpr uint8_t kSourceNorthEast = 0x40;
constexpr uint8_t kSourceCache = 0x60;

inline uint32_t LoadPixel(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StorePixel(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Shift that brings byte i (in memory order) of a loaded pixel to the low byte.
constexpr unsigned ByteShift(unsigned i)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return 8 * (3 - i);
#else
    return 8 * i;
#endif
}

constexpr uint32_t GetByte(uint32_t pixel, unsigned i)
{
    return (pixel >> ByteShift(i)) & 0xFFu;
}

// The pixel whose bytes in memory order are b0, b1, b2, b3.
constexpr uint32_t MakePixel(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3)
{
    return (b0 & 0xFFu) << ByteShift(0) | (b1 & 0xFFu) << ByteShift(1) |
           (b2 & 0xFFu) << ByteShift(2) | (b3 & 0xFFu) << ByteShift(3);
}

// Sign extension of the low `bits` bits of v.
template <unsigned bits> constexpr int SignExtend(uint32_t v)
{
    return static_cast<int>((v & ((1u << bits) - 1u)) ^ (1u << (bits - 1u))) -
           static_cast<int>(1u << (bits - 1u));
}

// Count sequence for v: 255 bytes while v >= 255, then the rest.
inline uint8_t* PutCount(uint8_t* out, uint32_t v)
{
    while (v >= 255u) {
        *out++ = 0xFF;
        v -= 255u;
    }
    *out++ = static_cast<uint8_t>(v);
    return out;
}

// Reads a count sequence and adds it to v; false when the input ends inside it.
inline bool GetCount(const uint8_t*& in, const uint8_t* end, uint64_t& v)
{
    for (;;) {
        if (in == end)
            return false;
        const uint8_t b = *in++;
        v += b;
        if (b != 0xFF)
            return true;
    }
}

// First position from x below limit whose row pixel differs from the seed, or
// limit. kWide compares four pixels per step as two 64-bit words; the result
// is the same.
template <bool kWide>
inline uint32_t SkipSameAsSeed(const uint8_t* row, const uint32_t* seed, uint32_t x, uint32_t limit)
{
    if (kWide) {
        while (limit - x >= 4u) {
            uint64_t r0, r1, s0, s1;
            std::memcpy(&r0, row + 4u * x, 8);
            std::memcpy(&r1, row + 4u * x + 8u, 8);
            std::memcpy(&s0, seed + x, 8);
            std::memcpy(&s1, seed + x + 2u, 8);
            if (((r0 ^ s0) | (r1 ^ s1)) != 0)
                break;
            x += 4u;
        }
    }
    while (x < limit && LoadPixel(row + 4u * x) == seed[x])
        ++x;
    return x;
}

// First position from x below limit whose row pixel differs from value, or limit.
template <bool kWide>
inline uint32_t SkipSameAsValue(const uint8_t* row, uint32_t value, uint32_t x, uint32_t limit)
{
    if (kWide) {
        const uint64_t pair = static_cast<uint64_t>(value) << 32 | value;
        while (limit - x >= 4u) {
            uint64_t r0, r1;
            std::memcpy(&r0, row + 4u * x, 8);
            std::memcpy(&r1, row + 4u * x + 8u, 8);
            if (((r0 ^ pair) | (r1 ^ pair)) != 0)
                break;
            x += 4u;
        }
    }
    while (x < limit && LoadPixel(row + 4u * x) == value)
        ++x;
    return x;
}

// Command byte and copy count sequence of a command after `copy` seed pixels.
inline uint8_t* PutCommand(uint8_t* out, uint8_t command, uint32_t copy)
{
    *out++ = static_cast<uint8_t>(command | (copy < 3u ? copy : 3u) << 3);
    if (copy >= 3u)
        out = PutCount(out, copy - 3u);
    return out;
}

// Colour of pixel p of a literal against its seed pixel, which then becomes the
// pixel when the seed is updated.
template <class TColour, bool kUpdateSeed>
inline uint8_t* PutLiteralColour(uint8_t* out, const uint8_t* row, uint32_t* seed, uint32_t p)
{
    const uint32_t pixel = LoadPixel(row + 4u * p);
    out = TColour::Put(out, pixel, seed[p]);
    if (kUpdateSeed)
        seed[p] = pixel;
    return out;
}

// Encodes one row of width pixels (width >= 1) against the seed into out and
// returns the number of bytes written. cache is the cache at the row's start
// and, on return, at its end.
//
// kUpdateSeed: the seed becomes the row as the commands are written. Pixels
// that a copy covers equal their seed already, so only runs and literals are
// stored, each pixel after the last read of its seed value; the result is the
// same as copying the whole row over the seed afterwards.
template <class TColour, bool kBlockCache, bool kUpdateSeed, bool kWide = true>
uint32_t EncodeCommands(const uint8_t* row, uint32_t* seed, uint32_t width, uint8_t* out,
                        uint32_t& cache)
{
    const uint32_t last = width - 1u;
    uint8_t* o = out;
    uint32_t x = 0;
    for (;;) {
        // Copy: pixels equal to the seed, the last pixel excepted.
        const uint32_t copyStart = x;
        x = SkipSameAsSeed<kWide>(row, seed, x, last);
        const uint32_t copy = x - copyStart;

        if (x == last) {
            const uint32_t value = LoadPixel(row + 4u * last);
            if (!kBlockCache && value == seed[last])
                break; // the rest of the row is the seed
            o = PutCommand(o, kSourceNew, copy);
            o = TColour::Put(o, value, seed[last]);
            if (kUpdateSeed)
                seed[last] = value;
            if (kBlockCache)
                cache = value;
            break;
        }

        // Here x < last: a run or a literal starts at first.
        const uint32_t first = x;
        const uint32_t value = LoadPixel(row + 4u * first);
        uint8_t source;
        if (value == cache) {
            source = kSourceCache;
        } else if (seed[first + 1u] == value) {
            source = kSourceNorthEast;
        } else if (first > 0 && LoadPixel(row + 4u * (first - 1u)) == value) {
            source = kSourceWest;
        } else {
            source = kSourceNew;
            cache = value;
        }
        if (kBlockCache)
            cache = value;

        uint32_t end = SkipSameAsValue<kWide>(row, value, first + 1u, last);
        if (end > first + 1u) {
            // Run of first..end-1; the last pixel joins a run that reaches it.
            if (end == last && LoadPixel(row + 4u * last) == value)
                end = width;
            const uint32_t length = end - first;
            const uint32_t field = length - 2u < 7u ? length - 2u : 7u;
            o = PutCommand(o, static_cast<uint8_t>(kRun | source | field), copy);
            if (source == kSourceNew)
                o = TColour::Put(o, value, seed[first]);
            if (field == 7u)
                o = PutCount(o, length - 9u);
            if (kUpdateSeed) {
                for (uint32_t p = first; p < end; ++p)
                    seed[p] = value;
            }
            x = end;
        } else {
            // Literal: up to a run start (two equal pixels before the last one),
            // a pixel equal to its seed, or through the last pixel. Colours are
            // written as the pixels are taken; the length field and the count
            // bytes (one after pixel 8, one after every further 255 pixels while
            // the one before is 255) are filled in once the length is known.
            uint8_t* const command = o;
            o = PutCommand(o, source, copy);
            if (source == kSourceNew)
                o = TColour::Put(o, value, seed[first]);
            if (kUpdateSeed)
                seed[first] = value;
            uint32_t y = first + 1u;
            uint32_t mark = first + 8u; // a count byte follows the pixel before mark
            uint8_t* countByte = nullptr;
            for (;;) {
                if (y == mark) {
                    if (countByte != nullptr)
                        *countByte = 0xFF;
                    countByte = o++;
                    mark += 255u;
                }
                if (y >= last) {
                    if (y > last)
                        break;
                    o = PutLiteralColour<TColour, kUpdateSeed>(o, row, seed, y); // the last pixel
                    ++y;
                    continue;
                }
                const uint32_t pixel = LoadPixel(row + 4u * y);
                if (pixel == seed[y] || (y + 1u < last && pixel == LoadPixel(row + 4u * (y + 1u))))
                    break;
                o = TColour::Put(o, pixel, seed[y]);
                if (kUpdateSeed)
                    seed[y] = pixel;
                ++y;
            }
            const uint32_t length = y - first;
            *command |= static_cast<uint8_t>(length - 1u < 7u ? length - 1u : 7u);
            if (countByte != nullptr)
                *countByte = static_cast<uint8_t>(y - (mark - 255u));
            if (kBlockCache)
                cache = LoadPixel(row + 4u * (y - 1u));
            x = y;
        }
        if (x > last)
            break;
    }
    return static_cast<uint32_t>(o - out);
}

// Applies one encoded row of length bytes to width pixels in place (the seed
// row on entry, the decoded row on return). Every read is checked against the
// input's end and the row's bounds; a command that cannot be completed stops
// the row, and the pixels not yet reached keep their seed values. cache is the
// cache at the row's start and, on return, at its end.
template <class TColour, bool kBlockCache>
void DecodeCommands(const uint8_t* data, uint32_t length, uint8_t* pixels, uint32_t width,
                    uint32_t& cache)
{
    const uint8_t* in = data;
    const uint8_t* const end = data + length;
    uint32_t x = 0;
    while (in != end && x < width) {
        const uint8_t command = *in++;
        uint64_t copy = (command >> 3) & 3u;
        if (copy == 3u && !GetCount(in, end, copy))
            return;
        if (copy >= width - x)
            return; // the rest of the row is the seed
        x += static_cast<uint32_t>(copy);

        uint32_t value;
        switch (command & kSourceMask) {
        case kSourceNew:
            if (!TColour::Get(in, end, LoadPixel(pixels + 4u * x), value))
                return;
            cache = value;
            break;
        case kSourceWest:
            if (x == 0)
                return;
            value = LoadPixel(pixels + 4u * (x - 1u));
            break;
        case kSourceNorthEast:
            if (x + 1u >= width)
                return;
            value = LoadPixel(pixels + 4u * (x + 1u));
            break;
        default:
            value = cache;
            break;
        }
        if (kBlockCache)
            cache = value;

        const uint32_t field = command & 7u;
        if (command & kRun) {
            uint32_t count = field + 2u;
            bool more = field == 7u;
            for (;;) {
                const uint32_t n = count < width - x ? count : width - x;
                for (const uint32_t stop = x + n; x < stop; ++x)
                    StorePixel(pixels + 4u * x, value);
                // Field 7: count bytes follow until one below 255, unless the
                // row is already full.
                if (!more || x == width)
                    break;
                if (in == end)
                    return;
                count = *in++;
                more = count == 0xFFu;
            }
        } else {
            StorePixel(pixels + 4u * x, value);
            ++x;
            uint32_t count = field;
            bool more = field == 7u;
            bool cut = false;
            for (;;) {
                const uint32_t n = count < width - x ? count : width - x;
                for (const uint32_t stop = x + n; x < stop; ++x) {
                    if (!TColour::Get(in, end, LoadPixel(pixels + 4u * x), value)) {
                        cut = true;
                        break;
                    }
                    StorePixel(pixels + 4u * x, value);
                }
                if (cut || !more || x == width)
                    break;
                // Field 7: count bytes sit between the colours until one below 255.
                if (in == end) {
                    cut = true;
                    break;
                }
                count = *in++;
                more = count == 0xFFu;
            }
            if (kBlockCache)
                cache = LoadPixel(pixels + 4u * (x - 1u));
            if (cut)
                return;
        }
    }
}

} // namespace seedrow
