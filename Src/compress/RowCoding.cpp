#include "compress/RowCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VANTRIX_ROWCODING_SSE2 1
#endif

namespace rowcoding {

uint64_t PercentLimitBytes(uint32_t bytes, uint32_t percentLimit)
{
    if (percentLimit == 0)
        return kNoOutputLimit;
    return uint64_t(bytes) * percentLimit / 100;
}

uint64_t PackBitsMaxSize(uint64_t n)
{
    return (n * 150 + 99) / 100 + 100;
}

uint64_t DeltaMaxSize(uint64_t n)
{
    return (n * 150 + 99) / 100 + 100;
}

uint64_t RLEMaxSize(uint64_t n)
{
    const uint64_t bound = (n * 150 + 99) / 100 + 100;
    return bound < 2 * n ? 2 * n : bound;
}

namespace {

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
#if defined(VANTRIX_ROWCODING_SSE2)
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
#if defined(VANTRIX_ROWCODING_SSE2)
    if (count >= 64) {
        const uint64_t e0 = EqualMask(Load16(a), Load16(b));
        const uint64_t e1 = EqualMask(Load16(a + 16), Load16(b + 16));
        const uint64_t e2 = EqualMask(Load16(a + 32), Load16(b + 32));
        const uint64_t e3 = EqualMask(Load16(a + 48), Load16(b + 48));
        return ~(e0 | (e1 << 16) | (e2 << 32) | (e3 << 48));
    }
#endif
    const size_t limit = count < 64 ? count : 64;
    uint64_t bits = 0;
    for (size_t j = 0; j < limit; ++j)
        bits |= uint64_t(a[j] != b[j]) << j;
    return bits;
}

// Where a literal that starts at r[0] ends because three equal bytes follow: the
// first j from 1 to 126 with r[j] == r[j + 1] == r[j + 2] inside the row, or 0.
inline size_t FindTriple(const uint8_t* r, size_t avail)
{
    if (avail < 4)
        return 0;
    const size_t last = avail - 3 < 126 ? avail - 3 : 126;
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

} // namespace

// ---------------------------------------------------------------------------
// RLE

bool EncodeRLEScalar(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                     uint32_t* length)
{
    size_t o = 0;
    if (bytes == 0) {
        *length = 0;
        return true;
    }
    uint8_t cur = row[0];
    unsigned count = 0;
    bool endedWithFullPair = false;
    for (size_t i = 1; i < bytes; ++i) {
        if (o >= limit)
            return false;
        const uint8_t b = row[i];
        if (b == cur) {
            if (++count == 255) {
                out[o++] = 255;
                out[o++] = cur;
                if (i + 1 < bytes) {
                    cur = row[++i];
                    count = 0;
                } else {
                    endedWithFullPair = true;
                }
            }
        } else {
            out[o++] = uint8_t(count);
            out[o++] = cur;
            cur = b;
            count = 0;
        }
    }
    if (o >= limit)
        return false;
    if (!endedWithFullPair) {
        out[o++] = uint8_t(count);
        out[o++] = cur;
    }
    *length = uint32_t(o);
    return true;
}

bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit, uint32_t* length)
{
    // The output count is checked where the plain coder checks it last: before
    // the final pair, or after it when the row ends with a full piece of 256.
    // Earlier checks only stop early; the count only grows, and at each of them
    // a pair is still to come.
    const size_t n = bytes;
    size_t i = 0;
    size_t o = 0;
#if defined(VANTRIX_ROWCODING_SSE2)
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

bool EncodePackBitsScalar(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                          uint32_t* length)
{
    const size_t n = bytes;
    size_t i = 0;
    size_t o = 0;
    uint64_t count = 0;
    while (i < n) {
        const uint8_t b = row[i++];
        unsigned extra = 0;
        while (i < n && row[i] == b) {
            ++extra;
            ++i;
        }
        if (i == n && b == 0)
            break;
        if (extra > 0) {
            for (; extra >= 128; extra -= 128) {
                count += 2;
                if (count >= limit)
                    return false;
                out[o++] = 0x81;
                out[o++] = b;
            }
            if (extra > 0) {
                count += 2;
                if (count >= limit)
                    return false;
                out[o++] = uint8_t(256 - extra);
                out[o++] = b;
                continue;
            }
        }
        count += 2;
        if (count >= limit)
            return false;
        const size_t header = o++;
        out[o++] = b;
        int k = 0;
        uint8_t prev = b;
        while (i < n && k < 127) {
            const uint8_t c = row[i++];
            ++k;
            ++count;
            if (count >= limit)
                return false;
            out[o++] = c;
            if (c == prev && i < n && row[i] == c) {
                i -= 2;
                o -= 2;
                count -= 2;
                k -= 2;
                break;
            }
            prev = c;
        }
        if (k == 127 && n - i >= 2 && row[i] == row[i - 1] && row[i + 1] == row[i - 1]) {
            --i;
            --o;
            --k;
            --count;
        }
        out[header] = uint8_t(k);
    }
    *length = uint32_t(o);
    return true;
}

bool EncodePackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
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
        if (avail >= 130 && o + 160 <= capacity) {
            // Copy the literal's possible 128 bytes while looking for the first
            // three equal bytes that start at 1 to 126. Bytes copied past the
            // literal's end are overwritten by the next token.
            uint8_t* d = out + o + 1;
            for (size_t j = 0; j < 128; j += 16) {
                const __m128i x = Load16(r + j);
                const __m128i y = Load16(r + j + 1);
                Store16(d + j, x);
                unsigned m = unsigned(_mm_movemask_epi8(
                    _mm_and_si128(_mm_cmpeq_epi8(x, y), _mm_cmpeq_epi8(y, Load16(r + j + 2)))));
                if (j == 112)
                    m &= 0x7FFFu; // a triple at 127 does not end the literal
                if (m != 0) {
                    literal = j + unsigned(__builtin_ctz(m));
                    full = false;
                    break;
                }
            }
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
            literal = avail < 128 ? avail : 128;
            peak = uint64_t(o) + literal + 1;
            if (literal == 128 && avail >= 130 && r[128] == r[127] && r[129] == r[127])
                literal = 127;
            if (avail < 130 || o + 160 > capacity)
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

bool EncodeDeltaScalar(const uint8_t* row, const uint8_t* seed, uint32_t bytes, uint8_t* out,
                       uint64_t limit, uint32_t* length)
{
    size_t pos = 0;
    size_t remaining = bytes;
    size_t o = 0;
    uint64_t count = 0;
    while (remaining > 0) {
        size_t off = 0;
        while (off < remaining && row[pos + off] == seed[pos + off])
            ++off;
        if (off >= remaining)
            break;
        pos += off;
        remaining -= off;
        const size_t command = o++;
        ++count;
        if (count >= limit)
            return false;
        unsigned field;
        if (off < 31) {
            field = unsigned(off);
        } else {
            field = 31;
            size_t rest = off - 31;
            size_t e;
            do {
                e = rest < 255 ? rest : 255;
                rest -= e;
                out[o++] = uint8_t(e);
                ++count;
                if (count >= limit)
                    return false;
            } while (e == 255);
        }
        unsigned k = 0;
        while (remaining > 0 && row[pos] != seed[pos] && k < 8) {
            out[o++] = row[pos];
            ++count;
            if (count >= limit)
                return false;
            ++pos;
            --remaining;
            ++k;
        }
        out[command] = uint8_t((k - 1) * 32 + field);
    }
    *length = uint32_t(o);
    return true;
}

namespace {

// The row is taken 64 bytes at a time as a word of difference bits, one word
// ahead. The command starts of a word are found all at once: the first byte of
// each stretch of differing bytes, and every eighth byte after it while the
// stretch goes on. The output count only grows, so checking it after each
// command stops at the same rows as checking it after every byte.
//
// With kUpdateSeed the seed takes the row's bytes as commands go out, eight at a
// time; those writes reach at most 7 bytes into the next word, whose bits are
// already taken, and rewrite equal bytes with their own values.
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
// per command, offset extensions left out.
uint64_t DeltaSizeLowerBound(const uint8_t* row, const uint8_t* seed, size_t n)
{
    TDeltaWords words;
    uint64_t size = 0;
    for (size_t base = 0; base < n; base += 64) {
        if (base + 64 <= n && AllEqual64(row + base, seed + base)) {
            words.Reset();
            continue;
        }
        const uint64_t d = DiffBits(row + base, seed + base, n - base);
        size += uint64_t(__builtin_popcountll(d)) + __builtin_popcountll(words.CommandStarts(d));
    }
    return size;
}

// Codes the commands that start in one word (difference bits d, the next word's
// dNext, command starts c). kWhole: 8 bytes from every command start lie inside
// the row; kLimit: the output count is checked.
template <bool kUpdateSeed, bool kWhole, bool kLimit>
inline bool EncodeDeltaCommands(const uint8_t* row, uint8_t* seed, size_t n, size_t base,
                                uint64_t d, uint64_t dNext, uint64_t c, uint8_t* out, uint8_t*& w,
                                size_t& prevEnd, uint64_t limit)
{
    const unsigned __int128 bits = (static_cast<unsigned __int128>(dNext) << 64) | d;
    while (c != 0) {
        const unsigned j = unsigned(__builtin_ctzll(c));
        c &= c - 1;
        const size_t q = base + j;
        const uint64_t ahead = uint64_t(bits >> j);
        const size_t k = size_t(__builtin_ctzll(~ahead | 0x100));
        const size_t off = q - prevEnd;
        prevEnd = q + k;
        uint8_t* command = w++;
        unsigned field = unsigned(off);
        if (off >= 31) {
            field = 31;
            size_t rest = off - 31;
            while (rest >= 255) {
                *w++ = 255;
                rest -= 255;
            }
            *w++ = uint8_t(rest);
        }
        if (kWhole || q + 8 <= n) {
            // A whole 8-byte copy; past the k bytes kept it stays within the
            // buffer's worst case, which exceeds the output by far more.
            std::memcpy(w, row + q, 8);
            if (kUpdateSeed)
                std::memcpy(seed + q, row + q, 8);
        } else {
            std::memcpy(w, row + q, k);
            if (kUpdateSeed)
                std::memcpy(seed + q, row + q, k);
        }
        *command = uint8_t(((k - 1) << 5) | field);
        w += k;
        if (kLimit && uint64_t(w - out) >= limit)
            return false;
    }
    return true;
}

template <bool kUpdateSeed, bool kLimit>
bool EncodeDeltaWords(const uint8_t* row, uint8_t* seed, size_t n, uint8_t* out, uint64_t limit,
                      uint32_t* length)
{
    uint8_t* w = out;
    size_t prevEnd = 0; // where the next command's offset counts from
    TDeltaWords words;
    uint64_t d = DiffBits(row, seed, n);
    for (size_t base = 0; base < n; base += 64) {
        if (d == 0) {
            // Words equal to the seed go by with one test each.
            words.Reset();
            while (base + 128 <= n && AllEqual64(row + base + 64, seed + base + 64))
                base += 64;
            if (base + 64 >= n)
                break;
            d = DiffBits(row + base + 64, seed + base + 64, n - base - 64);
            continue;
        }
        const uint64_t dNext =
            base + 64 < n ? DiffBits(row + base + 64, seed + base + 64, n - base - 64) : 0;
        const uint64_t c = words.CommandStarts(d);
        const bool ok = base + 72 <= n
                            ? EncodeDeltaCommands<kUpdateSeed, true, kLimit>(
                                  row, seed, n, base, d, dNext, c, out, w, prevEnd, limit)
                            : EncodeDeltaCommands<kUpdateSeed, false, kLimit>(
                                  row, seed, n, base, d, dNext, c, out, w, prevEnd, limit);
        if (!ok)
            return false;
        d = dNext;
    }
    *length = uint32_t(w - out);
    return true;
}

} // namespace

bool EncodeDelta(const uint8_t* row, uint8_t* seed, uint32_t bytes, uint8_t* out, uint64_t limit,
                 uint32_t* length, bool updateSeed)
{
    // A row whose commands and replacement bytes alone reach the limit fails
    // wherever the coder would stop: no need to code it.
    if (limit != kNoOutputLimit) {
        const uint64_t atLeast = DeltaSizeLowerBound(row, seed, bytes);
        if (atLeast > 0 && atLeast >= limit)
            return false;
    }
    if (!updateSeed) {
        return limit != kNoOutputLimit
                   ? EncodeDeltaWords<false, true>(row, seed, bytes, out, limit, length)
                   : EncodeDeltaWords<false, false>(row, seed, bytes, out, limit, length);
    }
    if (limit != kNoOutputLimit) {
        // A row the limit refuses leaves the seed as it was: code first, copy after.
        uint32_t coded;
        if (!EncodeDeltaWords<false, true>(row, seed, bytes, out, limit, &coded))
            return false;
        if (coded != 0)
            std::memcpy(seed, row, bytes);
        *length = coded;
        return true;
    }
    return EncodeDeltaWords<true, false>(row, seed, bytes, out, limit, length);
}

} // namespace rowcoding
