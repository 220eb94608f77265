// How the print-mode search creates a job's raster language. The library uses
// CreateRasterLang; tests put a creator of their own in its place.
#pragma once

#include <cstdint>

class CDataDump;
class CPrinterModel;
class IRasterLang;
struct TPrintModeMatchContext;

using TRasterLangCreator = IRasterLang* (*)(int32_t rasterLangId, CDataDump* dump,
                                            const CPrinterModel* model,
                                            const TPrintModeMatchContext* matchContext);

// Makes creator the one the search calls (NULL: CreateRasterLang again) and
// returns the one it replaces. Not for use while a job starts.
TRasterLangCreator SetRasterLangCreator(TRasterLangCreator creator);
