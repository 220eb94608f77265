#include "platform/platform.h"

#include <gtest/gtest.h>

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
