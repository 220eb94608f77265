// Operating-system services used by the library.
//
// Every service the library needs from the operating system is declared here and
// nowhere else; each declaration states what the callers rely on. One source file
// per operating system implements them (platform_posix.cpp for Linux).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace platform {

// A recursive lock: the owning thread may enter it again; it is free once every
// Enter has been matched by a Leave. Not copyable.
class CriticalSection
{
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for the life of a scope.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection& cs) : m_cs(cs) { m_cs.Enter(); }
    ~CriticalSectionLock() { m_cs.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_cs;
};

// Identifier of the calling process.
uint32_t GetCurrentProcessId();

// Identifier of the calling thread, unique among the live threads of the system.
uint32_t GetCurrentThreadId();

// Login name of the user the process runs as, written NUL-terminated into buffer.
// Returns false, leaving buffer an empty string (when size > 0), when the name cannot
// be found or has more than size - 1 characters. Each call asks the system again.
bool GetUserName(char* buffer, std::size_t size);

// Broken-down local time (time zone of the process) of time, given in seconds since
// 1970-01-01 UTC. Returns false, leaving result zero-filled, when the time cannot be
// represented.
bool GetLocalTime(int64_t time, std::tm& result);

// strftime in the "C" locale, whatever locale the process has set: "%x" is
// "MM/DD/YY", "%X" is "HH:MM:SS", names are English. Returns the number of
// characters written without the NUL, or 0 when the result does not fit in size.
std::size_t FormatTimeC(char* buffer, std::size_t size, const char* format, const std::tm& time);

// Exclusive lock on the bytes [offset, offset + length) of an open file, waiting until
// it is granted. The lock belongs to this open of the file (its open file description),
// not to the process: two opens of one file in the same process exclude each other,
// and closing some other descriptor of the same file does not release it. It is
// released by UnlockFileRange or when file is closed. Returns false on failure.
bool LockFileRange(std::FILE* file, uint64_t offset, uint64_t length);

// Releases a lock taken by LockFileRange with the same range.
bool UnlockFileRange(std::FILE* file, uint64_t offset, uint64_t length);

// Size of a memory page, read from the system once.
std::size_t GetPageSize();

// Maps the first length bytes of an open file (opened for reading and writing) into
// memory, shared and writable: stores through the mapping change the file. Returns
// nullptr on failure (also for length 0). Release with UnmapFile.
void* MapFile(std::FILE* file, std::size_t length);

// Writes the changed pages of [address, address + length) of a mapping to the file;
// address is the start of a mapping, length is rounded up to a multiple of the page
// size. Returns false on failure.
bool FlushMappedView(void* address, std::size_t length);

// Releases a mapping made by MapFile with the same length.
void UnmapFile(void* address, std::size_t length);

// Sets the size of an open file to length bytes (cutting or zero-extending it). The
// stream's buffer must be empty (flushed); its position is left to the caller.
bool TruncateFile(std::FILE* file, uint64_t length);

// Converts a NUL-terminated wide text to the process's narrow multibyte encoding (its
// character type locale); a character that has no narrow form becomes '?'. NULL gives
// an empty text. May throw std::bad_alloc.
std::string WideToNarrow(const wchar_t* text);

} // namespace platform
