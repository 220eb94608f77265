// Linux implementation of the platform layer.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <locale.h>
#include <new>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace platform {

uint32_t GetCurrentProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

bool GetUserName(char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    buffer[0] = '\0';
    try {
        long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::size_t scratchSize = hint > 0 ? static_cast<std::size_t>(hint) : 1024;
        std::vector<char> scratch(scratchSize);
        for (;;) {
            struct passwd entry;
            struct passwd* found = nullptr;
            const int rc =
                ::getpwuid_r(::geteuid(), &entry, scratch.data(), scratch.size(), &found);
            if (rc == ERANGE && scratch.size() < (1u << 20)) {
                scratch.resize(scratch.size() * 2);
                continue;
            }
            if (rc != 0 || found == nullptr || found->pw_name == nullptr) {
                return false;
            }
            const std::size_t length = std::strlen(found->pw_name);
            if (length >= size) {
                return false;
            }
            std::memcpy(buffer, found->pw_name, length + 1);
            return true;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool GetLocalTime(int64_t time, std::tm& result)
{
    std::memset(&result, 0, sizeof result);
    const time_t t = static_cast<time_t>(time);
    if (static_cast<int64_t>(t) != time) {
        return false;
    }
    if (::localtime_r(&t, &result) == nullptr) {
        std::memset(&result, 0, sizeof result);
        return false;
    }
    return true;
}

namespace {

// The "C" locale object, made once; (locale_t)0 when it cannot be made.
locale_t CLocale()
{
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return cLocale;
}

int FileDescriptor(std::FILE* file)
{
    return file == nullptr ? -1 : ::fileno(file);
}

bool SetRangeLock(std::FILE* file, short type, uint64_t offset, uint64_t length)
{
    const int fd = FileDescriptor(file);
    if (fd < 0 || offset > static_cast<uint64_t>(INT64_MAX) ||
        length > static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0; // required for open-file-description locks
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLKW, &lock) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

} // namespace

std::size_t FormatTimeC(char* buffer, std::size_t size, const char* format, const std::tm& time)
{
    if (buffer == nullptr || size == 0 || format == nullptr) {
        return 0;
    }
    const locale_t cLocale = CLocale();
    if (cLocale == static_cast<locale_t>(0)) {
        return std::strftime(buffer, size, format, &time);
    }
    return ::strftime_l(buffer, size, format, &time, cLocale);
}

bool LockFileRange(std::FILE* file, uint64_t offset, uint64_t length)
{
    return SetRangeLock(file, F_WRLCK, offset, length);
}

bool UnlockFileRange(std::FILE* file, uint64_t offset, uint64_t length)
{
    return SetRangeLock(file, F_UNLCK, offset, length);
}

std::size_t GetPageSize()
{
    static const std::size_t pageSize = [] {
        const long value = ::sysconf(_SC_PAGESIZE);
        return value > 0 ? static_cast<std::size_t>(value) : std::size_t(4096);
    }();
    return pageSize;
}

void* MapFile(std::FILE* file, std::size_t length)
{
    const int fd = FileDescriptor(file);
    if (fd < 0 || length == 0) {
        return nullptr;
    }
    void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : address;
}

bool FlushMappedView(void* address, std::size_t length)
{
    if (address == nullptr) {
        return false;
    }
    const std::size_t page = GetPageSize();
    const std::size_t rounded = (length + page - 1) / page * page;
    return ::msync(address, rounded, MS_SYNC) == 0;
}

void UnmapFile(void* address, std::size_t length)
{
    if (address != nullptr && length != 0) {
        ::munmap(address, length);
    }
}

bool TruncateFile(std::FILE* file, uint64_t length)
{
    const int fd = FileDescriptor(file);
    if (fd < 0 || length > static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    for (;;) {
        if (::ftruncate(fd, static_cast<off_t>(length)) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

std::string WideToNarrow(const wchar_t* text)
{
    std::string result;
    if (text == nullptr) {
        return result;
    }
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        const std::size_t count = std::wcrtomb(bytes, *p, &state);
        if (count == static_cast<std::size_t>(-1)) {
            result.push_back('?');
            state = std::mbstate_t{};
        } else {
            result.append(bytes, count);
        }
    }
    return result;
}

} // namespace platform
