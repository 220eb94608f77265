/*
 * Turns a started job into the values a raster language needs for a page. TPageSource::Of gathers
 * the job's settings, page data and selected records into one source, and the rule functions
 * derive commands, flags and dot sizes from it. The model's switches decide whether several of the
 * commands are sent, and -1 mostly stands for "not sent". CreatePageRecord makes the record type
 * that belongs to a language id, and FillPageRecord then fills it through that type's own
 * overload, so both calls need the same id.
 */
#include "job/PageConfig.h"

#include "job/RasterJob.h"
#include "pdls/RasterLangTypes.h"

#include <cstdint>
#include <limits>

namespace pageconfig {

namespace {

// A template because the three print-mode classes are read through their own types. The assignment
// through the TLanguageCommands reference copies that whole block at once, so a command added to
// it is carried over without a change here.
template <typename TMode> void TakeCommandValues(const TMode& mode, TPrintModeValues& values)
{
    values.mediaTypeUniqueId = mode.mediaTypeUniqueId;
    static_cast<TLanguageCommands&>(values) = mode;
    values.printerResolution = mode.printerResolution;
}

// The flags that switches set, with their switch names.
struct TFlagSwitch
{
    uint32_t flag;
    const char* name;
};

// FlagsWord walks this table, so a flag that depends on a yes-or-no switch needs just a row here.
// The null-sequence flag is missing on purpose: its switch is a number, which FlagsWord handles
// separately.
const TFlagSwitch kFlagSwitches[] = {
    {RASTERLANG_FLAG_RESET_BEFORE_UEL, "ResetBeforeUEL"},
    {RASTERLANG_FLAG_FORM_FEED_END_PAGE, "FormFeedEndPage"},
    {RASTERLANG_FLAG_NO_PJL_BETWEEN_PAGES, "NoPJLBetweenPages"},
    {RASTERLANG_FLAG_PCL_SOURCE_RASTER_WIDTH, "PCLSourceRasterWidth"},
    {RASTERLANG_FLAG_PCL_CANCEL_DRIVERWARE_SUPPORT, "PCLCancelDriverwareSupport"},
    {RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_CONTONE, "PCLMoveCAPHorizContoneSupport"},
    {RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_HALFTONE, "PCLMoveCAPHorizHalftoneSupport"},
    {RASTERLANG_FLAG_PJL_MARGIN_VALUES_SUPPORT, "PJLMarginValuesSupport"},
    {RASTERLANG_FLAG_PJL_TIMESTAMP_SUPPORT, "PJLTimestampSupport"},
    {RASTERLANG_FLAG_PCL_PML_BORN_ON_DAY_SUPPORT, "PCLPMLBornOnDaySupport"},
    {RASTERLANG_FLAG_ONE_RASTER_BLOCK_PER_PAGE, "OneRasterBlockPerPage"},
    {RASTERLANG_FLAG_CRD3_INSTEAD_OF_CRD2, "CRD3InsteadOfCRD2"},
    {RASTERLANG_FLAG_SEND_JOB_TITLE_IN_PJL_START_OF_JOB, "SendJobTitleInPJLStartOfJob"},
};

// (|v| × resolution + 4800) / 9600 in unsigned 64 bits, saturating.
uint64_t DotMagnitude(uint64_t magnitude, uint32_t resolution)
{
    // Adding 4800, half the divisor, rounds to the nearest dot: at resolution 600 a value of 7
    // gives 9000 / 9600 = 0 and a value of 8 gives 9600 / 9600 = 1.
    uint64_t product = 0;
    if (__builtin_mul_overflow(magnitude, static_cast<uint64_t>(resolution), &product) ||
        __builtin_add_overflow(product, uint64_t{4800}, &product)) {
        // The saturated quotient, about 1.9e15, is still far above the 32-bit limits, so
        // SignedDots and Dots clamp it to their own largest value.
        return std::numeric_limits<uint64_t>::max() / 9600;
    }
    return product / 9600;
}

} // namespace

// Flattens a print mode into one plain record, whatever its class. A mode of none of the three
// classes keeps the default kind and carries only its mediaTypeId.
TPrintModeValues PrintModeValuesOf(const CPrintMode& mode)
{
    TPrintModeValues values;
    values.mediaTypeId = mode.mediaTypeId;
    if (const auto* standard = dynamic_cast<const CPrintModeStandard*>(&mode)) {
        values.kind = PRINTMODE_STANDARD;
        TakeCommandValues(*standard, values);
    } else if (const auto* contone = dynamic_cast<const CPrintModeContone*>(&mode)) {
        values.kind = PRINTMODE_CONTONE;
        TakeCommandValues(*contone, values);
        values.pjlEfficiencyModeCommandValue = contone->pjlEfficiencyModeCommandValue;
        values.pjlInkDensityCommandValue = contone->pjlInkDensityCommandValue;
        values.vertResolution = contone->VertResolution;
        values.bpp = contone->Bpp;
    } else if (const auto* halftone = dynamic_cast<const CPrintModeHalftone*>(&mode)) {
        values.kind = PRINTMODE_HALFTONE;
        TakeCommandValues(*halftone, values);
        values.vertResolution = halftone->VertResolution;
        values.bpp = halftone->Bpp;
    }
    return values;
}

// Replaces each record the job has not selected by an empty default one, so the rules can read
// model, language, media and print mode without null checks. The defaults are static so that they
// outlive the call.
TPageSource TPageSource::Of(const CRasterJob& job)
{
    static const CPrinterModel noModel;
    static const TRasterLang noRasterLang;
    static const TMediaSource noMediaSource;
    const TJobSettings& settings = job.m_jobSettings;
    return TPageSource{
        settings,
        job.m_rasterJobData,
        settings.pPrinterModel != nullptr ? *settings.pPrinterModel : noModel,
        settings.pRasterLangRecord != nullptr ? *settings.pRasterLangRecord : noRasterLang,
        settings.pMediaSource != nullptr ? *settings.pMediaSource : noMediaSource,
        settings.pPrintMode != nullptr ? PrintModeValuesOf(*settings.pPrintMode)
                                       : TPrintModeValues(),
    };
}

bool TPageSource::HasCap(uint32_t basicCapsBit) const
{
    return (settings.printerInfo.capabilities.basicCaps & basicCapsBit) != 0;
}

bool TPageSource::HasCap2(uint32_t basicCaps2Bit) const
{
    return (settings.printerInfo.capabilities.basicCaps2 & basicCaps2Bit) != 0;
}

bool TPageSource::Switch(const char* name) const
{
    return rasterLang.GetSwitchBool(name);
}

// ---------------------------------------------------------------------------
// The common rules
// ---------------------------------------------------------------------------

int32_t SignedDots(int64_t v, uint32_t resolution)
{
    if (v == 0) {
        return 0;
    }
    // |INT64_MIN| fits the unsigned magnitude.
    const uint64_t magnitude =
        v > 0 ? static_cast<uint64_t>(v) : uint64_t{0} - static_cast<uint64_t>(v);
    const uint64_t dots = DotMagnitude(magnitude, resolution);
    if (v > 0) {
        return dots > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                   ? std::numeric_limits<int32_t>::max()
                   : static_cast<int32_t>(dots);
    }
    // The negative side reaches one further than the positive: exactly 2^31 dots still fits as the
    // smallest int32_t. Since the magnitude is rounded, halves go away from zero: -8 at resolution
    // 600 gives -1.
    return dots > uint64_t{1} << 31 ? std::numeric_limits<int32_t>::min()
                                    : static_cast<int32_t>(-static_cast<int64_t>(dots));
}

uint32_t Dots(uint64_t v, uint32_t resolution)
{
    const uint64_t dots = DotMagnitude(v, resolution);
    return dots > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(dots);
}

// At most one of the two results is set, since each layout method belongs to one of the two
// commands; -1 means that the command is not sent.
void MarginLayoutPair(const TPageSource& source, int32_t* marginLayout, int32_t* borderlessMethod)
{
    *marginLayout = -1;
    *borderlessMethod = -1;
    switch (source.settings.marginLayoutMethod) {
    case kLayoutMethodExcluded:
        // Excluded is the one method that depends on a switch; the others are passed on for every
        // model.
        if (source.Switch("MarginLayoutCommandSupport")) {
            *marginLayout = 0;
        }
        break;
    case kLayoutMethodIncluded:
        *marginLayout = 1;
        break;
    case kLayoutMethodOverSize:
        *marginLayout = 2;
        break;
    case kLayoutMethodAutofit:
        *borderlessMethod = 0;
        break;
    case kLayoutMethodCrop:
        *borderlessMethod = 1;
        break;
    default:
        break;
    }
}

// The order of the tests is the precedence: the switch can suppress both values, then the grey
// render modes win over the native setting, which wins over the RGB colour management. Render mode
// 2 with unInkLimitedNative 1 thus gives 1 and 0, not 3.
void ColourPair(const TPageSource& source, int32_t renderMode, int32_t* colorSpace,
                int32_t* renderIntent)
{
    *colorSpace = -1;
    *renderIntent = -1;
    if (!source.Switch("PJLColorSpaceSupport")) {
        return;
    }
    if (renderMode >= 1 && renderMode <= 3) {
        // The grey render modes print in sRGB, perceptual.
        *colorSpace = 1;
        *renderIntent = 0;
        return;
    }
    if (source.settings.unInkLimitedNative == 1) {
        *colorSpace = 3;
        return;
    }
    switch (source.settings.rgbColorManagement) {
    case 0:
        *colorSpace = 0;
        break;
    case 1:
        *colorSpace = 1;
        *renderIntent = 0;
        break;
    case 2:
        *colorSpace = 2;
        break;
    default:
        break;
    }
}

int32_t PrintArea(const TPageSource& source)
{
    const int32_t mode = source.settings.printAreaMode;
    // A job without a mode sends nothing and mode 1 is sent regardless of the model; for the
    // remaining values 0 is sent only if the switch allows it.
    if (mode == -1) {
        return -1;
    }
    if (mode == 1) {
        return 1;
    }
    return source.Switch("PrintAreaModeCommandSupport") ? 0 : -1;
}

bool SendsMediaType(const TPageSource& source)
{
    // The job's own 0 or 1 overrides the model; any other value leaves the decision to the model's
    // switch.
    switch (source.settings.mediaTypeSendCommand) {
    case 0:
        return false;
    case 1:
        return true;
    default:
        return source.Switch("MediaTypeSendCommand");
    }
}

std::string MediaIdText(const TPageSource& source)
{
    std::string mediaId;
    // The name given by the job comes before the index text of the print mode.
    if (SendsMediaType(source)) {
        mediaId = !source.settings.mediaTypeName.empty()
                      ? source.settings.mediaTypeName
                      : source.printMode.pjlMediaTypeIndexCommandValue;
    }
    // With generic media the search has written the job's media ids into the
    // selected print mode.
    if (source.HasCap2(kCap2GenericMediaSupport)) {
        // These ids replace the text chosen above even when SendsMediaType said no; mediaTypeId
        // goes before mediaTypeUniqueId, and if both are empty the earlier text stays.
        if (!source.printMode.mediaTypeId.empty()) {
            mediaId = source.printMode.mediaTypeId;
        } else if (!source.printMode.mediaTypeUniqueId.empty()) {
            mediaId = source.printMode.mediaTypeUniqueId;
        }
    }
    return mediaId;
}

void CmykFactors(const TPageSource& source, int32_t* cmyFactor, int32_t* kFactor)
{
    *cmyFactor = printModeCommandNotSent;
    *kFactor = printModeCommandNotSent;
    if (source.settings.contoneCMYKPath != 1) {
        return;
    }
    // A stored -1 means that the job gave no factor. 0 is a real factor and is sent.
    if (source.settings.cmyFactor != -1) {
        *cmyFactor = source.settings.cmyFactor;
    }
    if (source.settings.kFactor != -1) {
        *kFactor = source.settings.kFactor;
    }
}

// readFlags names the flags that the calling language understands; a switch outside it is not even
// looked up, so it cannot put a foreign flag into the word.
uint32_t FlagsWord(const TPageSource& source, uint32_t readFlags, uint32_t* nullSequenceCount)
{
    uint32_t flags = 0;
    for (const TFlagSwitch& entry : kFlagSwitches) {
        if ((readFlags & entry.flag) != 0 && source.Switch(entry.name)) {
            flags |= entry.flag;
        }
    }
    *nullSequenceCount = 0;
    if ((readFlags & RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW) != 0) {
        const uint32_t count = source.rasterLang.GetSwitchUInt("NullSequenceToExitRasterRow");
        // The flag and the count go together: either the flag is set and the count is above 0, or
        // both are absent.
        if (count != 0) {
            flags |= RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW;
            *nullSequenceCount = count;
        }
    }
    return flags;
}

// Converts the page with one resolution for both directions. Margins go through SignedDots because
// they may be negative, sizes through Dots. Each value is rounded on its own, so printable size
// plus margins can differ from the page size by a dot or so.
TDeviceGeometry DeviceGeometry(const TPageSource& source)
{
    const TJobSettings& settings = source.settings;
    const TRasterJobData& page = source.page;
    const uint32_t resolution = page.pageResolution;
    TDeviceGeometry geometry;
    geometry.resolution = resolution;
    geometry.pageWidth = Dots(page.pageWidth, resolution);
    geometry.pageHeight = Dots(page.pageHeight, resolution);
    geometry.marginLeft = SignedDots(settings.userMarginLeft, resolution);
    geometry.marginTop = SignedDots(settings.userMarginTop, resolution);
    geometry.marginRight = SignedDots(settings.userMarginRight, resolution);
    geometry.marginBottom = SignedDots(settings.userMarginBottom, resolution);
    geometry.printableWidth = Dots(page.printableWidth, resolution);
    geometry.printableHeight = Dots(page.printableHeight, resolution);
    return geometry;
}

TPageLength EnlargedPage(const TPageSource& source)
{
    const TRasterJobData& page = source.page;
    TPageLength length{page.pageWidth, page.pageHeight};
    // Only cropping without margins enlarges the page; otherwise the lengths are returned
    // unchanged, in the page's own units and not in dots.
    if (source.settings.marginType == kMarginTypeNoMargins &&
        source.settings.marginLayoutMethod == kLayoutMethodCrop) {
        const OversprayInfo& overspray = source.settings.printerInfo.overspray;
        // Widening the first operand makes the sum 64 bits wide, so two large overspray values
        // cannot wrap.
        length.width += uint64_t{overspray.left} + overspray.right;
        // A height of 0 stays 0, so a page without a height does not turn into one that is only as
        // long as its overspray.
        if (length.height != 0) {
            length.height += uint64_t{overspray.top} + overspray.bottom;
        }
    }
    return length;
}

// ---------------------------------------------------------------------------
// The record of a raster-language id
// ---------------------------------------------------------------------------

std::unique_ptr<IRasterLang::_IRasterLangConfig> CreatePageRecord(int32_t rasterLangId)
{
    // The lambda is instantiated for each language row, and the row's type names the record to
    // create; a new language thus needs its TPageRecord type and no branch here.
    return WithRasterLang(rasterLangId,
                          [](auto row) -> std::unique_ptr<IRasterLang::_IRasterLangConfig> {
                              using TRecord = typename decltype(row)::TLang::TPageRecord;
                              return std::make_unique<TRecord>();
                          });
}

void FillPageRecord(int32_t rasterLangId, const TPageSource& source,
                    IRasterLang::_IRasterLangConfig& record)
{
    WithRasterLang(rasterLangId, [&](auto row) {
        using TRecord = typename decltype(row)::TLang::TPageRecord;
        // A record that was made for another language fails the cast and is left untouched. The
        // call below is the two-argument overload for the concrete record type, not a recursion.
        if (auto* own = dynamic_cast<TRecord*>(&record)) {
            FillPageRecord(source, *own);
        }
    });
}

} // namespace pageconfig
