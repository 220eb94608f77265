// Runs code in a child process whose files cannot grow beyond a limit, as on a
// full disk: a write past the limit fails (SIGXFSZ is ignored, so the write
// reports the error instead of killing the process).
//
//     const int status = testsupport::RunWithFileSizeLimit(100, [] { return Work() == -3 ? 0 : 1;
//     }); EXPECT_EQ(status, 0);
//
// The child ends with the body's result (0 to 255) through _exit, so nothing of
// the test program's own state is torn down twice. The result is -1 when the
// child could not be started or did not end normally.
#pragma once

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

template <typename TBody> int RunWithFileSizeLimit(rlim_t limit, TBody&& body)
{
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit size;
        size.rlim_cur = limit;
        size.rlim_max = limit;
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0) {
            ::_exit(254);
        }
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
