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

// ---------------------------------------------------------------------------
// Library frame: module file name and host description.
// ---------------------------------------------------------------------------

#include <string>

namespace platform {

// A loaded module (the shared library, or the program that links the library's
// code). NULL stands for the module that contains the library's own code.
using ModuleHandle = void*;

// Full path of the module's file: absolute, with "/" as folder separator. At most
// size - 1 characters and a NUL are written to buffer (nothing when size is 0).
// Returns the length of the whole path, so a result of size or more means that
// the buffer holds the path cut short; 0 when the path cannot be found.
uint32_t GetModuleFileName(ModuleHandle module, char* buffer, uint32_t size);

// Processor architecture numbers, as the host description reports them.
enum : uint16_t
{
    PROCESSOR_ARCH_INTEL = 0,
    PROCESSOR_ARCH_MIPS = 1,
    PROCESSOR_ARCH_ALPHA = 2,
    PROCESSOR_ARCH_PPC = 3,
    PROCESSOR_ARCH_SHX = 4,
    PROCESSOR_ARCH_ARM = 5,
    PROCESSOR_ARCH_IA64 = 6,
    PROCESSOR_ARCH_ALPHA64 = 7,
    PROCESSOR_ARCH_MSIL = 8,
    PROCESSOR_ARCH_AMD64 = 9,
    PROCESSOR_ARCH_IA32_ON_WIN64 = 10,
    PROCESSOR_ARCH_ARM64 = 12,
    PROCESSOR_ARCH_UNKNOWN = 0xFFFF
};

// The processors of the host. Never fails: what cannot be found is 0, and an
// architecture that has no number above is PROCESSOR_ARCH_UNKNOWN.
struct TSystemInfo
{
    uint16_t processorArchitecture = PROCESSOR_ARCH_UNKNOWN;
    uint32_t processorType = 0;      // 8664 for x86-64, 586 for 32-bit x86, else 0
    uint16_t processorLevel = 0;     // x86: the processor family
    uint16_t processorRevision = 0;  // x86: model in the high byte, stepping in the low byte
    uint32_t numberOfProcessors = 0; // processors online
};
void GetSystemInfo(TSystemInfo& info);

// The running operating system (kernel name, release, version, machine), from
// the system's own description. False, with the texts empty, when it cannot be
// obtained.
struct TOperatingSystemInfo
{
    std::string name;
    std::string release;
    std::string version;
    std::string machine;
};
bool GetOperatingSystemInfo(TOperatingSystemInfo& info);

} // namespace platform
