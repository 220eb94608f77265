// Job-ticket parser of the extra settings: finishing, the user's quality
// overrides, colour, drying and ink, job source, compression and privacy, with
// the folder and folding settings that follow the media destination.
#include "job/JobSettings.h"
#include "job/JobTicketText.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "model/EnumWords.h"
#include "model/NumberText.h"
#include "xml/XmlElement.h"

#include <string>

namespace {

using jobticket::ChildText;

// The helpers log under this one name too, so their messages appear as coming from the parser that
// calls them.
const char kFunction[] = "JobStartData::ParseExtraInfoFromXml";

// Records a bad value without stopping the parse: the callers carry on with the next setting, so
// one ticket can log several messages. Nothing here sets statusOk back to true, so a single
// refusal decides the result.
void Refuse(JobStartData& data, const char* message)
{
    VANTRIX_LOG_ERROR(kFunction, "%s", message);
    data.statusOk = false;
}

// A word setting: absent or empty is ignored; otherwise given is set and the
// word must be one of words.
template <size_t N>
void ReadWordSetting(const CXmlElement* pRoot, const char* name, const TWord (&words)[N],
                     int32_t& target, bool* given, JobStartData& data, const char* message)
{
    const char* text = ChildText(pRoot, name);
    if (text == nullptr) {
        return;
    }
    // The flag goes up before the word is looked up, so a setting with a bad word still counts as
    // given. Settings without such a flag pass a null pointer.
    if (given != nullptr) {
        *given = true;
    }
    if (!LookUpWord(text, words, &target)) {
        Refuse(data, message);
    }
}

// A number setting: absent or empty is ignored; otherwise the number is
// stored and must lie in 0 to 100.
void ReadPercentSetting(const CXmlElement* pRoot, const char* name, int32_t& target, bool* given,
                        JobStartData& data, const char* message)
{
    const char* text = ChildText(pRoot, name);
    if (text == nullptr) {
        return;
    }
    if (given != nullptr) {
        *given = true;
    }
    // The number is stored before it is checked, so a refused one stays in the target: 150 leaves
    // target at 150 and statusOk false. Both ends, 0 and 100, are accepted.
    target = numtext::DecimalToInt32(text);
    if (target < 0 || target > 100) {
        Refuse(data, message);
    }
}

// A folding length of the user method, rounded to a whole number of the
// host's unit; false when the element is absent or empty.
bool ReadFoldingLength(const CXmlElement* pFolderInfo, const char* name, std::string& target)
{
    // On false the target keeps its former text; whether a missing length is an error is left to
    // the caller.
    const char* text = ChildText(pFolderInfo, name);
    if (text == nullptr) {
        return false;
    }
    target = jobticket::ScaledNumberText(text, 1.0f);
    return true;
}

// Shared by the Standard and User methods. A missing element is no error and keeps the former
// value; a negative number is refused but has been stored by then.
void ReadFoldingMethodEnum(const CXmlElement* pFolderInfo, TJobSettings& settings,
                           JobStartData& data)
{
    const char* text = ChildText(pFolderInfo, "FoldingMethodEnum");
    if (text == nullptr) {
        return;
    }
    settings.foldingMethodEnum = numtext::DecimalToInt32(text);
    if (settings.foldingMethodEnum < 0) {
        Refuse(data, "Bad Folding Method Enum Value");
    }
}

// The folder and folding settings, run right after MediaDestination was read:
// any destination but the folder clears them, the folder reads FolderInfo.
void ReadFolderSettings(const CXmlElement* pRoot, TJobSettings& settings, JobStartData& data)
{
    // The text is read again instead of using settings.mediaDestination, because only the text
    // tells an absent destination, which must leave the folder settings alone, from one given in
    // this ticket. An unknown word, already refused by the caller, is not Folder either and so
    // clears them.
    const char* destination = ChildText(pRoot, "MediaDestination");
    if (destination == nullptr) {
        return;
    }
    if (!jobticket::TextIs(destination, "Folder")) {
        // The method fields are cleared to -1 since 0 is a real value there, as in Standard; the
        // output bin can use 0 because accepted bins start at 1.
        settings.foldingMethodType = -1;
        settings.foldingMethodEnum = -1;
        settings.crossfolding = -1;
        settings.folderFinishingSetting = 0;
        settings.folderOutputBin = 0;
        settings.foldingLengths = TFolderInfo();
        return;
    }
    const CXmlElement* pFolderInfo = pRoot->FindChild("FolderInfo");
    // A folder destination without FolderInfo is accepted, and the folder settings keep the values
    // they had.
    if (pFolderInfo == nullptr) {
        return;
    }

    static const TWord kMethodTypes[] = {{"Standard", 0}, {"User", 1}};
    const char* methodType = ChildText(pFolderInfo, "FoldingMethodType");
    if (methodType != nullptr) {
        data.foldingMethodTypeGiven = true;
        if (!LookUpWord(methodType, kMethodTypes, &settings.foldingMethodType)) {
            Refuse(data, "Bad Folding Method Type value");
        }
    }

    // The branch follows the text, not the stored type, so a missing or unknown method type reads
    // neither the enum nor the lengths. The finishing setting and output bin below are read in
    // either case.
    if (jobticket::TextIs(methodType, "Standard")) {
        ReadFoldingMethodEnum(pFolderInfo, settings, data);
    } else if (jobticket::TextIs(methodType, "User")) {
        // Unlike the Standard method, the user method requires its details: Crossfolding, the
        // fan-folding length and the margin are each refused when absent or empty. The checks are
        // independent, so all the gaps are logged in one run.
        ReadFoldingMethodEnum(pFolderInfo, settings, data);
        const char* crossfolding = ChildText(pFolderInfo, "Crossfolding");
        if (crossfolding == nullptr) {
            Refuse(data, "Crossfold Tag is not provided");
        } else if (!LookUpWord(crossfolding, kOnOffWords, &settings.crossfolding)) {
            Refuse(data, "Crossfold value is not provided");
        }
        // The lengths sit in fields with unrelated names: FolderName holds the fan-folding length,
        // FolderMethodName the cross-folding length and FolderFinishingSettingName the margin.
        // Code that uses these lengths has to follow the same mapping.
        if (!ReadFoldingLength(pFolderInfo, "FanfoldingLength",
                               settings.foldingLengths.FolderName)) {
            Refuse(data, "Bad Fan Folding Length Tag value is not valid");
        }
        // The cross-folding length is read only when crossfolding is 1, so it must come after the
        // Crossfolding word. With any other value the element is ignored, even if present, and the
        // field keeps its text.
        if (settings.crossfolding == 1 &&
            !ReadFoldingLength(pFolderInfo, "CrossfoldingLength",
                               settings.foldingLengths.FolderMethodName)) {
            Refuse(data, "Bad Cross Folding Length tag value is not valid");
        }
        if (!ReadFoldingLength(pFolderInfo, "FoldingMargin",
                               settings.foldingLengths.FolderFinishingSettingName)) {
            Refuse(data, "Bad Folding Margin tag  value  is not valid");
        }
    }

    // The value comes from an attribute here, not from the element's text. A missing element is
    // ignored, while an element whose value attribute cannot be read is refused.
    if (const CXmlElement* pFinishing = pFolderInfo->FindChild("FolderFinishingSetting")) {
        int value = 0;
        if (pFinishing->GetAttributeInt32("value", &value)) {
            // The number passes through data.scratchValue, which still holds it after the call. No
            // range is checked.
            data.scratchValue = static_cast<uint32_t>(value);
            settings.folderFinishingSetting = static_cast<int32_t>(data.scratchValue);
        } else {
            Refuse(data, "Bad Folder Finishing Setting value");
        }
    }

    const char* outputBin = ChildText(pFolderInfo, "FolderOutputBin");
    if (outputBin != nullptr) {
        // Stored before the check, like the percentages: 0 is refused yet stays in
        // folderOutputBin.
        settings.folderOutputBin = numtext::DecimalToInt32(outputBin);
        if (settings.folderOutputBin < 1) {
            Refuse(data, "Bad Folder Output Bin Value");
        }
    }
}

// The thirteen colour-level texts: each must read as a number from -50 to 50;
// the text itself is kept.
void ReadColorLevel(const CXmlElement* pColorLevel, TColorLevelInfo& info, JobStartData& data)
{
    // Pairs an element name with the member that receives its text, so one loop can serve every
    // level; a new level needs only a table row.
    struct TLevel
    {
        const char* name;
        std::string TColorLevelInfo::*field;
    };
    static const TLevel kLevels[] = {
        {"RedBrightness", &TColorLevelInfo::RedBrightness},
        {"GreenBrightness", &TColorLevelInfo::GreenBrightness},
        {"BlueBrightness", &TColorLevelInfo::BlueBrightness},
        {"Lightness", &TColorLevelInfo::Lightness},
        {"GrayHighLightLevel", &TColorLevelInfo::GrayHighLightLevel},
        {"GrayHighLightX", &TColorLevelInfo::GrayHighLightX},
        {"GrayHighLightY", &TColorLevelInfo::GrayHighLightY},
        {"GrayMidToneLevel", &TColorLevelInfo::GrayMidToneLevel},
        {"GrayMidToneX", &TColorLevelInfo::GrayMidToneX},
        {"GrayMidToneY", &TColorLevelInfo::GrayMidToneY},
        {"GrayShadowLevel", &TColorLevelInfo::GrayShadowLevel},
        {"GrayShadowX", &TColorLevelInfo::GrayShadowX},
        {"GrayShadowY", &TColorLevelInfo::GrayShadowY},
    };
    for (const TLevel& level : kLevels) {
        const char* text = ChildText(pColorLevel, level.name);
        if (text == nullptr) {
            continue;
        }
        const int32_t value = numtext::DecimalToInt32(text);
        // The text is stored only after its number has passed, unlike the percent settings: -50
        // and 50 are kept, while 51 is logged and leaves the former text in place.
        if (value >= -50 && value <= 50) {
            info.*level.field = text;
        } else {
            // Logged directly because Refuse takes a fixed message and this one names the level;
            // the effect on statusOk is the same.
            VANTRIX_LOG_ERROR(kFunction, "%s values out of Range", level.name);
            data.statusOk = false;
        }
    }
}

// A text kept for the print-mode search: NULL for an empty element, left as
// it was for an absent one.
void ReadSearchText(const CXmlElement* pRoot, const char* name, const char** pTarget)
{
    // A null pTarget means that the caller does not want this text. Only the pointer is stored and
    // no characters are copied here, so the text behind it must live as long as the search uses
    // it.
    const CXmlElement* pChild = pRoot->FindChild(name);
    if (pChild != nullptr && pTarget != nullptr) {
        *pTarget = pChild->GetText();
    }
}

} // namespace

// Reads the settings one after another from children of the root element into the raster job's
// settings, with flags in data for many of them. pRootElement and data.pRasterJob must not be
// null, as both are dereferenced unchecked. A bad value does not end the run, so later settings
// are still stored after a refusal.
int JobStartData::ParseExtraInfoFromXml(CXmlElement*& pRootElement, JobStartData& data)
{
    const CXmlElement* pRoot = pRootElement;
    TJobSettings& settings = data.pRasterJob->m_jobSettings;

    ReadWordSetting(pRoot, "CropMarks", kOnOffWords, settings.cropMarks, &data.cropMarksGiven, data,
                    "Bad crop marks value");
    ReadWordSetting(pRoot, "Cutter", kOnOffWords, settings.cutter, &data.cutterGiven, data,
                    "Bad cutter value");
    static const TWord kCollateScopes[] = {{"None", 0}, {"Document", 1}, {"Project", 2}};
    ReadWordSetting(pRoot, "CollateScope", kCollateScopes, settings.collateScope,
                    &data.collateScopeGiven, data, "Bad Collate Scope value");
    static const TWord kPrintingOrders[] = {{"Direct", 0}, {"Reverse", 1}};
    ReadWordSetting(pRoot, "PrintingOrder", kPrintingOrders, settings.printingOrder,
                    &data.printingOrderGiven, data, "Bad Printing Order value");

    // The user's quality overrides: present sets the flag, and an empty text is
    // a bad value.
    static const TWord kUserOnOff[] = {{"ON", 1},  {"On", 1},  {"on", 1},  {"oN", 1},
                                       {"OFF", 0}, {"Off", 0}, {"off", 0}, {"oFF", 0}};
    // FindChild is used instead of ReadWordSetting, which would skip an empty element: here an
    // empty MaxDetail sets the flag and is refused.
    if (const CXmlElement* pMaxDetail = pRoot->FindChild("MaxDetail")) {
        data.userMaxDetailGiven = true;
        if (!LookUpWord(pMaxDetail->GetText(), kUserOnOff, &settings.userMaxDetail)) {
            Refuse(data, "Bad MaxDetail value");
        }
    }
    if (const CXmlElement* pEconoMode = pRoot->FindChild("EconoMode")) {
        data.userEconoModeGiven = true;
        if (!LookUpWord(pEconoMode->GetText(), kUserOnOff, &settings.userEconoMode)) {
            Refuse(data, "Bad Economdoe value");
        }
    }

    // Off is 2 in this table, not 0 as in the on/off words above, because 0 stands for Side A.
    static const TWord kDualSides[] = {{"Side A", 0}, {"Side B", 1}, {"Off", 2}};
    ReadWordSetting(pRoot, "DualSidePrinting", kDualSides, settings.dualSidePrinting,
                    &data.dualSidePrintingGiven, data, "Bad DualSidePrinting value");
    static const TWord kMisMatchActions[] = {{"Print", 0}, {"Hold", 1}, {"LoadMedia", 2}};
    ReadWordSetting(pRoot, "MediaMisMatchAction", kMisMatchActions, settings.mediaMisMatchAction,
                    &data.mediaMisMatchActionGiven, data, "Bad MediaMisMatchAction value");
    static const TWord kDestinations[] = {{"Bin", 0}, {"Folder", 1}, {"Stacker", 2}};
    ReadWordSetting(pRoot, "MediaDestination", kDestinations, settings.mediaDestination,
                    &data.mediaDestinationGiven, data, "Bad MediaDestination value");
    ReadFolderSettings(pRoot, settings, data);

    if (const CXmlElement* pColorLevel = pRoot->FindChild("ColorLevel")) {
        // The flag means that the element is present, even if it holds no level or only refused
        // ones.
        data.colorLevelGiven = true;
        ReadColorLevel(pColorLevel, settings.colorLevelInfo, data);
    }

    ReadPercentSetting(pRoot, "DryTime", settings.dryTime, &data.dryTimeGiven, data,
                       "Bad dry time value");
    ReadPercentSetting(pRoot, "InkVolume", settings.inkVolume, &data.inkVolumeGiven, data,
                       "Bad ink volume value");
    // The search texts have no given flag and no check here; an absent element shows only in the
    // caller's pointer staying unchanged.
    ReadSearchText(pRoot, "RGBColorMode", data.pRGBColorModeText);
    ReadSearchText(pRoot, "RGBColorManagement", data.pRGBColorManagementText);
    ReadWordSetting(pRoot, "CMYKSwColorTransformation", kOnOffWords,
                    settings.cmykSwColorTransformation, &data.cmykSwColorTransformationGiven, data,
                    "Bad CMYK software color transformation value");
    ReadSearchText(pRoot, "PrintAreaMode", data.pPrintAreaModeText);
    static const TWord kJobSources[] = {{"RIP", 0}, {"Driver", 1}, {"Scanner", 2}};
    ReadWordSetting(pRoot, "JobSource", kJobSources, settings.jobSource, &data.jobSourceGiven, data,
                    "Bad job source value");
    // No flag is passed, so data does not record whether the ticket gave a compression control;
    // the range check still applies.
    ReadPercentSetting(pRoot, "CompressionControl", settings.compressionControl, nullptr, data,
                       "Bad compression control value");

    static const TWord kPrivacyLevels[] = {
        {"Public", 0}, {"Delete", 1}, {"Personal", 2}, {"Pin", 3}};
    ReadWordSetting(pRoot, "PrivacyLevel", kPrivacyLevels, settings.privacyLevel,
                    &data.privacyLevelGiven, data, "Bad PrivacyLevel value");
    // The pin is read only for the privacy level that uses it.
    if (jobticket::TextIs(ChildText(pRoot, "PrivacyLevel"), "Pin")) {
        if (const CXmlElement* pPin = pRoot->FindChild("PrivacyPin")) {
            // The flag is set for an empty PrivacyPin as well; settings.privacyPin then keeps its
            // former value, and nothing is refused.
            data.privacyPinGiven = true;
            if (const char* pin = pPin->GetText()) {
                settings.privacyPin = pin;
            }
        }
    }
    // The result is 1 even after refusals, so callers must look at data.statusOk to learn whether
    // the values were accepted.
    return 1;
}
