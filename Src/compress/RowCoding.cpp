/*
 * Routes each row to the AVX2 or the baseline build of the same coders, and computes the output
 * limits and buffer sizes that go with them. The coders receive no capacity, so callers must size
 * the output with the matching MaxSize function.
 */
#include "compress/RowCoding.h"

#include <cstdint>

#include "compress/RowCodingFast.h"

namespace rowcoding {

uint64_t PercentLimitBytes(uint32_t bytes, uint32_t percentLimit)
{
    if (percentLimit == 0)
        return kNoOutputLimit;
    // Rounds down: 150 bytes at 75 percent give 112. A result of 0 is a real limit that refuses
    // any non-empty RLE row.
    return uint64_t(bytes) * percentLimit / 100;
}

uint64_t PackBitsMaxSize(uint64_t n)
{
    // FastPackBits takes this value as the capacity of the output when it decides whether to copy
    // 128 bytes at once, so a smaller buffer could be overrun.
    return (n * 150 + 99) / 100 + 100;
}

uint64_t DeltaMaxSize(uint64_t n)
{
    return (n * 150 + 99) / 100 + 100;
}

uint64_t RLEMaxSize(uint64_t n)
{
    const uint64_t bound = (n * 150 + 99) / 100 + 100;
    // Twice n is larger from 202 bytes on: with no equal neighbours they need 404 bytes, while the
    // first formula gives 403.
    return bound < 2 * n ? 2 * n : bound;
}

// ---------------------------------------------------------------------------
// The versions built here, and the choice between them

namespace baseline {

bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit, uint32_t* length)
{
    // FastRLE has internal linkage, so this is the copy compiled with this file's own instruction
    // set.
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

// Keeps UseAVX2 on the baseline; the functions below let direct avx2 calls link and give the same
// bytes.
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
    // A local static is initialized once even when several threads make the first call together.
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
    // Either version leaves the seed unchanged on false, so the next row can still be coded
    // against it.
    return UseAVX2() ? avx2::EncodeDelta(row, seed, bytes, out, limit, length, updateSeed)
                     : baseline::EncodeDelta(row, seed, bytes, out, limit, length, updateSeed);
}

} // namespace rowcoding
