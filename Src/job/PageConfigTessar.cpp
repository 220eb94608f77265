// The page record of the PCL3GUI Tessar language (raster-language id 0 and
// every id without a language of its own).
#include "job/PageConfig.h"

#include "model/ModelNameRules.h"
#include "pdls/RasterLangTypes.h"

namespace pageconfig {

namespace {

// The switches this record reads into its flags word.
constexpr uint32_t kTessarFlags =
    RASTERLANG_FLAG_RESET_BEFORE_UEL | RASTERLANG_FLAG_FORM_FEED_END_PAGE |
    RASTERLANG_FLAG_NO_PJL_BETWEEN_PAGES | RASTERLANG_FLAG_PCL_SOURCE_RASTER_WIDTH |
    RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_CONTONE | RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_HALFTONE |
    RASTERLANG_FLAG_PJL_MARGIN_VALUES_SUPPORT | RASTERLANG_FLAG_PJL_TIMESTAMP_SUPPORT |
    RASTERLANG_FLAG_ONE_RASTER_BLOCK_PER_PAGE | RASTERLANG_FLAG_CRD3_INSTEAD_OF_CRD2 |
    RASTERLANG_FLAG_SEND_JOB_TITLE_IN_PJL_START_OF_JOB |
    RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW |
    RASTERLANG_FLAG_PCL_CANCEL_DRIVERWARE_SUPPORT;

// The page size of the record: on the Kestrin family in hundredths of an inch
// with the model's overspray of both sides, whatever the margin type, since
// the printer takes the custom page size in that unit; on every other family
// the page in dots, without overspray.
void PageSize(const TPageSource& source, uint32_t* width, uint32_t* height)
{
    const TRasterJobData& page = source.page;
    if (!IsKestrinFamily(source.model.Family)) {
        // Here the overspray is left out even for a borderless page cut to size; 81600 units at
        // 600 dpi give 5100 dots.
        const uint32_t resolution = page.pageResolution;
        *width = Dots(page.pageWidth, resolution);
        *height = Dots(page.pageHeight, resolution);
        return;
    }
    // A width of 81600 units with 240 of overspray on both sides gives 82080 / 96 = 855 hundredths
    // of an inch. The page value is widened to 64 bits first, so that the sum cannot wrap. A
    // height of 0 is kept apart, because the overspray alone would turn it into a small real
    // height: 480 / 96 = 5.
    const OversprayInfo& overspray = source.settings.printerInfo.overspray;
    // Whole hundredths of an inch, truncated; at most (2^32 + 2^17) / 96.
    *width =
        static_cast<uint32_t>((uint64_t{page.pageWidth} + overspray.left + overspray.right) / 96);
    *height = page.pageHeight == 0
                  ? 0
                  : static_cast<uint32_t>(
                        (uint64_t{page.pageHeight} + overspray.top + overspray.bottom) / 96);
}

// DryTime 0 to 100 as the printer's 0 to 8, 3 when not given.
int32_t DryTimeSetting(int32_t dryTime)
{
    // Dividing by 101 rather than 100 keeps the top input inside the last step: 100 gives 900 /
    // 101 = 8, where 900 / 100 would be 9. An input of 11 still gives 0 and 12 gives 1. The test
    // for -1 comes first, since the formula would turn -1 into 0, the shortest setting.
    return dryTime == -1 ? 3 : static_cast<int32_t>(int64_t{dryTime} * 9 / 101);
}

// InkVolume 0 to 100 as the printer's 2 to 6, 4 when not given.
int32_t InkVolumeSetting(int32_t inkVolume)
{
    // Five steps starting at 2: 20 gives 100 / 101 + 2 = 2, 21 gives 3, and 100 gives 500 / 101 +
    // 2 = 6. The value for a setting not given, 4, is also what 50 gives.
    return inkVolume == -1 ? 4 : static_cast<int32_t>(int64_t{inkVolume} * 5 / 101 + 2);
}

} // namespace

// The record must arrive with its constructor's values, because the media type index, the ink
// density and the efficiency mode at the end are assigned for certain print modes only and
// otherwise stay untouched.
void FillPageRecord(const TPageSource& source, CPCL3GUITessarLang::TPageRecord& record)
{
    const TJobSettings& settings = source.settings;
    const TPrintModeValues& mode = source.printMode;
    const bool folder = source.HasCap2(kCap2FolderSupport);
    const bool privacy = source.HasCap2(kCap2PrivacyPrintingSupport);
    const bool sendsMediaType = SendsMediaType(source);

    // The call fills two fields: it returns the flags and stores the null-sequence count, which is
    // 0 when the switch is off.
    record.flags = FlagsWord(source, kTessarFlags, &record.nullSequenceCount);
    record.copies = source.HasCap(kCapCopies) ? settings.copies : 0;

    const TDeviceGeometry geometry = DeviceGeometry(source);
    SetResolutionAndMargins(geometry, record);
    // The page size does not come from the geometry: on the Kestrin family it is in hundredths of
    // an inch, while the margins and printable area just stored are in dots. Code that combines
    // them has to convert first.
    PageSize(source, &record.pageWidth, &record.pageHeight);

    record.mediaDestination =
        source.HasCap2(kCap2MediaDestinationSupport) ? settings.mediaDestination : -1;
    record.foldingMethodType = folder ? settings.foldingMethodType : -1;
    record.foldingMethodEnum = folder ? settings.foldingMethodEnum : -1;
    record.foldingCrossfold = folder ? settings.crossfolding : -1;
    record.renderMode = settings.rgbColorMode;
    // This depends on the render mode stored just before. With a PJL colour space and a job asking
    // for UnInkLimitedNative, render mode 0 gives (3, -1), but grey mode 1 still gives (1, 0).
    ColourPair(source, record.renderMode, &record.colorSpace, &record.renderIntent);
    record.manualDuplex = -1;
    record.cutter = source.HasCap(kCapCutter) ? settings.cutter : -1;
    record.userMaxDetail = source.HasCap2(kCap2UserDefinedMaxDetail) ? settings.userMaxDetail : -1;
    record.userEconoMode = source.HasCap2(kCap2UserDefinedEconomode) ? settings.userEconoMode : -1;
    record.mismatchAction =
        source.HasCap2(kCap2MediaMismatchActionSupport) ? settings.mediaMisMatchAction : -1;
    record.dualSide = source.HasCap2(kCap2DualSidePrintingSupport) ? settings.dualSidePrinting : -1;
    record.cropMarks = source.HasCap2(kCap2CropMarks) ? settings.cropMarks : -1;
    record.marginType = settings.marginType;
    // The layout and the borderless method share one source, the job's layout method: Included
    // gives (1, -1) and Autofit (-1, 0).
    MarginLayoutPair(source, &record.marginLayout, &record.borderlessMethod);
    record.printArea = PrintArea(source);
    record.swColorTransform =
        source.HasCap(kCapCMYKSwColorTransformation) ? settings.cmykSwColorTransformation : -1;
    record.jobSource = source.HasCap(kCapJobSourceInfo) ? settings.jobSource : -1;

    // The record borrows these blocks from the job's settings, so it must not be used after them.
    // A null pointer stands for a missing capability, or for a missing folder in the case of the
    // folding lengths and folder information.
    record.commentLines = source.HasCap(kCapComments) ? &settings.commentLines : nullptr;
    record.accountingInfo = source.HasCap(kCapAccountingInfo) ? &settings.accountingInfo : nullptr;
    record.mediaManagementInfo =
        source.HasCap2(kCap2MediaManagementInfo) ? &settings.mediaManagementInfo : nullptr;
    record.foldingLengths = folder ? &settings.foldingLengths : nullptr;
    record.folderInfo = folder ? &settings.folderInfo : nullptr;
    record.colorLevelInfo =
        source.HasCap2(kCap2ColorLevelSupport) ? &settings.colorLevelInfo : nullptr;
    // Zero marks a missing folder in these unsigned fields, where -1 would wrap to a huge number.
    record.folderFinishingSetting =
        folder ? static_cast<uint32_t>(settings.folderFinishingSetting) : 0;
    record.folderOutputBin = folder ? static_cast<uint32_t>(settings.folderOutputBin) : 0;

    // The capabilities are stored next to the values they govern, so a reader of the record can
    // test them without the page source.
    record.hasGenericMediaSupport = source.HasCap2(kCap2GenericMediaSupport);
    record.hasMediaMisMatchActionSupport = source.HasCap2(kCap2MediaMismatchActionSupport);
    record.hasMediaDestinationSupport = source.HasCap2(kCap2MediaDestinationSupport);
    record.hasCollateScopeSupport = source.HasCap2(kCap2CollateScopeSupport);
    record.hasPrintingOrderSupport = source.HasCap2(kCap2PrintingOrderSupport);
    record.hasDualSidePrintingSupport = source.HasCap2(kCap2DualSidePrintingSupport);

    // The PCL media source is copied without a test, while the PJL one needs its language switch;
    // an absent switch reads as false and leaves the text empty.
    record.pclMediaSourceCommandValue = source.mediaSource.pclMediaSourceCommandValue;
    record.pjlMediaSourceCommandValue = source.Switch("PJLMediaSourceSupport")
                                            ? source.mediaSource.pjlMediaSourceCommandValue
                                            : std::string();
    record.pclMediaTypeCommandValue =
        sendsMediaType ? mode.pclMediaTypeCommandValue : printModeCommandNotSent;
    // MediaIdText applies its own rule for generic media, so this text can be filled even when the
    // PCL media type above is not sent.
    record.mediaId = MediaIdText(source);
    record.pclQualityCommandValue = mode.pclQualityCommandValue;
    record.pjlRETCommandValue = mode.pjlRETCommandValue;
    record.pjlMaxDetailCommandValue = mode.pjlMaxDetailCommandValue;
    record.pjlExtraPassesCommandValue = mode.pjlExtraPassesCommandValue;
    record.pjlGlossEnhancerCommandValue = mode.pjlGlossEnhancerCommandValue;
    record.pjlEconoModeCommandValue = mode.pjlEconoModeCommandValue;
    record.collateScope = source.HasCap2(kCap2CollateScopeSupport) ? settings.collateScope : -1;
    record.printingOrder = source.HasCap2(kCap2PrintingOrderSupport) ? settings.printingOrder : -1;
    record.privacyLevel = privacy ? settings.privacyLevel : -1;
    record.privacyPin = privacy ? settings.privacyPin : std::string();
    record.pjlUnidirectionalCommandValue = mode.pjlUnidirectionalCommandValue;
    record.pjlExtendedPMCommandValue = mode.pjlExtendedPMCommandValue;
    // Two kinds of absence differ here: a model without the capability gets the not-sent value,
    // while a capable model whose job gives no dry time gets 3. The ink volume works the same way
    // with 4.
    record.dryTime =
        source.HasCap(kCapDryTime) ? DryTimeSetting(settings.dryTime) : printModeCommandNotSent;
    record.inkVolume = source.HasCap(kCapInkVolume) ? InkVolumeSetting(settings.inkVolume)
                                                    : printModeCommandNotSent;
    CmykFactors(source, &record.cmykCmyFactor, &record.cmykKFactor);
    // The index needs a standard print mode as well as a media type that is sent; for other kinds
    // the record's own value stands.
    if (sendsMediaType && mode.kind == PRINTMODE_STANDARD) {
        record.pclMediaTypeIndexCommandValue = mode.pclMediaTypeIndexCommandValue;
    }
    // Ink density and efficiency mode belong to contone modes, and each has its own capability, so
    // one can be set without the other.
    if (mode.kind == PRINTMODE_CONTONE) {
        if (source.HasCap2(kCap2InkDensity)) {
            record.pjlInkDensityCommandValue = mode.pjlInkDensityCommandValue;
        }
        if (source.HasCap2(kCap2EfficiencyMode)) {
            record.pjlEfficiencyModeCommandValue = mode.pjlEfficiencyModeCommandValue;
        }
    }
}

} // namespace pageconfig
