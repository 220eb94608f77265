/*
 * Tests the formatter that appends lines to a log file, each ended by CR LF. Some tests build it
 * directly on an open FILE through OpenStdfile; others register it by name with
 * add_stdfile_formatter and log through KTLOG. Either way the formatter is destroyed before the
 * file is read back. The size cap tests seed a file and check what is left after one more line.
 * The concurrency tests let two threads write, through one registered formatter or through two
 * separate opens, and look for torn or misplaced lines.
 */
#include "FixedRecord.h"
#include "ktlog/ktlog.h"
#include "tests/support/LogRegistry.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::CTempFolder;
using testsupport::ReadFile;
using testsupport::WriteFile;

// As maxSize it means no cap. As keepSize next to a finite maxSize it asks add_stdfile_formatter
// for the default of three quarters.
constexpr std::uint64_t unlimited = ktlog::no_size_limit;

// A file formatter used directly, outside the registry.
std::unique_ptr<ktlog::formatters::stdfile> OpenStdfile(const std::string& path,
                                                        const char* pattern,
                                                        std::uint64_t maxSize = unlimited,
                                                        std::uint64_t keepSize = unlimited)
{
    // Append mode creates a missing file, keeps what an existing one holds and puts each write at
    // its end; the plus also allows reading. Binary mode leaves CR LF as written. The stream is
    // handed to the formatter and not closed here.
    std::FILE* file = std::fopen(path.c_str(), "a+b");
    EXPECT_NE(file, nullptr) << path;
    return std::make_unique<ktlog::formatters::stdfile>("direct", pattern, file, maxSize, keepSize);
}

// Counts the entries of /proc/self/fd, so it works on Linux only. The listing itself holds a
// descriptor that is counted too, so only the difference between two calls means something.
std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it) {
        ++count;
    }
    return count;
}

// Splits at CR LF and drops the separators. A final CR LF adds no empty line, while a rest without
// one is returned as the last element: "a\r\nb" gives "a" and "b", and empty content gives
// nothing.
std::vector<std::string> SplitCrLf(const std::string& content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(StdfileFormatter, LibraryPatternLineIsWrittenWithCrLf)
{
    CTempFolder folder;
    // The inner block ends the formatter's life before the file is read, so the line has left the
    // stream's buffer.
    const std::string path = folder.File("vantorix.log");
    {
        auto formatter = OpenStdfile(path, ktlogtest::libraryPattern);
        formatter->format(ktlogtest::FixedRecord(), "Config missing");
    }
    EXPECT_EQ(ReadFile(path), "12/19/26 09:35:00 : ERROR : pid=812 : tid=96 : user=alice : "
                              "main(690) : CLibraryData::Initialize --> Config missing\r\n");
}

TEST(StdfileFormatter, AppendsToWhatTheFileHolds)
{
    CTempFolder folder;
    const std::string path = folder.File("append.log");
    WriteFile(path, "old line\r\n");
    {
        auto formatter = OpenStdfile(path, "%0");
        formatter->format(ktlogtest::FixedRecord(), "first");
        // Calls the wide overload directly, past the pattern; it adds the same line end and goes
        // behind the narrow line.
        formatter->write(ktlogtest::FixedRecord(), L"wide second");
    }
    EXPECT_EQ(ReadFile(path), "old line\r\nfirst\r\nwide second\r\n");
}

TEST(StdfileFormatter, ClearEmptiesTheFile)
{
    CTempFolder folder;
    const std::string path = folder.File("clear.log");
    auto formatter = OpenStdfile(path, "%0");
    formatter->format(ktlogtest::FixedRecord(), "gone");
    EXPECT_TRUE(formatter->clear());
    // A line after clear shows that writing resumes at the start of the emptied file, with no gap
    // where the old text was.
    formatter->format(ktlogtest::FixedRecord(), "after");
    // Destroyed before reading, so that the last line is in the file.
    formatter.reset();
    EXPECT_EQ(ReadFile(path), "after\r\n");
}

TEST(AddStdfileFormatter, LibraryLoggerWritesItsLinesToTheFile)
{
    CTempFolder folder;
    const std::string path = folder.File("library.log");
    ASSERT_TRUE(ktlog::add_stdfile_formatter("ktlog.test.stdfile", path.c_str(),
                                             "%L : %f(%i) : %P --> %0", unlimited, unlimited));
    ktlog::logger* logger = ktlog::get_logger("ktlog.test.stdfile.logger");
    // The log call has to remain on the line right after this one, or the expected number no
    // longer matches.
    const unsigned line = __LINE__ + 1;
    KTLOG(logger, ktlog::level_error, "CLibraryData::Initialize", "Config %s", "missing");
    // Removing the formatter deletes it, which closes the file before it is read.
    ASSERT_TRUE(testsupport::RemoveFormatter("ktlog.test.stdfile"));
    EXPECT_EQ(ReadFile(path), "ERROR : StdfileTest.cpp(" + std::to_string(line) +
                                  ") : CLibraryData::Initialize --> Config missing\r\n");
}

TEST(AddStdfileFormatter, ReplacingUnderTheSameNameClosesTheOldFile)
{
    CTempFolder folder;
    const std::string first = folder.File("first.log");
    const std::string second = folder.File("second.log");
    ktlog::logger* logger = ktlog::get_logger("ktlog.test.replace.logger");

    const std::size_t before = OpenDescriptors();
    ASSERT_TRUE(ktlog::add_stdfile_formatter("ktlog.test.replace", first.c_str(), "%0", unlimited,
                                             unlimited));
    // One registered file formatter holds one descriptor.
    EXPECT_EQ(OpenDescriptors(), before + 1);
    KTLOG(logger, ktlog::level_error, "Test::Fn", "one");
    ASSERT_TRUE(ktlog::add_stdfile_formatter("ktlog.test.replace", second.c_str(), "%0", unlimited,
                                             unlimited));
    // One file was opened and one closed, so the count is unchanged; a leaked first file would
    // make it two above the start.
    EXPECT_EQ(OpenDescriptors(), before + 1) << "the first file is still open";
    KTLOG(logger, ktlog::level_error, "Test::Fn", "two");
    ASSERT_TRUE(testsupport::RemoveFormatter("ktlog.test.replace"));
    EXPECT_EQ(OpenDescriptors(), before);

    EXPECT_EQ(ReadFile(first), "one\r\n");
    EXPECT_EQ(ReadFile(second), "two\r\n");
}

TEST(AddStdfileFormatter, RefusesBadSizesAndUnopenableFiles)
{
    CTempFolder folder;
    const std::string path = folder.File("refused.log");
    // Keeping more than the maximum is a contradiction, so 1001 of 1000 is refused before the file
    // is touched.
    EXPECT_FALSE(
        ktlog::add_stdfile_formatter("ktlog.test.refused", path.c_str(), "%0", 1000, 1001));
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing may be opened for a bad size pair";
    // The folders in this path do not exist, and opening a file for appending creates no folders.
    EXPECT_FALSE(ktlog::add_stdfile_formatter("ktlog.test.refused",
                                              folder.File("missing/dir/x.log").c_str(), "%0",
                                              unlimited, unlimited));
    EXPECT_FALSE(
        ktlog::add_stdfile_formatter("ktlog.test.refused", nullptr, "%0", unlimited, unlimited));
    // Checks that none of the three refused calls left a formatter registered.
    EXPECT_FALSE(testsupport::RemoveFormatter("ktlog.test.refused"));
}

// Ten lines of exactly 100 bytes each, CR LF included, numbered from first.
std::string HundredByteLines(int count, int first = 0)
{
    std::string content;
    for (int i = 0; i < count; ++i) {
        std::string line = "line " + std::to_string(first + i) + " ";
        // Padded with dots to 98 characters, plus two for the line end. Line n of a file therefore
        // starts at offset 100 * n, which makes cut points easy to work out.
        line.resize(98, '.');
        content += line + "\r\n";
    }
    return content;
}

// One seeded file, the two limits, and what should be left of it. The name also becomes the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct TCutCase
{
    const char* name;
    std::string before;
    std::uint64_t maxSize;
    std::uint64_t keepSize;
    std::string after; // before the appended "NEW\r\n"
};

void PrintTo(const TCutCase& c, std::ostream* os)
{
    *os << c.name;
}

class StdfileSizeCap : public ::testing::TestWithParam<TCutCase>
{};

// The file is measured and cut before the new line is added, so the new line survives even when
// keepSize is 0.
TEST_P(StdfileSizeCap, CutsBeforeAppending)
{
    const TCutCase& c = GetParam();
    CTempFolder folder;
    const std::string path = folder.File("capped.log");
    // Written before the formatter opens the file, so the formatter finds it already at its size.
    WriteFile(path, c.before);
    {
        auto formatter = OpenStdfile(path, "%0", c.maxSize, c.keepSize);
        formatter->format(ktlogtest::FixedRecord(), "NEW");
    }
    EXPECT_EQ(ReadFile(path), c.after + "NEW\r\n");
}

// A file that has reached maxSize loses everything up to and including a line end near the cut
// point: the last one at or before it, or else the first one behind it. What remains may therefore
// miss keepSize either way. With the CR at offset 50 of 114 bytes, 63 are left although 90 were
// asked for; with the lone LF at offset 40 of 111, 70 are left instead of 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, StdfileSizeCap,
    ::testing::Values(
        // The last line end at or before offset 900 is the LF at 899.
        TCutCase{"KeepsTheLastLine", HundredByteLines(10), 1000, 100, HundredByteLines(1, 9)},
        // Below the cap nothing is cut.
        TCutCase{"BelowTheCap", HundredByteLines(9), 1000, 100, HundredByteLines(9)},
        // Cut point 0 on a file of exactly maxSize: the line end searched from the last byte.
        TCutCase{"CutPointAtTheEnd", HundredByteLines(3), 300, 0, ""},
        // No line end up to offset 10: the first one behind it, a CR, is taken.
        TCutCase{"FirstLineEndBehindTheCutPoint",
                 std::string(50, 'a') + "\r\n" + std::string(60, 'b') + "\r\n", 100, 90,
                 "\n" + std::string(60, 'b') + "\r\n"},
        // No line end at all: the file stays as it is.
        TCutCase{"NoLineEnd", std::string(200, 'x'), 100, 50, std::string(200, 'x')},
        // The first byte is never taken as the line end.
        TCutCase{"FirstByteIsNoLineEnd", "\n" + std::string(150, 'y'), 100, 90,
                 "\n" + std::string(150, 'y')},
        // A lone LF as the only line end keeps everything after it.
        TCutCase{"LoneLineFeed", std::string(40, 'p') + "\n" + std::string(70, 'q'), 100, 20,
                 std::string(70, 'q')},
        // No cap: never cut.
        TCutCase{"Unlimited", HundredByteLines(20), unlimited, unlimited, HundredByteLines(20)}),
    [](const ::testing::TestParamInfo<TCutCase>& info) { return std::string(info.param.name); });

TEST(AddStdfileFormatter, KeepSizeAllOnesIsThreeQuartersOfMaxSize)
{
    CTempFolder folder;
    const std::string path = folder.File("default_keep.log");
    // 40 lines of 100 bytes: with keepSize 3000 the cut point is 1000.
    WriteFile(path, HundredByteLines(40));
    ASSERT_TRUE(
        ktlog::add_stdfile_formatter("ktlog.test.keep", path.c_str(), "%0", 4000, unlimited));
    ktlog::logger* logger = ktlog::get_logger("ktlog.test.keep.logger");
    KTLOG(logger, ktlog::level_error, "Test::Fn", "NEW");
    ASSERT_TRUE(testsupport::RemoveFormatter("ktlog.test.keep"));
    EXPECT_EQ(ReadFile(path), HundredByteLines(30, 10) + "NEW\r\n");
}

// Checks that every line is "<tag> <n> <padding>" whole, with n rising per tag.
void ExpectWholeLines(const std::string& content, const std::vector<std::string>& tags,
                      std::size_t expectedPerTag)
{
    // The assertions return from this function at the first failure, so the code below can rely on
    // at least two bytes and a complete last line.
    ASSERT_GE(content.size(), 2u);
    ASSERT_EQ(content.substr(content.size() - 2), "\r\n");
    // Starts at -1 so that number 0 is accepted as the first of its tag.
    std::vector<long> last(tags.size(), -1);
    std::vector<std::size_t> counts(tags.size(), 0);
    for (const std::string& line : SplitCrLf(content)) {
        std::istringstream in(line);
        std::string tag;
        long number = -1;
        std::string padding;
        in >> tag >> number >> padding;
        // A search that runs to the end leaves which equal to tags.size(), meaning an unknown tag,
        // as when two lines have run into each other.
        std::size_t which = 0;
        while (which < tags.size() && tags[which] != tag) {
            ++which;
        }
        ASSERT_LT(which, tags.size()) << "torn line: " << line;
        // The padding is 40 times the first letter of the tag, so a writer has to pass its tag's
        // own initial as the pad character.
        ASSERT_EQ(padding, std::string(40, tag[0])) << "torn line: " << line;
        // The numbers must rise but may have gaps, because a capped file loses its older lines.
        ASSERT_GT(number, last[which]) << "line out of order: " << line;
        last[which] = number;
        ++counts[which];
    }
    // An expected count of 0 turns the count check off, for files whose cuts drop an unknown
    // number of lines.
    if (expectedPerTag != 0) {
        for (std::size_t i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(counts[i], expectedPerTag) << tags[i];
        }
    }
}

TEST(StdfileConcurrency, TwoThreadsLoggingToOneFileWriteWholeLines)
{
    CTempFolder folder;
    const std::string path = folder.File("threads.log");
    ASSERT_TRUE(ktlog::add_stdfile_formatter("ktlog.test.threads", path.c_str(), "%0", unlimited,
                                             unlimited));
    constexpr int lines = 4000;
    // Both threads use the same logger and so the same formatter and FILE; what keeps their lines
    // apart is the message lock held from format to log.
    auto writer = [](const char* tag, char pad) {
        ktlog::logger* logger = ktlog::get_logger("ktlog.test.threads.logger");
        const std::string padding(40, pad);
        for (int i = 0; i < lines; ++i) {
            KTLOG(logger, ktlog::level_error, "Test::Writer", "%s %d %s", tag, i, padding.c_str());
        }
    };
    std::thread a(writer, "alpha", 'a');
    std::thread b(writer, "beta", 'b');
    a.join();
    b.join();
    // Done after both joins, when no writer can still be using the formatter, and before reading,
    // so the file is complete.
    ASSERT_TRUE(testsupport::RemoveFormatter("ktlog.test.threads"));
    ExpectWholeLines(ReadFile(path), {"alpha", "beta"}, lines);
}

// Two opens of one file, each with its own formatter, are ordered by the file lock
// alone, as two processes sharing a log file are; also while the cap cuts the file.
void WriteFromTwoOpens(const std::string& path, std::uint64_t maxSize, std::uint64_t keepSize,
                       std::size_t expectedPerTag)
{
    constexpr int lines = 3000;
    // Captures by reference, which holds because both threads are joined before this function
    // returns. The formatter is made inside the thread, so each writer has a FILE of its own.
    auto writer = [&](const char* tag, char pad) {
        auto formatter = OpenStdfile(path, "%0", maxSize, keepSize);
        const ktlog::record rec = ktlogtest::FixedRecord();
        const std::string padding(40, pad);
        for (int i = 0; i < lines; ++i) {
            const std::string message = std::string(tag) + " " + std::to_string(i) + " " + padding;
            formatter->format(rec, message.c_str());
        }
    };
    std::thread a(writer, "gamma", 'g');
    std::thread b(writer, "delta", 'd');
    a.join();
    b.join();
    const std::string content = ReadFile(path);
    if (maxSize != unlimited) {
        // The cut comes before the append, so the file can pass the cap by no more than one line.
        // The longest, such as "gamma 2999" with its padding and CR LF, has 53 bytes, well below
        // the margin of 100.
        EXPECT_LT(content.size(), maxSize + 100);
    }
    ExpectWholeLines(content, {"gamma", "delta"}, expectedPerTag);
}

TEST(StdfileConcurrency, TwoOpensOfOneFileWriteWholeLines)
{
    CTempFolder folder;
    // Without a cap nothing is lost, so the count has to equal the number of lines written per
    // thread in WriteFromTwoOpens.
    WriteFromTwoOpens(folder.File("opens.log"), unlimited, unlimited, 3000);
}

TEST(StdfileConcurrency, TwoOpensOfOneCappedFileKeepWholeLines)
{
    CTempFolder folder;
    // The two writers send about 316,000 bytes through a cap of 20,000, so the file is cut again
    // and again while both have it open. How many lines survive is not fixed, hence the 0.
    WriteFromTwoOpens(folder.File("capped_opens.log"), 20000, 5000, 0);
}

} // namespace
