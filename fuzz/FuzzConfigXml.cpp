// Fuzz target of the plain configuration reader: the input is configuration XML
// text as "vantorix.xml" holds it. Many failures of a printer entry are silent
// here (the library logs "Config file missing or invalid" once both files have
// failed), so only the reader's own result is checked. The same text is then read a second time
// into the same object, as the library reads its second file into the object whose first read
// failed, and must give the same result and the same models.
#include "FuzzTarget.h"

#include "config/ConfigInfoEncodedXML.h"

#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ModelNames(const IConfigInfo& config)
{
    std::vector<std::string> names;
    for (const CPrinterModel& model : config.m_printerModels) {
        names.push_back(model.Name);
    }
    return names;
}

} // namespace

int FuzzConfigXml(const uint8_t* data, size_t size)
{
    if (size > UINT_MAX) {
        return 0;
    }
    // Every line the reader logs is formatted as the library would write it.
    fuzzsupport::LibraryLog();

    const char* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<unsigned>(size);
    // The library's one configuration object reads the plain file too.
    CConfigInfoEncodedXML config;
    const bool read = config.CConfigInfoXML::ReadFromData(text, length);
    const std::vector<std::string> names = ModelNames(config);

    if (read) {
        // Every model is found by its own name as the library looks models up.
        for (const CPrinterModel& model : config.m_printerModels) {
            FUZZ_CHECK(config.FindPrinterModel(model.Name, false, true) != nullptr);
        }
    }

    const bool again = config.CConfigInfoXML::ReadFromData(text, length);
    FUZZ_CHECK(again == read);
    if (again) {
        FUZZ_CHECK(ModelNames(config) == names);
    }
    return 0;
}

VANTRIX_FUZZ_TARGET(ConfigXml)
