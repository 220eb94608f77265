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
