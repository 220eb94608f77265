// The Galvor media-information reader: one Halftone print mode per print mode
// of every medium of a "MediumList" that has selectors, then the opening of the
// Galvor raster language with one raster format of 1-bit planes per distinct
// ink set and resolutions.
#include "config/MediaReading.h"
#include "config/MediaWords.h"
#include "ktlog/library_log.h"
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
    "CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Umbo";

constexpr int kInvalid = VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;

// The plane layouts of an ink set, in plane order; false for a text that names
// no ink set of the presses.
bool InkSetPlanes(const std::string& inkSet, std::vector<std::string>& layouts)
{
    static const struct
    {
        const char* inkSet;
        const char* letters;
    } kInkSets[] = {{"CMYK", "KCMY"}, {"CMYKW", "KCMYW"}, {"CMYKcm", "KCMYcm"}};
    for (const auto& row : kInkSets) {
        if (inkSet == row.inkSet) {
            for (const char* letter = row.letters; *letter != '\0'; ++letter) {
                layouts.emplace_back(1, *letter);
            }
            return true;
        }
    }
    return false;
}

// What the "printmode" selectors of one print mode set; a later one replaces
// an earlier one.
struct TSelectorState
{
    std::string extendedPM;
    std::string inkSet;
};

// Applies the selectors in document order; every key but "printmode" fails.
mediaread::TSelectorOutcome ApplySelectors(const CXmlElementList& selectors, TSelectorState& state)
{
    return mediaread::ForEachSelector(
        selectors,
        [&state](const CXmlElement& selector, const std::string& key, const std::string& value) {
            if (key != "printmode") {
                return mediaread::UnknownSelectorKey(kFunction);
            }
            // A missing ink set counts as the empty text.
            state.extendedPM = value;
            state.inkSet = AttributeOf(&selector, "InkSet");
            return mediaread::SELECTORS_WRITE;
        });
}

// Appends the Halftone print mode of one print mode to out and gives its
// raster format an id; a print mode without selectors is left out. Returns 0,
// kPrintModeLeftOut, -36 or -1 (logged).
int WritePrintMode(const CXmlElement* printMode, const mediaread::TMediumTexts& medium,
                   CGeneratedRasterFormats& formats, std::string& out)
{
    const CXmlElementList* selectors =
        FindListBelow(printMode, "printmodeList:Selectors", "printmodeList:Selector", 1);
    if (selectors == nullptr) {
        return mediaread::kPrintModeLeftOut;
    }
    const uint32_t vert = AsWritten(ReadInt16(printMode, "VertResolution"));
    const uint32_t horiz = AsWritten(ReadInt16(printMode, "HorizResolution"));
    TSelectorState state;
    if (ApplySelectors(*selectors, state) == mediaread::SELECTORS_FAIL) {
        return kInvalid;
    }

    const std::string keyText = "KEY" + state.inkSet + std::to_string(horiz) + std::to_string(vert);
    uint32_t id = formats.Find(keyText, state.inkSet, horiz, vert);
    if (id == 0) {
        std::vector<std::string> layouts;
        if (!InkSetPlanes(state.inkSet, layouts)) {
            VANTRIX_LOG_ERROR(kFunction, "Media Flexibility : Invalid Inkset");
            return VANTRIX_RESULTCODE_ERROR;
        }
        id = formats.Add(keyText, state.inkSet, horiz, vert, std::move(layouts));
    }

    CLineWriter line(out);
    line << "\t\t\t\t<PrintMode xsi:type=\"vantorix:TPrintModeHalftone\" type=\"Halftone\">\n";
    line << "\t\t\t\t\t<Definition mediaTypeId=\"" << medium.shortName << "\" mediaTypeUniqueId=\""
         << medium.key << "\"  passesNumber=\"\" Bpp=\"1\" InkLevel=\"\" VertResolution=\"" << vert
         << "\" direction =\"\" extraPasses=\"\" glossEnhancer=\"\" econoMode=\"\" extendedPM=\""
         << state.extendedPM << "\" speed=\"\" inkSet=\"" << state.inkSet
         << "\" printerResolution=\"" << horiz << "\"/>\n";
    line << "\t\t\t\t\t<ValidRasterFormatIds>" << id << "</ValidRasterFormatIds>\n";
    line << "\t\t\t\t\t<LanguageCommands pjlMediaTypeCommandValue=\"\" "
            "pjlMediaTypeIndexCommandValue=\"\" pclMediaTypeCommandValue=\"\" "
            "pclMediaTypeIndexCommandValue=\"\" ktglQualityCommandValue=\"\" "
            "pclQualityCommandValue=\"\" pjlMaxDetailCommandValue=\"OFF\" "
            "pjlRETCommandValue=\"OFF\" pjlExtraPassesCommandValue=\"\" "
            "pjlGlossEnhancerCommandValue=\"\" pjlEconoModeCommandValue=\"\" "
            "pclUnidirectionalCommandValue=\"\" ktglUnidirectionalCommandValue=\"\" "
            "pjlUnidirectionalCommandValue=\"\" pjlExtendedPMCommandValue=\""
         << state.extendedPM << "\"/>\n";
    line << "\t\t\t\t</PrintMode>\n";
    return 0;
}

} // namespace

int CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Umbo(
    CXmlElement** root, std::string& text) const
{
    CGeneratedRasterFormats formats;
    return mediaread::WriteHalftonePlatformText(
        root, kFunction, CGalvorlang::kName, formats,
        [&formats](const CXmlElement* printMode, const mediaread::TMediumTexts& medium,
                   std::string& out) { return WritePrintMode(printMode, medium, formats, out); },
        text);
}
