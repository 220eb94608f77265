// The Ondara media-information reader: one Contone print mode per print mode
// of every medium of a "MediumList", and the medium keys for the merge of a
// single medium's print modes. Every medium must have print modes and every
// print mode its resolutions, passes and selectors; nothing carries over from
// one print mode to the next.
#include "config/MediaReading.h"
#include "config/MediaWords.h"
#include "config/OndaraPlatform.h"
#include "ktlog/library_log.h"
#include "model/PrinterModel.h"
#include "vantrix.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <string>

using mediaread::AttributeOf;
using mediaread::CLineWriter;
using mediaread::FindListBelow;
using mediaread::TSelectorOutcome;

namespace {

constexpr const char* kFunction =
    "CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Pavlor";

// Logs the refusal of the media information's structure; returns -46.
int InvalidReconfigurationFile()
{
    VANTRIX_LOG_ERROR(kFunction, "Invalid Reconfiguration file");
    return VANTRIX_RESULTCODE_INVALID_RECONFIGURATION_FILE;
}

// What one print mode writes, read from its attributes and selectors.
struct TPrintMode
{
    uint32_t horizResolution = 0;
    uint32_t passes = 0;
    uint32_t vertResolution = 0;
    std::string efficiencyModeAttribute;
    std::string inkDensityAttribute;
    std::string unidirectional; // from the direction, unless a selector sets it
    std::string efficiencyMode;
    std::string inkDensity;
    std::string maxDetail;
    std::string extendedPM;
    std::string ret;
    std::string extraPasses;
};

// Reads the print mode's attributes; false when a resolution or the passes
// are missing.
bool ReadAttributes(const CXmlElement* printMode, TPrintMode& mode)
{
    const char* direction = mediaread::ReadDirection(printMode, kFunction);
    mode.unidirectional = mediawords::UpperOnOff(mediawords::IsUnidir(direction));
    mode.efficiencyModeAttribute = AttributeOf(printMode, "EfficiencyMode");
    mode.inkDensityAttribute = AttributeOf(printMode, "InkDensity");
    return printMode->GetAttributeUInt32("HorizResolution", &mode.horizResolution) &&
           printMode->GetAttributeUInt32("Passes", &mode.passes) &&
           printMode->GetAttributeUInt32("VertResolution", &mode.vertResolution);
}

// Applies the selectors in document order.
TSelectorOutcome ApplySelectors(const CXmlElementList& selectors, TPrintMode& mode)
{
    return mediaread::ForEachSelector(
        selectors, [&mode](const CXmlElement&, const std::string& key, const std::string& value) {
            if (key == "S") {
                if (value == "YES" || value == "Yes") {
                    return mediaread::SELECTORS_SKIP;
                }
            } else if (key == "EFFICIENCYMODE") {
                // Kept as written when it is an on/off word; anything else is ignored.
                if (mediawords::ClassifyOnOff(value) != mediawords::ONOFFWORD_OTHER) {
                    mode.efficiencyMode = value;
                }
            } else if (key == "INKDENSITY") {
                mode.inkDensity = value;
            } else if (key == "MAX-DETAIL") {
                mode.maxDetail = value;
            } else if (key == "ECONOFAST" || key == "ECONOMODE") {
                // Econo mode is always on for these printers.
            } else if (key == "EXTENDEDPM") {
                mode.extendedPM = value;
            } else if (key == "PRINT-QUALITY") {
                // Checked only: the quality values are written empty.
                mediawords::TQualityPair unused = mediawords::kDraftQuality;
                if (!mediawords::LookUpQuality(mediawords::kIlvexQualityWords, value, &unused)) {
                    VANTRIX_LOG_WARNING(kFunction, mediawords::kQualityWarningDRAFT, value.c_str());
                }
            } else if (key == "RET") {
                mode.ret = value;
            } else if (key == "UNIDIRECTIONAL") {
                mode.unidirectional = value;
            } else if (key == "EXTRA-PASSES") {
                mode.extraPasses = value;
            } else {
                return mediaread::UnknownSelectorKey(kFunction);
            }
            return mediaread::SELECTORS_WRITE;
        });
}

void WritePrintMode(const TPrintMode& mode, const mediaread::TMediumTexts& medium, std::string& out)
{
    CLineWriter line(out);
    line << "\t\t\t\t<PrintMode xsi:type=\"vantorix:TPrintModeContone\" type=\"Contone\">\n";
    line << "\t\t\t\t\t<Definition mediaTypeId=\"" << medium.shortName << "\" mediaTypeUniqueId=\""
         << medium.key << "\" Bpp=\"\" color=\"\" econoMode=\"\" direction =\"\" EfficiencyMode=\""
         << mode.efficiencyModeAttribute << "\" InkDensity=\"" << mode.inkDensityAttribute
         << "\" printQuality=\"\" VertResolution=\"" << mode.vertResolution << "\" passesNumber=\""
         << mode.passes << "\" speed=\"\" printerResolution=\"" << mode.horizResolution << "\"/>\n";
    line << "\t\t\t\t\t<ValidRasterFormatIds>0,1,2,3,4,5,6,7</ValidRasterFormatIds>\n";
    line << "\t\t\t\t\t<LanguageCommands pjlMediaTypeCommandValue=\"" << medium.key
         << "\" pjlMediaTypeIndexCommandValue=\"" << medium.key
         << "\" pclMediaTypeCommandValue=\"-1234\" pclMediaTypeIndexCommandValue=\"-1234\" "
            "ktglQualityCommandValue=\"\" pclQualityCommandValue=\"\" "
            "pjlMaxDetailCommandValue=\""
         << mode.maxDetail << "\" pjlRETCommandValue=\"" << mode.ret
         << "\" pjlExtraPassesCommandValue=\"" << mode.extraPasses
         << "\" pjlGlossEnhancerCommandValue=\"\" pjlEconoModeCommandValue=\"ON\" "
            "pclUnidirectionalCommandValue=\"\" ktglUnidirectionalCommandValue=\"\" "
            "pjlUnidirectionalCommandValue=\""
         << mode.unidirectional << "\" pjlInkDensityCommandValue=\"" << mode.inkDensity
         << "\" pjlEfficiencyModeCommandValue=\"" << mode.efficiencyMode
         << "\" pjlExtendedPMCommandValue=\"" << mode.extendedPM << "\"/>\n";
    line << "\t\t\t\t</PrintMode>\n";
}

} // namespace

int CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Pavlor(
    CXmlElement** root, std::string& text, TMediumKeys& media) const
{
    if (!mediaread::IsMediumList(root)) {
        return InvalidReconfigurationFile();
    }
    const CXmlElementList* mediumList = (*root)->FindChildren("EngineOperations:Medium", 1);
    const unsigned count = mediumList->GetCount();
    // The keys of more media than the reconfiguration holds would be lost.
    if (count == 0 || count > TMediumKeys::kMaxMedia) {
        return InvalidReconfigurationFile();
    }
    if (count == 1) {
        media.singleMedium = 1;
    }

    std::string out;
    for (unsigned n = 0; n < count; ++n) {
        const CXmlElement* medium = mediumList->GetAt(n);
        const CXmlElementList* printModes = FindListBelow(
            medium, "EngineOperations:supportedPrintmodes", "printmodeList:printmode", 2);
        if (printModes == nullptr) {
            return InvalidReconfigurationFile();
        }
        const mediaread::TMediumTexts texts = mediaread::ReadMediumTexts(medium);
        media.keys[n] = texts.key;

        for (unsigned k = 0; k < printModes->GetCount(); ++k) {
            const CXmlElement* printMode = printModes->GetAt(k);
            TPrintMode mode;
            if (!ReadAttributes(printMode, mode)) {
                return InvalidReconfigurationFile();
            }
            const CXmlElementList* selectors =
                FindListBelow(printMode, "printmodeList:Selectors", "SelectorList:Selector", 1);
            if (selectors == nullptr) {
                return InvalidReconfigurationFile();
            }
            const TSelectorOutcome outcome = ApplySelectors(*selectors, mode);
            if (outcome == mediaread::SELECTORS_FAIL) {
                return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
            }
            if (outcome == mediaread::SELECTORS_WRITE) {
                WritePrintMode(mode, texts, out);
            }
        }
    }
    text += out;
    return VANTRIX_RESULTCODE_SUCCESS;
}
