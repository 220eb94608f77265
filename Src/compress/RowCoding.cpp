#include "compress/RowCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compress/RowCodingFast.h"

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

// ---------------------------------------------------------------------------
// The versions built here, and the choice between them

namespace baseline {

bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit, uint32_t* length)
{
    return FastRLE(row, bytes, out, limit, length);
}

bool EncodePackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                    uint32_t* length)
{
    return FastPackBits(row, bytes, out, limit, length);
}

bool EncodeDelta(const uint8_t* row, uint8_t* seed, uint32_t bytes, uint8_t* out, uint64_t limit,
                 uint32_t* length, bool updateSeed)
{
    return FastDelta(row, seed, bytes, out, limit, length, updateSeed);
}

} // namespace baseline

#if !defined(VANTRIX_HAVE_ROWCODING_AVX2)
namespace avx2 {

bool Available()
{
    return false;
}

bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit, uint32_t* length)
{
    return baseline::EncodeRLE(row, bytes, out, limit, length);
}

bool EncodePackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                    uint32_t* length)
{
    return baseline::EncodePackBits(row, bytes, out, limit, length);
}

bool EncodeDelta(const uint8_t* row, uint8_t* seed, uint32_t bytes, uint8_t* out, uint64_t limit,
                 uint32_t* length, bool updateSeed)
{
    return baseline::EncodeDelta(row, seed, bytes, out, limit, length, updateSeed);
}

} // namespace avx2
#endif

namespace {

// Whether this processor runs the AVX2 versions; asked once.
bool UseAVX2()
{
    static const bool use = avx2::Available();
    return use;
}

} // namespace

bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit, uint32_t* length)
{
    return UseAVX2() ? avx2::EncodeRLE(row, bytes, out, limit, length)
                     : baseline::EncodeRLE(row, bytes, out, limit, length);
}

bool EncodePackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                    uint32_t* length)
{
    return UseAVX2() ? avx2::EncodePackBits(row, bytes, out, limit, length)
                     : baseline::EncodePackBits(row, bytes, out, limit, length);
}

bool EncodeDelta(const uint8_t* row, uint8_t* seed, uint32_t bytes, uint8_t* out, uint64_t limit,
                 uint32_t* length, bool updateSeed)
{
    return UseAVX2() ? avx2::EncodeDelta(row, seed, bytes, out, limit, length, updateSeed)
                     : baseline::EncodeDelta(row, seed, bytes, out, limit, length, updateSeed);
}

} // namespace rowcoding
