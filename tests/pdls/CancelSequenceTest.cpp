/*
 * Checks the byte sequences that three printer-language classes build to cancel a job. A table
 * pairs each builder with its length function, flags, zero count and expected bytes, and three
 * parameterized tests run each row with ample room, exact room and one byte too little. The length
 * argument works both ways: it brings in the room and, on success, carries out the bytes written.
 * Separate tests cover lengths beyond 32 bits and null arguments.
 */
#include "pdls/ktgl2/KTGL2TessarLang.h"
#include "pdls/pcl3gui/PCL3GUIBriselLang.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Builder = bool (*)(unsigned char*, unsigned*, unsigned, unsigned);
using LengthOf = uint64_t (*)(unsigned, unsigned);

const std::string kUEL = "\x1B%-12345X";
// The literal is split because a hex escape takes as many hex digits as follow, and E is one:
// joined, it would read as the single escape 1BE.
const std::string kReset = "\x1B"
                           "E";
// The explicit length of 10 keeps the three trailing zero bytes, at which a plain C string
// constructor would stop.
const std::string kDriverwareCancel("\x1B*o5W\x45\xED\x00\x00\x00", 10);

struct TCase
{
    const char* name;
    Builder build;
    LengthOf length;
    unsigned flags;
    // Counts only when flags has 0x40; the row with flags 0x1 and count 5 expects no zeros.
    unsigned nullCount;
    std::string expected;
};

// The rows fix both content and order. For Tessar, 0x40 puts nullCount zeros first, 0x80 adds the
// driverware bytes, a UEL and the PJL line, and 0x1 adds the reset; a UEL closes the sequence.
// Brisel sends reset and UEL regardless of flags, Ktgl2 just the UEL, and both heed only 0x40. The
// mask 0xFFFFFF3E is the complement of 0xC1, the three bits Tessar knows.
std::vector<TCase> Cases()
{
    const Builder tessar = &CPCL3GUITessarLang::BuildCancelSequence;
    const Builder brisel = &CPCL3GUIBriselLang::BuildCancelSequence;
    const Builder ktgl2 = &CKTGL2TessarLang::BuildCancelSequence;
    const LengthOf tessarLen = &CPCL3GUITessarLang::GetCancelSequenceLength;
    const LengthOf briselLen = &CPCL3GUIBriselLang::GetCancelSequenceLength;
    const LengthOf ktgl2Len = &CKTGL2TessarLang::GetCancelSequenceLength;
    return {
        {"TessarNoFlags", tessar, tessarLen, 0, 0, kUEL},
        {"TessarResetOnly", tessar, tessarLen, 0x1, 0, kReset + kUEL},
        {"TessarDriverware", tessar, tessarLen, 0x80, 0,
         kDriverwareCancel + kUEL + "@PJL EOJ\n" + kUEL},
        {"TessarAllWithTwoZeros", tessar, tessarLen, 0x40 | 0x80 | 0x1, 2,
         std::string(2, '\0') + kDriverwareCancel + kUEL + "@PJL EOJ\n" + kReset + kUEL},
        {"TessarCountWithoutFlagIgnored", tessar, tessarLen, 0x1, 5, kReset + kUEL},
        {"TessarOtherBitsIgnored", tessar, tessarLen, 0xFFFFFF3E, 7, kUEL},
        {"BriselNoFlags", brisel, briselLen, 0, 0, kReset + kUEL},
        {"BriselZeros", brisel, briselLen, 0x40, 600, std::string(600, '\0') + kReset + kUEL},
        {"BriselIgnoresTessarBits", brisel, briselLen, 0x81, 0, kReset + kUEL},
        {"Ktgl2NoFlags", ktgl2, ktgl2Len, 0, 0, kUEL},
        {"Ktgl2FourZeros", ktgl2, ktgl2Len, 0x40, 4, std::string(4, '\0') + kUEL},
        {"Ktgl2IgnoresTessarBits", ktgl2, ktgl2Len, 0x81, 3, kUEL},
    };
}

class CancelSequence : public ::testing::TestWithParam<TCase>
{};

TEST_P(CancelSequence, WritesTheExactBytes)
{
    const TCase& c = GetParam();
    // The 16 spare bytes hold 0xAA, so a write past the end shows at buffer[length].
    std::vector<unsigned char> buffer(c.expected.size() + 16, 0xAA);
    unsigned length = static_cast<unsigned>(buffer.size());
    ASSERT_TRUE(c.build(buffer.data(), &length, c.flags, c.nullCount));
    ASSERT_EQ(c.expected.size(), length);
    EXPECT_EQ(c.expected, std::string(buffer.begin(), buffer.begin() + length));
    EXPECT_EQ(0xAA, buffer[length]) << "wrote past the sequence";
    EXPECT_EQ(c.expected.size(), c.length(c.flags, c.nullCount));
}

// Pins the boundary: a room equal to the length is enough, so the builder needs no spare byte, for
// instance for a terminator.
TEST_P(CancelSequence, FitsARoomOfExactlyItsLength)
{
    const TCase& c = GetParam();
    std::vector<unsigned char> buffer(c.expected.size());
    unsigned length = static_cast<unsigned>(buffer.size());
    ASSERT_TRUE(c.build(buffer.data(), &length, c.flags, c.nullCount));
    EXPECT_EQ(c.expected, std::string(buffer.begin(), buffer.end()));
}

TEST_P(CancelSequence, RoomOneByteShortWritesNothing)
{
    const TCase& c = GetParam();
    std::vector<unsigned char> buffer(c.expected.size(), 0xAA);
    // Cannot underflow, as the shortest expected sequence is the 9-byte UEL.
    unsigned length = static_cast<unsigned>(c.expected.size() - 1);
    EXPECT_FALSE(c.build(buffer.data(), &length, c.flags, c.nullCount));
    // A refusal leaves the caller's length as it was; it does not report the size needed.
    EXPECT_EQ(c.expected.size() - 1, length);
    EXPECT_EQ(std::vector<unsigned char>(c.expected.size(), 0xAA), buffer);
}

INSTANTIATE_TEST_SUITE_P(Builders, CancelSequence, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, which binds the name column of the table.
                             return std::string(info.param.name);
                         });

// A zero count near 2^32 would wrap a 32-bit length below the room; the length is
// computed in 64 bits, so the sequence is refused and nothing is written.
TEST(CancelSequenceRoom, LengthDoesNotWrapAround)
{
    unsigned char sentinel[16];
    std::memset(sentinel, 0xAA, sizeof(sentinel));
    // Each count plus the builder's fixed bytes is just above 2^32 - 1.
    const unsigned counts[] = {0xFFFFFFFFu, 0xFFFFFFF7u};
    for (unsigned count : counts) {
        // Claims the largest room an unsigned can state, though sentinel has 16 bytes; the builder
        // must therefore refuse before its first write. The value is set again before each call so
        // that no call depends on what the previous one left.
        unsigned length = 0xFFFFFFFFu;
        EXPECT_FALSE(CKTGL2TessarLang::BuildCancelSequence(sentinel, &length, 0x40, count));
        EXPECT_EQ(0xFFFFFFFFu, length);
        length = 0xFFFFFFFFu;
        EXPECT_FALSE(CPCL3GUIBriselLang::BuildCancelSequence(sentinel, &length, 0x40, count));
        length = 0xFFFFFFFFu;
        EXPECT_FALSE(CPCL3GUITessarLang::BuildCancelSequence(sentinel, &length, 0xC1, count));
    }
    unsigned length = 0xFFFFFFFFu;
    // With 0xC1 the fixed part is 10 + 9 + 9 + 2 + 9 = 39 bytes, and 0xFFFFFFD9 + 39 is exactly
    // 2^32, which 32 bits would hold as 0.
    EXPECT_FALSE(CPCL3GUITessarLang::BuildCancelSequence(sentinel, &length, 0xC1, 0xFFFFFFD9u));
    EXPECT_EQ(0xFFFFFFFFull + 39, CPCL3GUITessarLang::GetCancelSequenceLength(0xC1, 0xFFFFFFFFu));
    for (unsigned char b : sentinel) {
        EXPECT_EQ(0xAA, b);
    }
}

TEST(CancelSequenceRoom, NullArgumentsAreRefused)
{
    unsigned char buffer[64];
    unsigned length = sizeof(buffer);
    // The three calls pass a null buffer, a null length and both null, one combination per
    // builder.
    EXPECT_FALSE(CPCL3GUITessarLang::BuildCancelSequence(nullptr, &length, 0, 0));
    EXPECT_FALSE(CPCL3GUIBriselLang::BuildCancelSequence(buffer, nullptr, 0, 0));
    EXPECT_FALSE(CKTGL2TessarLang::BuildCancelSequence(nullptr, nullptr, 0, 0));
    EXPECT_EQ(sizeof(buffer), length);
}

} // namespace
