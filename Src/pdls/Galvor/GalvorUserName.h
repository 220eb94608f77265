// The user name that the press job ticket carries: the name of the account the
// process runs under, read once and shared by every job of the process.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

// Reads the user name NUL-terminated into buffer; false, with an empty name,
// when it cannot (platform::GetUserName has this form).
using TUserNameReader = bool (*)(char* buffer, std::size_t size);

// A name read with reader into 64 bytes (at most 63 characters), kept after
// the first successful read; while reads fail every Get reads again and
// answers an empty name. Get may be called from several threads at once: a
// lock guards the reads, so the reader runs on one thread at a time.
class CUserNameCache
{
public:
    static constexpr std::size_t kNameSize = 64;

    explicit CUserNameCache(TUserNameReader reader);
    CUserNameCache(const CUserNameCache&) = delete;
    CUserNameCache& operator=(const CUserNameCache&) = delete;

    std::string Get();

private:
    TUserNameReader m_reader;
    std::mutex m_mutex;
    bool m_known;
    char m_name[kNameSize];
};

// The process-wide cache on the platform layer's user name.
std::string GetCachedUserName();
