/*
 * Exercises the platform layer through its public functions: locking, identity, time formatting,
 * file range locks, mapping, system queries, and reading and replacing whole files. Each test sets
 * up its own locals or temporary folder, so none depends on another having run. The file tests
 * check the returned code first, then read the folder back, since content, permissions and
 * leftover names show what a call really did. Failures are provoked with real means of the system,
 * such as a folder in the way, a read-only folder or a child process with a file size limit.
 */
#include "platform/platform.h"
#include "platform/TimeStamp.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using testsupport::CTempFolder;

TEST(CriticalSection, OwnerMayEnterAgain)
{
    platform::CriticalSection cs;
    cs.Enter();
    // With a lock that its owner cannot take twice, this call would block, so a regression shows
    // as a hang and not as a failed expectation.
    cs.Enter();
    cs.Leave();
    cs.Leave();
    platform::CriticalSectionLock lock(cs);
}

TEST(ProcessIds, ThreadIdsDifferBetweenThreads)
{
    const uint32_t mine = platform::GetCurrentThreadId();
    // Starting from the same value makes the test fail if the thread stores nothing. The join
    // below orders the thread's write before the comparison.
    uint32_t other = mine;
    std::thread([&] { other = platform::GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, other);
    EXPECT_NE(platform::GetCurrentProcessId(), 0u);
}

TEST(UserName, FailsWhenTheNameDoesNotFit)
{
    char name[64];
    if (!platform::GetUserName(name, sizeof name)) {
        EXPECT_STREQ(name, "");
        GTEST_SKIP() << "the process's user has no name";
    }
    const std::size_t length = std::strlen(name);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, sizeof name);

    char again[64];
    // The size counts the terminating null: a name of 4 characters fits in 5 bytes and fails with
    // 4.
    ASSERT_TRUE(platform::GetUserName(again, length + 1));
    EXPECT_STREQ(again, name);
    // A name that does not fit is refused, not cut, and the buffer is emptied although it still
    // held the name from the call before.
    EXPECT_FALSE(platform::GetUserName(again, length));
    EXPECT_STREQ(again, "");
}

TEST(LocalTime, RoundTripsThroughMktime)
{
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::tm local;
    ASSERT_TRUE(platform::GetLocalTime(now, local));
    // mktime reads the fields as local time and consults tm_isdst, so the round trip also depends
    // on that field being filled in correctly.
    EXPECT_EQ(static_cast<int64_t>(std::mktime(&local)), now);
}

TEST(FormatTimeC, UsesTheCLocaleForms)
{
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. The weekday
    // and day of the year are set by hand because formatting does not derive them.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 19;
    t.tm_hour = 9;
    t.tm_min = 35;
    t.tm_sec = 7;
    t.tm_wday = 6;
    t.tm_yday = 352;
    char text[64];
    // The count leaves out the terminating null: 8 + 1 + 8 + 1 + 3 + 1 + 3 + 1 + 1 = 27.
    EXPECT_EQ(platform::FormatTimeC(text, sizeof text, "%x %X %a %b %%", t), 27u);
    EXPECT_STREQ(text, "12/19/26 09:35:07 Sat Dec %");
    // The date alone takes 8 characters and a null, so 5 bytes are too few and the result is 0.
    EXPECT_EQ(platform::FormatTimeC(text, 5, "%x", t), 0u);
}

TEST(TimeStamp, FourteenDigitsOfTheGivenTime)
{
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 9;
    t.tm_hour = 19;
    t.tm_min = 5;
    t.tm_sec = 7;
    char text[platform::kTimeStampSize];
    EXPECT_EQ(platform::FormatLocalTimeStamp(text, sizeof text, t), 14u);
    EXPECT_STREQ(text, "20261209190507");
    // One byte less must fail, which pins kTimeStampSize to exactly the room needed.
    EXPECT_EQ(platform::FormatLocalTimeStamp(text, sizeof text - 1, t), 0u);
}

TEST(FileRangeLock, ExcludesAnotherOpenOfTheFileInTheSameProcess)
{
    CTempFolder folder;
    const std::string path = folder.File("locked.txt");
    std::FILE* holder = std::fopen(path.c_str(), "a+b");
    ASSERT_NE(holder, nullptr);
    // The lock must belong to this open of the file. Classic POSIX record locks belong to the
    // process: they would let the waiter below straight in, and closing the bystander would drop
    // them.
    ASSERT_TRUE(platform::LockFileRange(holder, 0, 0x7FFFFFFF));

    // Closing another descriptor of the same file must not drop the lock.
    std::FILE* bystander = std::fopen(path.c_str(), "a+b");
    ASSERT_NE(bystander, nullptr);
    std::fclose(bystander);

    std::atomic<bool> released{false};
    std::atomic<bool> sawRelease{false};
    std::thread waiter([&] {
        std::FILE* other = std::fopen(path.c_str(), "a+b");
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(platform::LockFileRange(other, 0, 0x7FFFFFFF));
        // Read while the lock is held, so the value tells whether the holder had already let go
        // when the waiter got in.
        sawRelease = released.load();
        EXPECT_TRUE(platform::UnlockFileRange(other, 0, 0x7FFFFFFF));
        std::fclose(other);
    });
    // Had the lock not excluded the waiter, it would see the flag still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Set before unlocking; in the other order the waiter could take the lock and still read
    // false.
    released = true;
    EXPECT_TRUE(platform::UnlockFileRange(holder, 0, 0x7FFFFFFF));
    waiter.join();
    EXPECT_TRUE(sawRelease.load());
    std::fclose(holder);
}

TEST(FileMapping, ChangesThroughTheMappingReachTheFileAndTruncateCuts)
{
    CTempFolder folder;
    const std::string path = folder.File("mapped.txt");
    {
        std::ofstream out(path, std::ios::binary);
        out << "hello world";
    }
    std::FILE* file = std::fopen(path.c_str(), "a+b");
    ASSERT_NE(file, nullptr);
    // An empty mapping is refused with a null pointer.
    EXPECT_EQ(platform::MapFile(file, 0), nullptr);
    void* mapping = platform::MapFile(file, 11);
    ASSERT_NE(mapping, nullptr);
    // Copies "world" from offset 6 to the front, giving "world world"; cutting the file to 5 bytes
    // then leaves "world".
    std::memmove(mapping, static_cast<char*>(mapping) + 6, 5);
    EXPECT_TRUE(platform::FlushMappedView(mapping, 5));
    platform::UnmapFile(mapping, 11);
    EXPECT_TRUE(platform::TruncateFile(file, 5));
    std::fclose(file);
    EXPECT_EQ(testsupport::ReadFile(path), "world");
    EXPECT_GE(platform::GetPageSize(), 4096u);
}

TEST(WideToNarrow, ConvertsPlainText)
{
    EXPECT_EQ(platform::WideToNarrow(L"log line 42"), "log line 42");
    EXPECT_EQ(platform::WideToNarrow(nullptr), "");
}

} // namespace

namespace {

TEST(ModuleFileName, ReportsTheWholeLengthAndCutsToTheRoom)
{
    char full[4096];
    const uint32_t n = platform::GetModuleFileName(nullptr, full, sizeof(full));
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, sizeof(full));
    EXPECT_EQ('/', full[0]);

    char cut[8];
    // The filler makes a write past the stated room visible.
    std::memset(cut, 'Z', sizeof(cut));
    // Room for 5 gives 4 characters and a null, yet the result is still the full length, so a
    // caller can detect the cut.
    EXPECT_EQ(n, platform::GetModuleFileName(nullptr, cut, 5));
    EXPECT_EQ(std::string(full, 4), std::string(cut));
    EXPECT_EQ('Z', cut[5]);
    EXPECT_EQ(n, platform::GetModuleFileName(nullptr, nullptr, 0));
}

TEST(SystemInfo, CountsProcessorsAndNamesTheSystem)
{
    platform::TSystemInfo info;
    platform::GetSystemInfo(info);
    EXPECT_GT(info.numberOfProcessors, 0u);
    platform::TOperatingSystemInfo os;
    ASSERT_TRUE(platform::GetOperatingSystemInfo(os));
    EXPECT_FALSE(os.name.empty());
    EXPECT_FALSE(os.release.empty());
}

} // namespace

// ---------------------------------------------------------------------------
// Configuration files
// ---------------------------------------------------------------------------

#include "tests/support/FileSizeLimit.h"

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the mode bits without the file type. A failed stat gives a value no masked mode can equal,
// so a missing file fails the comparison.
unsigned PermissionBits(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0xFFFFFFFFu;
}

TEST(ReadWholeFile, ReadsAFileWholeAndRefusesWhatIsNoFileWithContent)
{
    CTempFolder folder;
    const std::string path = folder.File("data.bin");
    // The explicit length keeps the embedded null; without it the string would end after "a".
    const std::string content("a\0b\nc", 5);
    testsupport::WriteFile(path, content);
    // The leftover byte shows that reading replaces the old content and does not append to it.
    std::vector<char> bytes{'x'};
    ASSERT_EQ(platform::ReadWholeFile(path, bytes), platform::READ_FILE_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);

    testsupport::WriteFile(folder.File("empty"), "");
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    const struct
    {
        std::string path;
        platform::TReadFileResult result;
    } cases[] = {
        {folder.File("missing"), platform::READ_FILE_NOT_AVAILABLE},
        {folder.File("empty"), platform::READ_FILE_UNREADABLE},
        {folder.Path().string(), platform::READ_FILE_UNREADABLE},
        {folder.File("pipe"), platform::READ_FILE_UNREADABLE}, // without waiting for a writer
    };
    for (const auto& c : cases) {
        // Refilled for each case, so an empty vector afterwards is the work of that failed call.
        bytes.assign(3, 'x');
        EXPECT_EQ(platform::ReadWholeFile(c.path, bytes), c.result) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;
    }
}

TEST(IsRegularFile, OnlyForRegularFilesAndLinksToThem)
{
    CTempFolder folder;
    testsupport::WriteFile(folder.File("file"), "x");
    fs::create_directory(folder.Path() / "folder");
    fs::create_symlink(folder.Path() / "file", folder.Path() / "link");
    fs::create_symlink(folder.Path() / "gone", folder.Path() / "dangling");
    EXPECT_TRUE(platform::IsRegularFile(folder.File("file")));
    EXPECT_TRUE(platform::IsRegularFile(folder.File("link")));
    EXPECT_FALSE(platform::IsRegularFile(folder.File("folder")));
    EXPECT_FALSE(platform::IsRegularFile(folder.File("dangling")));
    EXPECT_FALSE(platform::IsRegularFile(folder.File("missing")));
}

TEST(ReplaceFile, WritesANewFileOrReplacesOneKeepingItsPermissions)
{
    CTempFolder folder;
    const std::string path = folder.File("config.dat");
    ASSERT_EQ(platform::ReplaceFile(path, "new", 3), platform::REPLACE_FILE_OK);
    EXPECT_EQ(testsupport::ReadFile(path), "new");
    // The mask can only be read by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022, for example, a new file gets 0644.
    EXPECT_EQ(PermissionBits(path), 0666u & ~static_cast<unsigned>(mask));

    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(platform::ReplaceFile(path, "newer\n", 6), platform::REPLACE_FILE_OK);
    EXPECT_EQ(testsupport::ReadFile(path), "newer\n");
    EXPECT_EQ(PermissionBits(path), 0640u);
    ASSERT_EQ(platform::ReplaceFile(path, nullptr, 0), platform::REPLACE_FILE_OK);
    EXPECT_EQ(testsupport::ReadFile(path), "");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"config.dat"});
}

TEST(ReplaceFile, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    CTempFolder folder;
    const std::string path = folder.File("config.dat");
    testsupport::WriteFile(path, "old");

    // A folder in the way: the rename fails.
    const std::string taken = folder.File("taken");
    fs::create_directory(taken);
    testsupport::WriteFile(folder.File("taken/inside"), "x");
    EXPECT_EQ(platform::ReplaceFile(taken, "new", 3), platform::REPLACE_FILE_NOT_WRITTEN);
    EXPECT_EQ(testsupport::ReadFile(folder.File("taken/inside")), "x");

    // No folder at all: nothing can be created.
    EXPECT_EQ(platform::ReplaceFile(folder.File("none/config.dat"), "new", 3),
              platform::REPLACE_FILE_NOT_CREATED);

    // A full disk: the bytes do not all fit.
    const std::string big(4096, 'n');
    // The limit binds the whole process and cannot simply be lifted again, hence the child. Its
    // outcome comes back as an exit status, because expectations failing in the child would not
    // reach this process.
    const int status = testsupport::RunWithFileSizeLimit(1000, [&] {
        return platform::ReplaceFile(path, big.data(), big.size()) ==
                       platform::REPLACE_FILE_NOT_WRITTEN
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(testsupport::ReadFile(path), "old");
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"config.dat", "taken"}));
}

TEST(ReplaceFile, AReadOnlyFolderLeavesTheOldFile)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes into read-only folders";
    }
    CTempFolder folder;
    const std::string path = folder.File("config.dat");
    testsupport::WriteFile(path, "old");
    // The file itself stays writable, so the refusal shows that replacing needs to create a new
    // entry in the folder.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    EXPECT_EQ(platform::ReplaceFile(path, "new", 3), platform::REPLACE_FILE_NOT_CREATED);
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(testsupport::ReadFile(path), "old");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"config.dat"});
}

TEST(RenameFileOver, ReplacesTheTargetOrLeavesBoth)
{
    CTempFolder folder;
    testsupport::WriteFile(folder.File("a"), "backup");
    testsupport::WriteFile(folder.File("b"), "current");
    ASSERT_TRUE(platform::RenameFileOver(folder.File("a"), folder.File("b")));
    EXPECT_EQ(testsupport::ReadFile(folder.File("b")), "backup");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"b"});

    // The first rename used up "a", so now the source is missing.
    EXPECT_FALSE(platform::RenameFileOver(folder.File("a"), folder.File("b")));
    fs::create_directory(folder.Path() / "dir");
    EXPECT_FALSE(platform::RenameFileOver(folder.File("dir"), folder.File("b")));
    EXPECT_EQ(testsupport::ReadFile(folder.File("b")), "backup");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "dir"));
}

} // namespace
