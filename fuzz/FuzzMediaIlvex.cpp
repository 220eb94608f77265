// Fuzz target of the Ilvex media-information reader. The input is media
// information as the file intake parses it (leading white space trimmed,
// references decoded); both forms of the reader run on the tree, in every
// reconfigure mode, for a model name of each variant. A call that fails must
// log an error and leave the caller's text as it was; a call that succeeds must
// generate text that parses inside one root element and whose every print mode
// names its raster formats.
#include "FuzzTarget.h"

#include "model/PrinterModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <climits>
#include <string>

namespace {

const char* const kModelNames[] = {"KT Ilvex V420", "KT Ilvex R81",  "KT Ilvex R82",
                                   "KT Ilvex R61",  "KT Ilvex V340", "KT Ilvex V460"};

// Stands in the caller's string before each call.
const char kBefore[] = "<!-- kept -->";

// The halftone-only form; modes 0 to 2 select the contone-and-halftone form.
constexpr int kHalftoneOnly = -1;

void CheckGenerated(const std::string& text)
{
    FUZZ_CHECK(!text.empty());
    const std::string wrapped = "<PrintModes>" + text + "</PrintModes>";
    FUZZ_CHECK(wrapped.size() <= UINT_MAX);
    CXmlDocument document;
    CXmlElement* root = nullptr;
    FUZZ_CHECK(document.ParseBuffer(wrapped.data(), static_cast<unsigned>(wrapped.size()), &root,
                                    true, true));
    CXmlElementList* modes = root->FindChildren("PrintMode", 1);
    FUZZ_CHECK(modes->GetCount() > 0);
    for (unsigned i = 0; i < modes->GetCount(); ++i) {
        const CXmlElement* mode = modes->GetAt(i);
        FUZZ_CHECK(mode->FindChild("Definition") != nullptr);
        const CXmlElement* ids = mode->FindChild("ValidRasterFormatIds");
        FUZZ_CHECK(ids != nullptr && ids->GetText() != nullptr);
        FUZZ_CHECK(mode->FindChild("LanguageCommands") != nullptr);
    }
}

// Runs one form of the reader; returns the generated text, empty on failure.
std::string RunReader(const CPrinterModel& model, CXmlElement* root, int mode, int* result)
{
    fuzzsupport::LibraryLog().Reset();
    std::string text = kBefore;
    *result =
        mode == kHalftoneOnly
            ? model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(&root, text)
            : model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(
                  &root, text, static_cast<uint32_t>(mode));
    FUZZ_CHECK(*result == 0 || *result == -36);
    FUZZ_CHECK(text.compare(0, sizeof(kBefore) - 1, kBefore) == 0);
    if (*result != 0) {
        FUZZ_CHECK(text == kBefore);
        FUZZ_CHECK(fuzzsupport::LibraryLog().ErrorLines() > 0);
        return std::string();
    }
    text.erase(0, sizeof(kBefore) - 1);
    CheckGenerated(text);
    return text;
}

} // namespace

int FuzzMediaIlvex(const uint8_t* data, size_t size)
{
    if (size > UINT_MAX) {
        return 0;
    }
    fuzzsupport::LibraryLog();

    CXmlDocument document;
    CXmlElement* root = nullptr;
    if (!document.ParseBuffer(reinterpret_cast<const char*>(data), static_cast<unsigned>(size),
                              &root, true, true)) {
        return 0;
    }
    for (const char* name : kModelNames) {
        CPrinterModel model;
        model.Name = name;
        int result = 0;
        RunReader(model, root, kHalftoneOnly, &result);

        int contoneResult = 0;
        int halftoneResult = 0;
        int bothResult = 0;
        const std::string contone = RunReader(model, root, 0, &contoneResult);
        const std::string halftone = RunReader(model, root, 1, &halftoneResult);
        const std::string both = RunReader(model, root, 2, &bothResult);
        // Both paths read alone succeed: together they give the contone text,
        // then the halftone text.
        if (contoneResult == 0 && halftoneResult == 0) {
            FUZZ_CHECK(bothResult == 0 && both == contone + halftone);
        }
    }
    return 0;
}

VANTRIX_FUZZ_TARGET(MediaIlvex)
