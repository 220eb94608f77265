// Log sites of the configuration database: the library's logger, with the
// threshold tested before anything is formatted.
#pragma once

#include "ktlog/ktlog.h"

namespace config_log {

// The library's logger ("vantorix_logger"); the library sets its threshold and
// its log file when it initialises.
inline ktlog::logger* Logger()
{
    static ktlog::logger* const logger = ktlog::get_logger("vantorix_logger");
    return logger;
}

} // namespace config_log

#define CONFIG_LOG_ERROR(function, ...)                                                            \
    KTLOG(::config_log::Logger(), ::ktlog::level_error, function, __VA_ARGS__)
#define CONFIG_LOG_WARNING(function, ...)                                                          \
    KTLOG(::config_log::Logger(), ::ktlog::level_warning, function, __VA_ARGS__)
#define CONFIG_LOG_INFO(function, ...)                                                             \
    KTLOG(::config_log::Logger(), ::ktlog::level_info, function, __VA_ARGS__)
