// Operating-system services used by the library.
//
// Every service the library needs from the operating system is declared here and
// nowhere else; each declaration states what the callers rely on. One source file
// per operating system implements them (platform_posix.cpp for Linux).
#pragma once

#include <cstdint>
#include <mutex>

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

} // namespace platform
