/*
 * Keeps the list of fuzz targets and counts what the library logs while they run. Log records
 * reach a formatter that adds to one shared counter, which targets clear before a library call and
 * read after it. Failed checks, here and in the targets, end the process.
 */
#include "FuzzTarget.h"

#include "ktlog/ktlog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace fuzzsupport {

std::vector<TFuzzTarget>& FuzzTargets()
{
    // Built on first use, because targets register from static initialisers in other source files,
    // whose order is unspecified.
    static std::vector<TFuzzTarget> targets;
    return targets;
}

bool RegisterFuzzTarget(const char* name, FuzzEntry entry)
{
    FuzzTargets().push_back({name, entry});
    return true;
}

namespace {

// The pattern the library gives its log lines.
const char kLinePattern[] = "%x %X : %L : pid=%k : tid=%o : user=%u : %f(%i) : %P --> %0";

class CCountingFormatter : public ktlog::formatter
{
public:
    explicit CCountingFormatter(CLogCounter& counter)
        : ktlog::formatter("fuzz_log_counter", kLinePattern), m_counter(counter)
    {}
    void write(const ktlog::record& rec, const wchar_t* line) override
    {
        Count(rec, std::wcslen(line));
    }
    void write(const ktlog::record& rec, const char* line) override
    {
        Count(rec, std::strlen(line));
    }

private:
    void Count(const ktlog::record& rec, size_t length)
    {
        FUZZ_CHECK(length > 0);
        ++m_counter.m_lines;
        // Errors also count as lines: one debug and one error record give m_lines 2 and
        // m_errorLines 1.
        if (rec.m_level >= ktlog::level_error) {
            ++m_counter.m_errorLines;
        }
    }
    CLogCounter& m_counter;
};

} // namespace

void CLogCounter::Reset()
{
    m_lines = 0;
    m_errorLines = 0;
}

unsigned CLogCounter::Lines() const
{
    return m_lines;
}

unsigned CLogCounter::ErrorLines() const
{
    return m_errorLines;
}

CLogCounter& LibraryLog()
{
    // Static because the registered formatter keeps a reference to it beyond this call.
    static CLogCounter counter;
    static ktlog::logger* const logger = ktlog::get_logger("vantorix_logger");
    static const bool registered = ktlog::add_formatter(new CCountingFormatter(counter));
    FUZZ_CHECK(logger != nullptr && registered);
    // The library sets the threshold when it initialises; it is set again here.
    logger->m_threshold = ktlog::level_debug;
    return counter;
}

void FuzzFail(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "%s(%d): fuzz check failed: %s\n", file, line, what);
    std::fflush(stderr);
    // Abort runs no destructors, so a fixture's cleanup is skipped.
    std::abort();
}

} // namespace fuzzsupport
