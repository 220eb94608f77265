// The M-series media-information reader: one Halftone print mode per print mode
// of every medium of a "MediumList", then the opening of the PCL3GUI raster
// language with one raster format per distinct Bpp and resolutions. The M188
// also carries the print mode's speed and the econofast selector.
#include "config/ConfigInfoXML.h"
#include "config/MediaReading.h"
#include "config/MediaWords.h"
#include "ktlog/library_log.h"
#include "model/ModelNameRules.h"
#include "model/NumberText.h"
#include "model/PrinterModel.h"
#include "pdls/RasterLangTable.h"
#include "vantrix.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <string>
#include <vector>

using mediaread::AsWritten;
using mediaread::AttributeOf;
using mediaread::CGeneratedRasterFormats;
using mediaread::CLineWriter;
using mediaread::FindListBelow;
using mediaread::ReadInt16;

namespace {

constexpr const char* kFunction =
    "CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement";

constexpr int kInvalid = VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;

// The configuration keeps a plane's layout word only up to this many letters.
constexpr int32_t kMaxLayoutLetters = CConfigInfoXML::kWordBufferSize - 1;

// The six planes of every generated format; each letter stands once per bit.
const char kPlaneLetters[] = {'K', 'C', 'M', 'Y', 'c', 'm'};

// What the selectors of one print mode set; a print mode starts afresh.
struct TSelectorState
{
    std::string extendedPM;
    int32_t quality = mediawords::kDraftQuality.pcl;
    bool extraPasses = false;
    bool econofast = false;
};

// Applies the selectors in document order, a later one of a key winning.
mediaread::TSelectorOutcome ApplySelectors(const CXmlElementList& selectors, TSelectorState& state)
{
    return mediaread::ForEachSelector(
        selectors, [&state](const CXmlElement&, const std::string& key, const std::string& value) {
            if (key == "EXTENDEDPM") {
                state.extendedPM = value;
            } else if (key == "PRINTQUALITY") {
                mediawords::TQualityPair pair = mediawords::kDraftQuality;
                if (!mediawords::LookUpQuality(mediawords::kMSeriesQualityWords, value, &pair)) {
                    VANTRIX_LOG_WARNING(kFunction, mediawords::kQualityWarningDraft, value.c_str());
                }
                state.quality = pair.pcl;
            } else if (key == "EXTRAPASSES") {
                state.extraPasses =
                    mediaread::ReadSwitch(value, mediawords::kExtraPassesWarning, kFunction);
            } else if (key == "ECONOFAST") {
                state.econofast =
                    mediaread::ReadSwitch(value, mediawords::kEconofastWarning, kFunction);
            } else {
                return mediaread::UnknownSelectorKey(kFunction);
            }
            return mediaread::SELECTORS_WRITE;
        });
}

// The "Inklevel" word as written; any other text is written as "low".
const char* ReadInkLevel(const CXmlElement* printMode)
{
    static const char* const kWords[] = {"low", "Low", "LOW", "high", "High", "HIGH"};
    const std::string text = AttributeOf(printMode, "Inklevel");
    for (const char* word : kWords) {
        if (text == word) {
            return word;
        }
    }
    VANTRIX_LOG_WARNING(kFunction,
                        "Media Flexibility : The Media Information file doesn't contain valid "
                        "InkLevel information=%s, putting to low",
                        text.c_str());
    return "low";
}

// Appends the Halftone print mode of one print mode to out and gives its
// raster format an id. Returns 0 or -36 (logged).
int WritePrintMode(const CXmlElement* printMode, const mediaread::TMediumTexts& medium, bool m188,
                   CGeneratedRasterFormats& formats, std::string& out)
{
    // Each plane's layout holds the letter once per bit; refuse a Bpp whose
    // layout the configuration could not keep before anything is built of it.
    const std::string bpp = AttributeOf(printMode, "Bpp");
    const int32_t bitsPerPixel = numtext::DecimalToInt32(bpp);
    const int32_t letters = bitsPerPixel < 2 ? 1 : bitsPerPixel;
    if (letters > kMaxLayoutLetters) {
        VANTRIX_LOG_ERROR(kFunction,
                          "Media Flexibility : The Media Information holds Bpp=%s, whose plane "
                          "layout exceeds %d letters",
                          bpp.c_str(), kMaxLayoutLetters);
        return kInvalid;
    }
    const uint32_t passes = AsWritten(ReadInt16(printMode, "Passes"));
    const uint32_t vert = AsWritten(ReadInt16(printMode, "VertResolution"));
    const uint32_t horiz = AsWritten(ReadInt16(printMode, "HorizResolution"));
    const char* direction = mediaread::ReadDirection(printMode, kFunction);
    const char* inkLevel = ReadInkLevel(printMode);
    const std::string speed = m188 ? AttributeOf(printMode, "Speed") : std::string();

    TSelectorState state;
    const CXmlElementList* selectors =
        FindListBelow(printMode, "printmodeList:Selectors", "printmodeList:Selector", 1);
    if (selectors != nullptr && ApplySelectors(*selectors, state) == mediaread::SELECTORS_FAIL) {
        return kInvalid;
    }

    const std::string keyText = "KEY_" + bpp + std::to_string(horiz) + std::to_string(vert);
    uint32_t id = formats.Find(keyText, bpp, horiz, vert);
    if (id == 0) {
        std::vector<std::string> layouts;
        for (char letter : kPlaneLetters) {
            layouts.emplace_back(static_cast<size_t>(letters), letter);
        }
        id = formats.Add(keyText, bpp, horiz, vert, std::move(layouts));
    }

    CLineWriter line(out);
    line << "\t\t\t\t<PrintMode xsi:type=\"vantorix:TPrintModeHalftone\" type=\"Halftone\">\n";
    line << "\t\t\t\t\t<Definition mediaTypeId=\"" << medium.shortName << "\" mediaTypeUniqueId=\""
         << medium.key << "\"  passesNumber=\"" << passes << "\" Bpp=\"" << bpp << "\" InkLevel=\""
         << inkLevel << "\" VertResolution=\"" << vert << "\" direction =\"" << direction
         << "\" extraPasses=\"\" glossEnhancer=\"\" econoMode=\"\" extendedPM=\"\" speed=\""
         << speed << "\" inkSet=\"\" printerResolution=\"" << horiz << "\"/>\n";
    line << "\t\t\t\t\t<ValidRasterFormatIds>" << id << "</ValidRasterFormatIds>\n";
    line << "\t\t\t\t\t<LanguageCommands pjlMediaTypeCommandValue=\"\" "
            "pjlMediaTypeIndexCommandValue=\"\" pclMediaTypeCommandValue=\"-1234\" "
            "pclMediaTypeIndexCommandValue=\"-1234\" ktglQualityCommandValue=\"1\" "
            "pclQualityCommandValue=\""
         << state.quality
         << "\" pjlMaxDetailCommandValue=\"OFF\" pjlRETCommandValue=\"OFF\" "
            "pjlExtraPassesCommandValue=\""
         << mediawords::UpperOnOff(state.extraPasses)
         << "\" pjlGlossEnhancerCommandValue=\"\" pjlEconoModeCommandValue=\""
         << (m188 ? mediawords::UpperOnOff(state.econofast) : "")
         << "\"  pclUnidirectionalCommandValue=\"\" ktglUnidirectionalCommandValue=\"\" "
            "pjlUnidirectionalCommandValue=\"\" pjlExtendedPMCommandValue=\""
         << state.extendedPM << "\"/>\n";
    line << "\t\t\t\t</PrintMode>\n";
    return 0;
}

} // namespace

int CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement(
    CXmlElement** root, std::string& text) const
{
    const bool m188 = IsM188Model(Name);
    CGeneratedRasterFormats formats;
    return mediaread::WriteHalftonePlatformText(
        root, kFunction, CPCL3GUITessarLang::kName, formats,
        [&](const CXmlElement* printMode, const mediaread::TMediumTexts& medium, std::string& out) {
            return WritePrintMode(printMode, medium, m188, formats, out);
        },
        text);
}
