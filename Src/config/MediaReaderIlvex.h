// The media-information reader of the Ilvex platform; the reader itself is a
// member of CPrinterModel (model/PrinterModel.h), defined in MediaReaderIlvex.cpp.
#pragma once

#include <string>

// True when the medium id is one of the media whose halftone print modes at
// 1200 dpi use the alternate raster formats on the R61 and V340 models:
// "2100", "2110", "4110", "4100", "2001", "2011", "2012", "2004", "2015",
// "2070", "2080", "2090" (whole text, case-sensitive).
bool IsMediaIdInAlternateQualityFamily(std::string mediaId);
