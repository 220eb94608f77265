/*
 * Describes the host for log text and builds the names of folders and dump files. The text
 * functions share one formatter that cuts to the caller's buffer, so a small buffer shortens the
 * text instead of overflowing. The folder functions work on the module path that the platform
 * layer reports. A dump file goes through a chain: the time stamp is put into the name, the file
 * is created if that name is free, and otherwise a number is put in the same way and the creation
 * is tried again.
 */
#include "common/HostUtils.h"

#include "common/LibraryData.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// snprintf that cuts to the buffer's room and reports the characters written.
unsigned FormatInto(char* out, unsigned size, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

unsigned FormatInto(char* out, unsigned size, const char* fmt, ...)
{
    // Without room even for the NUL nothing can be written; this check also keeps size - 1 below
    // from wrapping around.
    if (out == nullptr || size == 0) {
        return 0;
    }
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(out, size, fmt, args);
    va_end(args);
    // After an encoding error the buffer's content is not defined, so it is made an empty string.
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length of the whole text, not of the part stored. With size 500, a
    // text of 620 characters gives n = 620 and the result 499.
    return static_cast<unsigned>(n) < size ? static_cast<unsigned>(n) : size - 1;
}

const char* ArchitectureName(uint16_t architecture)
{
    switch (architecture) {
    case platform::PROCESSOR_ARCH_INTEL:
        return "intel";
    case platform::PROCESSOR_ARCH_MIPS:
        return "mips";
    case platform::PROCESSOR_ARCH_ALPHA:
        return "alpha";
    case platform::PROCESSOR_ARCH_PPC:
        return "ppc";
    case platform::PROCESSOR_ARCH_SHX:
        return "shx";
    case platform::PROCESSOR_ARCH_ARM:
        return "arm";
    case platform::PROCESSOR_ARCH_IA64:
        return "ia64";
    case platform::PROCESSOR_ARCH_ALPHA64:
        return "alpha64";
    case platform::PROCESSOR_ARCH_MSIL:
        return "msil";
    case platform::PROCESSOR_ARCH_AMD64:
        return "amd64";
    case platform::PROCESSOR_ARCH_IA32_ON_WIN64:
        return "ia32-win64";
    default:
        return nullptr;
    }
}

bool IsFolderSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

int GetHostNumberOfProcessors()
{
    platform::TSystemInfo info;
    platform::GetSystemInfo(info);
    return static_cast<int>(info.numberOfProcessors);
}

void GetHostProcessorArchitecture(char* out, unsigned size)
{
    platform::TSystemInfo info;
    platform::GetSystemInfo(info);
    const char* name = ArchitectureName(info.processorArchitecture);
    // A null name must not reach "%s", so a value outside the switch ends here as "unknown".
    if (name == nullptr) {
        FormatInto(out, size, "unknown");
        return;
    }
    FormatInto(out, size,
               "%s ( processor type: %u     processor level: 0x%04x     processor revision: "
               "0x%04x )",
               name, info.processorType, info.processorLevel, info.processorRevision);
}

unsigned GetHostOperatingSystem(char* out, unsigned size)
{
    platform::TOperatingSystemInfo info;
    if (!platform::GetOperatingSystemInfo(info)) {
        return FormatInto(out, size, "unknown");
    }
    return FormatInto(out, size, "%s ( release: %s   version: %s   machine: %s )",
                      info.name.c_str(), info.release.c_str(), info.version.c_str(),
                      info.machine.c_str());
}

void GetModuleFolder(platform::ModuleHandle module, std::string& folder)
{
    // Cleared first, so that the early returns leave an empty folder and not the caller's old
    // text.
    folder.clear();
    constexpr unsigned kPathRoom = 5119;
    char path[kPathRoom];
    const uint32_t n = platform::GetModuleFileName(module, path, kPathRoom);
    // A length that fills the room is taken as a cut path, whose last "/" may not be the real one.
    if (n == 0 || n >= kPathRoom) {
        return;
    }
    const char* last = std::strrchr(path, '/');
    if (last == nullptr) {
        return;
    }
    // The + 1 keeps the slash, so "/opt/lib/a.so" gives "/opt/lib/" and a file name can be
    // appended directly.
    folder.assign(path, static_cast<size_t>(last - path) + 1);
}

void GetLibraryFolder(std::string& folder)
{
    GetModuleFolder(libraryData.m_hModule, folder);
}

void InsertTimestampIntoFileName(const std::string& path, const std::string& stamp,
                                 std::string& out)
{
    // Only a dot in the file name itself marks an extension: a dot in a folder
    // name must not move the stamp into the folder part.
    size_t nameStart = 0;
    // i stands one past the character tested, so the unsigned index stops at 0 without wrapping
    // and is itself the start of the name.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsFolderSeparator(path[i - 1])) {
            nameStart = i;
            break;
        }
    }
    const size_t dot = path.rfind('.');
    // For "/a.b/dump" nameStart is 5 and dot is 2, so the stamp goes to the end: "/a.b/dump_X".
    if (dot == std::string::npos || dot < nameStart) {
        out = path + "_" + stamp;
        return;
    }
    out = path.substr(0, dot) + "_" + stamp + "." + path.substr(dot + 1);
}

void AddTimestampToFileName(std::string path, std::string& out)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = {0};
    // localtime_r fills the caller's own struct, so concurrent job starts do not share a static
    // one. If it fails, the stamp stays empty and only "_" is inserted.
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S", &local);
    }
    InsertTimestampIntoFileName(path, stamp, out);
}

namespace {

// More jobs than this in one second, with one folder, are not expected.
constexpr unsigned kMostDumpFilesOfOneStamp = 10000;

} // namespace

std::FILE* CreateDumpFile(const std::string& path)
{
    std::string stamped;
    AddTimestampToFileName(path, stamped);
    // A taken name gets its number after the stamp the same way the stamp
    // went in: "dump_20260102030405.prn" becomes "dump_20260102030405_2.prn".
    std::string name = stamped;
    // The first round tries the stamped name itself. Later numbers go into stamped, not into the
    // last name tried, so they do not pile up as "_2_3".
    for (unsigned n = 1; n <= kMostDumpFilesOfOneStamp; ++n) {
        if (n > 1) {
            InsertTimestampIntoFileName(stamped, std::to_string(n), name);
        }
        std::FILE* file = nullptr;
        // Only a taken name leads to another round. On other failures a new number would not help,
        // so file is returned as it stands, null unless the call set it.
        if (platform::CreateNewFile(name, &file) != platform::CREATE_FILE_EXISTS) {
            return file;
        }
    }
    return nullptr;
}
