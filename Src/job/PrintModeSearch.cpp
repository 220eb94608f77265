// The print-mode search of a job start: the raster language, media source and
// print mode of the job, every requested feature checked against the job's
// capability words, the margins, and at last the job's output objects.
#include "common/HostUtils.h"
#include "common/LibraryData.h"
#include "job/JobSettings.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "model/Capabilities.h"
#include "model/MarginLayout.h"
#include "model/ModelNameRules.h"
#include "model/NumberText.h"
#include "model/PrintMode.h"
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/RasterLangTable.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <string>

namespace {

// Passed to every log call here, so messages from all the helpers below carry the name of the
// public entry point, not the helper's own.
const char* const kFunction = "JobStartData::SearchValidPrintmodes";

// The margin of a borderless Ondara job: -5 mm, in 1/9600 inch.
int32_t OndaraBorderlessMargin()
{
    // One inch is 254 tenths of a millimetre, so -50 tenths become 50 * 9600 = 480000, plus 127
    // (half the divisor, to round to nearest), divided by 254: 1890. The result is -1890. Plain
    // truncation would give 1889. The sign is taken off first because integer division cuts
    // towards zero, which would round a negative value the other way.
    const int64_t tenthsMm = -50;
    const int64_t magnitude = (-tenthsMm * 9600 + 127) / 254;
    return static_cast<int32_t>(tenthsMm < 0 ? -magnitude : magnitude);
}

// The text a context member refers to, NULL when there is none.
const char* TextOf(const char* const* text)
{
    // Either level may be null: the context may have no such member, or the member may hold no
    // text. Callers read null as "not given" and take a default. An empty text is not null, so it
    // counts as given and has to pass the name comparison.
    return text != nullptr ? *text : nullptr;
}

// One run of the search: the job, its context and the way out of a failure.
class CPrintModeSearch
{
public:
    // data.pRasterJob is dereferenced at once, so it must be set before a search is built.
    // m_settings is bound through m_job, which works because m_job is declared before it; members
    // are initialised in the order of declaration.
    explicit CPrintModeSearch(JobStartData& data)
        : m_data(data), m_job(*data.pRasterJob), m_settings(m_job.m_jobSettings)
    {}

    int Run();

private:
    // Logs the message, releases the job's resources and gives the code.
    int Fail(int code, const char* message)
    {
        // The message goes through "%s" so that a percent sign in it is not read as a format.
        // Callers return the code straight away, and Run goes on only while the result is 0, so no
        // later step works on a job whose resources are released.
        VANTRIX_LOG_ERROR(kFunction, "%s", message);
        m_job.ReleaseResources();
        return code;
    }

    int ChooseRasterLanguage();
    int ChooseMediaSource();
    int CheckPrintModeFeatures();
    int ChoosePrintMode();
    template <typename TMode>
    int SearchList(std::list<TMode>& modes, const TMode& request, bool genericMedia);
    void AppendDescriptionLine();
    int SettleMargins();
    int CheckFinishingAndColor();
    int CheckColorMode();
    int CheckColorManagement();
    int CheckPrintArea();
    int CreateOutputObjects();

    // True when at least one bit of the mask is set. A mask of several bits therefore asks for any
    // of them, not for all.
    bool Caps(uint32_t mask) const { return (m_caps & mask) != 0; }
    bool Caps2(uint32_t mask) const { return (m_caps2 & mask) != 0; }
    // Either group flag is enough. The answer matters in two places: the borderless margins in
    // SettleMargins, and CheckColorMode, which leaves the stored colour mode alone for a contone
    // request of such a job.
    bool Ondara() const
    {
        return m_job.m_matchContext.ondaraGroupAJob || m_job.m_matchContext.ondaraGroupBJob;
    }

    // The three references point into the caller's data, so the search owns nothing and its
    // results outlive it in the job and its settings.
    JobStartData& m_data;
    CRasterJob& m_job;
    TJobSettings& m_settings;
    // Null until Run has taken it from the settings and checked it. The helpers use it without a
    // test of their own, so they must not be called before that.
    CPrinterModel* m_model = nullptr;
    // The mode that was asked for, not the one that was found; the latter is
    // m_settings.pPrintMode. ChoosePrintMode sets it and CheckColorMode reads it, so the mode has
    // to be chosen before the colour checks.
    CPrintMode* m_request = nullptr;
    // Both words are 0 until Run has filled the printer info, and with 0 every capability test
    // says no. The feature checks are only meaningful after that point.
    uint32_t m_caps = 0;
    uint32_t m_caps2 = 0;
};

// Runs the steps in a fixed order and returns 0 or the code of the first failure. The language
// comes first because its id is needed to fill the printer info, which gives the capability words
// for the checks. The media source must be known before the margins and the print area, the print
// mode before the description line. The output objects come last, so a job that is turned down by
// a check opens no sink and starts no language.
int CPrintModeSearch::Run()
{
    m_model = m_settings.pPrinterModel;
    if (m_model == nullptr) {
        return Fail(VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED, "Printer model not supported");
    }
    int result = ChooseRasterLanguage();
    if (result == 0) {
        // The job's capability words: the model's, with the bits that the
        // language's switches add.
        PrinterInfo& info = m_settings.printerInfo;
        // The record lives in the job settings and may still hold values of an earlier search, so
        // the size and the two abort-sequence members are set anew before the model fills the
        // record.
        info.size = VANTRIX_PRINTERINFO_SIZE;
        info.pAbortSequence = nullptr;
        info.pNumBytesInAbortSequence = nullptr;
        // The cast cannot wrap for a newly chosen language, since ChooseRasterLanguage turns down
        // a record with a negative id.
        m_model->FillPrinterInfo(&info, static_cast<unsigned>(m_settings.pRasterLangRecord->id));
        m_caps = info.capabilities.basicCaps;
        m_caps2 = info.capabilities.basicCaps2;
        result = ChooseMediaSource();
    }
    if (result == 0) {
        result = CheckPrintModeFeatures();
    }
    if (result == 0) {
        result = ChoosePrintMode();
    }
    if (result == 0) {
        // Appended only after a successful mode search, because it dereferences the chosen mode.
        // The line is already in the settings if a later step fails.
        AppendDescriptionLine();
        result = SettleMargins();
    }
    if (result == 0) {
        result = CheckFinishingAndColor();
    }
    if (result == 0) {
        result = CreateOutputObjects();
    }
    return result;
}

// Stores a pointer to the model's own language record, not a copy, so the model's list must stay
// as it is while the settings refer to it.
int CPrintModeSearch::ChooseRasterLanguage()
{
    // A started job (a page asking for another print mode) keeps its
    // language: the sink, the language object and the page records are the
    // ones of that language.
    if (m_job.m_pRasterLang != nullptr && m_settings.pRasterLangRecord != nullptr) {
        return 0;
    }
    TRasterLang* chosen = nullptr;
    const char* name = TextOf(m_data.pRasterLangName);
    if (name == nullptr) {
        // The default index is checked at both ends. With -1, or with 3 in a list of three,
        // nothing is chosen and the common test below reports the language as not supported.
        const int32_t index = m_model->defaultRasterLang;
        if (index >= 0 && static_cast<size_t>(index) < m_model->rasterLangs.size()) {
            chosen = &m_model->rasterLangs[static_cast<size_t>(index)];
        }
    } else {
        TRasterLangId id = RASTERLANG_UNSET;
        // An unknown name is only logged here. The lookup still runs, and the common test after it
        // decides the result code.
        if (!RasterLangIdOfName(name, &id)) {
            VANTRIX_LOG_ERROR(kFunction, "Bad raster language value");
        }
        // The first record with the id wins if the list holds it twice.
        for (TRasterLang& lang : m_model->rasterLangs) {
            if (lang.id == id) {
                chosen = &lang;
                break;
            }
        }
    }
    // Catches a name or default index without a record, and also a record whose id is negative;
    // Run later converts the id to unsigned.
    if (chosen == nullptr || chosen->id < 0) {
        return Fail(VANTRIX_RESULTCODE_RASTER_LANGUAGE_NOT_SUPPORTED,
                    "Raster language not supported");
    }
    m_settings.pRasterLangRecord = chosen;
    return 0;
}

// Picks the source by its id or, without one, by the model's default index. A given id that is not
// in the list is an error; it does not fall back to the default. The stored pointer leads into the
// model's list, and SettleMargins and CheckPrintArea read the margins and the type through it.
int CPrintModeSearch::ChooseMediaSource()
{
    TMediaSource* chosen = nullptr;
    if (const char* id = TextOf(m_data.pMediaSourceId)) {
        for (TMediaSource& source : m_model->mediaSources) {
            if (source.id == id) {
                chosen = &source;
                break;
            }
        }
    } else {
        const int32_t index = m_model->defaultMediaSource;
        if (index >= 0 && static_cast<size_t>(index) < m_model->mediaSources.size()) {
            chosen = &m_model->mediaSources[static_cast<size_t>(index)];
        }
    }
    if (chosen == nullptr) {
        return Fail(VANTRIX_RESULTCODE_MEDIA_SOURCE_NOT_SUPPORTED, "Media source not supported");
    }
    m_settings.pMediaSource = chosen;
    return 0;
}

// Compares what the request gives with what the capability words allow. The usual rule runs one
// way: a feature given without its bit is refused, a bit without the feature is fine. Media type
// and extended PM are the exceptions. The first failing test decides the code, so changing the
// order changes what the host sees when several features are refused.
int CPrintModeSearch::CheckPrintModeFeatures()
{
    const JobStartData& d = m_data;
    // The two bits pull in opposite directions: with the first a missing media type fails, with
    // the second a given one fails. With neither bit set both requests pass.
    if ((Caps(kCapMediaTypeInPrintModeRequired) && !d.mediaTypeGiven) ||
        (Caps(kCapMediaTypeInPrintModeUnsupported) && d.mediaTypeGiven)) {
        return Fail(VANTRIX_RESULTCODE_PRINT_MODE_NOT_SUPPORTED,
                    "Media type required in print mode but not provided or media type not "
                    "supported in print mode but specified");
    }
    if (d.customMediaGiven && !Caps(kCapCustomMediaTypes)) {
        return Fail(VANTRIX_RESULTCODE_CUSTOM_MEDIA_TYPES_NOT_SUPPORTED,
                    "Custom media types not supported");
    }
    if (d.extraPassesGiven && !Caps(kCapExtraPasses)) {
        return Fail(VANTRIX_RESULTCODE_EXTRA_PASSES_NOT_SUPPORTED, "Extra passes not supported");
    }
    if (d.glossEnhancerGiven && !Caps(kCapGlossEnhancer)) {
        return Fail(VANTRIX_RESULTCODE_GLOSS_ENHANCER_NOT_SUPPORTED,
                    "Gloss enhancer not supported");
    }
    if (d.econoModeGiven && !Caps(kCapEconoMode)) {
        return Fail(VANTRIX_RESULTCODE_ECONO_MODE_NOT_SUPPORTED, "Econo Mode not supported");
    }
    // A missing value is filled in instead of refused. This has to happen before ChoosePrintMode,
    // so that the comparison already sees "XPM0" in the standard request. The write goes through
    // m_data because d is a const view of the same object. pStandardRequest must be set for a
    // model with this bit.
    if (Caps2(kCap2ExtendedPM)) {
        if (!m_data.extendedPMGiven) {
            VANTRIX_LOG_ERROR(kFunction, "Extended PM not Provided, Use default XPM0");
            m_data.extendedPMGiven = true;
            m_data.pStandardRequest->extendedPM = "XPM0";
        }
    } else if (d.extendedPMGiven) {
        return Fail(VANTRIX_RESULTCODE_EXTENDED_PM_NOT_SUPPORTED, "Extended PM not supported");
    }
    if (d.inkLevelGiven && !Caps2(kCap2InkLevel)) {
        return Fail(VANTRIX_RESULTCODE_INK_LEVEL_NOT_SUPPORTED, "Ink level not supported");
    }
    if (d.bppGiven && !Caps2(kCap2Bpp)) {
        return Fail(VANTRIX_RESULTCODE_BPP_NOT_SUPPORTED, "BPP not supported");
    }
    if (d.mediaManagementGiven && !Caps2(kCap2MediaManagementInfo)) {
        return Fail(VANTRIX_RESULTCODE_MEDIA_MANAGEMENT_NOT_SUPPORTED,
                    "Media Management not supported");
    }
    // These two options are read from the job settings, not from the start data, and each needs a
    // bit of its own: support for media management alone does not admit them.
    const TMediaManagementInfo& media = m_settings.mediaManagementInfo;
    if (media.bowCompensationGiven && !Caps2(kCap2MediaManagementBowCompensationSupport)) {
        return Fail(VANTRIX_RESULTCODE_BOW_COMPENSATION_NOT_SUPPORTED,
                    "Bow Compensation not supported");
    }
    if (media.interSwathDelayOffsetGiven &&
        !Caps2(kCap2MediaManagementInterSwathDelayOffsetSupport)) {
        return Fail(VANTRIX_RESULTCODE_INTER_SWATH_DELAY_OFFSET_NOT_SUPPORTED,
                    "InterSwathDelayOffset not supported");
    }
    return 0;
}

// The number a generic medium's id must give: the media type id's, else the
// unique id's, else -1.
template <typename TMode> int32_t GenericMediaNumber(const TMode& request)
{
    // The unique id counts only when the media type id is empty. A media type id that is present
    // but gives no usable number is not replaced by the unique id. With both empty the -1 falls
    // under the limit of 1 in SearchList and the job is refused.
    if (!request.mediaTypeId.empty()) {
        return numtext::DecimalToInt32(request.mediaTypeId);
    }
    if (!request.mediaTypeUniqueId.empty()) {
        return numtext::DecimalToInt32(request.mediaTypeUniqueId);
    }
    return -1;
}

// Walks the list in order and takes the first candidate the request matches, so the order of the
// model's list is its priority. Without generic media the settings point at the model's own entry;
// with it they point at a copy which the settings own. An empty list ends in the same failure as a
// list without a match.
template <typename TMode>
int CPrintModeSearch::SearchList(std::list<TMode>& modes, const TMode& request, bool genericMedia)
{
    TPrintModeMatchContext& context = m_job.m_matchContext;
    for (TMode& candidate : modes) {
        if (!genericMedia) {
            if (request.Matches(candidate, context)) {
                // Drops a copy left by an earlier generic search. pPrintMode may have pointed at
                // that copy, so it has to be set again right after.
                m_settings.genericPrintMode.reset();
                m_settings.pPrintMode = &candidate;
                return 0;
            }
            continue;
        }
        // Generic media: the candidate is compared with the job's media ids,
        // in a copy of the job's own.
        m_settings.genericMediaApplied = true;
        // The ids are overwritten in a copy so that the model's entry stays unchanged for later
        // searches. With the request's ids on both sides, those two fields are equal. A copy that
        // does not match is freed at the end of its turn.
        std::unique_ptr<TMode> own(new TMode(candidate));
        own->mediaTypeId = request.mediaTypeId;
        own->mediaTypeUniqueId = request.mediaTypeUniqueId;
        // Depends on the request alone, so the first candidate already settles it: an id of "0" or
        // two empty ids stop the search here. With an empty list the test is not reached, and the
        // print mode failure below is returned instead.
        if (GenericMediaNumber(request) < 1) {
            return Fail(VANTRIX_RESULTCODE_MEDIA_MANAGEMENT_NOT_SUPPORTED,
                        "Generic Media is wrong");
        }
        if (request.Matches(*own, context)) {
            // The raw pointer is taken before the move, since own is empty afterwards; the object
            // itself stays at its address. Setting pPrintMode first also means it no longer points
            // at an older copy when the assignment destroys that one.
            m_settings.pPrintMode = own.get();
            m_settings.genericPrintMode = std::move(own);
            return 0;
        }
    }
    return Fail(VANTRIX_RESULTCODE_PRINT_MODE_NOT_SUPPORTED, "Print mode not supported");
}

int CPrintModeSearch::ChoosePrintMode()
{
    // The member is a pointer to a pointer. Null at either level means that no mode was requested
    // and ends the search.
    m_request = m_data.pRequestedPrintMode != nullptr ? *m_data.pRequestedPrintMode : nullptr;
    if (m_request == nullptr) {
        return Fail(VANTRIX_RESULTCODE_PRINT_MODE_NOT_SUPPORTED, "Print mode not supported");
    }
    // Generic media applies to the contone and halftone lists only.
    const bool genericMedia = (m_model->basicCaps2 & kCap2GenericMediaSupport) != 0;
    // The run-time type of the request picks the list, so a request is compared only with modes of
    // its own kind. A type that fits none of the three casts falls to the failure at the end.
    if (const auto* contone = dynamic_cast<const CPrintModeContone*>(m_request)) {
        return SearchList(m_model->contonePrintModes, *contone, genericMedia);
    }
    if (const auto* halftone = dynamic_cast<const CPrintModeHalftone*>(m_request)) {
        const int result = SearchList(m_model->halftonePrintModes, *halftone, genericMedia);
        // Cleared only after a successful search, so the comparison has run with the flag as it
        // was requested, and a failed search leaves it untouched.
        if (result == 0 && m_data.platformSelectors[PLATFORM_M188] > 0) {
            m_data.pHalftoneRequest->isGenericMedia = false;
        }
        return result;
    }
    if (const auto* standard = dynamic_cast<const CPrintModeStandard*>(m_request)) {
        // The fixed false keeps a standard request on the plain comparison, even on a model with
        // generic media support.
        return SearchList(m_model->standardPrintModes, *standard, false);
    }
    return Fail(VANTRIX_RESULTCODE_PRINT_MODE_NOT_SUPPORTED, "Print mode not supported");
}

void CPrintModeSearch::AppendDescriptionLine()
{
    // Describes the mode that was found, not the request, so the numbers are those of the model's
    // entry or of its generic copy. A standard mode adds no line. The kind decides which
    // static_cast is made below, and nothing checks that cast, so kind must agree with the real
    // type.
    const CPrintMode* mode = m_settings.pPrintMode;
    if ((m_model->basicCaps2 & kCap2MediaFlexibilityCapacity) == 0 ||
        (mode->kind != PRINTMODE_HALFTONE && mode->kind != PRINTMODE_CONTONE)) {
        return;
    }
    // The empty line is added first and then filled in place. The reference holds only as long as
    // nothing else is added to the list of lines meanwhile.
    m_settings.commentLines.emplace_back();
    std::string& line = m_settings.commentLines.back();
    // Large enough for the longest piece: "bpp-4294967295pass-" has 19 characters.
    char piece[64];
    if (mode->kind == PRINTMODE_HALFTONE) {
        const CPrintModeHalftone& h = static_cast<const CPrintModeHalftone&>(*mode);
        line += "Halftone Job -> ";
        // Values of 0 are left out, and each piece brings its own separator. For 600 dpi, a Bpp
        // text of 2, 8 passes, both directions and low ink the line reads "Halftone Job ->
        // 600dpi-2bpp-8pass-BiDir-Low_Ink".
        if (h.printerResolution != 0) {
            std::snprintf(piece, sizeof piece, " %udpi-", h.printerResolution);
            line += piece;
        }
        if (h.passesNumber != 0 && !m_data.galvorJob) {
            line += h.Bpp;
            std::snprintf(piece, sizeof piece, "bpp-%upass-", h.passesNumber);
            line += piece;
        }
        // These jobs show the extended PM in place of passes and direction: a Bpp text of 2 with
        // XPM0 gives "2BPP_XPM0". The ink level follows in both forms.
        if (m_data.galvorJob) {
            line += h.Bpp;
            line += "BPP_";
            line += h.extendedPM;
        } else if (h.direction == DIRECTION_UNIDIR) {
            line += "UniDir-";
        } else if (h.direction == DIRECTION_BIDIR) {
            line += "BiDir-";
        }
        if (h.InkLevel == INKLEVEL_LOW) {
            line += "Low_Ink";
        } else if (h.InkLevel == INKLEVEL_HIGH) {
            line += "High_Ink";
        }
        return;
    }
    const CPrintModeContone& c = static_cast<const CPrintModeContone&>(*mode);
    // Both tables are indexed directly by the mode's values, so their order must follow the
    // numbering of color and printQuality. A new value needs an entry here and a wider range test
    // below; until then it adds no text.
    static const char* const kColors[] = {"COLOR-", "GRAYSCALE-", "TRUEBLACK-", "BLACKWHITE-"};
    static const char* const kQualities[] = {"FAST-", "NORMAL-", "HIGH-", "AUTOSELECT-",
                                             "MARVELOUS-"};
    line += "Contone Job -> ";
    if (c.printerResolution != 0) {
        std::snprintf(piece, sizeof piece, " %udpi-", c.printerResolution);
        line += piece;
    }
    if (c.passesNumber != 0) {
        line += c.Bpp;
        std::snprintf(piece, sizeof piece, "bpp-%upass-", c.passesNumber);
        line += piece;
    }
    if (c.color >= 0 && c.color <= 3) {
        line += kColors[c.color];
    }
    if (c.printQuality >= 0 && c.printQuality <= 4) {
        line += kQualities[c.printQuality];
    }
    // Unlike the halftone line, an unset direction is spelled out here, as "WrongDir-".
    if (c.direction == DIRECTION_UNIDIR) {
        line += "UniDir-";
    } else if (c.direction == DIRECTION_BIDIR) {
        line += "BiDir-";
    } else if (c.direction == DIRECTION_UNSET) {
        line += "WrongDir-";
    }
}

int CPrintModeSearch::SettleMargins()
{
    // The pair is judged in three steps: whether type and method go together at all, whether the
    // model has the type, and whether it has the method. Only then are margins written to the
    // settings.
    const int32_t type = m_settings.marginType;
    const int32_t method = m_settings.marginLayoutMethod;

    bool combination = false;
    // The range tests rely on the numeric order of the constants, so a constant added in between
    // would be let through here. For instance, small margins with the excluded method pass, while
    // no margins with the excluded method fail.
    if (type >= kMarginTypeSmall && type <= kMarginTypeExtended) {
        combination = method >= kLayoutMethodExcluded && method <= kLayoutMethodOverSize;
    } else if (type == kMarginTypeNoMargins) {
        combination = method == kLayoutMethodAutofit || method == kLayoutMethodCrop;
    } else if (type == kMarginTypeUserDefined) {
        combination = method == kLayoutMethodNone;
    }
    if (!combination) {
        // A wrong pair is a parameter error on every model, hence a different code from the two
        // capability failures below.
        return Fail(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
                    "Bad combination of margin type and margin layout method");
    }

    // Starts as true because a type without a case, such as the normal margins, needs no
    // capability bit. The pair test above has already removed unknown types.
    bool typeSupported = true;
    switch (type) {
    case kMarginTypeNoMargins:
        typeSupported = Caps(kCapMarginTypeNoMargins);
        break;
    case kMarginTypeSmall:
        typeSupported = Caps(kCapMarginTypeSmall);
        break;
    case kMarginTypeExtended:
        typeSupported = Caps(kCapMarginTypeExtended);
        break;
    case kMarginTypeUserDefined:
        typeSupported = Caps2(kCap2MarginTypeUserDefined);
        break;
    default:
        break;
    }
    if (!typeSupported) {
        return Fail(VANTRIX_RESULTCODE_MARGIN_TYPE_NOT_SUPPORTED, "Margin type not supported");
    }

    // Starts as false, the other way round from the type: a method without a case is refused. None
    // and excluded need no bit.
    bool methodSupported = false;
    switch (method) {
    case kLayoutMethodNone:
    case kLayoutMethodExcluded:
        methodSupported = true;
        break;
    case kLayoutMethodIncluded:
        methodSupported = Caps(kCapMarginLayoutMethodIncluded);
        break;
    case kLayoutMethodOverSize:
        methodSupported = Caps2(kCap2MarginLayoutMethodOverSize);
        break;
    case kLayoutMethodAutofit:
        methodSupported = Caps(kCapMarginLayoutMethodAutofit);
        break;
    case kLayoutMethodCrop:
        methodSupported = Caps(kCapMarginLayoutMethodCrop);
        break;
    default:
        break;
    }
    if (!methodSupported) {
        // Same code as for an unsupported margin type; only the logged message tells the two
        // apart.
        return Fail(VANTRIX_RESULTCODE_MARGIN_TYPE_NOT_SUPPORTED,
                    "Margin layout method not supported");
    }

    TMargins margins;
    if (type == kMarginTypeUserDefined) {
        return 0; // the values of the MarginType element stand
    }
    if (type == kMarginTypeNoMargins) {
        // Gives -1890 on all four sides. Other borderless jobs keep the default-constructed
        // margins, as do the methods other than excluded.
        if (Ondara()) {
            const int32_t m = OndaraBorderlessMargin();
            margins = {m, m, m, m};
        }
    } else if (method == kLayoutMethodExcluded) {
        // Needs the source stored by ChooseMediaSource. The last arm of the choice takes what
        // remains of the small-to-extended range after small and normal.
        const TMediaSource& source = *m_settings.pMediaSource;
        margins = type == kMarginTypeSmall    ? source.marginsSmall
                  : type == kMarginTypeNormal ? source.marginsNormal
                                              : source.marginsExtended;
    }
    m_settings.userMarginLeft = margins.left;
    m_settings.userMarginTop = margins.top;
    m_settings.userMarginRight = margins.right;
    m_settings.userMarginBottom = margins.bottom;
    return 0;
}

int CPrintModeSearch::CheckFinishingAndColor()
{
    // Two tables of checks with the colour and print area checks between them. All conditions of a
    // table are evaluated when it is built, but Fail runs only for the first failing row. Row
    // order is thus the priority of the codes: crop marks and a cutter both refused give the crop
    // marks code. Conditions must stay free of side effects.
    const JobStartData& d = m_data;
    const struct
    {
        bool failed;
        int code;
        const char* message;
    } finishing[] = {
        {d.cropMarksGiven && !Caps2(kCap2CropMarks), VANTRIX_RESULTCODE_CROP_MARKS_NOT_SUPPORTED,
         "CropMarks not supported"},
        {d.cutterGiven && !Caps(kCapCutter), VANTRIX_RESULTCODE_CUTTER_NOT_SUPPORTED,
         "Cutter not supported"},
        {d.dualSidePrintingGiven && !Caps2(kCap2DualSidePrintingSupport),
         VANTRIX_RESULTCODE_DUAL_SIDE_PRINTING_NOT_SUPPORTED, "Dual Side Printing not supported"},
        {d.mediaMisMatchActionGiven && !Caps2(kCap2MediaMismatchActionSupport),
         VANTRIX_RESULTCODE_MEDIA_MISMATCH_ACTION_NOT_SUPPORTED,
         "Media Mismatch Action not supported"},
        {d.mediaDestinationGiven && !Caps2(kCap2MediaDestinationSupport),
         VANTRIX_RESULTCODE_MEDIA_DESTINATION_NOT_SUPPORTED, "Media Destination not supported"},
        {d.collateScopeGiven && !Caps2(kCap2CollateScopeSupport),
         VANTRIX_RESULTCODE_COLLATE_SCOPE_NOT_SUPPORTED, "Collate Scope not supported"},
        {d.printingOrderGiven && !Caps2(kCap2PrintingOrderSupport),
         VANTRIX_RESULTCODE_PRINTING_ORDER_NOT_SUPPORTED, "Printing Order not supported"},
        {d.foldingMethodTypeGiven && !Caps2(kCap2FolderSupport),
         VANTRIX_RESULTCODE_FOLDING_METHODS_NOT_SUPPORTED, "Folding Methods not supported"},
        {d.colorLevelGiven && !Caps2(kCap2ColorLevelSupport),
         VANTRIX_RESULTCODE_COLOR_LEVEL_NOT_SUPPORTED, "Color Level not supported"},
        {d.dryTimeGiven && !Caps(kCapDryTime), VANTRIX_RESULTCODE_DRY_TIME_NOT_SUPPORTED,
         "Dry time not supported"},
        {d.inkVolumeGiven && !Caps(kCapInkVolume), VANTRIX_RESULTCODE_INK_VOLUME_NOT_SUPPORTED,
         "Ink volume not supported"},
    };
    for (const auto& check : finishing) {
        if (check.failed) {
            return Fail(check.code, check.message);
        }
    }

    // The order matters: CheckColorManagement reads the colour mode that CheckColorMode stores.
    int result = CheckColorMode();
    if (result == 0) {
        result = CheckColorManagement();
    }
    if (result != 0) {
        return result;
    }
    if (d.cmykSwColorTransformationGiven && !Caps(kCapCMYKSwColorTransformation)) {
        return Fail(VANTRIX_RESULTCODE_CMYK_SW_COLOR_TRANSFORMATION_NOT_SUPPORTED,
                    "CMYK software color transformation not supported");
    }
    result = CheckPrintArea();
    if (result != 0) {
        return result;
    }

    // The last row of the table below has no flag for "given": the stored path itself is tested
    // for every job. Path 0 needs the regular bit, path 1 the transform bit, and any other value
    // passes this row.
    const int32_t cmykPath = m_settings.contoneCMYKPath;
    // Privacy level and PIN depend on the same bit but have their own codes; with both given and
    // the bit missing, the level's code is returned because its row comes first.
    const struct
    {
        bool failed;
        int code;
        const char* message;
    } others[] = {
        {d.accountingGiven && !Caps(kCapAccountingInfo),
         VANTRIX_RESULTCODE_ACCOUNTING_INFO_NOT_SUPPORTED, "Accounting information not supported"},
        {d.commentsGiven && !Caps(kCapComments), VANTRIX_RESULTCODE_COMMENTS_NOT_SUPPORTED,
         "Comments not supported"},
        {d.jobSourceGiven && !Caps(kCapJobSourceInfo), VANTRIX_RESULTCODE_JOB_SOURCE_NOT_SUPPORTED,
         "Job source not supported"},
        {d.copiesGiven && !Caps(kCapCopies), VANTRIX_RESULTCODE_COPIES_NOT_SUPPORTED,
         "Copies not supported"},
        {d.userMaxDetailGiven && !Caps2(kCap2UserDefinedMaxDetail),
         VANTRIX_RESULTCODE_USER_DEFINED_MAX_DETAIL_NOT_SUPPORTED,
         "User Defined MaxDetail not supported"},
        {d.privacyLevelGiven && !Caps2(kCap2PrivacyPrintingSupport),
         VANTRIX_RESULTCODE_PRIVACY_LEVEL_INFO_NOT_SUPPORTED, "Privacy Level Info not supported"},
        {d.privacyPinGiven && !Caps2(kCap2PrivacyPrintingSupport),
         VANTRIX_RESULTCODE_PRIVACY_LEVEL_PIN_INFO_NOT_SUPPORTED,
         "Privacy Level Pin Info not supported"},
        {d.userEconoModeGiven && !Caps2(kCap2UserDefinedEconomode),
         VANTRIX_RESULTCODE_USER_DEFINED_ECONOMODE_NOT_SUPPORTED,
         "User Defined Economdoe not supported"},
        {d.sendCommandGiven && !Caps(kCapMediaTypeSendCommandSelection),
         VANTRIX_RESULTCODE_MEDIA_TYPE_SEND_COMMAND_NOT_SUPPORTED,
         "Media type send command not supported"},
        {d.unInkLimitedNativeGiven && !Caps(kCapUnInkLimitedNative),
         VANTRIX_RESULTCODE_UNINKLIMITEDNATIVE_NOT_SUPPORTED,
         "Advanced setting UnInkLimitedNative not supported"},
        {(cmykPath == 0 && !Caps2(kCap2ContoneCMYKPathRegular)) ||
             (cmykPath == 1 && !Caps2(kCap2ContoneCMYKPathCMYKToRGBTransform)),
         VANTRIX_RESULTCODE_CONTONE_CMYK_PATH_NOT_SUPPORTED, "ContoneCMYKPath value not supported"},
    };
    for (const auto& check : others) {
        if (check.failed) {
            return Fail(check.code, check.message);
        }
    }
    return 0;
}

int CPrintModeSearch::CheckColorMode()
{
    // A contone request carries its colour in the mode itself, so the colour mode text is not
    // looked at and no capability is asked for.
    if (const auto* contone = dynamic_cast<const CPrintModeContone*>(m_request)) {
        if (!Ondara()) {
            m_settings.rgbColorMode = contone->color;
        }
        return 0;
    }
    // No text means "Color", which needs no capability bit. The names are compared exactly,
    // including case, and an unknown one leaves supported false and fails like an unsupported one.
    const char* text = TextOf(m_data.pRGBColorModeText);
    int32_t mode = -1;
    bool supported = false;
    if (text == nullptr || std::strcmp(text, "Color") == 0) {
        mode = 0;
        supported = true;
    } else if (std::strcmp(text, "GrayscaleComposite") == 0) {
        mode = 1;
        supported = Caps(kCapRGBColorModeGrayscaleComposite);
    } else if (std::strcmp(text, "GrayscaleBlackAndGrayInkOnly") == 0) {
        mode = 2;
        supported = Caps(kCapRGBColorModeGrayscaleBlackAndGrayInkOnly);
    } else if (std::strcmp(text, "BlackAndWhite") == 0) {
        mode = 3;
        supported = Caps(kCapRGBColorModeBlackAndWhite);
    } else if (std::strcmp(text, "Grayscale") == 0) {
        // Stored as a mode of its own, but it depends on the same capability bit as mode 2.
        mode = 4;
        supported = Caps(kCapRGBColorModeGrayscaleBlackAndGrayInkOnly);
    }
    if (!supported) {
        return Fail(VANTRIX_RESULTCODE_RGB_COLOR_MODE_NOT_SUPPORTED,
                    "RGB color mode not supported");
    }
    m_settings.rgbColorMode = mode;
    return 0;
}

int CPrintModeSearch::CheckColorManagement()
{
    const char* text = TextOf(m_data.pRGBColorManagementText);
    // Without a request the choice falls back step by step: sRGB (1) before DeviceRGB (0), then -1
    // with a log entry but no failure. This returns before the colour mode test below, so a
    // grayscale job that names no colour management passes.
    if (text == nullptr) {
        if (Caps(kCapRGBColorManagementSRGB)) {
            m_settings.rgbColorManagement = 1;
        } else if (Caps(kCapRGBColorManagementDeviceRGB)) {
            m_settings.rgbColorManagement = 0;
        } else {
            VANTRIX_LOG_ERROR(kFunction, "Neither 'DeviceRGB' nor 'SRGB' RGB color management type "
                                         "available, using 'Default'");
            m_settings.rgbColorManagement = -1;
        }
        return 0;
    }
    // A named type is accepted only together with colour mode 0, whichever way CheckColorMode
    // arrived at that value or left it.
    if (m_settings.rgbColorMode != 0) {
        return Fail(VANTRIX_RESULTCODE_RGB_COLOR_MANAGEMENT_NOT_SUPPORTED,
                    "RGB Color Management provided but Color Mode is different than 'Color'");
    }
    // A named type does not fall back as the default does: "AdobeRGB" without its bit fails, even
    // if the model offers sRGB.
    int32_t management = -1;
    bool supported = false;
    if (std::strcmp(text, "DeviceRGB") == 0) {
        management = 0;
        supported = Caps(kCapRGBColorManagementDeviceRGB);
    } else if (std::strcmp(text, "sRGB") == 0) {
        management = 1;
        supported = Caps(kCapRGBColorManagementSRGB);
    } else if (std::strcmp(text, "AdobeRGB") == 0) {
        management = 2;
        supported = Caps(kCapRGBColorManagementAdobeRGB);
    }
    if (!supported) {
        return Fail(VANTRIX_RESULTCODE_RGB_COLOR_MANAGEMENT_NOT_SUPPORTED,
                    "RGB color management type not supported");
    }
    m_settings.rgbColorManagement = management;
    return 0;
}

int CPrintModeSearch::CheckPrintArea()
{
    const char* text = TextOf(m_data.pPrintAreaModeText);
    // Full area is both the default and free of any capability bit.
    if (text == nullptr || std::strcmp(text, "FullArea") == 0) {
        m_settings.printAreaMode = 0;
        return 0;
    }
    if (std::strcmp(text, "InkedArea") == 0) {
        // A sheet is printed whole; only a roll or the automatic source can
        // stop at the inked area.
        if (m_settings.pMediaSource->type == MEDIASOURCE_SHEET) {
            m_settings.printAreaMode = 0;
            return 0;
        }
        // Without the bit the request falls through to the failure below, the same one an unknown
        // text gets.
        if (Caps(kCapPrintAreaModeInkedArea)) {
            m_settings.printAreaMode = 1;
            return 0;
        }
    }
    return Fail(VANTRIX_RESULTCODE_PRINT_AREA_MODE_NOT_SUPPORTED, "Print area mode not supported");
}

int CPrintModeSearch::CreateOutputObjects()
{
    // A started job keeps its sink (with the bytes it holds), its dump file
    // and its language.
    if (m_job.m_pRasterLang != nullptr) {
        // A non-null language object is the sign of a started job, here and in
        // ChooseRasterLanguage. It is created after the sink is open, and creating a second sink
        // here would lose the first.
        return 0;
    }

    // The nothrow form returns null when memory runs out, which becomes a result code; the plain
    // form would throw out of the search. Each object is stored in the job as soon as it exists,
    // since Fail releases what the job holds.
    m_job.m_pDataDump = new (std::nothrow) CCallbackDataDump(m_job.pPrinterDataProcCallbackAddress,
                                                             m_job.pPrinterDataProcCallbackUserData,
                                                             m_job.printerDataProcCallbackCadence);
    if (m_job.m_pDataDump == nullptr) {
        return Fail(VANTRIX_RESULTCODE_OUT_OF_MEMORY, "Unable to allocate memory for m_pDataDump");
    }

    // The raw dump file: a copy of every byte for the host's debugging, named
    // after the logging configuration's file name with a time stamp; a file of
    // the job's own.
    m_job.m_pDumpFile = nullptr;
    // Without a log file name the pointer stays null, and SetDumpFile below is still called with
    // it.
    const std::string dumpFileName = libraryData.LogOutputFileName();
    if (!dumpFileName.empty()) {
        m_job.m_pDumpFile = CreateDumpFile(dumpFileName);
    }

    // The file is attached before the sink is opened and before the language object gets the sink,
    // so it is in place before the language can send its first byte.
    m_job.m_pDataDump->SetDumpFile(m_job.m_pDumpFile);
    if (!m_job.m_pDataDump->Open()) {
        return Fail(VANTRIX_RESULTCODE_ERROR, "Unable to open datadump");
    }

    // The language works on the opened sink and also gets the address of the job's match context.
    // A null result is reported as lack of memory, whatever the reason.
    m_job.m_pRasterLang = CreateRasterLang(m_settings.pRasterLangRecord->id, m_job.m_pDataDump,
                                           m_model, &m_job.m_matchContext);
    if (m_job.m_pRasterLang == nullptr) {
        return Fail(VANTRIX_RESULTCODE_OUT_OF_MEMORY,
                    "Unable to allocate memory for m_pRasterLang");
    }
    // The last step that can fail. The sink and the language already belong to the job by then, so
    // a failure here goes through Fail as well.
    if (!m_job.m_pRasterLang->StartJob(m_settings.jobName)) {
        return Fail(VANTRIX_RESULTCODE_ERROR, "m_pRasterLang->StartJob failed");
    }
    return 0;
}

} // namespace

int JobStartData::SearchValidPrintmodes(JobStartData& data)
{
    // The search object is a temporary that lives for this one call. What it found stays in the
    // job settings, and the caller gets 0 or the first failure's code.
    return CPrintModeSearch(data).Run();
}
