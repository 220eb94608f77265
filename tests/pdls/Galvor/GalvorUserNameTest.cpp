#include "pdls/Galvor/GalvorUserName.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::atomic<int> readerCalls{0};
std::atomic<int> failuresLeft{0};

// Fails failuresLeft times, then reads "press-user".
bool FlakyReader(char* buffer, std::size_t size)
{
    ++readerCalls;
    if (failuresLeft > 0) {
        --failuresLeft;
        buffer[0] = '\0';
        return false;
    }
    std::strncpy(buffer, "press-user", size);
    return true;
}

// Reads slowly, so that a second thread arrives while the first one reads.
bool SlowReader(char* buffer, std::size_t size)
{
    ++readerCalls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::strncpy(buffer, "press-user", size);
    return true;
}

// Fills the whole buffer without a terminator.
bool OverlongReader(char* buffer, std::size_t size)
{
    std::memset(buffer, 'n', size);
    return true;
}

TEST(GalvorUserName, ReadsAgainWhileReadsFailAndKeepsTheFirstName)
{
    readerCalls = 0;
    failuresLeft = 2;
    CUserNameCache cache(&FlakyReader);
    EXPECT_EQ(cache.Get(), "");
    EXPECT_EQ(cache.Get(), "");
    EXPECT_EQ(cache.Get(), "press-user");
    EXPECT_EQ(cache.Get(), "press-user");
    // Two failed reads and one good one; the fourth Get is served from the cache.
    EXPECT_EQ(readerCalls, 3);
}

TEST(GalvorUserName, NameIsCutToSixtyThreeBytes)
{
    // The reader fills even the last byte, so the cache itself has to give that one up for the
    // terminator.
    CUserNameCache cache(&OverlongReader);
    EXPECT_EQ(cache.Get(), std::string(CUserNameCache::kNameSize - 1, 'n'));
}

TEST(GalvorUserName, TwoThreadsFetchTheNameOnce)
{
    readerCalls = 0;
    CUserNameCache cache(&SlowReader);
    std::mutex mutex;
    std::condition_variable go;
    bool started = false;
    std::string names[2];
    auto fetch = [&](int i) {
        {
            // Both threads wait here so that their Get calls start close together; the flag also
            // lets through a thread that arrives after the notification.
            std::unique_lock<std::mutex> lock(mutex);
            go.wait(lock, [&] { return started; });
        }
        names[i] = cache.Get();
    };
    std::thread first(fetch, 0);
    std::thread second(fetch, 1);
    {
        std::lock_guard<std::mutex> lock(mutex);
        started = true;
    }
    go.notify_all();
    first.join();
    second.join();
    EXPECT_EQ(names[0], "press-user");
    EXPECT_EQ(names[1], "press-user");
    EXPECT_EQ(readerCalls, 1);
}

TEST(GalvorUserName, ProcessCacheHoldsThePlatformsName)
{
    char name[CUserNameCache::kNameSize];
    const bool known = platform::GetUserName(name, sizeof name);
    std::string first;
    std::string second;
    std::thread a([&] { first = GetCachedUserName(); });
    std::thread b([&] { second = GetCachedUserName(); });
    a.join();
    b.join();
    // When the platform knows no name, the cache must give an empty one.
    EXPECT_EQ(first, known ? std::string(name) : std::string());
    EXPECT_EQ(second, first);
}

} // namespace
