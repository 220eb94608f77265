// Byte coders behind the RLE, TIFF and Delta row compressors.
//
// Each coder writes one encoded row into `out` and returns true with its byte
// count in `*length`, or returns false as soon as its running output count
// reaches `limit` at one of the points where the coding checks it (the output is
// then meaningless). Pass kNoOutputLimit for no limit.
//
// The coders find runs and differences with vector instructions: SSE2 on any
// x86-64 processor, AVX2 and BMI where the processor has them (chosen once, at
// the first call). Both versions give the same bytes and the same result for
// every row as a coder that walks the row byte by byte; the tests hold them
// against such a one.
#pragma once

#include <cstdint>

namespace rowcoding {

// A limit that no output count reaches.
constexpr uint64_t kNoOutputLimit = UINT64_MAX;

// The output limit of a percent limit p for a row of `bytes` bytes:
// bytes × p / 100, or kNoOutputLimit when p is 0.
uint64_t PercentLimitBytes(uint32_t bytes, uint32_t percentLimit);

// Worst-case output sizes for n input bytes, in 64 bits.
// TIFF and Delta: (n × 150 + 99) / 100 + 100.
uint64_t PackBitsMaxSize(uint64_t n);
uint64_t DeltaMaxSize(uint64_t n);
// RLE: the same, but at least 2 × n (one pair per input byte).
uint64_t RLEMaxSize(uint64_t n);

// Pairs of repeat count c and value v, each standing for c + 1 copies of v; a run
// is cut from its start into pieces of 256 bytes. `out` holds RLEMaxSize(bytes).
bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit, uint32_t* length);

// PackBits; a run of zero bytes that reaches the end of the row is not written.
// `out` holds PackBitsMaxSize(bytes).
bool EncodePackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                    uint32_t* length);

// Delta row against `seed` (at least `bytes` bytes): commands of a replacement
// count (1 to 8) and an offset (with extension bytes from 31 up), each followed
// by its replacement bytes. A row equal to its seed codes to 0 bytes.
// `out` holds DeltaMaxSize(bytes). With updateSeed the seed's first `bytes`
// bytes become the row when the coder returns true, and stay as they were when
// it returns false.
bool EncodeDelta(const uint8_t* row, uint8_t* seed, uint32_t bytes, uint8_t* out, uint64_t limit,
                 uint32_t* length, bool updateSeed);

// The fast versions for one instruction set, for the tests: `baseline` for any
// processor, `avx2` for those where avx2::Available() (elsewhere, and in builds
// without it, the avx2 functions are the baseline ones).
namespace baseline {
bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit, uint32_t* length);
bool EncodePackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                    uint32_t* length);
bool EncodeDelta(const uint8_t* row, uint8_t* seed, uint32_t bytes, uint8_t* out, uint64_t limit,
                 uint32_t* length, bool updateSeed);
} // namespace baseline

namespace avx2 {
bool Available();
bool EncodeRLE(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit, uint32_t* length);
bool EncodePackBits(const uint8_t* row, uint32_t bytes, uint8_t* out, uint64_t limit,
                    uint32_t* length);
bool EncodeDelta(const uint8_t* row, uint8_t* seed, uint32_t bytes, uint8_t* out, uint64_t limit,
                 uint32_t* length, bool updateSeed);
} // namespace avx2

} // namespace rowcoding
