// Where the section of a model stands in a configuration text, found as the
// configuration rewrite finds it: for the tests (and fuzz targets) that look
// at a section before and after a rewrite.
#pragma once

#include "config/ConfigurationLayout.h"

#include <string>

namespace testsupport {

// The first "Printer" of "PrinterSpecific" whose model name, as the
// configuration reader reads it, is the name, up to its end tag. False when
// there is none, also for a text that is not well-formed XML.
inline bool FindPrinterSection(const std::string& config, const std::string& modelName,
                               TPrinterSection& section)
{
    CConfigurationLayout layout;
    TSection found;
    if (!layout.Read(config) || !FindSection(layout, config, modelName, found)) {
        return false;
    }
    section = found.bounds;
    return true;
}

} // namespace testsupport
