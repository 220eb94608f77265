// A log record with fixed values, so that expanded lines are known byte for byte.
#pragma once

#include "ktlog/logger.h"

#include <ctime>

namespace ktlogtest {

// Level 4, CLibraryData::Initialize at line 690 of "..\..\Src\main", process 812,
// thread 96, user alice, 19 December 2026 09:35:00 local time, time value 255.
inline ktlog::record FixedRecord()
{
    ktlog::record rec("..\\..\\Src\\main", "CLibraryData::Initialize", 690, "vantorix_logger",
                      ktlog::level_error, 0, 255);
    rec.m_userName = "alice";
    rec.m_processId = 812;
    rec.m_threadId = 96;
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 19;
    local.tm_hour = 9;
    local.tm_min = 35;
    local.tm_sec = 0;
    local.tm_wday = 6;
    local.tm_yday = 352;
    rec.m_localTime = local;
    return rec;
}

// The library's own line pattern.
constexpr const char* libraryPattern =
    "%x %X : %L : pid=%k : tid=%o : user=%u : %f(%i) : %P --> %0";

} // namespace ktlogtest
