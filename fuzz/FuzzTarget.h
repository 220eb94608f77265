// Support for the fuzz targets. Each target is one file fuzz/Fuzz<Name>.cpp that
// defines the entry function
//
//     int Fuzz<Name>(const uint8_t* data, size_t size)
//
// and ends with VANTRIX_FUZZ_TARGET(<Name>). Built as a libFuzzer program
// (VANTRIX_FUZZ_MAIN defined) the macro makes the entry function the fuzzer's
// input callback; built into the replay test it registers the function by name,
// so the test feeds the seed corpus and every kept input to the same code.
//
// An entry function handles any input without a crash, a sanitizer report, a
// leak or a hang, and returns 0. Checks of its own that fail call FuzzFail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct TFuzzTarget
{
    std::string name;
    FuzzEntry entry;
};

// The targets registered in this program, in registration order.
std::vector<TFuzzTarget>& FuzzTargets();

// Registers a target; returns true so that it can initialise a static.
bool RegisterFuzzTarget(const char* name, FuzzEntry entry);

// The lines the library logged through its logger "vantorix_logger" since the
// last Reset. Every call sets that logger to let every level through (the library
// sets its threshold when it initialises); the first one also registers a formatter with the
// library's line pattern that expands each line and counts it, so that fuzzed text also runs
// through the log path.
class CLogCounter
{
public:
    void Reset();
    unsigned Lines() const;
    unsigned ErrorLines() const;

    // Counters of the registered formatter.
    unsigned m_lines = 0;
    unsigned m_errorLines = 0;
};
CLogCounter& LibraryLog();

// Reports a broken expectation of a target and aborts, so that the fuzzer keeps
// the input as a crash and the replay test fails.
[[noreturn]] void FuzzFail(const char* file, int line, const char* what);

} // namespace fuzzsupport

// Aborts through FuzzFail when cond is false; checked in every build.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            ::fuzzsupport::FuzzFail(__FILE__, __LINE__, #cond);                                    \
        }                                                                                          \
    } while (false)

#if defined(VANTRIX_FUZZ_MAIN)
#define VANTRIX_FUZZ_TARGET(name)                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                        \
    {                                                                                              \
        return Fuzz##name(data, size);                                                             \
    }
#else
#define VANTRIX_FUZZ_TARGET(name)                                                                  \
    namespace {                                                                                    \
    const bool g_registered##name = ::fuzzsupport::RegisterFuzzTarget(#name, Fuzz##name);          \
    }
#endif
