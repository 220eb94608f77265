// STAND-IN, TO BE DELETED when the language factory (RasterLangFactory.cpp)
// lands: the creation of a raster language that the print-mode search calls,
// so that the shared library links meanwhile. It is weak, so the real
// definition wins wherever it is linked.
#include "pdls/IRasterLang.h"

__attribute__((weak)) IRasterLang* CreateRasterLang(int32_t, CDataDump*, const CPrinterModel*)
{
    return nullptr;
}
