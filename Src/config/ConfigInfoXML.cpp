/*
 * Parses the configuration XML into the printer models and comment settings of an IConfigInfo and
 * looks models up by name or alias. ReadFromFile loads the bytes, ReadFromData parses them and
 * gives the root element to a CConfigReader, which descends through the printers and their
 * sections and fills each record in place. The sections have a fixed order: contone print modes
 * need the model name and the capability words, and raster formats need the switches of their
 * language. A false result ends the whole read, and whatever was stored by then stays in the
 * object.
 */
#include "config/ConfigInfoXML.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "config/RasterFormatXml.h"
#include "ktlog/library_log.h"
#include "model/Capabilities.h"
#include "model/EnumWords.h"
#include "model/ModelNameRules.h"
#include "pdls/RasterLangTable.h"
#include "platform/platform.h"
#include "xml/XmlDocument.h"

namespace {

const char kReadFunction[] = "CConfigInfoXML::ReadFromData";

constexpr unsigned kWordBufferSize = CConfigInfoXML::kWordBufferSize;

// Switches of the raster languages: which of the four language ids reads each,
// as bits 0 to 3, in reading order.
struct TSwitchRow
{
    const char* name;
    unsigned languages;
    bool number; // read as an unsigned number instead of a flag
};

// The position of the bit is the numeric value of the language id, so L2 = 4 stands for id 2.
// Renumbering the ids means changing these masks.
constexpr unsigned L0 = 1, L1 = 2, L2 = 4, L3 = 8;
constexpr unsigned LALL = L0 | L1 | L2 | L3;

// A row is a requirement: when its mask holds the language, the element must be there or the whole
// configuration is refused. Adding a row, or a language to a mask, therefore rejects files that
// lack the element. The name doubles as the key in TRasterLang::switches.
const TSwitchRow kSwitches[] = {
    {"ResetBeforeUEL", L0 | L3, false},
    {"FormFeedEndPage", L0 | L3, false},
    {"NoPJLBetweenPages", L0 | L3, false},
    {"PCLSourceRasterWidth", L0 | L3, false},
    {"CRD3InsteadOfCRD2", L0 | L3, false},
    {"OneRasterBlockPerPage", LALL, false},
    {"Halftone1BitPixelIsComponentPlaneMajor", LALL, false},
    {"MediaTypeSendCommand", LALL, false},
    {"PJLMediaSourceSupport", L0 | L2 | L3, false},
    {"MarginTypeNoMarginsSupport", LALL, false},
    {"MarginTypeSmallSupport", LALL, false},
    {"MarginTypeExtendedSupport", L0 | L2 | L3, false},
    {"MarginTypeUserDefinedSupport", L0 | L2 | L3, false},
    {"MarginLayoutCommandSupport", L0 | L2 | L3, false},
    {"MarginLayoutCommandClipInsideSupport", L0 | L2 | L3, false},
    {"MarginLayoutCommandOverSizeSupport", L0 | L2 | L3, false},
    {"BorderlessMethodCommandSupport", L0 | L2 | L3, false},
    {"BorderlessMethodCommandAutofitSupport", L0 | L2 | L3, false},
    {"BorderlessMethodCommandCropSupport", L0 | L2 | L3, false},
    {"BorderlessMethodAutofitSupport", L1, false},
    {"BorderlessMethodCropSupport", L1, false},
    {"PJLMarginValuesSupport", L0 | L2 | L3, false},
    {"PJLColorSpaceSupport", L0 | L2 | L3, false},
    {"PJLTimestampSupport", LALL, false},
    {"PJLCMYKSwColorTransformationSupport", L0 | L2 | L3, false},
    {"PCLMoveCAPHorizContoneSupport", L0 | L1 | L3, false},
    {"PCLMoveCAPHorizHalftoneSupport", L0 | L1 | L3, false},
    {"PCLCancelDriverwareSupport", L0 | L3, false},
    {"PCLPMLBornOnDaySupport", L1, false},
    {"NullSequenceToExitRasterRow", LALL, true},
    {"UnknownPageHeightSupport", LALL, false},
    {"PrintAreaModeCommandSupport", L0 | L2 | L3, false},
    {"PrintAreaModeCommandInkedAreaSupport", L0 | L2 | L3, false},
    {"CommentsSupport", LALL, false},
    {"CopiesSupport", L0 | L2 | L3, false},
    {"DifferentPageDimensionsSupport", LALL, false},
    {"UnInkLimitedNativeSupport", L0 | L2 | L3, false},
    {"ContoneCMYKPathRegularSupport", L0 | L2 | L3, false},
    {"ContoneCMYKPathCMYKToRGBTransformSupport", L0 | L2 | L3, false},
    {"SendJobTitleInPJLStartOfJob", LALL, false},
    {"UserDefinedMaxDetailSupport", L0 | L2 | L3, false},
    {"UserDefinedEconomodeSupport", L0 | L2 | L3, false},
};

// Must stay spelled as in kSwitches. ReadRasterFormat looks the switch up under this name and
// takes false when it finds nothing, so a mismatch would go unnoticed.
const char kPlaneMajorSwitch[] = "Halftone1BitPixelIsComponentPlaneMajor";

const TWord kMediaSourceTypes[] = {{"AutoSelect", 0}, {"Sheet", 1}, {"Roll", 2}};
// ReadPrintMode branches on these numbers: 0 fills a standard mode, 2 a halftone mode and the
// remaining value, 1, a contone mode.
const TWord kPrintModeTypes[] = {{"Standard", 0}, {"Halftone", 2}, {"Contone", 1}};
const TWord kContoneColors[] = {{"COLOR", COLOR},
                                {"GRAYSCALE", GRAYSCALE},
                                {"TRUEBLACK", TRUEBLACK},
                                {"BLACKANDWHITE", BLACKANDWHITE}};
const TWord kPrintQualities[] = {
    {"DRAFT", PRINTQUALITY_DRAFT},           {"FAST", PRINTQUALITY_DRAFT},
    {"NORMAL", PRINTQUALITY_NORMAL},         {"HIGH", PRINTQUALITY_HIGH},
    {"AUTOSELECT", PRINTQUALITY_AUTOSELECT}, {"MARVELOUS", PRINTQUALITY_MARVELOUS}};
// The words are part of the file format, so their spelling, "Adaptative" included, has to stay.
// The numbers are cast straight to TCompressionMethod.
const TWord kCompressionMethods[] = {
    {"Unencoded", 0},  {"RLE", 1},  {"TIFF", 2}, {"GALVOR", 3}, {"Delta", 4},
    {"Adaptative", 5}, {"Bert", 6}, {"KTA", 7},  {"Taos", 8},   {"KTA2", 9}};

// A word attribute: present, and cut to the word buffer.
struct TWordValue
{
    char text[kWordBufferSize];
};

bool ReadWord(CXmlElement* element, const char* name, TWordValue& word)
{
    return element->GetAttribute(name, word.text, kWordBufferSize);
}

bool ReadString(CXmlElement* element, const char* name, std::string& out)
{
    // Free text goes into a std::string and is not bound to kWordBufferSize, unlike the words that
    // are looked up in tables.
    return element->GetAttribute(name, out);
}

// Tenths of a millimetre to 1/9600 inch, rounded as the configuration stores
// lengths, computed in 64 bits.
int64_t TenthsMmToUnits(int64_t v)
{
    // Working on the magnitude makes negative lengths round like positive ones, with halves going
    // away from zero. The callers pass 32-bit numbers, so neither the negation nor the product
    // overflows 64 bits.
    const int64_t magnitude = v < 0 ? -v : v;
    // An inch is 254 tenths of a millimetre, and adding 127, half the divisor, rounds to nearest.
    // For v = 10 this is (96000 + 127) / 254 = 378; for v = -10 the result is -378.
    const int64_t units = (magnitude * 9600 + 127) / 254;
    return v < 0 ? -units : units;
}

template <typename T> T Saturate(int64_t v)
{
    // The comparison is made in int64_t, so both limits of T must fit there; the 16-bit and 32-bit
    // types used here do. Values inside the range pass unchanged.
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    if (v > static_cast<int64_t>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(v);
}

// A signed length: the converted value saturates at the 32-bit range.
bool ReadSignedLength(CXmlElement* element, const char* name, int32_t* out)
{
    // Conversion multiplies by almost 38, so a large number that fits an int can leave the 32-bit
    // range; it then stops at the limit instead of wrapping round. *out is untouched when the read
    // fails.
    int raw = 0;
    if (!element->GetAttributeInt32(name, &raw)) {
        return false;
    }
    *out = Saturate<int32_t>(TenthsMmToUnits(raw));
    return true;
}

// An unsigned length; raw receives the number as written.
bool ReadUnsignedLength(CXmlElement* element, const char* name, uint32_t* out,
                        uint32_t* raw = nullptr)
{
    unsigned value = 0;
    if (!element->GetAttributeUInt32(name, &value)) {
        return false;
    }
    // Only the maximum width asks for this, to keep the figure in tenths of a millimetre beside
    // the converted one.
    if (raw != nullptr) {
        *raw = value;
    }
    *out = Saturate<uint32_t>(TenthsMmToUnits(value));
    return true;
}

// An overspray length: read as 32 bits, converted, saturated at 16 bits.
bool ReadOversprayLength(CXmlElement* element, const char* name, uint16_t* out)
{
    // A 32-bit read lets large input reach Saturate whole. 1733 becomes 65499 and still fits,
    // while 1734 becomes 65537 and is stored as 65535.
    unsigned value = 0;
    if (!element->GetAttributeUInt32(name, &value)) {
        return false;
    }
    *out = Saturate<uint16_t>(TenthsMmToUnits(value));
    return true;
}

bool ReadInt32(CXmlElement* element, const char* name, int32_t* out)
{
    // The number is read into a local first, so a failed read leaves the field as it was.
    int value = 0;
    if (!element->GetAttributeInt32(name, &value)) {
        return false;
    }
    *out = value;
    return true;
}

bool ReadUInt32(CXmlElement* element, const char* name, uint32_t* out)
{
    unsigned value = 0;
    if (!element->GetAttributeUInt32(name, &value)) {
        return false;
    }
    *out = value;
    return true;
}

// Mandatory element text: present and not empty.
bool ReadText(CXmlElement* element, std::string& out)
{
    return element != nullptr && element->GetText(out);
}

// The Ondara models' contone print modes carry the efficiency-mode and
// ink-density command values.
bool CarriesEfficiencyCommands(const std::string& modelName)
{
    return IsOndaraModel(modelName);
}

// Splits the text at every comma; each piece is a decimal number (leading white
// space and a sign allowed, digits up to the first other character, 0 without
// digits). The text is split whole, whatever its length.
void SplitRasterFormatIds(const std::string& text, std::list<int32_t>& ids)
{
    // The text "1,,7x" gives 1, 0 and 7. Every comma starts a new piece, so a comma at the end
    // adds a 0 and an empty text yields a single 0. Ids are appended, and duplicates are kept.
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        errno = 0;
        // On overlong digits strtoll stops at the long long limits, and Saturate then brings the
        // value into 32 bits, so 3000000000 is stored as 2147483647.
        const long long value = std::strtoll(piece.c_str(), nullptr, 10);
        ids.push_back(Saturate<int32_t>(value));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
}

// The LanguageCommands attributes of a print mode.
bool ReadLanguageCommands(CXmlElement* commands, TLanguageCommands& values, bool efficiencyCommands,
                          std::string* efficiencyValue, std::string* inkDensityValue)
{
    // Each attribute is required and the chain ends at the first one that cannot be read; the
    // values before it are already stored in the mode.
    if (!ReadString(commands, "pjlMediaTypeCommandValue", values.pjlMediaTypeCommandValue) ||
        !ReadString(commands, "pjlMediaTypeIndexCommandValue",
                    values.pjlMediaTypeIndexCommandValue) ||
        !ReadInt32(commands, "pclMediaTypeCommandValue", &values.pclMediaTypeCommandValue) ||
        !ReadInt32(commands, "pclMediaTypeIndexCommandValue",
                   &values.pclMediaTypeIndexCommandValue) ||
        !ReadInt32(commands, "ktglQualityCommandValue", &values.ktglQualityCommandValue) ||
        !ReadInt32(commands, "pclQualityCommandValue", &values.pclQualityCommandValue) ||
        !ReadString(commands, "pjlMaxDetailCommandValue", values.pjlMaxDetailCommandValue) ||
        !ReadString(commands, "pjlRETCommandValue", values.pjlRETCommandValue) ||
        !ReadString(commands, "pjlExtraPassesCommandValue", values.pjlExtraPassesCommandValue) ||
        !ReadString(commands, "pjlGlossEnhancerCommandValue",
                    values.pjlGlossEnhancerCommandValue) ||
        !ReadString(commands, "pjlEconoModeCommandValue", values.pjlEconoModeCommandValue) ||
        !ReadString(commands, "pjlUnidirectionalCommandValue",
                    values.pjlUnidirectionalCommandValue) ||
        !ReadString(commands, "pclUnidirectionalCommandValue",
                    values.pclUnidirectionalCommandValue) ||
        !ReadString(commands, "ktglUnidirectionalCommandValue",
                    values.ktglUnidirectionalCommandValue)) {
        return false;
    }
    // The two pointers are touched only when efficiencyCommands is true, which is why the standard
    // and halftone readers can pass null.
    if (efficiencyCommands &&
        (!ReadString(commands, "pjlEfficiencyModeCommandValue", *efficiencyValue) ||
         !ReadString(commands, "pjlInkDensityCommandValue", *inkDensityValue))) {
        return false;
    }
    return ReadString(commands, "pjlExtendedPMCommandValue", values.pjlExtendedPMCommandValue);
}

// Checks one word of a print-mode definition: an empty word stands for
// notGiven, any other must be listed in its table. A bad word logs its message
// and leaves the field as it is.
template <size_t N, typename TField>
bool CheckWord(const TWord (&table)[N], TField notGiven, const TWordValue& word, TField* field,
               const char* message)
{
    int32_t value = notGiven;
    if (word.text[0] != '\0' && !LookUpWord(word.text, table, &value)) {
        VANTRIX_LOG_ERROR(kReadFunction, "%s", message);
        return false;
    }
    *field = static_cast<TField>(value);
    return true;
}

// Walks one document and fills the IConfigInfo it was given, which must outlive the reader. Each
// Read method takes an element, most of them with the record to fill, and returns false when the
// element cannot be accepted. Some failures log a message and others are silent, so a false result
// does not promise a log line.
class CConfigReader
{
public:
    explicit CConfigReader(IConfigInfo& config) : m_config(config) {}

    bool ReadDocument(CXmlElement* root);

private:
    bool ReadPrinterNonSpecific(CXmlElement* root);
    bool ReadPrinter(CXmlElement* printer, CPrinterModel& model);
    bool ReadCapabilities(CXmlElement* capabilities, CPrinterModel& model);
    bool ReadMediaSources(CXmlElement* sources, CPrinterModel& model);
    bool ReadMediaSource(CXmlElement* source, TMediaSource& record);
    bool ReadOverspray(CXmlElement* overspray, CPrinterModel& model);
    bool ReadPrintModes(CXmlElement* printModes, CPrinterModel& model);
    bool ReadPrintMode(CXmlElement* printMode, CPrinterModel& model);
    bool ReadStandard(CXmlElement* definition, CXmlElement* commands, CPrintModeStandard& mode);
    bool ReadHalftone(CXmlElement* definition, CXmlElement* commands, CPrintModeHalftone& mode);
    bool ReadContone(CXmlElement* definition, CXmlElement* commands, const CPrinterModel& model,
                     CPrintModeContone& mode);
    bool ReadRasterLangs(CXmlElement* rasterLangs, CPrinterModel& model);
    bool ReadRasterLang(CXmlElement* rasterLang, const TWordValue& defaultWord, int index,
                        CPrinterModel& model, TRasterLang& lang);
    bool ReadSwitches(CXmlElement* switchers, TRasterLang& lang);
    bool ReadRasterFormat(CXmlElement* rasterFormat, TRasterLang& lang);

    IConfigInfo& m_config;
};

bool CConfigReader::ReadDocument(CXmlElement* root)
{
    if (!ReadPrinterNonSpecific(root)) {
        VANTRIX_LOG_ERROR(kReadFunction, "Error reading printer specific info");
        return false;
    }
    CXmlElement* specific = root->FindChild("PrinterSpecific");
    CXmlElementList* printers =
        specific != nullptr ? specific->FindChildren("Printer", 1) : nullptr;
    if (printers == nullptr || printers->GetCount() == 0) {
        VANTRIX_LOG_ERROR(kReadFunction, "Error reading printer specific info");
        return false;
    }
    // Old models go only after a Printer list has been found, so a document without one keeps
    // them. The comment settings, read earlier, have been replaced by then.
    m_config.m_printerModels.clear();
    for (unsigned i = 0; i < printers->GetCount(); ++i) {
        CXmlElement* printer = printers->GetAt(i);
        if (printer == nullptr) {
            continue;
        }
        // The model is added first and filled in place. ReadPrinter must not add to
        // m_printerModels, since that could invalidate the reference it works on.
        m_config.m_printerModels.emplace_back();
        if (!ReadPrinter(printer, m_config.m_printerModels.back())) {
            return false;
        }
    }
    return true;
}

bool CConfigReader::ReadPrinterNonSpecific(CXmlElement* root)
{
    CXmlElement* nonSpecific = root->FindChild("PrinterNonSpecific");
    if (nonSpecific == nullptr) {
        VANTRIX_LOG_ERROR(kReadFunction, "Error reading printer-non-specific info");
        return false;
    }
    CXmlElement* comments = nonSpecific->FindChild("Comments");
    if (comments == nullptr) {
        VANTRIX_LOG_ERROR(kReadFunction, "Error reading comments to be generated");
        return false;
    }
    // Clearing first keeps a second read from appending to the lines of the first.
    m_config.m_comments.clear();
    if (!comments->GetAttributeBool("libraryVersion", &m_config.m_bLibraryVersion) ||
        !comments->GetAttributeBool("printerModel", &m_config.m_bPrinterModel) ||
        !comments->GetAttributeBool("hostNumCPUs", &m_config.m_bHostNumCPUs) ||
        !comments->GetAttributeBool("hostCPUArchitecture", &m_config.m_bHostCPUArchitecture) ||
        !comments->GetAttributeBool("hostOperatingSystem", &m_config.m_bHostOperatingSystem)) {
        return false;
    }
    CXmlElementList* lines = comments->FindChildren("Comment", 1);
    for (unsigned i = 0; lines != nullptr && i < lines->GetCount(); ++i) {
        CXmlElement* line = lines->GetAt(i);
        if (line == nullptr) {
            continue;
        }
        // A fresh string for each turn matters: the result of GetText is not tested, so a Comment
        // without text adds an empty line and not the previous one again.
        std::string text;
        line->GetText(text);
        m_config.m_comments.push_back(text);
    }
    return true;
}

bool CConfigReader::ReadPrinter(CXmlElement* printer, CPrinterModel& model)
{
    CXmlElement* identity = printer->FindChild("Model");
    // The name comes first because ReadContone decides by it whether the extra command values are
    // to be read.
    if (identity == nullptr || !ReadText(identity->FindChild("Name"), model.Name)) {
        return false;
    }
    CXmlElementList* aliases = identity->FindChildren("Alias", 1);
    for (unsigned i = 0; aliases != nullptr && i < aliases->GetCount(); ++i) {
        std::string alias;
        // A null entry makes ReadText fail and so rejects the printer, whereas null entries among
        // the sources, modes and languages are skipped.
        if (!ReadText(aliases->GetAt(i), alias)) {
            return false;
        }
        model.aliases.push_back(alias);
    }
    if (!ReadText(printer->FindChild("Manufacturer"), model.Manufacturer) ||
        !ReadText(printer->FindChild("Family"), model.Family)) {
        return false;
    }
    // The capability words must be complete before the print modes are read: ReadContone takes
    // from basicCaps2 which attributes a definition has to carry.
    CXmlElement* capabilities = printer->FindChild("Capabilities");
    if (capabilities == nullptr || !ReadCapabilities(capabilities, model)) {
        return false;
    }
    CXmlElement* sources = printer->FindChild("MediaSources");
    if (sources == nullptr || !ReadMediaSources(sources, model)) {
        return false;
    }
    CXmlElement* overspray = printer->FindChild("Overspray");
    if (overspray == nullptr || !ReadOverspray(overspray, model)) {
        return false;
    }
    CXmlElement* printModes = printer->FindChild("PrintModes");
    if (printModes == nullptr || !ReadPrintModes(printModes, model)) {
        return false;
    }
    CXmlElement* rasterLangs = printer->FindChild("RasterLangs");
    if (rasterLangs == nullptr || !ReadRasterLangs(rasterLangs, model)) {
        return false;
    }
    // ReadRasterLang sets this index when a language id equals the default word; -1 means that
    // none did.
    return model.defaultRasterLang != -1;
}

bool CConfigReader::ReadCapabilities(CXmlElement* capabilities, CPrinterModel& model)
{
    // Bits are only added in the loop, so both words have to start at zero.
    model.basicCaps = 0;
    model.basicCaps2 = 0;
    for (std::size_t place = 0; place < kConfiguredCapabilityCount; ++place) {
        const TCapability& row = ConfiguredCapability(place);
        CXmlElement* element = capabilities->FindChild(row.configurationName);
        bool value = false;
        if (element == nullptr || !element->GetAttributeBool("value", &value)) {
            // An absent element and an unreadable value are treated alike: a mandatory row refuses
            // the printer, any other leaves its bit clear, just as an explicit false does.
            if (row.rule == CAPABILITY_MANDATORY) {
                return false;
            }
            continue;
        }
        if (value) {
            (row.word == 0 ? model.basicCaps : model.basicCaps2) |= row.mask;
        }
    }
    // Exactly one media-type mode.
    const uint32_t modes =
        model.basicCaps & (kCapMediaTypeInPrintModeRequired | kCapMediaTypeInPrintModeOptional |
                           kCapMediaTypeInPrintModeUnsupported);
    // Testing for equality with each mask, not for a common bit, is what refuses two modes at
    // once: Required and Optional together equal none of the three. With no mode set the value is
    // 0 and is refused as well.
    return modes == kCapMediaTypeInPrintModeRequired || modes == kCapMediaTypeInPrintModeOptional ||
           modes == kCapMediaTypeInPrintModeUnsupported;
}

bool CConfigReader::ReadMediaSources(CXmlElement* sources, CPrinterModel& model)
{
    TWordValue defaultId;
    if (!ReadWord(sources, "default", defaultId)) {
        return false;
    }
    CXmlElementList* list = sources->FindChildren("MediaSource", 1);
    if (list == nullptr || list->GetCount() == 0) {
        return false;
    }
    bool hasAutomaticSource = false;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        CXmlElement* source = list->GetAt(i);
        if (source == nullptr) {
            continue;
        }
        model.mediaSources.emplace_back();
        TMediaSource& record = model.mediaSources.back();
        if (!ReadMediaSource(source, record)) {
            return false;
        }
        // The index counts stored sources, not list positions, because null entries are skipped;
        // hence size() - 1 and not i. When two sources share the default id, the later one wins.
        if (record.id == defaultId.text) {
            model.defaultMediaSource = static_cast<int32_t>(model.mediaSources.size() - 1);
        }
        // The test is on the id, compared exactly, and not on the type word of the same spelling.
        if (record.id == "AutoSelect") {
            hasAutomaticSource = true;
        }
    }
    // A printer needs both a source whose id is the default and one whose id is AutoSelect; they
    // may be the same source.
    return model.defaultMediaSource != -1 && hasAutomaticSource;
}

bool CConfigReader::ReadMediaSource(CXmlElement* source, TMediaSource& record)
{
    if (!ReadString(source, "id", record.id)) {
        return false;
    }
    TWordValue type;
    if (!ReadWord(source, "type", type)) {
        return false;
    }
    int typeValue = 0;
    // There is no fallback for an empty word here, unlike in CheckWord: a source must name one of
    // the three types.
    if (!LookUpWord(type.text, kMediaSourceTypes, &typeValue)) {
        VANTRIX_LOG_ERROR(kReadFunction, "Bad media source type");
        return false;
    }
    record.type = static_cast<TMediaSourceType>(typeValue);
    // Margins are signed and may be negative; the media sizes are unsigned. Both are converted on
    // the way in, so a margin written as 50, which is 5 mm, is stored as 1890. The chain stops at
    // the first attribute that fails, leaving the later fields as they were.
    return ReadSignedLength(source, "margin_small_left", &record.marginsSmall.left) &&
           ReadSignedLength(source, "margin_small_top", &record.marginsSmall.top) &&
           ReadSignedLength(source, "margin_small_right", &record.marginsSmall.right) &&
           ReadSignedLength(source, "margin_small_bottom", &record.marginsSmall.bottom) &&
           ReadSignedLength(source, "margin_normal_left", &record.marginsNormal.left) &&
           ReadSignedLength(source, "margin_normal_top", &record.marginsNormal.top) &&
           ReadSignedLength(source, "margin_normal_right", &record.marginsNormal.right) &&
           ReadSignedLength(source, "margin_normal_bottom", &record.marginsNormal.bottom) &&
           ReadSignedLength(source, "margin_extended_left", &record.marginsExtended.left) &&
           ReadSignedLength(source, "margin_extended_top", &record.marginsExtended.top) &&
           ReadSignedLength(source, "margin_extended_right", &record.marginsExtended.right) &&
           ReadSignedLength(source, "margin_extended_bottom", &record.marginsExtended.bottom) &&
           ReadUnsignedLength(source, "minWidth", &record.minWidth) &&
           ReadUnsignedLength(source, "minLength", &record.minLength) &&
           ReadUnsignedLength(source, "maxWidth", &record.maxWidth, &record.maxWidthTenthsMm) &&
           ReadUnsignedLength(source, "maxLength", &record.maxLength) &&
           ReadString(source, "pjlMediaSourceCommandValue", record.pjlMediaSourceCommandValue) &&
           ReadInt32(source, "pclMediaSourceCommandValue", &record.pclMediaSourceCommandValue);
}

bool CConfigReader::ReadOverspray(CXmlElement* overspray, CPrinterModel& model)
{
    return ReadOversprayLength(overspray, "left", &model.overspray.left) &&
           ReadOversprayLength(overspray, "top", &model.overspray.top) &&
           ReadOversprayLength(overspray, "right", &model.overspray.right) &&
           ReadOversprayLength(overspray, "bottom", &model.overspray.bottom);
}

bool CConfigReader::ReadPrintModes(CXmlElement* printModes, CPrinterModel& model)
{
    CXmlElementList* list = printModes->FindChildren("PrintMode", 1);
    if (list == nullptr || list->GetCount() == 0) {
        return false;
    }
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        CXmlElement* printMode = list->GetAt(i);
        if (printMode != nullptr && !ReadPrintMode(printMode, model)) {
            return false;
        }
    }
    return true;
}

bool CConfigReader::ReadPrintMode(CXmlElement* printMode, CPrinterModel& model)
{
    CXmlElement* definition = printMode->FindChild("Definition");
    CXmlElement* validIds = printMode->FindChild("ValidRasterFormatIds");
    CXmlElement* commands = printMode->FindChild("LanguageCommands");
    // All three children are checked before a mode is appended, so a print mode without one of
    // them adds nothing to the model.
    if (definition == nullptr || validIds == nullptr || commands == nullptr) {
        return false;
    }
    TWordValue type;
    if (!ReadWord(printMode, "type", type)) {
        return false;
    }
    int kind = 0;
    if (!LookUpWord(type.text, kPrintModeTypes, &kind)) {
        VANTRIX_LOG_ERROR(kReadFunction, "Bad print mode type");
        return false;
    }
    // Points at the part common to the three mode classes, so the id list below can be stored
    // without knowing the type. It stays usable because nothing more is appended to that mode list
    // before then.
    CPrintMode* mode = nullptr;
    bool ok = false;
    if (kind == 0) {
        model.standardPrintModes.emplace_back();
        mode = &model.standardPrintModes.back();
        ok = ReadStandard(definition, commands, model.standardPrintModes.back());
    } else if (kind == 2) {
        model.halftonePrintModes.emplace_back();
        mode = &model.halftonePrintModes.back();
        ok = ReadHalftone(definition, commands, model.halftonePrintModes.back());
    } else {
        model.contonePrintModes.emplace_back();
        mode = &model.contonePrintModes.back();
        ok = ReadContone(definition, commands, model, model.contonePrintModes.back());
    }
    if (!ok) {
        return false;
    }
    std::string ids;
    if (!validIds->GetText(ids)) {
        return false;
    }
    SplitRasterFormatIds(ids, mode->ValidRasterFormatIds);
    return true;
}

bool CConfigReader::ReadStandard(CXmlElement* definition, CXmlElement* commands,
                                 CPrintModeStandard& mode)
{
    // Words are held here until all attributes have been read: a missing attribute fails at once,
    // whereas a present but empty word is accepted as not given.
    TWordValue extraPasses, glossEnhancer, econoMode;
    if (!ReadString(definition, "mediaTypeId", mode.mediaTypeId) ||
        !ReadString(definition, "mediaTypeUniqueId", mode.mediaTypeUniqueId) ||
        !ReadString(definition, "qualityId", mode.qualityId) ||
        !ReadWord(definition, "extraPasses", extraPasses) ||
        !ReadWord(definition, "glossEnhancer", glossEnhancer) ||
        !ReadWord(definition, "econoMode", econoMode) ||
        !ReadString(definition, "extendedPM", mode.extendedPM) ||
        !ReadUInt32(definition, "minRasterResolution", &mode.minRasterResolution) ||
        !ReadUInt32(definition, "maxRasterResolution", &mode.maxRasterResolution) ||
        !ReadUInt32(definition, "printerResolution", &mode.printerResolution)) {
        return false;
    }
    // Every bad word is reported before the entry fails.
    bool ok = CheckWord(kOnOffWords, ONOFF_UNSET, extraPasses, &mode.extraPasses,
                        "Bad extra passes in standard print mode");
    // CheckWord has to stand on the left of &&. With ok first, an earlier bad word would skip the
    // call, and neither the message nor the field assignment would happen.
    ok = CheckWord(kStandardGlossWords, GLOSS_UNSET, glossEnhancer, &mode.glossEnhancer,
                   "Bad gloss enhancer in standard print mode") &&
         ok;
    ok = CheckWord(kOnOffWords, ONOFF_UNSET, econoMode, &mode.econoMode,
                   "Bad econo mode in standard print mode") &&
         ok;
    return ok && ReadLanguageCommands(commands, mode, false, nullptr, nullptr);
}

bool CConfigReader::ReadHalftone(CXmlElement* definition, CXmlElement* commands,
                                 CPrintModeHalftone& mode)
{
    TWordValue direction, extraPasses, glossEnhancer, econoMode;
    std::string inkLevel;
    // Bpp, speed, inkSet and extendedPM are kept as written; no table is consulted, so an unknown
    // value passes.
    if (!ReadString(definition, "mediaTypeId", mode.mediaTypeId) ||
        !ReadString(definition, "mediaTypeUniqueId", mode.mediaTypeUniqueId) ||
        !ReadUInt32(definition, "passesNumber", &mode.passesNumber) ||
        !ReadWord(definition, "direction", direction) ||
        !ReadWord(definition, "extraPasses", extraPasses) ||
        !ReadWord(definition, "glossEnhancer", glossEnhancer) ||
        !ReadWord(definition, "econoMode", econoMode) ||
        !ReadString(definition, "extendedPM", mode.extendedPM) ||
        !ReadUInt32(definition, "printerResolution", &mode.printerResolution) ||
        !ReadString(definition, "Bpp", mode.Bpp) || !ReadString(definition, "InkLevel", inkLevel) ||
        !ReadUInt32(definition, "VertResolution", &mode.VertResolution) ||
        !ReadString(definition, "speed", mode.speed) ||
        !ReadString(definition, "inkSet", mode.inkSet)) {
        return false;
    }
    // An unlisted ink level is not an error: it is stored as -1 and the mode is kept, whereas the
    // words checked below refuse the mode when they are unknown. The reset in the failing branch
    // makes -1 hold whatever the lookup left in level.
    int level = -1;
    if (!LookUpWord(inkLevel.c_str(), kInkLevelWords, &level)) {
        level = -1;
    }
    mode.InkLevel = static_cast<decltype(mode.InkLevel)>(level);
    bool ok = CheckWord(kDirectionWords, DIRECTION_UNSET, direction, &mode.direction,
                        "Bad direction in halftone print mode");
    ok = CheckWord(kOnOffWords, ONOFF_UNSET, extraPasses, &mode.extraPasses,
                   "Bad extra passes in halftone print mode") &&
         ok;
    ok = CheckWord(kHalftoneGlossWords, GLOSS_UNSET, glossEnhancer, &mode.glossEnhancer,
                   "Bad gloss enhancer in halftone print mode") &&
         ok;
    ok = CheckWord(kOnOffWords, ONOFF_UNSET, econoMode, &mode.econoMode,
                   "Bad econo mode in halftone print mode") &&
         ok;
    return ok && ReadLanguageCommands(commands, mode, false, nullptr, nullptr);
}

bool CConfigReader::ReadContone(CXmlElement* definition, CXmlElement* commands,
                                const CPrinterModel& model, CPrintModeContone& mode)
{
    TWordValue color, direction, printQuality, econoMode, efficiency;
    if (!ReadString(definition, "mediaTypeId", mode.mediaTypeId) ||
        !ReadString(definition, "mediaTypeUniqueId", mode.mediaTypeUniqueId) ||
        !ReadString(definition, "Bpp", mode.Bpp) || !ReadWord(definition, "color", color) ||
        !ReadWord(definition, "direction", direction) ||
        !ReadUInt32(definition, "VertResolution", &mode.VertResolution) ||
        !ReadUInt32(definition, "passesNumber", &mode.passesNumber) ||
        !ReadWord(definition, "printQuality", printQuality) ||
        !ReadString(definition, "speed", mode.speed) ||
        !ReadUInt32(definition, "printerResolution", &mode.printerResolution) ||
        !ReadWord(definition, "econoMode", econoMode)) {
        return false;
    }
    // The capability bit decides what the file must contain: with it InkDensity is required,
    // without it the attribute is not looked at and the field keeps its initial content.
    if ((model.basicCaps2 & kCap2InkDensity) != 0 &&
        !ReadString(definition, "InkDensity", mode.InkDensity)) {
        return false;
    }
    const bool readEfficiency = (model.basicCaps2 & kCap2EfficiencyMode) != 0;
    if (readEfficiency && !ReadWord(definition, "EfficiencyMode", efficiency)) {
        return false;
    }
    bool ok = true;
    if (readEfficiency) {
        ok = CheckWord(kEfficiencyWords, ONOFF_UNSET, efficiency, &mode.EfficiencyMode,
                       "Bad Efficiency Mode in Contone print mode");
    } else {
        // Without the capability the field gets the fixed value 2, and an EfficiencyMode attribute
        // in the file is ignored.
        mode.EfficiencyMode = static_cast<decltype(mode.EfficiencyMode)>(2);
    }
    ok = CheckWord(kDirectionWords, DIRECTION_UNSET, direction, &mode.direction,
                   "Bad direction in Contone print mode") &&
         ok;
    ok = CheckWord(kContoneColors, COLOR_NONE, color, &mode.color,
                   "Bad color in Contone print mode") &&
         ok;
    ok = CheckWord(kPrintQualities, PRINTQUALITY_NONE, printQuality, &mode.printQuality,
                   "Bad Print Quality in Contone print mode") &&
         ok;
    ok = CheckWord(kOnOffWords, ONOFF_UNSET, econoMode, &mode.econoMode,
                   "Bad econo mode in Contone print mode") &&
         ok;
    // The two extra command values depend on the model name, not on the capability bits that
    // govern InkDensity and EfficiencyMode above, so a model can need one set and not the other.
    return ok && ReadLanguageCommands(commands, mode, CarriesEfficiencyCommands(model.Name),
                                      &mode.pjlEfficiencyModeCommandValue,
                                      &mode.pjlInkDensityCommandValue);
}

bool CConfigReader::ReadRasterLangs(CXmlElement* rasterLangs, CPrinterModel& model)
{
    TWordValue defaultWord;
    if (!ReadWord(rasterLangs, "default", defaultWord)) {
        return false;
    }
    CXmlElementList* list = rasterLangs->FindChildren("RasterLang", 1);
    if (list == nullptr || list->GetCount() == 0) {
        return false;
    }
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        CXmlElement* rasterLang = list->GetAt(i);
        if (rasterLang == nullptr) {
            continue;
        }
        model.rasterLangs.emplace_back();
        // Position in rasterLangs, which can be lower than i when null entries were skipped. It
        // stays valid as an index only while languages are appended and not reordered.
        const int index = static_cast<int>(model.rasterLangs.size() - 1);
        if (!ReadRasterLang(rasterLang, defaultWord, index, model, model.rasterLangs.back())) {
            return false;
        }
    }
    return true;
}

bool CConfigReader::ReadRasterLang(CXmlElement* rasterLang, const TWordValue& defaultWord,
                                   int index, CPrinterModel& model, TRasterLang& lang)
{
    TWordValue idWord;
    if (!ReadWord(rasterLang, "id", idWord)) {
        return false;
    }
    // The id must be set before ReadSwitches, which derives its language bit from it.
    if (!RasterLangIdOfName(idWord.text, &lang.id)) {
        VANTRIX_LOG_ERROR(kReadFunction, "Bad raster language");
        return false;
    }
    // The words are compared, not the ids, so the default must be spelled exactly as in the id
    // attribute. Both went through a buffer of the same size and are cut alike.
    if (std::strcmp(idWord.text, defaultWord.text) == 0) {
        model.defaultRasterLang = index;
    }
    // Switches come before the formats because ReadRasterFormat reads the plane-major switch out
    // of lang.switches.
    CXmlElement* switchers = rasterLang->FindChild("FlavourSwitchers");
    if (switchers == nullptr || !ReadSwitches(switchers, lang)) {
        return false;
    }
    CXmlElement* rasterFormats = rasterLang->FindChild("RasterFormats");
    CXmlElementList* formats =
        rasterFormats != nullptr ? rasterFormats->FindChildren("RasterFormat", 1) : nullptr;
    if (formats == nullptr || formats->GetCount() == 0) {
        VANTRIX_LOG_ERROR(kReadFunction, "Unable to get raster formats");
        return false;
    }
    for (unsigned i = 0; i < formats->GetCount(); ++i) {
        CXmlElement* rasterFormat = formats->GetAt(i);
        if (rasterFormat != nullptr && !ReadRasterFormat(rasterFormat, lang)) {
            return false;
        }
    }
    return true;
}

bool CConfigReader::ReadSwitches(CXmlElement* switchers, TRasterLang& lang)
{
    // For id 2 the bit is 4: ResetBeforeUEL, with mask 1 + 8 = 9, is passed over and
    // PJLMediaSourceSupport, with mask 1 + 4 + 8 = 13, is read. The ids must stay within 0 to 3,
    // the bits the table knows.
    const unsigned languageBit = 1u << static_cast<unsigned>(lang.id);
    for (const TSwitchRow& row : kSwitches) {
        // An element that does not apply to this language is not looked at, so its presence in the
        // file neither fails the read nor sets a switch.
        if ((row.languages & languageBit) == 0) {
            continue;
        }
        CXmlElement* element = switchers->FindChild(row.name);
        if (element == nullptr) {
            return false;
        }
        // Only NullSequenceToExitRasterRow takes this branch; its value is stored as a number and
        // not reduced to a flag.
        if (row.number) {
            unsigned value = 0;
            if (!element->GetAttributeUInt32("value", &value)) {
                return false;
            }
            lang.switches[row.name] = value;
        } else {
            bool value = false;
            if (!element->GetAttributeBool("value", &value)) {
                return false;
            }
            lang.switches[row.name] = value;
        }
    }
    return true;
}

bool CConfigReader::ReadRasterFormat(CXmlElement* rasterFormat, TRasterLang& lang)
{
    lang.rasterFormats.emplace_back();
    TRasterFormat& format = lang.rasterFormats.back();
    int32_t id = 0;
    if (!ReadInt32(rasterFormat, "id", &id)) {
        VANTRIX_LOG_ERROR(kReadFunction, "Bad raster format");
        return false;
    }
    // Ids and formats are appended once per element each, so the same position in both lists
    // belongs together. Keep these two additions paired.
    lang.rasterFormatIds.push_back(id);
    TWordValue method;
    if (!ReadUInt32(rasterFormat, "alignment", &format.alignment) ||
        !ReadWord(rasterFormat, "compressionMethodToUse", method)) {
        VANTRIX_LOG_ERROR(kReadFunction, "Bad raster format");
        return false;
    }
    int methodValue = 0;
    if (!LookUpWord(method.text, kCompressionMethods, &methodValue)) {
        VANTRIX_LOG_ERROR(kReadFunction, "Bad compression method");
        VANTRIX_LOG_ERROR(kReadFunction, "Bad raster format");
        return false;
    }
    format.compression.method = static_cast<TCompressionMethod>(methodValue);
    // The two filter thresholds are required for these methods and not looked at for the others,
    // whose fields keep their initial values.
    if (format.compression.method == COMPRESSION_KTA ||
        format.compression.method == COMPRESSION_KTA2) {
        if (!ReadUInt32(rasterFormat, "filterThresholdMin",
                        &format.compression.filterThresholdMin) ||
            !ReadUInt32(rasterFormat, "filterThresholdMax",
                        &format.compression.filterThresholdMax)) {
            VANTRIX_LOG_ERROR(kReadFunction, "Bad raster format");
            return false;
        }
    }
    CXmlElementList* planes = rasterFormat->FindChildren("Plane", 1);
    if (planes == nullptr || planes->GetCount() == 0) {
        VANTRIX_LOG_ERROR(kReadFunction, "Bad raster format");
        return false;
    }
    // Using find instead of the index operator keeps the lookup from inserting an entry; an absent
    // switch counts as false.
    const auto planeMajor = lang.switches.find(kPlaneMajorSwitch);
    const bool planeMajorValue = planeMajor != lang.switches.end() && planeMajor->second.GetBool();
    // The planes are built first, then the whole format is checked. A failure of either refuses
    // the configuration without a message from this method.
    return BuildRasterFormatPlanes(*planes, planeMajorValue, format) && format.IsValid();
}

// Compares two names byte by byte. Without case sensitivity only A to Z are folded, by arithmetic
// and not through the locale, so other bytes have to match exactly; "Ab-1" equals "aB-1". Names of
// different length are told apart at once, which also keeps b[i] in range.
bool EqualNames(const std::string& a, const std::string& b, bool caseSensitive)
{
    if (a.size() != b.size()) {
        return false;
    }
    if (caseSensitive) {
        return a == b;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

} // namespace

// Models are tried in stored order, and the aliases of one are tried before the next model's name,
// so an earlier alias wins over a later name. The pointer leads into m_printerModels and must not
// be kept across another read, which clears that container. Null means that nothing matched.
const CPrinterModel* IConfigInfo::FindPrinterModel(const std::string& name, bool caseSensitive,
                                                   bool alsoAliases) const
{
    for (const CPrinterModel& model : m_printerModels) {
        if (EqualNames(model.Name, name, caseSensitive)) {
            return &model;
        }
        if (alsoAliases) {
            for (const std::string& alias : model.aliases) {
                if (EqualNames(alias, name, caseSensitive)) {
                    return &model;
                }
            }
        }
    }
    VANTRIX_LOG_INFO("IConfigInfo::FindPrinterModel", "Printer model not found. name=%s",
                     name.c_str());
    return nullptr;
}

CPrinterModel* IConfigInfo::FindPrinterModel(const std::string& name, bool caseSensitive,
                                             bool alsoAliases)
{
    return const_cast<CPrinterModel*>(
        static_cast<const IConfigInfo*>(this)->FindPrinterModel(name, caseSensitive, alsoAliases));
}

bool CConfigInfoXML::ReadWholeFile(const std::string& path, const char* function,
                                   std::vector<char>& buffer)
{
    // A file that is not available is logged as information, a failed allocation or read as an
    // error; the caller sees false in all three cases.
    switch (platform::ReadWholeFile(path, buffer)) {
    case platform::READ_FILE_OK:
        return true;
    case platform::READ_FILE_NOT_AVAILABLE:
        VANTRIX_LOG_INFO(function, "File %s not available", path.c_str());
        return false;
    case platform::READ_FILE_NO_MEMORY:
        VANTRIX_LOG_ERROR(function, "Unable to allocate memory for pBuff");
        return false;
    // Leaves the switch to reach the shared message below, which also serves any result not listed
    // here.
    case platform::READ_FILE_UNREADABLE:
        break;
    }
    VANTRIX_LOG_ERROR(function, "Unable to read bytes");
    return false;
}

bool CConfigInfoXML::ReadFromFile(const std::string& path)
{
    std::vector<char> buffer;
    if (!ReadWholeFile(path, "CConfigInfoXML::ReadFromFile", buffer)) {
        return false;
    }
    // The qualified name keeps this on the plain parser even when a derived class overrides
    // ReadFromData.
    return CConfigInfoXML::ReadFromData(buffer.data(), static_cast<unsigned>(buffer.size()));
}

bool CConfigInfoXML::ReadFromData(const char* data, unsigned len)
{
    CXmlDocument document;
    CXmlElement* root = nullptr;
    const bool parsed = data != nullptr && document.ParseBuffer(data, len, &root, true, false);
    // root is tested before its name is used. The comparison is exact, so only a root element
    // called Configuration is accepted.
    if (!parsed || root == nullptr || std::strcmp(root->GetName(), "Configuration") != 0) {
        VANTRIX_LOG_ERROR(kReadFunction,
                          "Error parsing config file or TAG_CONFIGXML_CONFIGURATION_ROOT element "
                          "not found");
        return false;
    }
    // The reader works while document is still in scope, and it fills this object directly, not a
    // temporary one.
    CConfigReader reader(*this);
    return reader.ReadDocument(root);
}

bool CConfigInfoXML::WriteToFile(const std::string&, std::string, std::string)
{
    return true;
}

bool CConfigInfoXML::Reserved4(void*, unsigned)
{
    return true;
}
