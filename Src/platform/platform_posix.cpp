// Linux implementation of the platform layer.
#include "platform/platform.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

uint32_t GetCurrentProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(::syscall(SYS_gettid));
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
    return std::string(path, static_cast<size_t>(n));
}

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
    if (result.empty() || result.back() != '/') {
        result += '/';
    }
    return result + relative;
}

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
        x86 = true;
    } else if (machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0) {
        info.processorArchitecture = PROCESSOR_ARCH_INTEL;
        info.processorType = 586;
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
        info.processorRevision = static_cast<uint16_t>(((model & 0xFF) << 8) | (stepping & 0xFF));
    }
}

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
