// The log sites of the library: every message goes to the library's logger
// "vantorix_logger" through these macros, which test the logger's threshold
// before anything is formatted and pass the source file, the function name as
// given ("Class::Method", or the export's name) and the line. The library sets
// the logger's threshold and its log file when it initialises (CLibraryData);
// until then the logger keeps ktlog's default threshold and has no file.
#pragma once

#include "ktlog/ktlog.h"

#include <atomic>

namespace library_log {

constexpr const char* kLoggerName = "vantorix_logger";

inline std::atomic<ktlog::logger*> cachedLogger{nullptr};
inline std::atomic<bool> loggingClosed{false};

// The library's logger. NULL once logging is closed, and while the registry
// cannot make the logger (no memory): nothing is logged then, and the next
// call asks again.
inline ktlog::logger* Logger() noexcept
{
    if (loggingClosed.load(std::memory_order_acquire)) {
        return nullptr;
    }
    ktlog::logger* logger = cachedLogger.load(std::memory_order_acquire);
    if (logger == nullptr) {
        logger = ktlog::get_logger(kLoggerName);
        cachedLogger.store(logger, std::memory_order_release);
    }
    return logger;
}

// Ends the library's logging for good; called at unload, once the logging
// registry (which owns the logger) is gone.
inline void CloseLogging() noexcept
{
    loggingClosed.store(true, std::memory_order_release);
}

} // namespace library_log

// VANTRIX_LOG(level, "Class::Method", "format", args...)
#define VANTRIX_LOG(lvl, function, ...) KTLOG(::library_log::Logger(), lvl, function, __VA_ARGS__)
#define VANTRIX_LOG_ERROR(function, ...) VANTRIX_LOG(::ktlog::level_error, function, __VA_ARGS__)
#define VANTRIX_LOG_WARNING(function, ...)                                                         \
    VANTRIX_LOG(::ktlog::level_warning, function, __VA_ARGS__)
#define VANTRIX_LOG_INFO(function, ...) VANTRIX_LOG(::ktlog::level_info, function, __VA_ARGS__)
