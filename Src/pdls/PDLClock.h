// The local time that a language stamps into its contexts' records when it
// configures them (the PJL time stamp and accounting time read it). The clock
// is the system's; a test may replace it (PDLTestHelper.h).
#pragma once

#include "pdls/IPDLContext.h"

#include <ctime>

// Sets config's time stamp to the local time of the clock's present and
// hasTimeStamp to true; when that time has no local form, clears hasTimeStamp
// and leaves a zero-filled stamp. Returns hasTimeStamp.
bool StampLocalTime(IPDLContext::_IPDLContextConfig& config);

// The local time of the clock's present; false, with result zero-filled, when
// that time has no local form. The press job ticket reads it.
bool GetPDLLocalTime(std::tm& result);
