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

// ---------------------------------------------------------------------------
// Interceptor plug-ins: loading a shared object and finding its entry points.
// ---------------------------------------------------------------------------

namespace platform {

// Loads the shared object at path (as the system's loader takes it; the library
// names plug-ins by absolute path) and binds all of its symbols at once, keeping
// them out of the lookup of objects loaded later. Loading an object that is
// already loaded gives the same handle again; every successful load is matched by
// one FreeSharedLibrary. NULL on failure, with the system's reason in *error when
// error is not NULL (it is left alone on success). May throw std::bad_alloc while
// it copies the reason.
ModuleHandle LoadSharedLibrary(const char* path, std::string* error);

// Address of the symbol that the object exports under name; NULL when module is
// NULL or the object exports no such symbol.
void* GetSharedLibrarySymbol(ModuleHandle module, const char* name);

// Releases one load of the object. False when module is NULL or the system
// refuses; the object is unloaded when its last load is released.
bool FreeSharedLibrary(ModuleHandle module);

} // namespace platform

// ---------------------------------------------------------------------------
// Configuration files: reading one whole, testing for one, replacing one.
// ---------------------------------------------------------------------------

#include <vector>

namespace platform {

enum TReadFileResult
{
    READ_FILE_OK = 0,
    READ_FILE_NOT_AVAILABLE, // the file cannot be opened for reading
    READ_FILE_NO_MEMORY,     // no room for its bytes
    READ_FILE_UNREADABLE     // no size, empty, 4 GiB or more, or not read whole
};

// Reads the whole file at path into bytes, which it replaces. A file whose size
// cannot be taken (a folder among others), that is empty or holds more than
// UINT32_MAX bytes, or that yields fewer bytes than its size is
// READ_FILE_UNREADABLE. bytes is empty after every failure. Never blocks on a
// named pipe.
TReadFileResult ReadWholeFile(const std::string& path, std::vector<char>& bytes);

// True when path names a regular file (symbolic links followed); false for a
// folder, anything else that is not a regular file, and a name that does not
// exist or cannot be examined.
bool IsRegularFile(const std::string& path);

enum TReplaceFileResult
{
    REPLACE_FILE_OK = 0,
    REPLACE_FILE_NOT_CREATED, // no temporary file could be made in the folder
    REPLACE_FILE_NOT_WRITTEN  // the bytes could not be written, synced or put in place
};

// Makes path name a file of exactly size bytes of data, so that path names the
// old file, whole, or the new one, whole, at every moment and after a crash:
// the bytes go to a temporary file in the folder of path, which takes the
// permission bits of the file it replaces (a new file gets those that the
// process's file-creation mask leaves of rw-rw-rw-), is synced to the disk and
// renamed over path, and the folder is synced. On failure the temporary file
// is removed and whatever path named is left as it was. A failure to sync the
// folder once the rename has taken place is not reported. Never throws: no
// memory for the temporary file's name is REPLACE_FILE_NOT_CREATED.
TReplaceFileResult ReplaceFile(const std::string& path, const void* data, std::size_t size);

// Renames the file from over the file to in one step (the old to is gone, from
// now has the name to), then syncs the folder. False, with both names left as
// they were, when the rename fails (or there is no memory to name the folder).
bool RenameFileOver(const std::string& from, const std::string& to);

} // namespace platform

// ---------------------------------------------------------------------------
// New files of one writer: files that no one else has opened or will open.
// ---------------------------------------------------------------------------

namespace platform {

enum TCreateFileResult
{
    CREATE_FILE_OK = 0,
    CREATE_FILE_EXISTS, // the name is taken (by a file, a folder or a link); nothing is touched
    CREATE_FILE_FAILED  // the file cannot be created for another reason
};

// Creates a new, empty file named path and opens it for writing bytes. The
// name is taken in one step and only while nothing of that name exists (a
// symbolic link counts, even one that points nowhere), so an existing file is
// never truncated or shared, also when several threads or processes create
// the same name at once: one of them gets it, the others CREATE_FILE_EXISTS.
// A new file gets the permission bits that the process's file-creation mask
// leaves of rw-rw-rw-. *file receives the stream on success, NULL otherwise.
TCreateFileResult CreateNewFile(const std::string& path, std::FILE** file);

} // namespace platform
