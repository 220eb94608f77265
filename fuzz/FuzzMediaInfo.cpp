// Fuzz target of the media-information intake. The input is media information
// as a host hands it over in a buffer; the plain buffer form runs on model
// records of every platform (and of none), and the form with a reconfigure
// mode in modes 0 to 2. A call that fails must keep the caller's text as it
// was and log an error (a model of no platform logs none); a call that
// succeeds must generate text that parses once framed as the configuration
// holds it, and the Ondara reader must keep to its key array.
#include "FuzzTarget.h"

#include "config/OndaraPlatform.h"
#include "model/PrinterModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <climits>
#include <string>

namespace {

// How the configuration holds a reader's text.
enum TFrame
{
    FRAME_PRINT_MODES,  // print modes inside the print-mode list
    FRAME_RASTER_LANGS, // print modes, the list's end, then an open raster language
    FRAME_NONE          // the model has no reader
};

const struct
{
    const char* name;
    TFrame frame;
    bool fillsKeys;  // the reader fills the medium keys
    int failures[3]; // the reader's own failure codes, 0 where unused
} kModels[] = {
    {"KT Ilvex V420", FRAME_PRINT_MODES, false, {-36, 0, 0}},
    {"KT Ilvex R61", FRAME_PRINT_MODES, false, {-36, 0, 0}},
    {"KT Mseries M150", FRAME_RASTER_LANGS, false, {-36, 0, 0}},
    {"KT Mseries M188", FRAME_RASTER_LANGS, false, {-36, 0, 0}},
    {"KT Galvor GX3200", FRAME_RASTER_LANGS, false, {-36, -1, 0}},
    {"KT Ondara 460", FRAME_PRINT_MODES, true, {-36, -46, 0}},
    {"KT Plain", FRAME_NONE, false, {-1, 0, 0}},
};

// Stands in the caller's string before each call.
const char kBefore[] = "<!-- kept -->";

void CheckFramed(const std::string& text, TFrame frame)
{
    const std::string framed = frame == FRAME_PRINT_MODES
                                   ? "<PrintModes>\n" + text + "</PrintModes>"
                                   : "<Printer><PrintModes>" + text +
                                         "</RasterFormats></RasterLang></RasterLangs></Printer>";
    FUZZ_CHECK(framed.size() <= UINT_MAX);
    CXmlDocument document;
    CXmlElement* root = nullptr;
    FUZZ_CHECK(document.ParseBuffer(framed.data(), static_cast<unsigned>(framed.size()), &root,
                                    true, true));
    CXmlElementList* modes = root->FindChildren("PrintMode", frame == FRAME_PRINT_MODES ? 1 : 2);
    for (unsigned i = 0; i < modes->GetCount(); ++i) {
        const CXmlElement* mode = modes->GetAt(i);
        FUZZ_CHECK(mode->FindChild("Definition") != nullptr);
        FUZZ_CHECK(mode->FindChild("LanguageCommands") != nullptr);
    }
    if (frame == FRAME_RASTER_LANGS) {
        FUZZ_CHECK(modes->GetCount() > 0);
        FUZZ_CHECK(root->FindChildren("RasterFormat", 0)->GetCount() > 0);
    }
}

// The intake's own refusals of the buffer.
bool IsIntakeFailure(int result)
{
    return result == -36 || result == -37;
}

// Checks a call's result, its log and the caller's text.
void CheckCall(int result, std::string& text, TFrame frame, const int (&failures)[3])
{
    FUZZ_CHECK(text.compare(0, sizeof(kBefore) - 1, kBefore) == 0);
    if (result == 0) {
        FUZZ_CHECK(frame != FRAME_NONE);
        text.erase(0, sizeof(kBefore) - 1);
        CheckFramed(text, frame);
        return;
    }
    bool known = IsIntakeFailure(result);
    for (int failure : failures) {
        known = known || (failure != 0 && result == failure);
    }
    FUZZ_CHECK(known);
    FUZZ_CHECK(text == kBefore);
    // A model without a reader is refused without a word.
    FUZZ_CHECK(fuzzsupport::LibraryLog().ErrorLines() > 0 || frame == FRAME_NONE);
}

} // namespace

int FuzzMediaInfo(const uint8_t* data, size_t size)
{
    if (size > UINT_MAX) {
        return 0;
    }
    fuzzsupport::LibraryLog();
    const char* buffer = reinterpret_cast<const char*>(data);
    const uint32_t length = static_cast<uint32_t>(size);

    for (const auto& entry : kModels) {
        CPrinterModel model;
        model.Name = entry.name;
        TMediumKeys media;
        std::string text = kBefore;
        fuzzsupport::LibraryLog().Reset();
        const int result =
            model.GetPrintModeInformationFromMediaSettingsBuffer(buffer, length, text, media);
        CheckCall(result, text, entry.frame, entry.failures);
        FUZZ_CHECK(media.singleMedium <= 1);
        if (!entry.fillsKeys) {
            FUZZ_CHECK(media.singleMedium == 0 && media.keys[0].empty());
        }
    }

    CPrinterModel model;
    model.Name = "KT Ilvex V420";
    for (uint32_t mode = 0; mode <= 2; ++mode) {
        std::string text = kBefore;
        fuzzsupport::LibraryLog().Reset();
        const int result =
            model.GetPrintModeInformationFromMediaSettingsBuffer(buffer, length, text, mode);
        CheckCall(result, text, FRAME_PRINT_MODES, {-36, 0, 0});
    }
    return 0;
}

VANTRIX_FUZZ_TARGET(MediaInfo)
