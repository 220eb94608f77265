// The print-mode requests of a job ticket: the children of a PrintMode element
// of type Halftone, Standard or Contone, read into the requested print mode of
// that kind.
#include "job/JobSettings.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "model/EnumWords.h"
#include "model/ModelNameRules.h"
#include "model/NumberText.h"
#include "model/PrintMode.h"
#include "model/PrinterModel.h"
#include "xml/XmlElement.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char* const kHalftoneFunction = "JobStartData::ParseHalftoneJobInfoXml";
const char* const kStandardFunction = "JobStartData::ParseStandardJobInfoXml";
const char* const kContoneFunction = "JobStartData::ParseContoneJobInfoXml";

// Attribute values are read into a buffer of this size, cut to one less.
constexpr unsigned kAttributeRoom = 1024;

const char* const kGenericMediaId = "RasterLanguageGenericMedia";

// The built-in media of two printer platforms: id and name. A requested media
// text that is neither an id nor a name of its platform's table is generic
// media there.
struct TBuiltinMedia
{
    const char* id;
    const char* name;
};

const TBuiltinMedia kM188Media[] = {
    {"10000", "Banner"},
    {"10010", "Self-Adhesive"},
    {"10030", "Textile"},
    {"10040", "Paper solvent"},
    {"10041", "Paper aqueous"},
    {"10045", "KT Vivance-Low temp"},
    {"10060", "Mesh"},
    {"10070", "Film"},
    {"10140", "Synthetic Paper"},
    {"66600", "Banner-60ips"},
    {"66610", "Self-Adhesive-60ips"},
};

const TBuiltinMedia kM165M161Media[] = {
    {"10000", "Banner"},        {"10010", "Self-Adhesive"}, {"10030", "Textile"},
    {"10040", "Paper solvent"}, {"10041", "Paper aqueous"}, {"10045", "Low temp(incl.KT Vivance)"},
    {"10060", "Mesh"},          {"10070", "Film"},          {"10140", "Synthetic Paper"},
};

template <std::size_t N> bool InMediaTable(const TBuiltinMedia (&table)[N], const std::string& text)
{
    for (const TBuiltinMedia& media : table) {
        if (text == media.id || text == media.name) {
            return true;
        }
    }
    return false;
}

// The job ticket reads more spellings of the contone colour and print quality
// than the configuration does.
const TWord kColorWords[] = {
    {"COLOR", COLOR},
    {"Color", COLOR},
    {"color", COLOR},
    {"GRAYSCALE", GRAYSCALE},
    {"GrayScale", GRAYSCALE},
    {"grayscale", GRAYSCALE},
    {"Grayscale", GRAYSCALE},
    {"TRUEBLACK", TRUEBLACK},
    {"TrueBlack", TRUEBLACK},
    {"trueblack", TRUEBLACK},
    {"Trueblack", TRUEBLACK},
    {"BLACKANDWHITE", BLACKANDWHITE},
    {"BlackAndWhite", BLACKANDWHITE},
    {"blackandwhite", BLACKANDWHITE},
};
const TWord kPrintQualityWords[] = {
    {"DRAFT", PRINTQUALITY_DRAFT},
    {"FAST", PRINTQUALITY_DRAFT},
    {"Fast", PRINTQUALITY_DRAFT},
    {"Draft", PRINTQUALITY_DRAFT},
    {"draft", PRINTQUALITY_DRAFT},
    {"fast", PRINTQUALITY_DRAFT},
    {"NORMAL", PRINTQUALITY_NORMAL},
    {"Normal", PRINTQUALITY_NORMAL},
    {"normal", PRINTQUALITY_NORMAL},
    {"HIGH", PRINTQUALITY_HIGH},
    {"High", PRINTQUALITY_HIGH},
    {"high", PRINTQUALITY_HIGH},
    {"AUTOSELECT", PRINTQUALITY_AUTOSELECT},
    {"AutoSelect", PRINTQUALITY_AUTOSELECT},
    {"autoselect", PRINTQUALITY_AUTOSELECT},
    {"Autoselect", PRINTQUALITY_AUTOSELECT},
    {"MARVELOUS", PRINTQUALITY_MARVELOUS},
    {"Marvelous", PRINTQUALITY_MARVELOUS},
    {"marvelous", PRINTQUALITY_MARVELOUS},
};

// A decimal number of a job ticket, stored unsigned.
uint32_t ReadNumber(const char* text)
{
    return static_cast<uint32_t>(numtext::DecimalToInt32(text));
}

// The first direct child named first, else the one named second.
CXmlElement* FindEither(const CXmlElement* parent, const char* first, const char* second)
{
    CXmlElement* found = parent->FindChild(first);
    return found != nullptr ? found : parent->FindChild(second);
}

// Reads an enumerated element: absent leaves target alone and returns false;
// present returns true, and a text that is no listed word logs message and
// clears ok.
template <typename TEnum, std::size_t N>
bool ReadWord(const CXmlElement* element, const TWord (&words)[N], TEnum& target,
              const char* function, const char* message, bool& ok)
{
    if (element == nullptr) {
        return false;
    }
    int32_t value = 0;
    if (LookUpWord(element->GetText(), words, &value)) {
        target = static_cast<TEnum>(value);
    } else {
        VANTRIX_LOG_ERROR(function, "%s", message);
        ok = false;
    }
    return true;
}

// Reads a number element whose empty text is a bad value: absent returns
// false; present returns true, an empty text logs message, clears ok and
// leaves target alone.
bool ReadNumberElement(const CXmlElement* element, uint32_t& target, const char* function,
                       const char* message, bool& ok)
{
    if (element == nullptr) {
        return false;
    }
    const char* text = element->GetText();
    if (text == nullptr) {
        VANTRIX_LOG_ERROR(function, "%s", message);
        ok = false;
    } else {
        target = ReadNumber(text);
    }
    return true;
}

// The media of a request without a media element: no ids, no custom name and
// no send command.
template <typename TMode> void ClearRequestMedia(TMode& request, TJobSettings& settings)
{
    request.mediaTypeId.clear();
    request.mediaTypeUniqueId.clear();
    settings.mediaTypeName.clear();
    settings.mediaTypeSendCommand = -1;
}

// A custom medium, one with a built-in id: the built-in id names it, the text
// is its name. False, changing nothing, for a medium named by its text.
template <typename TMode>
bool ReadCustomMedium(const CXmlElement* media, TMode& request, TJobSettings& settings,
                      JobStartData& data)
{
    std::string builtinId;
    if (!media->GetAttribute("builtinUniqueId", builtinId) || builtinId.empty()) {
        return false;
    }
    request.mediaTypeId = builtinId;
    media->GetText(settings.mediaTypeName);
    data.customMediaGiven = true;
    return true;
}

// The media element's "sendCommand" attribute, "Off" or "On"; another word
// logs message and clears ok.
void ReadSendCommand(const CXmlElement* media, TJobSettings& settings, JobStartData& data,
                     const char* function, const char* message, bool& ok)
{
    char sendCommand[kAttributeRoom];
    if (!media->GetAttribute("sendCommand", sendCommand, sizeof sendCommand)) {
        return;
    }
    data.sendCommandGiven = true;
    int32_t value = 0;
    if (LookUpWord(sendCommand, kOnOffWords, &value)) {
        settings.mediaTypeSendCommand = value;
    } else {
        VANTRIX_LOG_ERROR(function, "%s", message);
        ok = false;
    }
}

// The media of a standard or contone request: only "MediaTypeId", no built-in
// tables; generic media forces the send command off.
template <typename TMode>
void ReadRequestMedia(const CXmlElement* printMode, TMode& request, JobStartData& data,
                      TJobSettings& settings, const char* function, const char* sendCommandMessage,
                      bool& printModeOk)
{
    const CXmlElement* media = printMode->FindChild("MediaTypeId");
    if (media == nullptr) {
        ClearRequestMedia(request, settings);
        return;
    }
    data.mediaTypeGiven = true;
    if (!ReadCustomMedium(media, request, settings, data)) {
        media->GetText(request.mediaTypeId);
        request.isGenericMedia = request.mediaTypeId == kGenericMediaId;
        settings.mediaTypeName.clear();
    }
    request.mediaTypeUniqueId = request.mediaTypeId;

    if (request.isGenericMedia) {
        settings.mediaTypeSendCommand = 0;
        return;
    }
    ReadSendCommand(media, settings, data, function, sendCommandMessage, printModeOk);
}

// Whether a halftone request's media text names generic media. On the
// platforms with built-in media tables a text that is in none of them is
// generic; the generic media id always is; elsewhere no other text is, unless
// the request already said so.
bool IsHalftoneGenericMedia(const std::string& text, bool requested, const int32_t* selectors)
{
    bool generic = requested;
    if (selectors[PLATFORM_M188] > 0) {
        generic = !InMediaTable(kM188Media, text);
    }
    if (selectors[PLATFORM_M165] > 0 || selectors[PLATFORM_M161] > 0) {
        generic = !InMediaTable(kM165M161Media, text);
    }
    if (text == kGenericMediaId) {
        generic = true;
    } else if (selectors[PLATFORM_M188] < 0 && selectors[PLATFORM_M165] < 0 &&
               selectors[PLATFORM_M161] < 0) {
        generic = false;
    }
    return generic;
}

// The media of a halftone request, from "MediaTypeId" or "MediaKey". The send
// command is read for generic media too: the halftone request does not force
// it off.
void ReadHalftoneMedia(const CXmlElement* pm, CPrintModeHalftone& request, JobStartData& data,
                       TJobSettings& settings, bool& printModeOk)
{
    const CXmlElement* media = FindEither(pm, "MediaTypeId", "MediaKey");
    if (media == nullptr) {
        ClearRequestMedia(request, settings);
        return;
    }
    data.mediaTypeGiven = true;
    if (!ReadCustomMedium(media, request, settings, data)) {
        media->GetText(request.mediaTypeId);
        request.isGenericMedia = IsHalftoneGenericMedia(request.mediaTypeId, request.isGenericMedia,
                                                        data.platformSelectors);
        settings.mediaTypeName.clear();
    }
    request.mediaTypeUniqueId = request.mediaTypeId;
    ReadSendCommand(media, settings, data, kHalftoneFunction,
                    "Bad media type send command value in halftone print mode", printModeOk);
}

// Passes and direction of a halftone request: required, except for a press
// job, which leaves them unset.
void ReadHalftonePassesAndDirection(const CXmlElement* pm, CPrintModeHalftone& request,
                                    const JobStartData& data, bool& printModeOk)
{
    const char* const fn = kHalftoneFunction;
    if (!ReadNumberElement(FindEither(pm, "PassesNumber", "Passes"), request.passesNumber, fn,
                           "Bad PassesNumber in halftone print mode", printModeOk)) {
        if (data.galvorJob) {
            request.passesNumber = 0;
        } else {
            VANTRIX_LOG_ERROR(fn, "PassesNumber not provided in halftone print mode");
            printModeOk = false;
        }
    }
    if (!ReadWord(pm->FindChild("Direction"), kDirectionWords, request.direction, fn,
                  "Bad direction value in halftone print mode", printModeOk)) {
        if (data.galvorJob) {
            request.direction = DIRECTION_UNSET;
        } else {
            VANTRIX_LOG_ERROR(fn, "Direction not provided in halftone print mode");
            printModeOk = false;
        }
    }
}

// The messages of the bad quality words of one print-mode kind.
struct TQualityWordMessages
{
    const char* extraPasses;
    const char* glossEnhancer;
    const char* econoMode;
};

// Extra passes, gloss enhancer and econo mode of a standard or halftone
// request. A given word is counted as given; an absent one leaves its field
// unset, econo mode absentEconoMode.
template <typename TMode, std::size_t N>
void ReadQualityWords(const CXmlElement* pm, const TWord (&glossWords)[N],
                      TOnOffValue absentEconoMode, const TQualityWordMessages& messages,
                      const char* function, TMode& request, JobStartData& data, bool& printModeOk)
{
    if (ReadWord(pm->FindChild("ExtraPasses"), kOnOffWords, request.extraPasses, function,
                 messages.extraPasses, printModeOk)) {
        data.extraPassesGiven = true;
    } else {
        request.extraPasses = ONOFF_UNSET;
    }
    if (ReadWord(pm->FindChild("GlossEnhancer"), glossWords, request.glossEnhancer, function,
                 messages.glossEnhancer, printModeOk)) {
        data.glossEnhancerGiven = true;
    } else {
        request.glossEnhancer = GLOSS_UNSET;
    }
    if (ReadWord(pm->FindChild("EconoMode"), kOnOffWords, request.econoMode, function,
                 messages.econoMode, printModeOk)) {
        data.econoModeGiven = true;
    } else {
        request.econoMode = absentEconoMode;
    }
}

// The extended print mode's text; an absent element clears it.
template <typename TMode>
void ReadExtendedPM(const CXmlElement* extended, TMode& request, JobStartData& data)
{
    if (extended != nullptr) {
        data.extendedPMGiven = true;
        extended->GetText(request.extendedPM);
    } else {
        request.extendedPM.clear();
    }
}

// The ink level of a halftone request: a bad text stores "none".
void ReadHalftoneInkLevel(const CXmlElement* pm, CPrintModeHalftone& request, JobStartData& data,
                          bool& printModeOk)
{
    const CXmlElement* inkLevel = pm->FindChild("InkLevel");
    if (inkLevel == nullptr) {
        request.InkLevel = INKLEVEL_NONE;
        return;
    }
    data.inkLevelGiven = true;
    int32_t value = 0;
    if (LookUpWord(inkLevel->GetText(), kInkLevelWords, &value)) {
        request.InkLevel = static_cast<TInkLevel>(value);
    } else {
        request.InkLevel = INKLEVEL_NONE;
        VANTRIX_LOG_ERROR(kHalftoneFunction, "Bad ink level in halftone print mode");
        printModeOk = false;
    }
}

// Bits per pixel and speed of a halftone request, as texts; absent clears them.
void ReadHalftoneBppAndSpeed(const CXmlElement* pm, CPrintModeHalftone& request, JobStartData& data)
{
    if (const CXmlElement* bpp = pm->FindChild("Bpp")) {
        data.bppGiven = true;
        bpp->GetText(request.Bpp);
    } else {
        request.Bpp.clear();
    }
    if (const CXmlElement* speed = pm->FindChild("Speed")) {
        speed->GetText(request.speed);
    } else {
        request.speed.clear();
    }
}

// The resolutions of a halftone request: the vertical one is 1 when absent,
// the printer resolution is required.
void ReadHalftoneResolutions(const CXmlElement* pm, CPrintModeHalftone& request, bool& printModeOk)
{
    const char* const fn = kHalftoneFunction;
    if (!ReadNumberElement(pm->FindChild("VertResolution"), request.VertResolution, fn,
                           "Bad Vertical Resolution in halftone print mode", printModeOk)) {
        request.VertResolution = 1;
    }
    if (!ReadNumberElement(FindEither(pm, "PrinterResolution", "HorizResolution"),
                           request.printerResolution, fn,
                           "Bad PrinterResolution in halftone print mode", printModeOk)) {
        VANTRIX_LOG_ERROR(fn, "PrinterResolution not provided in halftone print mode");
        printModeOk = false;
    }
}

// The white ink and the ink set of a halftone request: required for a press
// job, where their absence fails the model check rather than the print mode.
void ReadHalftoneInks(const CXmlElement* pm, CPrintModeHalftone& request, JobStartData& data,
                      TJobSettings& settings)
{
    if (const CXmlElement* whiteInk = pm->FindChild("WhiteInk")) {
        whiteInk->GetText(settings.inkSettings.WhiteInk);
    } else if (data.galvorJob) {
        VANTRIX_LOG_ERROR(kHalftoneFunction, "WhiteInk Tag is not provided");
        data.statusOk = false;
    }
    if (const CXmlElement* inkSet = pm->FindChild("InkSet")) {
        inkSet->GetText(settings.inkSettings.InkSet);
        request.inkSet = settings.inkSettings.InkSet;
    } else if (data.galvorJob) {
        VANTRIX_LOG_ERROR(kHalftoneFunction, "InkSet Tag is not provided");
        data.statusOk = false;
    }
}

const TQualityWordMessages kHalftoneQualityMessages = {
    "Bad extra passes value in halftone print mode",
    "Bad gloss enhancer value in halftone print mode",
    "Bad econo mode value in halftone print mode",
};
const TQualityWordMessages kStandardQualityMessages = {
    "Bad extra passes value in standard print mode",
    "Bad gloss enhancer value in standard print mode",
    "Bad econo mode value in standard print mode",
};

// The printer-model name the requests are read for: the selected record's
// once the model check has found it, the job info's before.
const std::string& RequestModelName(const CRasterJob& job)
{
    const CPrinterModel* model = job.m_jobSettings.pPrinterModel;
    return model != nullptr ? model->Name : job.m_printerModelName;
}

} // namespace

int JobStartData::ParseHalftoneJobInfoXml(CXmlElement*& pPrintModeElement,
                                          CXmlElement*& /*pElement*/, JobStartData& data,
                                          bool& printModeOk)
{
    const CXmlElement* pm = pPrintModeElement;
    CPrintModeHalftone& request = *data.pHalftoneRequest;
    TJobSettings& settings = data.pRasterJob->m_jobSettings;
    const int32_t* selectors = data.platformSelectors;
    // The R8x platforms print without econo mode unless the request asks for it.
    const bool r8x = selectors[PLATFORM_R81] >= 0 || selectors[PLATFORM_R82] >= 0;

    ReadHalftoneMedia(pm, request, data, settings, printModeOk);
    ReadHalftonePassesAndDirection(pm, request, data, printModeOk);
    ReadQualityWords(pm, kHalftoneGlossWords, r8x ? ONOFF_OFF : ONOFF_UNSET,
                     kHalftoneQualityMessages, kHalftoneFunction, request, data, printModeOk);
    // Also given as an inner PrintMode.
    ReadExtendedPM(FindEither(pm, "ExtendedPM", "PrintMode"), request, data);
    ReadHalftoneInkLevel(pm, request, data, printModeOk);
    ReadHalftoneBppAndSpeed(pm, request, data);
    ReadHalftoneResolutions(pm, request, printModeOk);
    ReadHalftoneInks(pm, request, data, settings);
    return 1;
}

int JobStartData::ParseStandardJobInfoXml(CXmlElement*& pPrintModeElement,
                                          CXmlElement*& /*pElement*/, JobStartData& data,
                                          bool& printModeOk)
{
    const char* const fn = kStandardFunction;
    const CXmlElement* pm = pPrintModeElement;
    CPrintModeStandard& request = *data.pStandardRequest;
    CRasterJob& job = *data.pRasterJob;

    ReadRequestMedia(pm, request, data, job.m_jobSettings, fn,
                     "Bad media type send command value in standard print mode", printModeOk);

    if (const CXmlElement* quality = pm->FindChild("Quality")) {
        quality->GetText(request.qualityId);
    } else if (IsEntryLevelModel(RequestModelName(job))) {
        request.qualityId = "Normal_Graphics";
    } else {
        VANTRIX_LOG_ERROR(fn, "Quality not provided in standard print mode");
        printModeOk = false;
    }

    ReadQualityWords(pm, kStandardGlossWords, ONOFF_UNSET, kStandardQualityMessages, fn, request,
                     data, printModeOk);
    ReadExtendedPM(pm->FindChild("ExtendedPM"), request, data);
    return 1;
}

int JobStartData::ParseContoneJobInfoXml(CXmlElement*& pPrintModeElement,
                                         CXmlElement*& /*pElement*/, JobStartData& data,
                                         bool& printModeOk)
{
    const char* const fn = kContoneFunction;
    const CXmlElement* pm = pPrintModeElement;
    CPrintModeContone& request = *data.pContoneRequest;
    CRasterJob& job = *data.pRasterJob;

    ReadRequestMedia(pm, request, data, job.m_jobSettings, fn,
                     "Bad media type send command value in contone print mode", printModeOk);

    const bool ondara = job.m_matchContext.ondaraGroupAJob || job.m_matchContext.ondaraGroupBJob;
    if (!ondara) {
        if (const CXmlElement* bpp = pm->FindChild("Bpp")) {
            data.bppGiven = true;
            bpp->GetText(request.Bpp);
        } else {
            VANTRIX_LOG_ERROR(fn, "BPP not provided in contone print mode");
            printModeOk = false;
        }
        if (!ReadWord(FindEither(pm, "Color", "color"), kColorWords, request.color, fn,
                      "Bad color value in contone print mode", printModeOk)) {
            VANTRIX_LOG_ERROR(fn, "Color not provided in contone print mode");
            printModeOk = false;
        }
        if (!ReadWord(pm->FindChild("Direction"), kDirectionWords, request.direction, fn,
                      "Bad direction value in contone print mode", printModeOk)) {
            VANTRIX_LOG_ERROR(fn, "Direction not provided in contone print mode");
            printModeOk = false;
        }
        if (!ReadNumberElement(FindEither(pm, "PrinterResolution", "HorizResolution"),
                               request.printerResolution, fn,
                               "Bad PrinterResolution in contone print mode", printModeOk)) {
            VANTRIX_LOG_ERROR(fn, "PrinterResolution not provided in contone print mode");
            printModeOk = false;
        }
        if (!ReadWord(FindEither(pm, "PrintQuality", "printQuality"), kPrintQualityWords,
                      request.printQuality, fn, "Bad Print Quality value in contone print mode",
                      printModeOk)) {
            VANTRIX_LOG_ERROR(fn, "Print Quality not provided in contone print mode");
            printModeOk = false;
        }
        if (const CXmlElement* speed = FindEither(pm, "Speed", "speed")) {
            speed->GetText(request.speed);
        } else {
            VANTRIX_LOG_ERROR(fn, "Speed not provided in contone print mode");
            printModeOk = false;
        }
        if (!ReadNumberElement(pm->FindChild("VertResolution"), request.VertResolution, fn,
                               "Bad Vertical Resolution in contone print mode", printModeOk)) {
            VANTRIX_LOG_ERROR(fn, "VerticalResolution not provided in contone print mode");
            printModeOk = false;
        }
        if (ReadWord(pm->FindChild("EconoMode"), kOnOffWords, request.econoMode, fn,
                     "Bad econo mode value in Contone print mode", printModeOk)) {
            data.econoModeGiven = true;
        } else {
            request.econoMode = ONOFF_UNSET;
        }
    } else {
        // The Ondara printers choose a contone mode by efficiency mode, ink
        // density and passes; the common fields keep their values.
        if (!ReadWord(pm->FindChild("EfficiencyMode"), kEfficiencyWords, request.EfficiencyMode, fn,
                      "Bad Efficiency Mode value in contone print mode", printModeOk)) {
            VANTRIX_LOG_ERROR(fn, "Efficiency Mode not provided in contone print mode");
            printModeOk = false;
        }
        if (const CXmlElement* inkDensity = pm->FindChild("InkDensity")) {
            inkDensity->GetText(request.InkDensity);
        } else {
            VANTRIX_LOG_ERROR(fn, "Ink Density not provided in contone print mode");
            printModeOk = false;
        }
    }

    if (!ReadNumberElement(pm->FindChild("PassesNumber"), request.passesNumber, fn,
                           "Bad PassesNumber in Contone print mode", printModeOk) &&
        !ReadNumberElement(pm->FindChild("Passes"), request.passesNumber, fn,
                           "Bad Passes in Contone print mode", printModeOk)) {
        VANTRIX_LOG_ERROR(fn, "Passes Number not provide in Contone print mode");
        printModeOk = false;
    }
    return 1;
}
