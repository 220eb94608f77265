/*
 * Checks the conversions from text and floating-point values to fixed-width integers, mostly with
 * tables of input and expected result. The integer readers stop at the first character that does
 * not fit and clamp what is too large, so bad text gives a number and not an error. Fractional
 * text goes through two steps, DecimalToFloat and then RoundHalfAwayToInt32, with a scale factor
 * applied between them. The pointer reader is the one that reports failure, through its return
 * value.
 */
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumberText, DecimalReadsLikeStrtolAndSaturates)
{
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    // Reading is in base 10 throughout: "010" is 10, not octal 8, and "0x10" stops at the x and
    // gives 0. "1e40" gives 1, because an exponent is not part of an integer. Text without digits
    // gives 0, so the result alone cannot tell "-" from "0".
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"  -17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"0x10", 0},
        {"010", 10},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-2147483649", std::numeric_limits<int32_t>::min()},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"999999999999999999999999999999", std::numeric_limits<int32_t>::max()},
        {"1e40", 1},
        {"nan", 0},
        {"", 0},
        {"-", 0},
        {"   ", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numtext::DecimalToInt32(c.text), c.expected) << c.text;
    }
    // A null pointer is accepted and reads as 0, the same as empty text.
    EXPECT_EQ(numtext::DecimalToInt32(static_cast<const char*>(nullptr)), 0);
}

TEST(NumberText, FloatTruncatesAndSaturates)
{
    EXPECT_EQ(numtext::FloatToInt32(3.9), 3);
    EXPECT_EQ(numtext::FloatToInt32(-3.9), -3);
    EXPECT_EQ(numtext::FloatToInt32(1e40), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(numtext::FloatToInt32(-1e40), std::numeric_limits<int32_t>::min());
    // Converting NaN or an out-of-range value to an integer with a plain cast is undefined in C++,
    // so these cases have to be caught before the cast.
    EXPECT_EQ(numtext::FloatToInt32(std::nan("")), 0);
    EXPECT_EQ(numtext::FloatToInt32(HUGE_VAL), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(numtext::FloatToInt32(-HUGE_VAL), std::numeric_limits<int32_t>::min());
    // Just below the upper limit the fraction is still cut off and the value is not clamped to
    // 2147483647.
    EXPECT_EQ(numtext::FloatToInt32(2147483646.5), 2147483646);
}

TEST(NumberText, Decimal64SaturatesAtTheInt64Range)
{
    struct Case
    {
        const char* text;
        int64_t expected;
    };
    // 2147483648 must come through unchanged, which shows that the value does not pass through 32
    // bits on the way. Clamping begins one step beyond each end of the 64-bit range.
    const Case cases[] = {
        {"-1", -1},
        {"12345", 12345},
        {"2147483648", 2147483648LL},
        {"-99999999999", -99999999999LL},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-9223372036854775809", std::numeric_limits<int64_t>::min()},
        {"99999999999999999999999999", std::numeric_limits<int64_t>::max()},
        {"nan", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numtext::DecimalToInt64(c.text), c.expected) << c.text;
    }
}

TEST(NumberText, FloatTextNarrowsToSinglePrecisionAndRoundsHalfAway)
{
    struct Case
    {
        const char* text;
        // Scale applied after narrowing to float and before rounding. "210.5" with factor 1
        // becomes 211 and "-3.5" becomes -4, so halves move away from zero on both sides.
        float factor;
        int32_t expected;
    };
    // The product is taken in single precision: 0.285f * 100 is exactly 28.5.
    const Case cases[] = {
        {"0.285", 100.0f, 29},
        {"0.005", 100.0f, 1},
        {"-0.004", 100.0f, 0},
        {"3.5", 100.0f, 350},
        {"-1.25", 100.0f, -125},
        {"0.125", 1000.0f, 125},
        {"210.5", 1.0f, 211},
        {"-3.5", 1.0f, -4},
        {"0.4", 1.0f, 0},
        {"abc", 100.0f, 0},
        {"", 100.0f, 0},
        {"1e40", 100.0f, std::numeric_limits<int32_t>::max()},
        {"-1e40", 1.0f, std::numeric_limits<int32_t>::min()},
        {"99999999999", 1.0f, std::numeric_limits<int32_t>::max()},
        {"-99999999999", 100.0f, std::numeric_limits<int32_t>::min()},
        {"nan", 100.0f, 0},
        {"inf", 1.0f, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numtext::RoundHalfAwayToInt32(numtext::DecimalToFloat(c.text) * c.factor),
                  c.expected)
            << c.text;
    }
    EXPECT_EQ(numtext::DecimalToFloat(nullptr), 0.0f);
    // 1e300 fits a double but not a float, so it becomes infinity; the rounding step then turns
    // infinity into the int32 limit.
    EXPECT_TRUE(std::isinf(numtext::DecimalToFloat("1e300")));
}

// Covers spellings with and without the 0x prefix, in either case, and the "(nil)" that some C
// libraries print for a null pointer. Digits are hexadecimal even without a prefix, so "12zz"
// gives 0x12. Seventeen digits overflow and clamp to all ones, with or without a minus sign, while
// "-1" wraps to the same value.
TEST(NumberText, PointerTextReadsWhatPercentPPrints)
{
    struct Case
    {
        const char* text;
        bool read;
        uint64_t expected;
    };
    const Case cases[] = {
        {"0x7ffd1f2e3d4c", true, 0x7ffd1f2e3d4cULL},
        {"7FFD1F2E3D4C", true, 0x7ffd1f2e3d4cULL},
        {"1F2E3D4C", true, 0x1f2e3d4cULL},
        {"  0X10", true, 16},
        {"(nil)", true, 0},
        {"0", true, 0},
        {"0x", true, 0},
        {"12zz", true, 0x12},
        {"-1", true, ~uint64_t(0)},
        {"ffffffffffffffff", true, ~uint64_t(0)},
        {"1ffffffffffffffff", true, ~uint64_t(0)},
        {"-1ffffffffffffffff", true, ~uint64_t(0)},
        {"", false, 99},
        {"zz", false, 99},
        {"nil", false, 99},
    };
    for (const Case& c : cases) {
        // 99 is a marker: when the read fails, the output must still hold it, so a caller keeps
        // its earlier value.
        uint64_t value = 99;
        EXPECT_EQ(numtext::ScanPointerText(c.text, &value), c.read) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

} // namespace
