// The page record of the KT-GL/2 language (raster-language id 2).
#include "job/PageConfig.h"

namespace pageconfig {

void FillKTGL2PageRecord(const TPageSource&, CKTGL2TessarLang::_TKTGL2TessarRasterLangConfig&)
{
    // Filled with the KT-GL/2 page configuration; until then the record keeps
    // its constructor's values.
}

} // namespace pageconfig
