/*
 * Checks the host helpers against what the system itself reports: uname for the descriptions and
 * /proc/self/exe for the library folder. The file name helpers are compared with fixed results,
 * except for the clock-driven stamp, which is matched by pattern. Some output strings start with
 * stale text, and some buffers with a filler byte, so that leftovers and stray writes show up.
 */
#include "common/HostUtils.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <regex>
#include <string>

namespace {

TEST(ReplaceInvalidPJLChars, ReplacesControlHighAndQuoteBytesKeepingLength)
{
    std::string out = "old";
    ReplaceInvalidPJLChars(std::string("a\"b\t"), out);
    EXPECT_EQ("a-b-", out);

    // Marks the edges of what is kept: space and 0x7F stay, while 0x80 and 0xFF each become a
    // dash.
    ReplaceInvalidPJLChars(std::string("x \x7F\x80\xFFy"), out);
    EXPECT_EQ("x \x7F--y", out);

    // The length is given because a plain literal would end at the NUL and the byte under test
    // would be lost.
    ReplaceInvalidPJLChars(std::string("n\0l", 3), out);
    EXPECT_EQ("n-l", out);
}

TEST(HostDescription, ProcessorCountIsPositive)
{
    EXPECT_GT(GetHostNumberOfProcessors(), 0);
}

TEST(HostDescription, ArchitectureNamesTheMachine)
{
    char text[500];
    GetHostProcessorArchitecture(text, sizeof(text));
    struct utsname names;
    ASSERT_EQ(0, uname(&names));
    // The layout is checked on x86_64 only; other machines just have to give some text.
    if (std::string(names.machine) == "x86_64") {
        EXPECT_EQ(0,
                  std::strncmp(text, "amd64 ( processor type: 8664     processor level: 0x",
                               std::strlen("amd64 ( processor type: 8664     processor level: 0x")))
            << text;
        EXPECT_NE(nullptr, std::strstr(text, "     processor revision: 0x")) << text;
        EXPECT_EQ(')', text[std::strlen(text) - 1]);
    } else {
        EXPECT_GT(std::strlen(text), 0u);
    }
}

TEST(HostDescription, OperatingSystemDescribesTheKernel)
{
    char text[500];
    const unsigned n = GetHostOperatingSystem(text, sizeof(text));
    EXPECT_EQ(std::strlen(text), n);
    struct utsname names;
    ASSERT_EQ(0, uname(&names));
    const std::string expected = std::string(names.sysname) + " ( release: " + names.release +
                                 "   version: " + names.version + "   machine: " + names.machine +
                                 " )";
    // A long kernel version may not fit: 500 bytes hold 499 characters and the NUL, so the
    // expectation is cut likewise.
    EXPECT_EQ(expected.substr(0, sizeof(text) - 1), text);
}

// The description texts honour the room they are given: cut, terminated, and
// nothing written behind it.
TEST(HostDescription, TextsAreCutToTheGivenRoom)
{
    // Size 0 must leave the buffer alone, and size 1 has room for the NUL only. The largest size
    // stays small because the length checks expect the full texts to fill the room, here 19
    // characters.
    for (unsigned size : {0u, 1u, 2u, 7u, 20u}) {
        char text[64];
        std::memset(text, 'Z', sizeof(text));
        GetHostProcessorArchitecture(text, size);
        for (unsigned i = size; i < sizeof(text); ++i) {
            ASSERT_EQ('Z', text[i]) << "architecture, size " << size;
        }
        // With size 0 nothing terminates the buffer, so strlen would run past its end.
        if (size > 0) {
            EXPECT_EQ(size - 1, std::strlen(text));
        }

        std::memset(text, 'Z', sizeof(text));
        const unsigned n = GetHostOperatingSystem(text, size);
        for (unsigned i = size; i < sizeof(text); ++i) {
            ASSERT_EQ('Z', text[i]) << "operating system, size " << size;
        }
        if (size > 0) {
            EXPECT_EQ(size - 1, std::strlen(text));
            EXPECT_EQ(size - 1, n);
        } else {
            EXPECT_EQ(0u, n);
        }
    }
    EXPECT_EQ(0u, GetHostOperatingSystem(nullptr, 500));
}

TEST(LibraryFolder, IsTheAbsoluteFolderOfTheModuleWithItsSlash)
{
    // The tests link the library's code into the program, so the library's module
    // is the test program itself.
    char exe[PATH_MAX];
    // readlink adds no NUL, so one byte is kept free for the terminator set below.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    std::string expected(exe);
    expected.erase(expected.rfind('/') + 1);

    std::string folder = "stale";
    GetLibraryFolder(folder);
    EXPECT_EQ(expected, folder);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder.front());
    EXPECT_EQ('/', folder.back());
}

struct TStampCase
{
    const char* path;
    const char* expected;
};

class TimestampFileName : public ::testing::TestWithParam<TStampCase>
{};

TEST_P(TimestampFileName, GoesBeforeTheExtensionOfTheFileNameOnly)
{
    std::string out;
    InsertTimestampIntoFileName(GetParam().path, "20200305143059", out);
    EXPECT_EQ(GetParam().expected, out);
}

// Covers both kinds of slash, a name with two dots, where the last one counts, and a path ending
// in a slash, where the stamp becomes the whole file name.
INSTANTIATE_TEST_SUITE_P(
    Paths, TimestampFileName,
    ::testing::Values(TStampCase{"dump.prn", "dump_20200305143059.prn"},
                      TStampCase{"/out/dump", "/out/dump_20200305143059"},
                      TStampCase{"dump", "dump_20200305143059"},
                      // A dot in a folder name is no extension.
                      TStampCase{"/out.d/dump", "/out.d/dump_20200305143059"},
                      TStampCase{"D:\\out.d\\dump", "D:\\out.d\\dump_20200305143059"},
                      TStampCase{"/a.b/c.d.prn", "/a.b/c.d_20200305143059.prn"},
                      TStampCase{"./dump", "./dump_20200305143059"},
                      TStampCase{"/tmp/x.d/", "/tmp/x.d/_20200305143059"}));

TEST(TimestampFileName, StampIsTheLocalTimeInFourteenDigits)
{
    std::string out;
    AddTimestampToFileName("/tmp/x.d/dump.prn", out);
    // The literal 20 and twelve more digits make fourteen, which fits the years 2000 to 2099.
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(/tmp/x\.d/dump_20[0-9]{12}\.prn)"))) << out;
    AddTimestampToFileName("/tmp/x.d/dump", out);
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(/tmp/x\.d/dump_20[0-9]{12})"))) << out;
}

} // namespace
