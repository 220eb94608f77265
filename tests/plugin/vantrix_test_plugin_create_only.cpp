// A plug-in that exports only the first of the two entry points.
#include "vantrix_plugin.h"

extern "C" __attribute__((visibility("default"))) IRasterJobFactory*
VANTRIX_CreateRasterJobFactory(const char*)
{
    return nullptr;
}
