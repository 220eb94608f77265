// The page record of the press language (raster-language id 3).
#include "job/PageConfig.h"

namespace pageconfig {

void FillGalvorPageRecord(const TPageSource&, CGalvorlang::_TGalvorRasterLangConfig&)
{
    // Filled with the press page configuration; until then the record keeps
    // its constructor's values.
}

} // namespace pageconfig
