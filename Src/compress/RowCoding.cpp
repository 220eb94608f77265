#include "compress/RowCoding.h"

#include <cstddef>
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
    const __m128i vv = _mm_set1_epi8(char(v));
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
#endif
    while (j < avail && p[j] == v)
        ++j;
    return j;
}

// Number of leading bytes of a that equal b at the same position.
inline size_t CountEqual(const uint8_t* a, const uint8_t* b, size_t avail)
{
    size_t j = 0;
#if defined(VANTRIX_ROWCODING_SSE2)
    while (j + 64 <= avail) {
        const __m128i e0 = _mm_cmpeq_epi8(Load16(a + j), Load16(b + j));
        const __m128i e1 = _mm_cmpeq_epi8(Load16(a + j + 16), Load16(b + j + 16));
        const __m128i e2 = _mm_cmpeq_epi8(Load16(a + j + 32), Load16(b + j + 32));
        const __m128i e3 = _mm_cmpeq_epi8(Load16(a + j + 48), Load16(b + j + 48));
        const __m128i all = _mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3));
        if (_mm_movemask_epi8(all) != 0xFFFF)
            break;
        j += 64;
    }
    while (j + 16 <= avail) {
        const unsigned m = EqualMask(Load16(a + j), Load16(b + j));
        if (m != 0xFFFF)
            return j + unsigned(__builtin_ctz(~m));
        j += 16;
    }
#endif
    while (j < avail && a[j] == b[j])
        ++j;
    return j;
}

// Number of leading bytes (1 to 8) of a that differ from b, given that a[0]
// differs from b[0]; avail >= 1.
inline size_t CountDifferent8(const uint8_t* a, const uint8_t* b, size_t avail)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (avail >= 8) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        x ^= y;
        // The lowest flagged byte is the first byte of x that is zero.
        const uint64_t zero = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
        return zero ? size_t(__builtin_ctzll(zero)) >> 3 : 8;
    }
#endif
    const size_t lim = avail < 8 ? avail : 8;
    size_t k = 1;
    while (k < lim && a[k] != b[k])
        ++k;
    return k;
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
    // Earlier checks only stop early; the count only grows.
    const size_t n = bytes;
    size_t i = 0;
    size_t o = 0;
    bool lastFull = false;
    while (i < n) {
        if (o >= limit)
            return false;
#if defined(VANTRIX_ROWCODING_SSE2)
        // Bytes that differ from their successor each go out as (0, v). The two
        // stores write 32 bytes at o <= 2 × i, within the 2 × n of the buffer.
        const __m128i zero = _mm_setzero_si128();
        while (i + 17 <= n) {
            const __m128i a = Load16(row + i);
            const unsigned m = EqualMask(a, Load16(row + i + 1));
            Store16(out + o, _mm_unpacklo_epi8(zero, a));
            Store16(out + o + 16, _mm_unpackhi_epi8(zero, a));
            if (m != 0) {
                const unsigned k = unsigned(__builtin_ctz(m));
                o += 2 * k;
                i += k;
                break;
            }
            o += 32;
            i += 16;
            if (o >= limit)
                return false;
        }
#endif
        const uint8_t v = row[i];
        const size_t run = RunLength(row + i, n - i);
        for (size_t full = run >> 8; full > 0; --full) {
            out[o++] = 255;
            out[o++] = v;
        }
        const size_t rest = run & 255;
        if (rest != 0) {
            out[o++] = uint8_t(rest - 1);
            out[o++] = v;
        }
        lastFull = rest == 0;
        i += run;
    }
    if (n != 0) {
        const size_t checked = lastFull ? o : o - 2;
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
    size_t i = 0;
    size_t o = 0;
    while (i < n) {
        const uint8_t b = row[i];
        const size_t run = RunLength(row + i, n - i);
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
        size_t literal = FindTriple(r, avail);
        uint64_t peak;
        if (literal != 0) {
            peak = uint64_t(o) + literal + 3;
        } else {
            literal = avail < 128 ? avail : 128;
            peak = uint64_t(o) + literal + 1;
            if (literal == 128 && avail >= 130 && r[128] == r[127] && r[129] == r[127])
                literal = 127;
        }
        if (peak >= limit)
            return false;
        out[o] = uint8_t(literal - 1);
        std::memcpy(out + o + 1, r, literal);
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

bool EncodeDelta(const uint8_t* row, const uint8_t* seed, uint32_t bytes, uint8_t* out,
                 uint64_t limit, uint32_t* length)
{
    // The output count only grows, so checking it after each command stops at
    // the same rows as checking it after every byte.
    const size_t n = bytes;
    size_t pos = 0;
    size_t o = 0;
    while (pos < n) {
        const size_t off = CountEqual(row + pos, seed + pos, n - pos);
        if (off == n - pos)
            break;
        pos += off;
        uint8_t* command = out + o++;
        unsigned field;
        if (off < 31) {
            field = unsigned(off);
        } else {
            field = 31;
            size_t rest = off - 31;
            while (rest >= 255) {
                out[o++] = 255;
                rest -= 255;
            }
            out[o++] = uint8_t(rest);
        }
        const size_t avail = n - pos;
        const size_t k = CountDifferent8(row + pos, seed + pos, avail);
        if (avail >= 8) {
            // A whole 8-byte copy; past the k bytes kept it stays within the
            // buffer's worst case, which exceeds the output by far more.
            std::memcpy(out + o, row + pos, 8);
        } else {
            std::memcpy(out + o, row + pos, k);
        }
        *command = uint8_t(((k - 1) << 5) | field);
        o += k;
        pos += k;
        if (o >= limit)
            return false;
    }
    *length = uint32_t(o);
    return true;
}

} // namespace rowcoding
