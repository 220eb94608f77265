#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

TEST(CriticalSection, OwnerMayEnterAgain)
{
    platform::CriticalSection cs;
    cs.Enter();
    cs.Enter();
    cs.Leave();
    cs.Leave();
    platform::CriticalSectionLock lock(cs);
}

TEST(ProcessIds, ThreadIdsDifferBetweenThreads)
{
    const uint32_t mine = platform::GetCurrentThreadId();
    uint32_t other = mine;
    std::thread([&] { other = platform::GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, other);
    EXPECT_NE(platform::GetCurrentProcessId(), 0u);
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
    std::memset(cut, 'Z', sizeof(cut));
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
