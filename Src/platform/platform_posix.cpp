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

// Wraps Linux system calls behind plain functions for process and user identity, time, file locks,
// memory mapping, shared libraries and whole-file reads and replacements. Functions taking a stdio
// stream reach the kernel through FileDescriptor and work on the descriptor beneath the stream. A
// mapping goes from MapFile through FlushMappedView to UnmapFile. ReplaceFile builds a temporary
// file beside its target, renames it over the target and then syncs the folder. State kept between
// calls is the cached "C" locale, the cached page size and a counter for temporary names.
uint32_t GetCurrentProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

// Gives the kernel's thread id, not the pthread_self value; in the main thread it equals the
// process id.
uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

// Looks up the name of the effective user. The buffer is emptied first, so a failure after the
// argument check leaves an empty string, and a name that does not fit is refused rather than cut.
bool GetUserName(char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    buffer[0] = '\0';
    try {
        long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        // The system may give no size hint, in which case the lookup starts with 1024 bytes.
        std::size_t scratchSize = hint > 0 ? static_cast<std::size_t>(hint) : 1024;
        std::vector<char> scratch(scratchSize);
        for (;;) {
            struct passwd entry;
            struct passwd* found = nullptr;
            const int rc =
                ::getpwuid_r(::geteuid(), &entry, scratch.data(), scratch.size(), &found);
            // ERANGE means the scratch space was too small, so it doubles and tries again: 1024,
            // 2048 and so on up to 1048576. At that size ERANGE counts as a failure, which bounds
            // the loop.
            if (rc == ERANGE && scratch.size() < (1u << 20)) {
                scratch.resize(scratch.size() * 2);
                continue;
            }
            // A zero rc with a null found means that the user database has no entry for this id.
            if (rc != 0 || found == nullptr || found->pw_name == nullptr) {
                return false;
            }
            const std::size_t length = std::strlen(found->pw_name);
            // The terminator needs a byte too: a name of 8 characters needs a size of at least 9.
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
    // Where time_t is narrower than 64 bits the cast can change the value; comparing it back
    // catches that instead of converting a different moment.
    if (static_cast<int64_t>(t) != time) {
        return false;
    }
    // The conversion fails when the year does not fit in tm_year; result is then cleared again so
    // that no partial fields remain.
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
    // A function-local static is initialized once even when threads race for it. The object is
    // shared and kept for the life of the process, so callers must not free it.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return cLocale;
}

// Maps a null stream to -1, so callers need a single fd < 0 test for a missing stream and a
// failing fileno.
int FileDescriptor(std::FILE* file)
{
    return file == nullptr ? -1 : ::fileno(file);
}

// Sets or clears a lock on a byte range and waits while another holder blocks it. The lock belongs
// to the open file description, not the process, so two separate opens of one file exclude each
// other even within one process.
bool SetRangeLock(std::FILE* file, short type, uint64_t offset, uint64_t length)
{
    const int fd = FileDescriptor(file);
    // off_t is signed, so values above INT64_MAX would turn negative in the casts below.
    if (fd < 0 || offset > static_cast<uint64_t>(INT64_MAX) ||
        length > static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    // For fcntl a length of 0 means from the offset to the end of the file, however far it grows.
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0; // required for open-file-description locks
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLKW, &lock) == 0) {
            return true;
        }
        // A signal can interrupt the wait; only that case is retried, and any other error ends the
        // call.
        if (errno != EINTR) {
            return false;
        }
    }
}

} // namespace

// Formats with "C" locale names whatever locale the program has set. A return of 0 means bad
// arguments, a result that did not fit or an empty result; when it did not fit, the buffer
// contents are unspecified.
std::size_t FormatTimeC(char* buffer, std::size_t size, const char* format, const std::tm& time)
{
    if (buffer == nullptr || size == 0 || format == nullptr) {
        return 0;
    }
    const locale_t cLocale = CLocale();
    // Without the locale object the text follows the program's current locale.
    if (cLocale == static_cast<locale_t>(0)) {
        return std::strftime(buffer, size, format, &time);
    }
    return ::strftime_l(buffer, size, format, &time, cLocale);
}

// Takes an exclusive lock, for which the stream must be open for writing. Release it with
// UnlockFileRange on the same open file.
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
    // The lambda runs on the first call only; later calls reuse its result.
    static const std::size_t pageSize = [] {
        const long value = ::sysconf(_SC_PAGESIZE);
        return value > 0 ? static_cast<std::size_t>(value) : std::size_t(4096);
    }();
    return pageSize;
}

// Maps the file from its start as shared memory, so stores reach the file. The stream must be open
// for reading and writing, and the file must already cover the length, since touching pages wholly
// past its end raises SIGBUS. The mapping outlives the stream and is released with UnmapFile.
void* MapFile(std::FILE* file, std::size_t length)
{
    const int fd = FileDescriptor(file);
    if (fd < 0 || length == 0) {
        return nullptr;
    }
    void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // mmap reports failure as MAP_FAILED, which is not null; it is translated so callers can test
    // for null.
    return address == MAP_FAILED ? nullptr : address;
}

// Blocks until the changed pages are written out. The address must lie on a page boundary, as the
// one returned by MapFile does.
bool FlushMappedView(void* address, std::size_t length)
{
    if (address == nullptr) {
        return false;
    }
    const std::size_t page = GetPageSize();
    // Rounds up to whole pages: with a page of 4096, a length of 5000 becomes 8192, while 4096
    // stays 4096.
    const std::size_t rounded = (length + page - 1) / page * page;
    return ::msync(address, rounded, MS_SYNC) == 0;
}

void UnmapFile(void* address, std::size_t length)
{
    if (address != nullptr && length != 0) {
        ::munmap(address, length);
    }
}

// Sets the file to exactly this length; growing it adds zero bytes. Data still in the stream's
// stdio buffer is not flushed here, so the caller must flush it first.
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

// Converts with the multibyte encoding of the program's current locale. A null text gives an empty
// string, and each character that the encoding cannot express becomes one '?'.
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
            // After a failed conversion the shift state is unspecified, so it starts afresh for
            // the next character.
            state = std::mbstate_t{};
        } else {
            result.append(bytes, count);
        }
    }
    return result;
}

} // namespace platform

// ---------------------------------------------------------------------------
// Library frame: module file name and host description.
// ---------------------------------------------------------------------------

#include <dlfcn.h>
#include <link.h>
#include <sys/utsname.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// An address inside the library's own code.
void LibraryAnchor() {}

// The absolute path of the running program.
std::string ProgramPath()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) {
        return std::string();
    }
    // readlink adds no terminator, so the string is built from the returned length.
    return std::string(path, static_cast<size_t>(n));
}

// Resolves against the working directory at the time of the call: "./lib/a.so" in "/opt/app" gives
// "/opt/app/lib/a.so". Only leading "./" parts are removed; ".." parts stay. An empty result means
// failure or an empty input.
std::string MakeAbsolute(const std::string& path)
{
    if (path.empty() || path[0] == '/') {
        return path;
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof(cwd)) == nullptr) {
        return std::string();
    }
    std::string relative = path;
    while (relative.compare(0, 2, "./") == 0) {
        relative.erase(0, 2);
    }
    std::string result = cwd;
    // In the root folder cwd is already "/", and a second slash must not be added.
    if (result.empty() || result.back() != '/') {
        result += '/';
    }
    return result + relative;
}

// Finds the module's path in the dynamic linker's link map. A null module stands for the library
// containing this code, found through the address of LibraryAnchor.
std::string ModulePath(ModuleHandle module)
{
    struct link_map* map = nullptr;
    if (module == nullptr) {
        Dl_info info;
        if (::dladdr1(reinterpret_cast<void*>(&LibraryAnchor), &info,
                      reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
            map == nullptr) {
            return std::string();
        }
    } else if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return std::string();
    }
    // The program itself has an empty name in the link map.
    if (map->l_name == nullptr || map->l_name[0] == '\0') {
        return ProgramPath();
    }
    return MakeAbsolute(map->l_name);
}

// The value of a "key : value" line of /proc/cpuinfo for the first processor.
bool CpuInfoValue(const char* key, unsigned long* value)
{
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (f == nullptr) {
        return false;
    }
    bool found = false;
    char line[512];
    const size_t keyLen = std::strlen(key);
    while (!found && std::fgets(line, sizeof(line), f) != nullptr) {
        if (std::strncmp(line, key, keyLen) != 0) {
            continue;
        }
        const char* p = line + keyLen;
        while (*p == ' ' || *p == '\t') {
            ++p;
        }
        // Rejects longer keys with the same beginning: a search for "model" also meets "model
        // name", where the next character is 'n' and not ':'.
        if (*p != ':') {
            continue;
        }
        *value = std::strtoul(p + 1, nullptr, 10);
        found = true;
    }
    std::fclose(f);
    return found;
}

} // namespace

// Returns the full path length without the terminator, even when the copy was cut, and 0 on
// failure. A result of at least size means truncation: a 10-character path with size 8 stores 7
// characters and a terminator and returns 10. A null buffer just asks for the length.
uint32_t GetModuleFileName(ModuleHandle module, char* buffer, uint32_t size)
{
    const std::string path = ModulePath(module);
    if (path.empty()) {
        return 0;
    }
    if (buffer != nullptr && size > 0) {
        const size_t n = path.size() < size ? path.size() : size - 1;
        std::memcpy(buffer, path.data(), n);
        buffer[n] = '\0';
    }
    return path.size() > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(path.size());
}

// Resets info first, so whatever cannot be found out keeps its default; there is no error result.
void GetSystemInfo(TSystemInfo& info)
{
    info = TSystemInfo();
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    info.numberOfProcessors = count > 0 ? static_cast<uint32_t>(count) : 0;

    struct utsname names;
    if (::uname(&names) != 0) {
        return;
    }
    const std::string machine = names.machine;
    bool x86 = false;
    if (machine == "x86_64") {
        info.processorArchitecture = PROCESSOR_ARCH_AMD64;
        info.processorType = 8664;
        // Matches i386 to i686: four characters starting with 'i' and ending in "86".
        x86 = true;
    } else if (machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0) {
        info.processorArchitecture = PROCESSOR_ARCH_INTEL;
        info.processorType = 586;
        // This must come before the "arm" prefix test below, which "arm64" would also match.
        x86 = true;
    } else if (machine == "aarch64" || machine == "arm64") {
        info.processorArchitecture = PROCESSOR_ARCH_ARM64;
    } else if (machine.compare(0, 3, "arm") == 0) {
        info.processorArchitecture = PROCESSOR_ARCH_ARM;
    } else if (machine == "ia64") {
        info.processorArchitecture = PROCESSOR_ARCH_IA64;
    } else if (machine.compare(0, 4, "mips") == 0) {
        info.processorArchitecture = PROCESSOR_ARCH_MIPS;
    } else if (machine == "alpha") {
        info.processorArchitecture = PROCESSOR_ARCH_ALPHA;
    } else if (machine == "ppc" || machine == "powerpc") {
        info.processorArchitecture = PROCESSOR_ARCH_PPC;
    } else if (machine.compare(0, 2, "sh") == 0) {
        info.processorArchitecture = PROCESSOR_ARCH_SHX;
    }
    if (x86) {
        unsigned long family = 0;
        unsigned long model = 0;
        unsigned long stepping = 0;
        if (CpuInfoValue("cpu family", &family)) {
            info.processorLevel = static_cast<uint16_t>(family);
        }
        CpuInfoValue("model", &model);
        CpuInfoValue("stepping", &stepping);
        // Packs the model into the high byte and the stepping into the low one: model 158 and
        // stepping 10 give 0x9E0A. A value that was not found counts as 0.
        info.processorRevision = static_cast<uint16_t>(((model & 0xFF) << 8) | (stepping & 0xFF));
    }
}

// On failure info holds its defaults, not the caller's earlier contents.
bool GetOperatingSystemInfo(TOperatingSystemInfo& info)
{
    info = TOperatingSystemInfo();
    struct utsname names;
    if (::uname(&names) != 0) {
        return false;
    }
    info.name = names.sysname;
    info.release = names.release;
    info.version = names.version;
    info.machine = names.machine;
    return true;
}

} // namespace platform

// ---------------------------------------------------------------------------
// Interceptor plug-ins.
// ---------------------------------------------------------------------------

namespace platform {

ModuleHandle LoadSharedLibrary(const char* path, std::string* error)
{
    // dlopen would take a null path as the main program and return a valid handle, so it is
    // refused here.
    if (path == nullptr) {
        if (error != nullptr) {
            *error = "no path";
        }
        return nullptr;
    }
    // RTLD_NOW resolves the library's symbols at once, so a missing one fails here rather than at
    // its first call. RTLD_LOCAL keeps its symbols from being used to resolve later libraries.
    ModuleHandle module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr && error != nullptr) {
        const char* reason = ::dlerror();
        *error = reason != nullptr ? reason : "";
    }
    return module;
}

void* GetSharedLibrarySymbol(ModuleHandle module, const char* name)
{
    // A NULL handle would search the global scope; it means "not loaded" here.
    if (module == nullptr || name == nullptr) {
        return nullptr;
    }
    return ::dlsym(module, name);
}

// dlclose drops one reference; a library loaded several times stays until each load has been
// matched.
bool FreeSharedLibrary(ModuleHandle module)
{
    return module != nullptr && ::dlclose(module) == 0;
}

} // namespace platform

// ---------------------------------------------------------------------------
// Configuration files.
// ---------------------------------------------------------------------------

#include <atomic>
#include <sys/stat.h>

namespace platform {

namespace {

// Closes a descriptor at the end of a scope unless it has been released.
class CDescriptor
{
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would make two owners close the same descriptor.
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_fd; }
    // Closes now; false when the close reports an error.
    bool Close()
    {
        const int fd = m_fd;
        // Cleared before closing so that the destructor cannot close the number again, when it may
        // already belong to another file. It also makes a second Close succeed without doing
        // anything.
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// On failure errno is left for the caller; CreateTemporaryBeside and CreateNewFile test it for
// EEXIST.
int OpenRetrying(const char* path, int flags, mode_t mode = 0)
{
    for (;;) {
        const int fd = ::open(path, flags, mode);
        if (fd >= 0 || errno != EINTR) {
            return fd;
        }
    }
}

// One write may take only part of the data, so this continues from where it stopped. A size of 0
// succeeds without touching data.
bool WriteAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // No progress and no error would otherwise loop forever.
        if (written == 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SyncRetrying(int fd)
{
    for (;;) {
        if (::fsync(fd) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

// The folder part of path ("." when it has none).
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A slash in first place is the root itself: "/a" gives "/", while "dir/a" gives "dir".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a finished rename durable by syncing the directory that holds the entry. Failure is not
// reported, because the rename has already taken effect.
void SyncFolder(const std::string& folder)
{
    CDescriptor descriptor(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.Get() >= 0) {
        SyncRetrying(descriptor.Get());
    }
}

// A name in folder beside the file name that no file has yet, created
// exclusively; -1 when none can be made. Every name is built before its
// open, so nothing is left behind when building one fails.
int CreateTemporaryBeside(const std::string& folder, const std::string& name,
                          std::string& temporary)
{
    // Keeps names apart between calls and threads, as the process id does between processes. For
    // "app.conf" in "/etc", process 42 and counter 0, the name is "/etc/.app.conf.tmp42.0".
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "/." + name + ".tmp" + std::to_string(::getpid()) + "." +
                    std::to_string(counter.fetch_add(1));
        // The mode is what a new file gets; the creation mask applies to it.
        const int fd = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                    S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
        // Only a name already taken is worth another attempt; other errors, such as a missing
        // folder, would recur.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

// Reads a regular file of 1 to UINT32_MAX bytes; an empty file counts as unreadable. Unless the
// result is READ_FILE_OK, bytes is left empty.
TReadFileResult ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    bytes.clear();
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the S_ISREG
    // test then rejects it.
    CDescriptor file(OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        return READ_FILE_NOT_AVAILABLE;
    }
    struct stat status;
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uint64_t>(status.st_size) > UINT32_MAX) {
        return READ_FILE_UNREADABLE;
    }
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    try {
        bytes.assign(size, '\0');
    } catch (const std::bad_alloc&) {
        return READ_FILE_NO_MEMORY;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(file.Get(), bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An end of file here means the file shrank after fstat; the partial contents are dropped.
        if (n <= 0) {
            bytes.clear();
            return READ_FILE_UNREADABLE;
        }
        done += static_cast<std::size_t>(n);
    }
    return READ_FILE_OK;
}

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Replaces the contents so that readers of path see either the whole old file or the whole new
// one. The temporary lies in the same folder because rename cannot cross file systems.
TReplaceFileResult ReplaceFile(const std::string& path, const void* data, std::size_t size)
{
    std::string folder;
    std::string temporary;
    int fd = -1;
    try {
        folder = FolderOf(path);
        const std::size_t slash = path.rfind('/');
        fd = CreateTemporaryBeside(
            folder, slash == std::string::npos ? path : path.substr(slash + 1), temporary);
    } catch (const std::bad_alloc&) {
        return REPLACE_FILE_NOT_CREATED;
    }
    CDescriptor file(fd);
    if (file.Get() < 0) {
        return REPLACE_FILE_NOT_CREATED;
    }
    struct stat old;
    // An existing file passes its permission bits to the replacement; a new one keeps those from
    // its creation.
    const bool replaced = ::stat(path.c_str(), &old) == 0;
    // The order matters: the data is synced and the close checked before the rename, so the name
    // never moves to a file whose write reported an error. The first failing step skips the rest.
    const bool done = (!replaced || ::fchmod(file.Get(), old.st_mode & 07777) == 0) &&
                      WriteAll(file.Get(), static_cast<const unsigned char*>(data), size) &&
                      SyncRetrying(file.Get()) && file.Close() &&
                      ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!done) {
        // Does nothing if the chain already closed the file. The old file is still in place, so
        // only the temporary is removed.
        file.Close();
        ::unlink(temporary.c_str());
        return REPLACE_FILE_NOT_WRITTEN;
    }
    SyncFolder(folder);
    return REPLACE_FILE_OK;
}

bool RenameFileOver(const std::string& from, const std::string& to)
{
    std::string folder;
    try {
        // Built before the rename, so running out of memory cannot report failure for a rename
        // already done.
        folder = FolderOf(to);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace platform

// ---------------------------------------------------------------------------
// New files of one writer.
// ---------------------------------------------------------------------------

namespace platform {

// Creates the file only if the name is free; O_EXCL makes the test and the creation one step, so
// two writers cannot both succeed. On success the caller owns the stream and must close it;
// otherwise *file is null.
TCreateFileResult CreateNewFile(const std::string& path, std::FILE** file)
{
    *file = nullptr;
    const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno == EEXIST ? CREATE_FILE_EXISTS : CREATE_FILE_FAILED;
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
        // The name is ours, but nobody can write to it: give it back.
        ::close(fd);
        ::unlink(path.c_str());
        return CREATE_FILE_FAILED;
    }
    *file = stream;
    return CREATE_FILE_OK;
}

} // namespace platform
