// The fast RLE, PackBits and Delta coders, built once per instruction set:
// RowCoding.cpp compiles them for the x86-64 baseline (SSE2) and
// RowCodingAVX2.cpp for processors with AVX2, BMI and POPCNT, where SSSE3
// shuffles, 32-byte stores and single-instruction bit counts give shorter paths.
//
// Everything here has internal linkage, so that the two builds never mix, and
// nothing from the standard library is instantiated here for the same reason.
// Include this file from those two files only.
#pragma once

#include "compress/RowCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VANTRIX_ROWCODING_SSE2 1
#endif
// The wide versions use AVX2 (with its SSSE3 shuffles), BMI and POPCNT.
#if defined(__AVX2__) && defined(__BMI__) && defined(__POPCNT__)
#include <immintrin.h>
#define VANTRIX_ROWCODING_WIDE 1
#endif

namespace rowcoding {
namespace {

// A compile-time flag to pass to generic lambdas.
template <bool B> struct TFlag
{
    static constexpr bool value = B;
};

inline size_t Smaller(size_t a, size_t b)
{
    return a < b ? a : b;
}

inline unsigned PopCount64(uint64_t v)
{
#if defined(__POPCNT__)
    return unsigned(__builtin_popcountll(v));
#else
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return unsigned((v * 0x0101010101010101ull) >> 56);
#endif
}

#if defined(VANTRIX_ROWCODING_SSE2)
inline __m128i Load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline unsigned EqualMask(__m128i a, __m128i b)
{
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}
#endif

#if defined(VANTRIX_ROWCODING_WIDE)
inline __m256i Load32(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline void Store32(uint8_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

inline uint32_t EqualMask32(__m256i a, __m256i b)
{
    return uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
}
#endif

// Number of bytes from p[0] on that equal p[0] (at least 1); avail >= 1.
inline size_t RunLength(const uint8_t* p, size_t avail)
{
    const uint8_t v = p[0];
    if (avail < 2 || p[1] != v)
        return 1;
    size_t j = 2;
#if defined(VANTRIX_ROWCODING_SSE2)
    if (avail >= 16) {
        // Short runs end in the first block.
        const __m128i vv = _mm_set1_epi8(char(v));
        const unsigned first = EqualMask(Load16(p), vv);
        if (first != 0xFFFF)
            return unsigned(__builtin_ctz(~first));
        j = 16;
        while (j + 64 <= avail) {
            const __m128i e0 = _mm_cmpeq_epi8(Load16(p + j), vv);
            const __m128i e1 = _mm_cmpeq_epi8(Load16(p + j + 16), vv);
            const __m128i e2 = _mm_cmpeq_epi8(Load16(p + j + 32), vv);
            const __m128i e3 = _mm_cmpeq_epi8(Load16(p + j + 48), vv);
            const __m128i all = _mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3));
            if (_mm_movemask_epi8(all) != 0xFFFF)
                break;
            j += 64;
        }
        while (j + 16 <= avail) {
            const unsigned m = EqualMask(Load16(p + j), vv);
            if (m != 0xFFFF)
                return j + unsigned(__builtin_ctz(~m));
            j += 16;
        }
    }
#endif
    while (j < avail && p[j] == v)
        ++j;
    return j;
}

// True when the 64 bytes at a equal those at b.
inline bool AllEqual64(const uint8_t* a, const uint8_t* b)
{
#if defined(VANTRIX_ROWCODING_WIDE)
    const __m256i e0 = _mm256_cmpeq_epi8(Load32(a), Load32(b));
    const __m256i e1 = _mm256_cmpeq_epi8(Load32(a + 32), Load32(b + 32));
    return uint32_t(_mm256_movemask_epi8(_mm256_and_si256(e0, e1))) == 0xFFFFFFFFu;
#elif defined(VANTRIX_ROWCODING_SSE2)
    const __m128i e0 = _mm_cmpeq_epi8(Load16(a), Load16(b));
    const __m128i e1 = _mm_cmpeq_epi8(Load16(a + 16), Load16(b + 16));
    const __m128i e2 = _mm_cmpeq_epi8(Load16(a + 32), Load16(b + 32));
    const __m128i e3 = _mm_cmpeq_epi8(Load16(a + 48), Load16(b + 48));
    return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3))) == 0xFFFF;
#else
    return std::memcmp(a, b, 64) == 0;
#endif
}

// Bit j set where a[j] differs from b[j], for j below the smaller of count and 64.
inline uint64_t DiffBits(const uint8_t* a, const uint8_t* b, size_t count)
{
    if (count >= 64) {
#if defined(VANTRIX_ROWCODING_WIDE)
        const uint64_t e0 = EqualMask32(Load32(a), Load32(b));
        const uint64_t e1 = EqualMask32(Load32(a + 32), Load32(b + 32));
        return ~(e0 | (e1 << 32));
#elif defined(VANTRIX_ROWCODING_SSE2)
        const uint64_t e0 = EqualMask(Load16(a), Load16(b));
        const uint64_t e1 = EqualMask(Load16(a + 16), Load16(b + 16));
        const uint64_t e2 = EqualMask(Load16(a + 32), Load16(b + 32));
        const uint64_t e3 = EqualMask(Load16(a + 48), Load16(b + 48));
        return ~(e0 | (e1 << 16) | (e2 << 32) | (e3 << 48));
#endif
    }
    const size_t limit = Smaller(count, 64);
    uint64_t bits = 0;
    for (size_t j = 0; j < limit; ++j)
        bits |= uint64_t(a[j] != b[j]) << j;
    return bits;
}

// Pairs of a run of `run` bytes v: pieces of 256 from its start, then the rest.
inline void EmitRLERun(uint8_t* out, size_t* o, uint8_t v, size_t run)
{
    size_t p = *o;
    for (size_t full = run >> 8; full > 0; --full) {
        out[p++] = 255;
        out[p++] = v;
    }
    const size_t rest = run & 255;
    if (rest != 0) {
        out[p++] = uint8_t(rest - 1);
        out[p++] = v;
    }
    *o = p;
}

// ---------------------------------------------------------------------------
// RLE

#if defined(VANTRIX_ROWCODING_WIDE)
// Shuffles that keep, of eight byte pairs, those whose bit is set in the index,
// packed to the front.
struct TPairPacking
{
    alignas(16) uint8_t shuffle[256][16];
};

constexpr TPairPacking MakePairPacking()
{
    TPairPacking t{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned k = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if ((m >> lane) & 1) {
                t.shuffle[m][2 * k] = uint8_t(2 * lane);
                t.shuffle[m][2 * k + 1] = uint8_t(2 * lane + 1);
                ++k;
            }
        }
        for (unsigned j = 2 * k; j < 16; ++j)
            t.shuffle[m][j] = 0x80;
    }
    return t;
}

constexpr TPairPacking kPairPacking = MakePairPacking();

// The RLE pairs of 16 bytes `a` at row + i, eq marking the bytes equal to their
// successor, without a branch: each byte that ends a run (differs from its
// successor) gives a pair of its run's count and value. lead is 16 minus the
// number of bytes of the run going on before i (at most 15). A byte's count is
// its distance from the run's first byte, found as a running maximum of the run
// starts' positions. The pairs are packed with one shuffle per eight. Returns
// the next block's lead; `ends` is not 0.
__attribute__((always_inline)) inline unsigned
EncodeRLEBlock(__m128i a, __m128i eq, unsigned ends, unsigned lead, uint8_t* out, size_t* o)
{
    const __m128i position =
        _mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    // Byte j (j > 0) starts a run when byte j - 1 is not equal to it.
    const __m128i notFirst = _mm_or_si128(_mm_slli_si128(eq, 1), _mm_cvtsi32_si128(0xFF));
    __m128i start =
        _mm_or_si128(_mm_andnot_si128(notFirst, position), _mm_cvtsi32_si128(int(lead)));
    start = _mm_max_epu8(start, _mm_slli_si128(start, 1));
    start = _mm_max_epu8(start, _mm_slli_si128(start, 2));
    start = _mm_max_epu8(start, _mm_slli_si128(start, 4));
    start = _mm_max_epu8(start, _mm_slli_si128(start, 8));
    const __m128i count = _mm_sub_epi8(position, start);
    const unsigned low = ends & 0xFF, high = ends >> 8;
    size_t p = *o;
    Store16(out + p,
            _mm_shuffle_epi8(_mm_unpacklo_epi8(count, a), Load16(kPairPacking.shuffle[low])));
    p += 2 * PopCount64(low);
    Store16(out + p,
            _mm_shuffle_epi8(_mm_unpackhi_epi8(count, a), Load16(kPairPacking.shuffle[high])));
    *o = p + 2 * PopCount64(high);
    // The bytes after the last run end carry over.
    return 32 - unsigned(__builtin_clz(ends));
}
#endif

inline bool FastRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                    uint32_t* length)
{
    // The output count is checked where the plain coder checks it last: before
    // the final pair, or after it when the row ends with a full piece of 256.
    // Earlier checks only stop early; the count only grows, and at each of them
    // a pair is still to come.
    const size_t n = bytes;
    size_t i = 0;
    size_t o = 0;
#if defined(VANTRIX_ROWCODING_WIDE)
    // 32 bytes at a time: when no byte equals its successor the pairs are (0, v),
    // interleaved with unpacks (the first count is the bytes carried over);
    // otherwise the two blocks go through EncodeRLEBlock. A block whose bytes
    // all equal their successors continues a run, which is coded as a whole;
    // the blocks then start after it. The stores write at most 32 bytes per 16
    // input bytes at o <= 2 × i, within the 2 × n of the buffer since
    // i + 17 <= n.
    unsigned lead = 16;
    auto block = [&](__m128i a, __m128i eq) __attribute__((always_inline))
    {
        const unsigned ends = ~unsigned(_mm_movemask_epi8(eq)) & 0xFFFF;
        if (ends == 0) {
            const size_t start = i - (16 - lead);
            const size_t run = RunLength(row + start, n - start);
            EmitRLERun(out, &o, row[start], run);
            i = start + run;
            lead = 16;
            return false;
        }
        lead = EncodeRLEBlock(a, eq, ends, lead, out, &o);
        i += 16;
        return true;
    };
    while (i + 33 <= n) {
        if (o >= limit)
            return false;
        const __m128i a0 = Load16(row + i), a1 = Load16(row + i + 16);
        const __m128i eq0 = _mm_cmpeq_epi8(a0, Load16(row + i + 1));
        const __m128i eq1 = _mm_cmpeq_epi8(a1, Load16(row + i + 17));
        if (_mm_movemask_epi8(_mm_or_si128(eq0, eq1)) == 0) {
            const __m256i carried = _mm256_setr_epi32(int(16 - lead), 0, 0, 0, 0, 0, 0, 0);
            const __m256i x = _mm256_permute4x64_epi64(Load32(row + i), 0xD8);
            Store32(out + o, _mm256_unpacklo_epi8(carried, x));
            Store32(out + o + 32, _mm256_unpackhi_epi8(_mm256_setzero_si256(), x));
            o += 64;
            i += 32;
            lead = 16;
            continue;
        }
        if (block(a0, eq0))
            block(a1, eq1);
    }
    while (i + 17 <= n) {
        if (o >= limit)
            return false;
        const __m128i a = Load16(row + i);
        block(a, _mm_cmpeq_epi8(a, Load16(row + i + 1)));
    }
    // Back to the first byte of the run going on.
    i -= 16 - lead;
#elif defined(VANTRIX_ROWCODING_SSE2)
    // Sixteen bytes at a time: each byte that differs from its successor goes out
    // as (0, v), taken from the two interleaving stores; the first run of equal
    // bytes ends the block. The stores write 32 bytes at o <= 2 × i, within the
    // 2 × n of the buffer since i + 17 <= n.
    const __m128i zero = _mm_setzero_si128();
    while (i + 17 <= n) {
        if (o >= limit)
            return false;
        const __m128i a = Load16(row + i);
        const unsigned m = EqualMask(a, Load16(row + i + 1));
        Store16(out + o, _mm_unpacklo_epi8(zero, a));
        Store16(out + o + 16, _mm_unpackhi_epi8(zero, a));
        if (m == 0) {
            // A fixed step keeps the next block's loads off the mask's latency.
            o += 32;
            i += 16;
            continue;
        }
        const unsigned singles = unsigned(__builtin_ctz(m));
        o += 2 * singles;
        i += singles;
        // A run starts at i; `equal` more bytes follow it inside the block.
        const unsigned equal = unsigned(__builtin_ctz(~(m >> singles)));
        if (singles + equal < 16) {
            out[o] = uint8_t(equal);
            out[o + 1] = row[i];
            o += 2;
            i += equal + 1;
        } else {
            const uint8_t v = row[i];
            const size_t run = RunLength(row + i, n - i);
            EmitRLERun(out, &o, v, run);
            i += run;
        }
    }
#endif
    while (i < n) {
        if (o >= limit)
            return false;
        const uint8_t v = row[i];
        const size_t run = RunLength(row + i, n - i);
        EmitRLERun(out, &o, v, run);
        i += run;
    }
    if (n != 0) {
        // A count of 255 only ever belongs to a full piece of 256.
        const size_t checked = out[o - 2] == 255 ? o : o - 2;
        if (checked >= limit)
            return false;
    }
    *length = uint32_t(o);
    return true;
}

// ---------------------------------------------------------------------------
// PackBits

// Where a literal that starts at r[0] ends because three equal bytes follow: the
// first j from 1 to 126 with r[j] == r[j + 1] == r[j + 2] inside the row, or 0.
inline size_t FindTriple(const uint8_t* r, size_t avail)
{
    if (avail < 4)
        return 0;
    const size_t last = Smaller(avail - 3, 126);
    size_t j = 1;
#if defined(VANTRIX_ROWCODING_SSE2)
    while (j <= last && j + 18 <= avail) {
        const __m128i b = Load16(r + j + 1);
        const __m128i e =
            _mm_and_si128(_mm_cmpeq_epi8(Load16(r + j), b), _mm_cmpeq_epi8(b, Load16(r + j + 2)));
        const unsigned m = unsigned(_mm_movemask_epi8(e));
        if (m != 0) {
            const size_t q = j + unsigned(__builtin_ctz(m));
            return q <= last ? q : 0;
        }
        j += 16;
    }
#endif
    for (; j <= last; ++j) {
        if (r[j] == r[j + 1] && r[j + 1] == r[j + 2])
            return j;
    }
    return 0;
}

#if defined(VANTRIX_ROWCODING_SSE2)
// Copies the 128 bytes at r to d while looking for the first three equal bytes
// that start at 1 to 126; returns where they start, or 0. Reads r[0..129].
inline size_t CopyLiteral128(const uint8_t* r, uint8_t* d)
{
    for (size_t h = 0; h < 128; h += 64) {
        // 64 bytes with one test; the position is looked for only on a hit.
#if defined(VANTRIX_ROWCODING_WIDE)
        const __m256i x0 = Load32(r + h), y0 = Load32(r + h + 1);
        const __m256i x1 = Load32(r + h + 32), y1 = Load32(r + h + 33);
        Store32(d + h, x0);
        Store32(d + h + 32, x1);
        const __m256i t0 =
            _mm256_and_si256(_mm256_cmpeq_epi8(x0, y0), _mm256_cmpeq_epi8(y0, Load32(r + h + 2)));
        const __m256i t1 =
            _mm256_and_si256(_mm256_cmpeq_epi8(x1, y1), _mm256_cmpeq_epi8(y1, Load32(r + h + 34)));
        const __m256i any = _mm256_or_si256(t0, t1);
        if (_mm256_testz_si256(any, any))
            continue;
        uint64_t m = uint64_t(uint32_t(_mm256_movemask_epi8(t0))) |
                     uint64_t(uint32_t(_mm256_movemask_epi8(t1))) << 32;
#else
        const __m128i x0 = Load16(r + h), x1 = Load16(r + h + 16);
        const __m128i x2 = Load16(r + h + 32), x3 = Load16(r + h + 48);
        const __m128i y0 = Load16(r + h + 1), y1 = Load16(r + h + 17);
        const __m128i y2 = Load16(r + h + 33), y3 = Load16(r + h + 49);
        Store16(d + h, x0);
        Store16(d + h + 16, x1);
        Store16(d + h + 32, x2);
        Store16(d + h + 48, x3);
        const __m128i t0 =
            _mm_and_si128(_mm_cmpeq_epi8(x0, y0), _mm_cmpeq_epi8(y0, Load16(r + h + 2)));
        const __m128i t1 =
            _mm_and_si128(_mm_cmpeq_epi8(x1, y1), _mm_cmpeq_epi8(y1, Load16(r + h + 18)));
        const __m128i t2 =
            _mm_and_si128(_mm_cmpeq_epi8(x2, y2), _mm_cmpeq_epi8(y2, Load16(r + h + 34)));
        const __m128i t3 =
            _mm_and_si128(_mm_cmpeq_epi8(x3, y3), _mm_cmpeq_epi8(y3, Load16(r + h + 50)));
        const __m128i any = _mm_or_si128(_mm_or_si128(t0, t1), _mm_or_si128(t2, t3));
        if (_mm_movemask_epi8(any) == 0)
            continue;
        uint64_t m = uint64_t(unsigned(_mm_movemask_epi8(t0))) |
                     uint64_t(unsigned(_mm_movemask_epi8(t1))) << 16 |
                     uint64_t(unsigned(_mm_movemask_epi8(t2))) << 32 |
                     uint64_t(unsigned(_mm_movemask_epi8(t3))) << 48;
#endif
        if (h == 64)
            m &= ~(uint64_t(1) << 63); // a triple at 127 does not end the literal
        if (m != 0)
            return h + unsigned(__builtin_ctzll(m));
    }
    return 0;
}
#endif

inline bool FastPackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                         uint32_t* length)
{
    // The output count is checked once per token, at its largest value: after a
    // run's last piece, and for a literal with the bytes it takes back still in.
    const size_t n = bytes;
    const uint64_t capacity = PackBitsMaxSize(n);
    size_t i = 0;
    size_t o = 0;
    while (i < n) {
        const uint8_t b = row[i];
        const size_t run = i + 1 < n && row[i + 1] == b ? RunLength(row + i, n - i) : 1;
        if (b == 0 && i + run == n)
            break;
        if (run > 1) {
            size_t extra = run - 1;
            for (; extra >= 128; extra -= 128) {
                out[o++] = 0x81;
                out[o++] = b;
            }
            if (extra > 0) {
                out[o++] = uint8_t(256 - extra);
                out[o++] = b;
                i += run;
                if (o >= limit)
                    return false;
                continue;
            }
            // One copy is left over: it opens the literal.
            i += run - 1;
        }
        const uint8_t* r = row + i;
        const size_t avail = n - i;
        size_t literal = 0;
        bool full = true;
#if defined(VANTRIX_ROWCODING_SSE2)
        // The literal's possible 128 bytes are copied while looking for its end;
        // bytes copied past that end are overwritten by the next token.
        const bool wide = avail >= 130 && o + 160 <= capacity;
        if (wide) {
            literal = CopyLiteral128(r, out + o + 1);
            full = literal == 0;
        } else
#endif
        {
            literal = FindTriple(r, avail);
            full = literal == 0;
            if (!full)
                std::memcpy(out + o + 1, r, literal);
        }
        uint64_t peak;
        if (!full) {
            peak = uint64_t(o) + literal + 3;
        } else {
            literal = Smaller(avail, 128);
            peak = uint64_t(o) + literal + 1;
            if (literal == 128 && avail >= 130 && r[128] == r[127] && r[129] == r[127])
                literal = 127;
#if defined(VANTRIX_ROWCODING_SSE2)
            if (!wide)
#endif
                std::memcpy(out + o + 1, r, literal);
        }
        if (peak >= limit)
            return false;
        out[o] = uint8_t(literal - 1);
        o += literal + 1;
        i += literal;
    }
    *length = uint32_t(o);
    return true;
}

// ---------------------------------------------------------------------------
// Delta

// Difference bits of consecutive 64-byte words and the delta commands that start
// in them: the first byte of each stretch of differing bytes, and every eighth
// byte after it while the stretch goes on.
struct TDeltaWords
{
    uint64_t dPrev = 0, a1Prev = 0, a2Prev = 0, cPrev = 0;

    void Reset() { dPrev = a1Prev = a2Prev = cPrev = 0; }

    // Command starts of the word with difference bits d, following the word
    // last passed (or an equal word after Reset).
    uint64_t CommandStarts(uint64_t d)
    {
        // Bit j of aK: bytes j - K + 1 to j all differ (bits of the previous word
        // shifted in). r8: bytes j - 8 to j all differ, so a command of 8 at
        // j - 8 is followed by one at j.
        const uint64_t a1 = d & ((d << 1) | (dPrev >> 63));
        const uint64_t a2 = a1 & ((a1 << 2) | (a1Prev >> 62));
        const uint64_t r8 = a2 & ((a2 << 4) | (a2Prev >> 60)) & ((d << 8) | (dPrev >> 56));
        const uint64_t r16 = r8 & (r8 << 8);
        const uint64_t r32 = r16 & (r16 << 16);
        const uint64_t starts = d & ~((d << 1) | (dPrev >> 63));
        uint64_t c = starts | ((cPrev >> 56) & r8);
        c |= (c << 8) & r8;
        c |= (c << 16) & r16;
        c |= (c << 32) & r32;
        dPrev = d;
        a1Prev = a1;
        a2Prev = a2;
        cPrev = c;
        return c;
    }
};

// A lower bound of the delta row's size: one byte per differing byte and one
// per command, offset extensions left out. Stops counting once it reaches
// `enough`.
inline uint64_t DeltaSizeLowerBound(const uint8_t* row, const uint8_t* seed, size_t n,
                                    uint64_t enough)
{
    TDeltaWords words;
    uint64_t size = 0;
    for (size_t base = 0; base < n && size < enough; base += 64) {
        if (base + 64 <= n && AllEqual64(row + base, seed + base)) {
            words.Reset();
            continue;
        }
        const uint64_t d = DiffBits(row + base, seed + base, n - base);
        size += PopCount64(d) + PopCount64(words.CommandStarts(d));
    }
    return size;
}

#if defined(VANTRIX_ROWCODING_WIDE)
// A stretch's commands laid out as output bytes: command t has its command byte
// at 9 t and its 8 bytes after it. Output block b (bytes 16 b to 16 b + 15)
// holds the stretch's bytes from 16 b - ceil(16 b / 9) on; its layout depends
// on b mod 9. For each: the shuffle that spreads 16 loaded bytes over the block
// (0x80 at command bytes) and the block's command bytes of 8 (0xE0).
struct TDeltaLayout
{
    alignas(16) uint8_t shuffle[9][16];
    alignas(16) uint8_t commands[9][16];
};

constexpr TDeltaLayout MakeDeltaLayout()
{
    TDeltaLayout t{};
    for (unsigned b = 0; b < 9; ++b) {
        const unsigned first = 16 * b - (16 * b + 8) / 9;
        for (unsigned j = 0; j < 16; ++j) {
            const unsigned u = 16 * b + j;
            const bool command = u % 9 == 0;
            t.shuffle[b][j] = command ? 0x80 : uint8_t(u - u / 9 - 1 - first);
            t.commands[b][j] = command ? 0xE0 : 0;
        }
    }
    return t;
}

constexpr TDeltaLayout kDeltaLayout = MakeDeltaLayout();

// Output block b of the stretch at row + s, written at w + 16 b.
inline void StoreDeltaBlock(const uint8_t* row, size_t s, uint8_t* w, size_t b)
{
    const unsigned phase = unsigned(b % 9);
    const __m128i x = _mm_shuffle_epi8(Load16(row + s + 16 * b - (16 * b + 8) / 9),
                                       Load16(kDeltaLayout.shuffle[phase]));
    Store16(w + 16 * b, _mm_or_si128(x, Load16(kDeltaLayout.commands[phase])));
}
#endif

// Codes the stretch of differing bytes [s, e), whose offset counts from pos:
// a first command that carries the offset, then commands of 8 bytes with offset
// 0, the last one holding the rest. Returns the new output position.
template <bool kShortFirst>
__attribute__((always_inline)) inline uint8_t*
EmitDeltaStretch(const uint8_t* row, size_t n, size_t pos, size_t s, size_t e, uint8_t* w)
{
    const size_t off = s - pos;
    const size_t length = e - s;
    const size_t last = (length - 1) >> 3; // index of the last command
    const unsigned first = unsigned((Smaller(length, 8) - 1) << 5);
#if defined(VANTRIX_ROWCODING_WIDE)
    if (off < 31 && s + 64 <= n) {
        // The usual stretch: the command bytes and row bytes laid out in blocks
        // of 16 by shuffles, the first four blocks (up to 57 row bytes) written
        // unconditionally, then the last command's count. Bytes written past the
        // stretch are overwritten by what follows; the reads stay inside the row
        // and the writes within the worst-case size, the output so far being at
        // most 9/8 of s plus a few bytes.
        if (kShortFirst && length <= 8) {
            // One command: its byte and the next 15 row bytes in one store.
            const __m128i x = _mm_slli_si128(Load16(row + s), 1);
            Store16(w, _mm_or_si128(x, _mm_cvtsi32_si128(int(first | off))));
            return w + 1 + length;
        }
        const size_t outLength = 1 + length + last;
        const __m256i shuffle01 = Load32(kDeltaLayout.shuffle[0]);
        const __m256i commands01 = Load32(kDeltaLayout.commands[0]);
        const __m256i shuffle23 = Load32(kDeltaLayout.shuffle[2]);
        const __m256i commands23 = Load32(kDeltaLayout.commands[2]);
        const __m256i x01 = _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(row + s)),
                                                    Load16(row + s + 14), 1);
        const __m256i x23 = _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(row + s + 28)),
                                                    Load16(row + s + 42), 1);
        const __m256i head = _mm256_setr_epi32(int((first | off) ^ 0xE0), 0, 0, 0, 0, 0, 0, 0);
        Store32(w, _mm256_xor_si256(
                       _mm256_or_si256(_mm256_shuffle_epi8(x01, shuffle01), commands01), head));
        Store32(w + 32, _mm256_or_si256(_mm256_shuffle_epi8(x23, shuffle23), commands23));
        size_t b = 4;
        for (; 16 * b < outLength && s + 16 * b - (16 * b + 8) / 9 + 16 <= n; ++b)
            StoreDeltaBlock(row, s, w, b);
        if (16 * b < outLength) {
            // Near the row's end: the remaining commands byte by byte.
            for (size_t t = (16 * b) / 9; t <= last; ++t) {
                w[9 * t] = 0xE0;
                std::memcpy(w + 9 * t + 1, row + s + 8 * t, Smaller(length - 8 * t, 8));
            }
        }
        // The last command's count; with one command, its byte is the first.
        w[9 * last] = uint8_t(((length - 8 * last - 1) << 5) | (last == 0 ? off : 0));
        return w + outLength;
    }
#endif
    const size_t extension = off < 31 ? 0 : (off - 31) / 255 + 1;
    // Command t has its command byte at slots[9 t] and its bytes after it.
    uint8_t* const slots = w + extension;
    size_t t = 0;
#if defined(VANTRIX_ROWCODING_SSE2) && !defined(VANTRIX_ROWCODING_WIDE)
    if (s + 48 <= n) {
        // Each command as one 16-byte store of a command byte and the next 15
        // row bytes; its tail is overwritten by the next command, or past the
        // stretch by whatever follows. The first four go out unconditionally:
        // their reads stay inside the row and their writes reach 43 bytes past
        // slots, within the worst-case size.
        const __m128i full = _mm_cvtsi32_si128(0xE0);
        auto command = [&](size_t c) {
            Store16(slots + 9 * c, _mm_or_si128(_mm_slli_si128(Load16(row + s + 8 * c), 1), full));
        };
        command(0);
        command(1);
        command(2);
        command(3);
        for (t = 4; t <= last && s + 8 * t + 16 <= n; ++t)
            command(t);
    }
#endif
    for (; t <= last; ++t) {
        slots[9 * t] = 0xE0;
        std::memcpy(slots + 9 * t + 1, row + s + 8 * t, Smaller(length - 8 * t, 8));
    }
    // The last command's count, then the first command's byte and its offset
    // extension (written last: the stores above may have run over them).
    slots[9 * last] = uint8_t((length - 8 * last - 1) << 5);
    if (off < 31) {
        w[0] = uint8_t(first | off);
    } else {
        w[0] = uint8_t(first | 31);
        size_t rest = off - 31;
        uint8_t* x = w + 1;
        for (; rest >= 255; rest -= 255)
            *x++ = 255;
        *x = uint8_t(rest);
    }
    return slots + 1 + length + last;
}

// The row is taken 64 bytes at a time as a word of difference bits, one word
// ahead. The stretches of differing bytes are found from their first and last
// bytes in each word, and each is coded as a whole; one going on at the end of
// a word is coded in the word where it ends. The output count only grows, so
// checking it after each stretch stops at the same rows as checking it after
// every byte.
//
// With kUpdateSeed each word that differs from the seed is copied into it once
// its difference bits are taken (the coding reads only the row after that); the
// words equal to it need no copy.
template <bool kLimit, bool kUpdateSeed>
bool EncodeDeltaStretches(const uint8_t* row, uint8_t* seed, size_t n, uint8_t* out, uint64_t limit,
                          uint32_t* length)
{
    uint8_t* w = out;
    size_t pos = 0;       // where the next offset counts from
    size_t openStart = 0; // start of a stretch going on past the word's end
    bool open = false;
    uint64_t carry = 0; // the previous word's last difference bit
    uint64_t d = DiffBits(row, seed, n);
    for (size_t base = 0; base < n; base += 64) {
        if (d == 0) {
            // Words equal to the seed go by with one test each.
            while (base + 128 <= n && AllEqual64(row + base + 64, seed + base + 64))
                base += 64;
            if (base + 64 >= n)
                break;
            d = DiffBits(row + base + 64, seed + base + 64, n - base - 64);
            carry = 0;
            continue;
        }
        const uint64_t dNext =
            base + 64 < n ? DiffBits(row + base + 64, seed + base + 64, n - base - 64) : 0;
        if (kUpdateSeed) {
            if (base + 64 <= n)
                std::memcpy(seed + base, row + base, 64);
            else
                std::memcpy(seed + base, row + base, n - base);
        }
        uint64_t starts = d & ~((d << 1) | carry);
        uint64_t ends = d & ~((d >> 1) | (dNext << 63)); // last bytes of stretches
        if (open && ends == 0) {
            // The whole word differs and the stretch goes on.
            carry = 1;
            d = dNext;
            continue;
        }
        auto codeStretches = [&](auto shortFirst) __attribute__((always_inline))
        {
            while (ends != 0) {
                // The first stretch ending here may have begun in an earlier word.
                const size_t s = open ? openStart : base + unsigned(__builtin_ctzll(starts));
                starts = open ? starts : starts & (starts - 1);
                open = false;
                const size_t e = base + unsigned(__builtin_ctzll(ends)) + 1;
                ends &= ends - 1;
                w = EmitDeltaStretch<decltype(shortFirst)::value>(row, n, pos, s, e, w);
                pos = e;
                if (kLimit && uint64_t(w - out) >= limit)
                    return false;
            }
            return true;
        };
        // A word of many stretches (text, thin lines, dither) has mostly short
        // ones, which get a shorter path; where there are few, as in a
        // photograph, that test would only cost.
        const bool ok =
            PopCount64(ends) >= 5 ? codeStretches(TFlag<true>()) : codeStretches(TFlag<false>());
        if (!ok)
            return false;
        if (starts != 0) {
            openStart = base + unsigned(__builtin_ctzll(starts));
            open = true;
        }
        carry = d >> 63;
        d = dNext;
    }
    *length = uint32_t(w - out);
    return true;
}

inline bool FastDelta(const uint8_t* row, uint8_t* seed, uint32_t bytes, uint8_t* out,
                      uint64_t limit, uint32_t* length, bool updateSeed)
{
    if (limit != kNoOutputLimit) {
        // A row whose commands and replacement bytes alone reach the limit fails
        // wherever the coder would stop: no need to code it.
        const uint64_t atLeast = DeltaSizeLowerBound(row, seed, bytes, limit);
        if (atLeast > 0 && atLeast >= limit)
            return false;
    }
    if (limit == kNoOutputLimit) {
        return updateSeed
                   ? EncodeDeltaStretches<false, true>(row, seed, bytes, out, limit, length)
                   : EncodeDeltaStretches<false, false>(row, seed, bytes, out, limit, length);
    }
    // With a limit the seed is copied after the coding, in one copy of the row: a
    // row the limit refuses leaves it as it was, and a row equal to it needs none.
    uint32_t coded;
    if (!EncodeDeltaStretches<true, false>(row, seed, bytes, out, limit, &coded))
        return false;
    if (updateSeed && coded != 0)
        std::memcpy(seed, row, bytes);
    *length = coded;
    return true;
}

} // namespace
} // namespace rowcoding
