// Log sites of the printer languages: the library's logger, with the threshold
// tested before anything is formatted.
#pragma once

#include "ktlog/ktlog.h"

namespace pdls_log {

// The library's logger ("vantorix_logger"); the library sets its threshold and
// its log file when it initialises.
inline ktlog::logger* Logger()
{
    static ktlog::logger* const logger = ktlog::get_logger("vantorix_logger");
    return logger;
}

} // namespace pdls_log

#define PDLS_LOG_ERROR(function, ...)                                                              \
    KTLOG(::pdls_log::Logger(), ::ktlog::level_error, function, __VA_ARGS__)
#define PDLS_LOG_INFO(function, ...)                                                               \
    KTLOG(::pdls_log::Logger(), ::ktlog::level_info, function, __VA_ARGS__)
