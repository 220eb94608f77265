/*
 * Checks how a log record and a message become one line of text through a formatter's pattern.
 * Expand builds a new formatter that stores the line it is handed, passes it a record and a
 * message, and returns the stored text for comparison. The tests start from FixedRecord, so time,
 * process and user are known, and overwrite single fields for the edge cases. The budget tests
 * also look into compiled_pattern, which counts a pattern's escapes and works out the room for a
 * line.
 */
#include "ktlog/formatter.h"
#include "FixedRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using ktlogtest::FixedRecord;

// Keeps the last line it was given.
class CLastLineFormatter : public ktlog::formatter
{
public:
    explicit CLastLineFormatter(const char* pattern) : ktlog::formatter("last_line", pattern) {}
    // Does nothing, so a line sent to the wide overload would leave m_writes at 0 and fail the
    // check in Expand.
    void write(const ktlog::record&, const wchar_t*) override {}
    void write(const ktlog::record&, const char* line) override
    {
        m_line = line;
        ++m_writes;
    }
    std::string m_line;
    int m_writes = 0;
};

std::string Expand(const char* pattern, const ktlog::record& rec, const char* message)
{
    CLastLineFormatter formatter(pattern);
    formatter.format(rec, message);
    // Exactly one write is expected for one format call. The null pattern is replaced in the
    // failure text because streaming a null char pointer is undefined.
    EXPECT_EQ(formatter.m_writes, 1) << "pattern " << (pattern ? pattern : "(none)");
    return formatter.m_line;
}

TEST(FormatterPattern, LibraryPatternExpandsToTheKnownLine)
{
    EXPECT_EQ(Expand(ktlogtest::libraryPattern, FixedRecord(), "Config missing"),
              "12/19/26 09:35:00 : ERROR : pid=812 : tid=96 : user=alice : main(690) : "
              "CLibraryData::Initialize --> Config missing");
}

struct TLetterCase
{
    const char* pattern;
    const char* message;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the pattern instead of the raw
// bytes of the struct.
void PrintTo(const TLetterCase& c, std::ostream* os)
{
    *os << '"' << c.pattern << '"';
}

class FormatterLetters : public ::testing::TestWithParam<TLetterCase>
{};

TEST_P(FormatterLetters, ExpandForTheFixedRecord)
{
    const TLetterCase& c = GetParam();
    EXPECT_EQ(Expand(c.pattern, FixedRecord(), c.message), c.expected) << "pattern " << c.pattern;
}

// Several values differ from the record's fields: process 812 is 32c in hex, thread 96 is 60, and
// tm_yday 352 prints as day 353 because %j counts from 1. Letters without a meaning, such as %q,
// and a lone percent at the end vanish. Percent signs inside the message are copied as they are,
// also when a time letter is in the pattern.
INSTANTIATE_TEST_SUITE_P(
    OwnAndTimeLetters, FormatterLetters,
    ::testing::Values(
        TLetterCase{"plain text, no escapes", "msg", "plain text, no escapes"},
        TLetterCase{"%0", "the message", "the message"},
        TLetterCase{"[%0|%0]", "twice", "[twice|twice]"},
        TLetterCase{"%F", "", "..\\..\\Src\\main"}, TLetterCase{"%f", "", "main"},
        TLetterCase{"%P", "", "CLibraryData::Initialize"}, TLetterCase{"%s", "", "vantorix_logger"},
        TLetterCase{"%u", "", "alice"}, TLetterCase{"%L %l", "", "ERROR error"},
        TLetterCase{"%i", "", "690"}, TLetterCase{"%k %K", "", "812 32c"},
        TLetterCase{"%o %O", "", "96 60"}, TLetterCase{"%n %N", "", "0 0"},
        TLetterCase{"%t", "", "000000FF"}, TLetterCase{"<%E%q%Q%1>", "", "<>"},
        TLetterCase{"100%%", "", "100%"}, TLetterCase{"%% %H%%%M %%", "", "% 09%35 %"},
        TLetterCase{"%a %b %d %Y %j %p", "", "Sat Dec 19 2026 353 AM"},
        TLetterCase{"%x %X", "", "12/19/26 09:35:00"}, TLetterCase{"%L -- %H", "", "ERROR -- 09"},
        TLetterCase{"ends in %", "", "ends in "}, TLetterCase{"%H ends in %", "", "09 ends in "},
        TLetterCase{"%0", "50% %L %x done", "50% %L %x done"},
        TLetterCase{"%H %0", "50% %L done", "09 50% %L done"}));

TEST(FormatterPattern, NoPatternWritesTheMessageAlone)
{
    EXPECT_EQ(Expand(nullptr, FixedRecord(), "just this"), "just this");
}

TEST(FormatterPattern, LineZeroPrintsNoNumber)
{
    ktlog::record rec = FixedRecord();
    rec.m_line = 0;
    EXPECT_EQ(Expand("%f(%i)", rec, ""), "main()");
}

TEST(FormatterPattern, FileWithoutBackslashPrintsWhole)
{
    ktlog::record rec = FixedRecord();
    rec.m_file = "src/ktlog/Logger.cpp";
    EXPECT_EQ(Expand("%f", rec, ""), "src/ktlog/Logger.cpp");
    // The name is what follows the last backslash, and here nothing does.
    rec.m_file = "a\\b\\";
    EXPECT_EQ(Expand("[%f]", rec, ""), "[]");
}

TEST(FormatterPattern, TimeIsItsLow32BitsInEightUpperCaseHexDigits)
{
    ktlog::record rec = FixedRecord();
    // The upper digits 1234 are dropped and 56789ABC remains.
    rec.m_time = 0x123456789ABCLL;
    EXPECT_EQ(Expand("%t", rec, ""), "56789ABC");
    rec.m_time = 0;
    EXPECT_EQ(Expand("%t", rec, ""), "00000000");
}

TEST(FormatterPattern, ErrorNumberLetters)
{
    ktlog::record rec = FixedRecord();
    rec.m_errorNumber = -1;
    // The hex letter shows the 32-bit pattern of the number, so -1 becomes eight f digits.
    EXPECT_EQ(Expand("%n %N", rec, ""), "-1 ffffffff");
    rec.m_errorNumber = 0;
    // Compared with strerror itself because the wording depends on the C library.
    EXPECT_EQ(Expand("%e", rec, ""), std::strerror(0));
}

TEST(FormatterPattern, LevelsOfEightAndAbovePrintAsUnknown)
{
    ktlog::record rec = FixedRecord();
    const struct
    {
        ktlog::level level;
        const char* upper;
        // Level 4 is left to the letter table, where the fixed record prints as ERROR. The largest
        // 32-bit value shows that a level far past the names is also handled.
        const char* lower;
    } cases[] = {{0, "DEBUG", "debug"},     {1, "VERBOSE", "verbose"},
                 {2, "INFO", "info"},       {3, "WARNING", "warning"},
                 {5, "ASSERT", "assert"},   {6, "FATAL", "fatal"},
                 {7, "UNKNOWN", "unknown"}, {8, "UNKNOWN", "unknown"},
                 {9, "UNKNOWN", "unknown"}, {0xFFFFFFFFu, "UNKNOWN", "unknown"}};
    for (const auto& c : cases) {
        rec.m_level = c.level;
        EXPECT_EQ(Expand("%L/%l", rec, ""), std::string(c.upper) + "/" + c.lower) << c.level;
    }
}

TEST(FormatterPattern, RootLoggerHasAnEmptyName)
{
    ktlog::record rec = FixedRecord();
    rec.m_loggerName = nullptr;
    EXPECT_EQ(Expand("<%s>", rec, ""), "<>");
}

TEST(FormatterBudget, CountsLettersAndRoom)
{
    const ktlog::compiled_pattern pattern(ktlogtest::libraryPattern);
    EXPECT_EQ(pattern.m_timeLetters, 2u);
    EXPECT_EQ(pattern.m_messageLetters, 1u);
    // These are %L, %k, %o, %u, %f, %i and %P, and %0 as well, which is counted here in addition
    // to m_messageLetters.
    EXPECT_EQ(pattern.m_otherEscapes, 8u);
    // Length 59, two time letters, %L %k %o %i at 128, %u %P at 1024, %f at 260.
    EXPECT_EQ(pattern.m_lineBudget, 59u + 2 * 32 + 4 * 128 + 2 * 1024 + 260);
    // With a time letter present, the percent signs that the time pass must leave alone are
    // doubled: %% becomes %%%% and %L becomes %%L, while %H stays. Without a time letter the text
    // is kept unchanged.
    EXPECT_EQ(ktlog::compiled_pattern("%% %H %L").m_timePassText, "%%%% %H %%L");
    EXPECT_EQ(ktlog::compiled_pattern("%% %L").m_timePassText, "%% %L");
}

TEST(FormatterBudget, ValueThatDoesNotFitTheRoomIsLeftOutWhole)
{
    // "%F" has room 2 + 260: a file text shorter than that goes in, a longer one not.
    ktlog::record rec = FixedRecord();
    // 261 characters and a terminator fill the room of 262; one character more leaves no place for
    // the terminator.
    const std::string fits(261, 'f');
    rec.m_file = fits.c_str();
    EXPECT_EQ(Expand("%F", rec, ""), fits);
    const std::string tooLong(262, 'f');
    rec.m_file = tooLong.c_str();
    EXPECT_EQ(Expand("%F", rec, ""), "");
}

TEST(FormatterBudget, LineThatFillsTheWholeRoomKeepsItsEnd)
{
    // Room 5 + 260: a 262-character file leaves exactly three bytes for "abc".
    ktlog::record rec = FixedRecord();
    const std::string file(262, 'f');
    rec.m_file = file.c_str();
    EXPECT_EQ(Expand("%Fabc", rec, ""), file + "abc");
    EXPECT_EQ(Expand("%Fabcd", rec, ""), file + "abcd");
}

TEST(FormatterBudget, LongMessagesGetRoomForEachOccurrence)
{
    // Far beyond the fixed amounts per letter: the line needs 10001 characters, so the message
    // length has to be counted once per %0.
    const std::string message(5000, 'm');
    EXPECT_EQ(Expand("%0/%0", FixedRecord(), message.c_str()), message + "/" + message);
}

TEST(FormatterEnabled, IsSetAtConstruction)
{
    CLastLineFormatter formatter("%0");
    EXPECT_TRUE(formatter.m_enabled);
    EXPECT_STREQ(formatter.name(), "last_line");
    // The base class answers false, as this formatter has nothing to empty and does not override
    // clear.
    EXPECT_FALSE(formatter.clear());
}

} // namespace
