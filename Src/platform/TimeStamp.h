// Time stamps of the printer streams: the local date and time as 14 digits,
// four for the year and two each for month, day, hour (00-23), minute and
// second.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <ctime>

namespace platform {

// Room for a time stamp and its NUL.
constexpr std::size_t kTimeStampSize = 15;

// Writes time as "%Y%m%d%H%M%S" into buffer, NUL-terminated. Returns the
// number of characters without the NUL (14 for the years 1000 to 9999), or 0
// when they do not fit in size bytes.
inline std::size_t FormatLocalTimeStamp(char* buffer, std::size_t size, const std::tm& time)
{
    return FormatTimeC(buffer, size, "%Y%m%d%H%M%S", time);
}

} // namespace platform
