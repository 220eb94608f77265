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
    EXPECT_EQ(numtext::DecimalToInt32(static_cast<const char*>(nullptr)), 0);
}

TEST(NumberText, FloatTruncatesAndSaturates)
{
    EXPECT_EQ(numtext::FloatToInt32(3.9), 3);
    EXPECT_EQ(numtext::FloatToInt32(-3.9), -3);
    EXPECT_EQ(numtext::FloatToInt32(1e40), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(numtext::FloatToInt32(-1e40), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(numtext::FloatToInt32(std::nan("")), 0);
    EXPECT_EQ(numtext::FloatToInt32(HUGE_VAL), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(numtext::FloatToInt32(-HUGE_VAL), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(numtext::FloatToInt32(2147483646.5), 2147483646);
}

} // namespace
