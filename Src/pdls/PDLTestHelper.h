// Test-only access to the two places where a test replaces a part of the
// library: the creator of a job's raster language and the clock that the
// languages stamp into their records. Only tests include this header (and the
// two files that define its members); the library itself never calls these.
#pragma once

#include <cstdint>

class CDataDump;
class CPrinterModel;
class IRasterLang;
struct TPrintModeMatchContext;

class CPDLTestHelper
{
public:
    using TRasterLangCreator = IRasterLang* (*)(int32_t rasterLangId, CDataDump* dump,
                                                const CPrinterModel* model,
                                                const TPrintModeMatchContext* matchContext);
    // Seconds since 1970-01-01 UTC.
    using TPDLClock = int64_t (*)();

    // Makes creator the one that CreateRasterLang, and so every job start,
    // calls in place of the raster-language table (NULL: the table again);
    // returns the one it replaces. Not for use while a job starts.
    static TRasterLangCreator SetRasterLangCreator(TRasterLangCreator creator);

    // Replaces the clock read by StampLocalTime and GetPDLLocalTime, so that
    // streams get fixed stamps (NULL: the system clock again). Not for use
    // while jobs run.
    static void SetPDLClock(TPDLClock clock);
};
