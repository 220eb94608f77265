// The Ilvex media-information reader: each medium of a "MediumList" gives one
// Contone print mode per print mode of its contone path and one Halftone print
// mode per print mode of its halftone path. Both forms of the reader share one
// halftone path; a THalftoneForm holds what differs between them.
#include "config/MediaReaderIlvex.h"

#include "config/MediaReading.h"
#include "config/MediaWords.h"
#include "ktlog/library_log.h"
#include "model/ModelNameRules.h"
#include "model/PrinterModel.h"
#include "vantrix.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

using mediaread::AsWritten;
using mediaread::AttributeOf;
using mediaread::CLineWriter;
using mediaread::FindListBelow;
using mediaread::IsMediumList;
using mediaread::ReadDirection;
using mediaread::ReadInt16;
using mediaread::ReadUInt32;
using mediaread::TextOf;
using mediaread::TSelectorOutcome;
using mediawords::TQualityPair;

namespace {

constexpr const char* kFunction =
    "CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex";

constexpr int kInvalid = VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;

// The medium's own texts, as read.
struct TMedium
{
    std::string id;
    std::string name;
    std::string donorId;
};

// What the selectors of a path set; a value stays for the later print modes of
// the same medium until a selector of the same key replaces it.
struct TSelectorState
{
    std::string extendedPM;
    std::string maxDetail;
    std::string ret;
    std::string unidirectional;
    std::string extraPasses; // "ON", "OFF", or empty before any selector set it
    TQualityPair quality = mediawords::kDraftQuality;
    bool econoMode = false;
};

// How a path reads its selectors.
struct TSelectorRules
{
    bool skipOnMixedCaseYes; // "S" = "Yes" leaves out as "YES" does
    bool ignoreEPHW;         // keys "E", "P", "H", "W" are ignored, not refused
    const mediawords::TQualityWords* qualityWords;
    const char* qualityWarning;
};

// Applies the selectors of one print mode in document order. printQuality,
// when given, receives the value of a "PRINT-QUALITY" selector.
TSelectorOutcome ApplySelectors(const CXmlElementList& selectors, const TSelectorRules& rules,
                                TSelectorState& state, std::string* printQuality)
{
    return mediaread::ForEachSelector(selectors, [&](const CXmlElement&, const std::string& key,
                                                     const std::string& value) {
        if (key == "S") {
            if (value == "YES" || (rules.skipOnMixedCaseYes && value == "Yes")) {
                return mediaread::SELECTORS_SKIP;
            }
        } else if (key == "EXTENDED-PM") {
            state.extendedPM = value;
        } else if (key == "PRINT-QUALITY") {
            if (!mediawords::LookUpQuality(*rules.qualityWords, value, &state.quality)) {
                state.quality = mediawords::kDraftQuality;
                VANTRIX_LOG_WARNING(kFunction, rules.qualityWarning, value.c_str());
            }
            if (printQuality != nullptr) {
                *printQuality = value;
            }
        } else if (key == "EXTRA-PASSES") {
            state.extraPasses = mediawords::UpperOnOff(
                mediaread::ReadSwitch(value, mediawords::kExtraPassesWarning, kFunction));
        } else if (key == "RENDERMODE" ||
                   (rules.ignoreEPHW && (key == "E" || key == "P" || key == "H" || key == "W"))) {
            // Settings of the printer's own that the configuration does not carry.
        } else if (key == "UNIDIRECTIONAL") {
            state.unidirectional = value;
        } else if (key == "MAX-DETAIL") {
            state.maxDetail = value;
        } else if (key == "ECONOFAST" || key == "ECONOMODE") {
            state.econoMode =
                mediaread::ReadSwitch(value, mediawords::kEconoModeWarning, kFunction);
        } else if (key == "RET") {
            state.ret = value;
        } else {
            return mediaread::UnknownSelectorKey(kFunction);
        }
        return mediaread::SELECTORS_WRITE;
    });
}

// The selector elements of a print mode, or null when it has none.
const CXmlElementList* FindSelectors(CXmlElement* printMode, const char* selectorName)
{
    return FindListBelow(printMode, "printmodeList:Selectors", selectorName, 1);
}

// The medium's print modes on one path, or null when it has none.
const CXmlElementList* FindPrintModes(CXmlElement* medium, const char* pathName)
{
    return FindListBelow(medium, pathName, "printmodeList:printmode", 1);
}

// Reads the medium's id, name and (when asked) donor id. A medium that has
// print modes to write needs an id and a name; without them it fails.
bool ReadMedium(CXmlElement* medium, bool readDonorId, TMedium& out)
{
    out.id = TextOf(medium->FindChild("EngineOperations:MediumId"));
    const CXmlElement* localization = medium->FindChild("EngineOperations:Localization");
    out.name = localization != nullptr ? TextOf(localization->FindChild("EngineOperations:Name"))
                                       : std::string();
    out.donorId = readDonorId ? TextOf(medium->FindChild("EngineOperations:DonorId")) : "";
    if (out.id.empty() || out.name.empty()) {
        VANTRIX_LOG_ERROR(kFunction,
                          "Media Flexibility : The Media Information holds a medium without "
                          "MediumId or Name text (MediumId=%s)",
                          out.id.c_str());
        return false;
    }
    return true;
}

void WriteLanguageCommands(CLineWriter& out, const std::string& mediumId,
                           const TSelectorState& state)
{
    out << "\t\t\t\t\t<LanguageCommands pjlMediaTypeCommandValue=\"\" "
           "pjlMediaTypeIndexCommandValue=\""
        << mediumId
        << "\" pclMediaTypeCommandValue=\"-1234\" pclMediaTypeIndexCommandValue=\"-1234\" "
           "ktglQualityCommandValue=\""
        << state.quality.ktgl << "\" pclQualityCommandValue=\"" << state.quality.pcl
        << "\" pjlMaxDetailCommandValue=\"" << state.maxDetail << "\" pjlRETCommandValue=\""
        << state.ret << "\" pjlExtraPassesCommandValue=\"" << state.extraPasses
        << "\" pjlGlossEnhancerCommandValue=\"\" pjlEconoModeCommandValue=\""
        << mediawords::UpperOnOff(state.econoMode)
        << "\" pclUnidirectionalCommandValue=\"\" ktglUnidirectionalCommandValue=\"\" "
           "pjlUnidirectionalCommandValue=\""
        << state.unidirectional << "\" pjlExtendedPMCommandValue=\"" << state.extendedPM
        << "\"/>\n";
}

// ---------------------------------------------------------------- halftone

// What the econoMode attribute of a halftone Definition holds.
enum TDefinitionEcono
{
    ECONO_EMPTY,     // econoMode=""
    ECONO_FIXED_OFF, // econoMode="Off"
    ECONO_SWITCH     // "On" or "Off" from the econo-mode selectors
};

// What differs between the halftone paths of the two forms of the reader and
// between the model variants.
struct THalftoneForm
{
    const char* selectorName;
    bool readDonorId;
    // The raster-format table of the R61 and V340 models, which knows the
    // alternate quality family; otherwise the general table.
    bool alternateTable;
    TSelectorRules rules;
    bool blankBeforeDirectionEquals; // "direction =" rather than "direction="
    TDefinitionEcono econo;
};

// The raster-format id of a halftone print mode; false for a combination of
// resolutions and Bpp that the table does not list.
bool HalftoneRasterFormat(bool alternateTable, bool alternate, int32_t h, int32_t v,
                          const std::string& bpp, int32_t* id)
{
    const bool one = bpp == "1";
    const bool two = bpp == "2";
    if (alternateTable) {
        if (h == 600 && v == 600 && (one || two)) {
            *id = one ? 25 : 27;
        } else if (h == 1200 && v == 1200 && (one || two)) {
            *id = one ? (alternate ? 31 : 26) : (alternate ? 24 : 28);
        } else if (h == 600 && v == 1200 && (one || two)) {
            *id = one ? 29 : (alternate ? 32 : 30);
        } else {
            return false;
        }
        return true;
    }
    if (h == 300 && v == 1200) {
        *id = 24; // whatever the Bpp
    } else if (h == 600 && v == 600 && (one || two)) {
        *id = one ? 25 : 30;
    } else if (h == 600 && v == 1200 && (one || two)) {
        *id = one ? 26 : 28;
    } else if (h == 1200 && v == 1200 && (one || two)) {
        *id = one ? 27 : 29;
    } else if (h == 300 && v == 600 && (one || two)) {
        *id = one ? 31 : 32;
    } else {
        return false;
    }
    return true;
}

// The halftone path of one medium: appends its Halftone print modes to out and
// counts them in written. Returns 0 or -36.
int ReadHalftonePath(CXmlElement* medium, const THalftoneForm& form, std::string& out,
                     unsigned& written)
{
    const CXmlElementList* printModes =
        FindPrintModes(medium, "EngineOperations:supportedPrintmodesHalftonePath");
    if (printModes == nullptr) {
        return 0;
    }
    TMedium m;
    if (!ReadMedium(medium, form.readDonorId, m)) {
        return kInvalid;
    }
    // Escaped once here; written below as a const char* so it is not escaped again.
    const std::string name = CPrinterModel::EscapeXmlString(m.name);
    const bool alternate =
        IsMediaIdInAlternateQualityFamily(m.id) || IsMediaIdInAlternateQualityFamily(m.donorId);
    TSelectorState state;
    state.extraPasses = mediawords::UpperOnOff(false);

    for (unsigned i = 0; i < printModes->GetCount(); ++i) {
        CXmlElement* printMode = printModes->GetAt(i);
        const std::string bpp = AttributeOf(printMode, "Bpp");
        const uint32_t passes = ReadUInt32(printMode, "Passes");
        const int16_t vert = ReadInt16(printMode, "VertResolution");
        const int16_t horiz = ReadInt16(printMode, "HorizResolution");
        const char* direction = ReadDirection(printMode, kFunction);
        const std::string speed = AttributeOf(printMode, "Speed");

        const CXmlElementList* selectors = FindSelectors(printMode, form.selectorName);
        if (selectors == nullptr) {
            continue;
        }
        const TSelectorOutcome outcome = ApplySelectors(*selectors, form.rules, state, nullptr);
        if (outcome == mediaread::SELECTORS_FAIL) {
            return kInvalid;
        }
        if (outcome == mediaread::SELECTORS_SKIP) {
            continue;
        }
        int32_t rasterFormat = 0;
        if (!HalftoneRasterFormat(form.alternateTable, alternate, horiz, vert, bpp,
                                  &rasterFormat)) {
            VANTRIX_LOG_ERROR(kFunction,
                              "Media Flexibility : No halftone raster format for "
                              "HorizResolution=%d VertResolution=%d Bpp=%s (MediumId=%s)",
                              horiz, vert, bpp.c_str(), m.id.c_str());
            return kInvalid;
        }

        const char* econo = form.econo == ECONO_EMPTY ? ""
                            : form.econo == ECONO_FIXED_OFF
                                ? "Off"
                                : mediawords::MixedOnOff(state.econoMode);
        // Resolutions print as unsigned 32-bit values of the signed 16-bit numbers.
        CLineWriter line(out);
        line << "\t\t\t\t<PrintMode xsi:type=\"vantorix:TPrintModeHalftone\" type=\"Halftone\">\n";
        line << "\t\t\t\t\t<Definition mediaTypeId=\"" << name.c_str() << "\" mediaTypeUniqueId=\""
             << m.id << "\" passesNumber=\"" << passes << "\" Bpp=\"" << bpp
             << "\" InkLevel=\"\" VertResolution=\"" << AsWritten(vert)
             << (form.blankBeforeDirectionEquals ? "\" direction =\"" : "\" direction=\"")
             << direction << "\" extraPasses=\"\" glossEnhancer=\"\" econoMode=\"" << econo
             << "\" extendedPM=\"\" speed=\"" << speed << "\" inkSet=\"\" printerResolution=\""
             << AsWritten(horiz) << "\"/>\n";
        line << "\t\t\t\t\t<ValidRasterFormatIds>" << rasterFormat << "</ValidRasterFormatIds>\n";
        WriteLanguageCommands(line, m.id, state);
        line << "\t\t\t\t</PrintMode>\n";
        ++written;
    }
    return 0;
}

// ----------------------------------------------------------------- contone

const TSelectorRules kContoneRules = {true, true, &mediawords::kIlvexQualityWords,
                                      mediawords::kQualityWarningDRAFT};

// The raster formats of a contone print mode by printer resolution, or null.
const char* ContoneRasterFormats(uint32_t printerResolution)
{
    switch (printerResolution) {
    case 300:
        return "0,1,4,5,8,9,12,13,16,17,20,21,1000,1001,1004,1005,1008,1009,1012,1013,1016,1017,"
               "1020,1021,1024,1025,1028,1029,1032,1033,1036,1037";
    case 600:
        return "0,1,2,4,5,6,8,9,10,12,13,14,16,17,18,20,21,22,1000,1001,1002,1004,1005,1006,1008,"
               "1009,1010,1012,1013,1014,1016,1017,1018,1020,1021,1022,1024,1025,1026,1028,1029,"
               "1030,1032,1033,1034,1036,1037,1038";
    case 1200:
        return "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,1000,1001,1002,1003,"
               "1004,1005,1006,1007,1008,1009,1010,1011,1012,1013,1014,1015,1016,1017,1018,1019,"
               "1020,1021,1022,1023,1024,1025,1026,1027,1028,1029,1030,1031,1032,1033,1034,1035,"
               "1036,1037,1038,1039";
    default:
        return nullptr;
    }
}

// The contone path of one medium, as ReadHalftonePath. econoInDefinition: the
// model's Definition carries the econo-mode switch.
int ReadContonePath(CXmlElement* medium, const char* selectorName, bool econoInDefinition,
                    std::string& out, unsigned& written)
{
    const CXmlElementList* printModes =
        FindPrintModes(medium, "EngineOperations:supportedPrintmodesContonePath");
    if (printModes == nullptr) {
        return 0;
    }
    TMedium m;
    if (!ReadMedium(medium, false, m)) {
        return kInvalid;
    }
    // Escaped once here, like the halftone path's.
    const std::string name = CPrinterModel::EscapeXmlString(m.name);
    TSelectorState state;

    for (unsigned i = 0; i < printModes->GetCount(); ++i) {
        CXmlElement* printMode = printModes->GetAt(i);
        const std::string bpp = AttributeOf(printMode, "Bpp");
        const std::string color = AttributeOf(printMode, "Color");
        const char* direction = ReadDirection(printMode, kFunction);
        state.unidirectional = mediawords::UpperOnOff(mediawords::IsUnidir(direction));
        const uint32_t horiz = ReadUInt32(printMode, "HorizResolution");
        const uint32_t passes = ReadUInt32(printMode, "Passes");
        std::string printQuality = AttributeOf(printMode, "PrintQuality");
        const std::string speed = AttributeOf(printMode, "Speed");
        const uint32_t vert = ReadUInt32(printMode, "VertResolution");

        const CXmlElementList* selectors = FindSelectors(printMode, selectorName);
        if (selectors == nullptr) {
            continue;
        }
        const TSelectorOutcome outcome =
            ApplySelectors(*selectors, kContoneRules, state, &printQuality);
        if (outcome == mediaread::SELECTORS_FAIL) {
            return kInvalid;
        }
        if (outcome == mediaread::SELECTORS_SKIP) {
            continue;
        }
        const char* rasterFormats = ContoneRasterFormats(horiz);
        if (rasterFormats == nullptr) {
            VANTRIX_LOG_ERROR(kFunction,
                              "Media Flexibility : No contone raster formats for "
                              "HorizResolution=%u (MediumId=%s)",
                              horiz, m.id.c_str());
            return kInvalid;
        }

        CLineWriter line(out);
        line << "\t\t\t\t<PrintMode xsi:type=\"vantorix:TPrintModeContone\" type=\"Contone\">\n";
        line << "\t\t\t\t\t<Definition mediaTypeId=\"" << name.c_str() << "\" mediaTypeUniqueId=\""
             << m.id << "\" Bpp=\"" << bpp << "\" color=\"" << color << "\" direction=\""
             << direction << "\" econoMode=\""
             << (econoInDefinition ? mediawords::MixedOnOff(state.econoMode) : "")
             << "\" VertResolution=\"" << vert << "\" passesNumber=\"" << passes
             << "\" printQuality=\"" << printQuality << "\" speed=\"" << speed
             << "\" printerResolution=\"" << horiz << "\"/>\n";
        line << "\t\t\t\t\t<ValidRasterFormatIds>" << rasterFormats << "</ValidRasterFormatIds>\n";
        WriteLanguageCommands(line, m.id, state);
        line << "\t\t\t\t</PrintMode>\n";
        ++written;
    }
    return 0;
}

// ------------------------------------------------------------------ common

// The "EngineOperations:Medium" elements of the document, or null (logged) when
// the root is missing or is no "MediumList".
const CXmlElementList* FindMedia(CXmlElement** root)
{
    if (!IsMediumList(root)) {
        VANTRIX_LOG_ERROR(kFunction, "%s", mediawords::kInvalidMediaInformation);
        return nullptr;
    }
    return (*root)->FindChildren("EngineOperations:Medium", 1);
}

// Hands the generated text over when there is some: a result without print
// modes would leave the model with none.
int Deliver(unsigned written, const std::string& first, const std::string& second,
            std::string& text)
{
    if (written == 0) {
        VANTRIX_LOG_ERROR(kFunction, "%s", mediawords::kInvalidMediaInformation);
        return kInvalid;
    }
    text += first;
    text += second;
    return VANTRIX_RESULTCODE_SUCCESS;
}

} // namespace

bool IsMediaIdInAlternateQualityFamily(std::string mediaId)
{
    static const char* const kFamily[] = {"2100", "2110", "4110", "4100", "2001", "2011",
                                          "2012", "2004", "2015", "2070", "2080", "2090"};
    for (const char* id : kFamily) {
        if (mediaId == id) {
            return true;
        }
    }
    return false;
}

int CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(
    CXmlElement** root, std::string& text, uint32_t mode) const
{
    const CXmlElementList* media = FindMedia(root);
    if (media == nullptr) {
        return kInvalid;
    }

    const TIlvexModelVariant variant = IlvexModelVariant(Name);
    const bool r61 = variant.r61;
    const char* selectorName = r61 ? "SelectorList:Selector" : "printmodeList:Selector";

    THalftoneForm halftone = {
        selectorName,
        true,
        r61 || variant.v340,
        {true, true, &mediawords::kIlvexQualityWords, mediawords::kQualityWarningDraft},
        false,
        ECONO_EMPTY};
    if (variant.r8x || r61) {
        halftone.econo = ECONO_FIXED_OFF;
    } else if (variant.v340 || variant.v460) {
        halftone.blankBeforeDirectionEquals = true;
        halftone.econo = ECONO_SWITCH;
    }
    const bool contoneEcono = variant.r8x || r61 || variant.v340 || variant.v460;

    const bool withHalftone = mode == 1 || mode == 2;
    const bool withContone = mode == 0 || mode == 2;
    std::string contoneText;
    std::string halftoneText;
    unsigned written = 0;
    for (unsigned i = 0; i < media->GetCount(); ++i) {
        CXmlElement* medium = media->GetAt(i);
        if (withHalftone) {
            const int result = ReadHalftonePath(medium, halftone, halftoneText, written);
            if (result != 0) {
                return result;
            }
        }
        if (withContone) {
            const int result =
                ReadContonePath(medium, selectorName, contoneEcono, contoneText, written);
            if (result != 0) {
                return result;
            }
        }
    }
    return Deliver(written, contoneText, halftoneText, text);
}

int CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(
    CXmlElement** root, std::string& text) const
{
    const CXmlElementList* media = FindMedia(root);
    if (media == nullptr) {
        return kInvalid;
    }

    const bool r8x = IlvexModelVariant(Name).r8x;
    const THalftoneForm halftone = {
        "printmodeList:Selector",
        false,
        false,
        {false, false, &mediawords::kIlvexHalftoneQualityWords, mediawords::kQualityWarningDraft},
        true,
        r8x ? ECONO_FIXED_OFF : ECONO_EMPTY};

    std::string halftoneText;
    unsigned written = 0;
    for (unsigned i = 0; i < media->GetCount(); ++i) {
        const int result = ReadHalftonePath(media->GetAt(i), halftone, halftoneText, written);
        if (result != 0) {
            return result;
        }
    }
    return Deliver(written, std::string(), halftoneText, text);
}
