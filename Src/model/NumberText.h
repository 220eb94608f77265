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

// Converts a floating-point value to int32 by truncation toward zero, as a
// cast does, but saturating at the 32-bit range; NaN gives 0.
int32_t FloatToInt32(double value);

} // namespace numtext
