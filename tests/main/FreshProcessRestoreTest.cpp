// The restore as the first call of a process: no folder has been set or used
// yet, so the files are looked for in the library's own folder, never in the
// process's current folder. A program of its own, so that no other test has
// called the library before.
#include "tests/support/TempFolder.h"
#include "vantrix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(FreshProcessRestore, LeavesTheCurrentFolderAlone)
{
    testsupport::CTempFolder folder;
    testsupport::WriteFile(folder.File("vantorix.dat"), "current");
    testsupport::WriteFile(folder.File("vantorix_backup.dat"), "backup");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const VANTRIX_RESULTCODE result = VANTRIX_ReplaceConfigurationFile();
    std::filesystem::current_path(before);
    // The library's folder (the test program's) holds neither file.
    EXPECT_EQ(result, VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE);
    EXPECT_EQ(testsupport::ReadFile(folder.File("vantorix.dat")), "current");
    EXPECT_EQ(testsupport::ReadFile(folder.File("vantorix_backup.dat")), "backup");
}

} // namespace
