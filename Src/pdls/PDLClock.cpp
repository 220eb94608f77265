/*
 * Converts seconds from one process-wide clock pointer to local time; both readers call it afresh,
 * so a replacement shows at the next read.
 */
#include "pdls/PDLClock.h"

#include "pdls/PDLTestHelper.h"
#include "platform/platform.h"

#include <ctime>

namespace {

int64_t SystemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

CPDLTestHelper::TPDLClock g_clock = &SystemClock;

} // namespace

bool StampLocalTime(IPDLContext::_IPDLContextConfig& config)
{
    config.hasTimeStamp = platform::GetLocalTime(g_clock(), config.timeStamp);
    return config.hasTimeStamp;
}

bool GetPDLLocalTime(std::tm& result)
{
    return platform::GetLocalTime(g_clock(), result);
}

void CPDLTestHelper::SetPDLClock(TPDLClock clock)
{
    // Null never reaches g_clock, so the readers call it unchecked.
    g_clock = clock != nullptr ? clock : &SystemClock;
}
