// Named loggers, the log record and the log call.
//
// Code logs through a named logger (get_logger) whose threshold decides which
// levels are written. A message is formatted into the one shared message buffer
// (format) and handed with its source position to log, which builds a record and
// passes it to every enabled formatter registered in the process. Use the KTLOG
// macro at log sites: it tests the threshold first and keeps format and log together.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <memory>

namespace ktlog {

// Severity of a message. Any value of 8 or more prints as level_unknown.
using level = std::uint32_t;

constexpr level level_debug = 0;
constexpr level level_verbose = 1;
constexpr level level_info = 2;
constexpr level level_warning = 3;
constexpr level level_error = 4;
constexpr level level_assert = 5;
constexpr level level_fatal = 6;
constexpr level level_unknown = 7;

// The threshold of a logger that nobody has configured.
constexpr std::int32_t default_threshold = 4;

// "DEBUG" ... "UNKNOWN" and "debug" ... "unknown"; levels above 7 give the texts of 7.
const char* level_upper_text(level lvl) noexcept;
const char* level_lower_text(level lvl) noexcept;

// A named logger. The registry owns it; a pointer from get_logger stays valid until
// the library is unloaded. The threshold is set directly by the logger's owner.
class logger
{
public:
    logger(const char* name, std::int32_t threshold);
    ~logger();
    logger(const logger&) = delete;
    logger& operator=(const logger&) = delete;

    // A message of level lvl is written when threshold <= lvl, compared as signed
    // 32-bit numbers.
    bool is_enabled(level lvl) const noexcept
    {
        return static_cast<std::int32_t>(lvl) >= m_threshold.load(std::memory_order_relaxed);
    }

    // The logger's own copy of its name; NULL for the root logger.
    const char* name() const noexcept { return m_name.get(); }

    std::atomic<std::int32_t> m_threshold;

private:
    std::unique_ptr<char[]> m_name;
};

// One log event as the formatters see it. The texts are borrowed from the caller
// for the duration of the log call.
struct record
{
    // Fills the user name, the process and thread ids of the caller and the local time
    // of time (seconds since 1970-01-01 UTC). NULL file or function become "".
    record(const char* file, const char* function, std::uint32_t line, const char* loggerName,
           level lvl, std::int32_t errorNumber, std::int64_t time) noexcept;

    const char* m_file;
    const char* m_function;
    std::uint32_t m_line;
    const char* m_loggerName; // NULL for the root logger
    level m_level;
    std::int32_t m_errorNumber;
    const char* m_userName;
    std::uint32_t m_processId;
    std::uint32_t m_threadId;
    std::tm m_localTime;
    std::int64_t m_time;
};

// Orders names with NULL before every name and names byte-wise (strcmp).
struct name_less
{
    bool operator()(const char* a, const char* b) const noexcept;
};

class formatter;

// The logger registered under name, created with the default threshold on first use;
// NULL names the root logger. Returns NULL only when memory runs out.
logger* get_logger(const char* name) noexcept;

// printf-style formatting into the process-wide message buffer. Takes the message
// lock, which the following log call on the same thread releases; until then other
// threads wait in format and get_logger. The text stays valid until the next format.
const char* format(const char* fmt, ...) noexcept
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
const char* vformat(const char* fmt, va_list args) noexcept;

// Writes text through every enabled formatter, then releases the message lock if the
// calling thread holds it. The level is not tested here: callers test it first.
void log(logger* pLogger, level lvl, const char* text, const char* file, const char* function,
         unsigned line) noexcept;

// Registers a formatter and takes ownership of it. A formatter registered under the
// same name is deleted (closing its output) and replaced. NULL returns false; so does
// an allocation failure, in which case the formatter is deleted.
bool add_formatter(formatter* pFormatter) noexcept;

// The process's user name, fetched once; empty for good when it could not be read.
const char* current_user_name() noexcept;

// An owned copy of text (NULL for NULL), to be freed with delete[].
char* duplicate_string(const char* text);

// The part of a path after its last '/' or '\\'.
constexpr const char* short_file_name(const char* path) noexcept
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            name = p + 1;
        }
    }
    return name;
}

} // namespace ktlog

// Logs one message: KTLOG(pLogger, level, "Class::Method", "format", args...).
// Nothing is evaluated beyond the logger and the level unless the logger exists and
// its threshold lets the level through; the source file is passed by its short name.
#define KTLOG(pLogger, lvl, function, ...)                                                         \
    do {                                                                                           \
        ::ktlog::logger* const ktlogLogger_ = (pLogger);                                           \
        const ::ktlog::level ktlogLevel_ = (lvl);                                                  \
        if (ktlogLogger_ != nullptr && ktlogLogger_->is_enabled(ktlogLevel_)) {                    \
            const char* const ktlogFunction_ = (function);                                         \
            const char* const ktlogText_ = ::ktlog::format(__VA_ARGS__);                           \
            ::ktlog::log(ktlogLogger_, ktlogLevel_, ktlogText_,                                    \
                         ::ktlog::short_file_name(__FILE__), ktlogFunction_, __LINE__);            \
        }                                                                                          \
    } while (false)
