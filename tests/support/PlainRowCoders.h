// The plain row coders: RLE, PackBits and Delta as the library's coders in
// compress/RowCoding.h write them, walking the row byte by byte. The tests hold
// the library's vectorised coders against them and the benchmarks measure them
// side by side. Same contract as rowcoding::EncodeRLE, EncodePackBits and
// EncodeDelta (without the seed update): the encoded row in out and true with
// its byte count in *length, or false as soon as the output count reaches
// limit at a point where the coding checks it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plaincoders {

// ---------------------------------------------------------------------------
// RLE

inline bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                      uint32_t* length)
{
    size_t o = 0;
    if (bytes == 0) {
        *length = 0;
        return true;
    }
    uint8_t cur = row[0];
    // Counts the repeats after the first byte, so a pair (count, byte) stands for count + 1 bytes.
    unsigned count = 0;
    bool endedWithFullPair = false;
    for (size_t i = 1; i < bytes; ++i) {
        // Checked before the byte is handled, not per byte written, so a pair can end one past the
        // limit: out needs room for limit + 1 bytes.
        if (o >= limit)
            return false;
        const uint8_t b = row[i];
        if (b == cur) {
            if (++count == 255) {
                out[o++] = 255;
                out[o++] = cur;
                // A full pair has used up cur, so the next byte starts a new run. 257 equal bytes
                // give (255, v) (0, v), while 256 give (255, v) alone and the flag keeps the
                // closing pair away.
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

inline bool EncodePackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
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
        // A run of zeros that reaches the row end is not sent, so the decoder has to supply it; an
        // all-zero row encodes to length 0.
        if (i == n && b == 0)
            break;
        if (extra > 0) {
            // 0x81 repeats its byte 128 times. 130 equal bytes have extra 129 and become 81 v, FF
            // v. With 129 bytes extra falls to 0 and the last one opens a literal below.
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
            // Three equal bytes end the literal: the two already copied are taken back for a
            // repeat. The byte after b always differs from b, so k is at least 2 here.
            if (c == prev && i < n && row[i] == c) {
                i -= 2;
                o -= 2;
                count -= 2;
                k -= 2;
                break;
            }
            prev = c;
        }
        // The loop sees a run only once two of its bytes are in the literal. When a full literal
        // ends on the first of three equal bytes, that byte is handed back so the run stays whole.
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

inline bool EncodeDelta(const uint8_t* row, const uint8_t* seed, uint32_t bytes, uint8_t* out,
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
        // The tail that equals the seed is left out; a row identical to its seed has length 0.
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
            // A byte of 255 announces another, so an offset of 31 still needs a 0 byte, and 286
            // gives 255, 0.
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
        // Filled in last, once k is known; k is at least 1 because the scan stopped at a differing
        // byte. Offset 2 with 3 changed bytes gives 2 * 32 + 2 = 66.
        out[command] = uint8_t((k - 1) * 32 + field);
    }
    *length = uint32_t(o);
    return true;
}

} // namespace plaincoders
