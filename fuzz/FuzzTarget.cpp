#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

std::vector<TFuzzTarget>& FuzzTargets()
{
    static std::vector<TFuzzTarget> targets;
    return targets;
}

bool RegisterFuzzTarget(const char* name, FuzzEntry entry)
{
    FuzzTargets().push_back({name, entry});
    return true;
}

void FuzzFail(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "%s(%d): fuzz check failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzzsupport
