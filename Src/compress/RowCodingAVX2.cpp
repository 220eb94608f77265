// The fast coders built for processors with AVX2, BMI and POPCNT. This file is
// compiled with those instructions enabled; the coders run only where
// Available() says the processor has them.
#include "compress/RowCodingFast.h"

namespace rowcoding {
namespace avx2 {

bool Available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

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

} // namespace avx2
} // namespace rowcoding
