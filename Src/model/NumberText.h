// Number conversions for texts and values that come from the host or from
// media information: defined for every input, saturating at the 32-bit range.
#pragma once

#include <cstdint>
#include <string>

namespace numtext {

// Reads a decimal integer the way strtol(text, NULL, 10) does (leading white
// space, an optional sign, then decimal digits up to the first other
// character) and saturates at INT32_MIN and INT32_MAX. NULL, an empty text or
// a text without digits gives 0. This is the reader for every number of a job
// ticket that would otherwise be read with atoi.
int32_t DecimalToInt32(const char* text);
inline int32_t DecimalToInt32(const std::string& text)
{
    return DecimalToInt32(text.c_str());
}

// The same reading in 64 bits, saturating at INT64_MIN and INT64_MAX.
int64_t DecimalToInt64(const char* text);

// Converts a floating-point value to int32 by truncation toward zero, as a
// cast does, but saturating at the 32-bit range; NaN gives 0.
int32_t FloatToInt32(double value);

// Reads a floating-point text the way atof does (leading white space, a sign,
// digits with a fraction and an exponent, also "inf" and "nan"; 0 when the text
// does not start with a number) and narrows it to single precision: a value
// beyond the float range becomes an infinity of its sign. NULL gives 0.
float DecimalToFloat(const char* text);

// Rounds half away from zero: value + 0.5 when value > 0, else value - 0.5, in
// double precision, then truncated with FloatToInt32 (so infinities saturate
// and NaN gives 0).
int32_t RoundHalfAwayToInt32(float value);

// Reads a pointer printed with "%p" the way the C library's "%p" scan does on
// Linux: leading white space, an optional sign, an optional "0x" or "0X", then
// hexadecimal digits; a minus sign negates modulo 2^64, and more digits than
// fit give all bits set whatever the sign. The text "(nil)" (what "%p" prints for NULL) reads
// as 0. False, with *out untouched, when no digit follows.
bool ScanPointerText(const char* text, uint64_t* out);

} // namespace numtext
