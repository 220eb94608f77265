/*
 * Turns number texts and floating-point values into fixed-width results without overflowing on the
 * way. The integer readers share one path: the 32-bit one clamps the already saturated 64-bit
 * result. Rounding likewise ends in FloatToInt32, whose range tests come before its cast.
 * ScanPointerText alone reports failure through its return value; the other text readers give 0
 * for null.
 */
#include "model/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace numtext {

namespace {

bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Skips white space and a sign; returns whether the sign was a minus.
bool SkipSpaceAndSign(const unsigned char*& p)
{
    while (IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    return negative;
}

int HexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

int32_t DecimalToInt32(const char* text)
{
    const int64_t value = DecimalToInt64(text);
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

int64_t DecimalToInt64(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const bool negative = SkipSpaceAndSign(p);
    // The magnitude is kept unsigned and capped at 2^63, the largest that any
    // int64 of either sign needs.
    const uint64_t cap = uint64_t(1) << 63;
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = *p - '0';
        // Tested before multiplying, so magnitude never passes 2^63: at 922337203685477580 a next
        // digit 8 gives exactly 2^63, while 9 sets the cap. Further digits then leave it there.
        if (magnitude > (cap - digit) / 10) {
            magnitude = cap;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    if (negative) {
        // 2^63 does not fit a positive int64, so the minimum is returned directly instead of by
        // negating a cast value.
        return magnitude == cap ? std::numeric_limits<int64_t>::min()
                                : -static_cast<int64_t>(magnitude);
    }
    return magnitude >= cap ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

int32_t FloatToInt32(double value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

float DecimalToFloat(const char* text)
{
    if (text == nullptr) {
        return 0.0f;
    }
    const double value = std::strtod(text, nullptr);
    if (std::isnan(value)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (value > std::numeric_limits<float>::max()) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -std::numeric_limits<float>::max()) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

int32_t RoundHalfAwayToInt32(float value)
{
    // In double, the largest float below 0.5 plus 0.5 stays below 1 and gives 0; a float sum could
    // round up to 1. 2.5 gives 3 and -2.5 gives -3.
    const double wide = value;
    return FloatToInt32(wide > 0 ? wide + 0.5 : wide - 0.5);
}

bool ScanPointerText(const char* text, uint64_t* out)
{
    if (text == nullptr) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (IsSpace(*p)) {
        ++p;
    }
    if (std::strncmp(reinterpret_cast<const char*>(p), "(nil)", 5) == 0) {
        *out = 0;
        return true;
    }
    const bool negative = SkipSpaceAndSign(p);
    // The prefix is skipped only when a hexadecimal digit follows; in "0x" alone the 0 itself is
    // the number.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0) {
        p += 2;
    }
    if (HexDigitValue(*p) < 0) {
        return false;
    }
    uint64_t value = 0;
    bool overflow = false;
    for (int digit = HexDigitValue(*p); digit >= 0; digit = HexDigitValue(*++p)) {
        // Above 2^60 - 1 the shift would drop set bits. Leading zeros never trigger this, however
        // many there are.
        if (value > (std::numeric_limits<uint64_t>::max() >> 4)) {
            overflow = true;
        }
        value = (value << 4) | static_cast<unsigned>(digit);
    }
    if (overflow) {
        *out = std::numeric_limits<uint64_t>::max();
    } else {
        *out = negative ? uint64_t(0) - value : value;
    }
    return true;
}

} // namespace numtext
