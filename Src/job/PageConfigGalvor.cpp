// The page record of the press language (raster-language id 3). Unlike the
// other records it keeps the page, the printable area and the margins in
// 1/9600 inch as the job holds them; only a borderless page cut to size goes
// out in dots. Print-mode values come from a halftone print mode only.
#include "job/PageConfig.h"

#include "pdls/RasterLangTypes.h"

namespace pageconfig {

namespace {

// The only switches this record reads into its flags word.
constexpr uint32_t kGalvorFlags = RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW |
                                  RASTERLANG_FLAG_PCL_CANCEL_DRIVERWARE_SUPPORT;

// The halftone print mode's values; a record of another kind of print mode
// keeps its reset values.
void TakeHalftoneValues(const TPageSource& source, bool sendsMediaType,
                        CGalvorlang::_TGalvorRasterLangConfig& record)
{
    const TPrintModeValues& mode = source.printMode;
    // Both resolutions here are the print mode's own; record.resolution, which the caller sets, is
    // the page's.
    record.horizontalResolution = mode.printerResolution;
    record.verticalResolution = mode.vertResolution;
    record.bpp = mode.bpp;
    record.mediaTypeId = mode.mediaTypeId;
    record.mediaTypeUniqueId = mode.mediaTypeUniqueId;
    // When the media type is not sent, the field keeps the not-sent value that FillPageRecord
    // stored before this call, so that reset has to come first.
    if (sendsMediaType) {
        record.pclMediaTypeCommandValue = mode.pclMediaTypeCommandValue;
    }
    // The job's media name or the mode's index value when sent, then the
    // generic media's ids.
    record.pjlMediaTypeCommandValue = MediaIdText(source);
    // From here on the values are copied without a capability test; one that the mode does not
    // have arrives as empty or -1234.
    record.pclQualityCommandValue = mode.pclQualityCommandValue;
    record.pjlRETCommandValue = mode.pjlRETCommandValue;
    record.pjlMaxDetailCommandValue = mode.pjlMaxDetailCommandValue;
    record.pjlExtraPassesCommandValue = mode.pjlExtraPassesCommandValue;
    record.pjlGlossEnhancerCommandValue = mode.pjlGlossEnhancerCommandValue;
    record.pjlEconoModeCommandValue = mode.pjlEconoModeCommandValue;
    record.pjlExtendedPMCommandValue = mode.pjlExtendedPMCommandValue;
}

} // namespace

// Some fields are assigned on certain paths only, so the record has to arrive with its
// constructor's values; one filled earlier could keep print-mode values of the previous page.
void FillPageRecord(const TPageSource& source, CGalvorlang::TPageRecord& record)
{
    const TJobSettings& settings = source.settings;
    const TRasterJobData& page = source.page;
    const bool folder = source.HasCap2(kCap2FolderSupport);
    const bool privacy = source.HasCap2(kCap2PrivacyPrintingSupport);
    const bool sendsMediaType = SendsMediaType(source);

    record.flags = FlagsWord(source, kGalvorFlags, &record.nullSequenceCount);
    // Without the capability the count is 0, not the -1 that marks most other unsupported settings
    // below.
    record.copies = source.HasCap(kCapCopies) ? settings.copies : 0;
    record.resolution = page.pageResolution;

    // Both conditions must hold for the size to be in dots. At 600 dpi, a page enlarged to 82800
    // units becomes (82800 × 600 + 4800) / 9600 = 5175 dots, while a page of 81600 units on the
    // other branch is stored as 81600. The record also carries the margin type and the layout
    // pair, which tell the two cases apart.
    if (settings.marginType == kMarginTypeNoMargins &&
        settings.marginLayoutMethod == kLayoutMethodCrop) {
        const TPageLength enlarged = EnlargedPage(source);
        record.pageWidth = Dots(enlarged.width, page.pageResolution);
        record.pageHeight = Dots(enlarged.height, page.pageResolution);
    } else {
        record.pageWidth = page.pageWidth;
        record.pageHeight = page.pageHeight;
    }
    // Margins and printable area stay in 1/9600 inch on both branches, so a page cut to size has
    // them in another unit than its width and height.
    record.marginLeft = settings.userMarginLeft;
    record.marginTop = settings.userMarginTop;
    record.marginRight = settings.userMarginRight;
    record.marginBottom = settings.userMarginBottom;
    record.printableWidth = page.printableWidth;
    record.printableHeight = page.printableHeight;

    record.foldingMethodType = folder ? settings.foldingMethodType : -1;
    record.mediaDestination =
        source.HasCap2(kCap2MediaDestinationSupport) ? settings.mediaDestination : -1;
    record.foldingMethod = folder ? settings.foldingMethodEnum : -1;
    record.crossfolding = folder ? settings.crossfolding : -1;
    record.rgbColorMode = settings.rgbColorMode;
    record.manualDuplex = -1;
    record.cutter = source.HasCap(kCapCutter) ? settings.cutter : -1;
    record.mediaMismatchAction =
        source.HasCap2(kCap2MediaMismatchActionSupport) ? settings.mediaMisMatchAction : -1;
    record.dualSidePrinting =
        source.HasCap2(kCap2DualSidePrintingSupport) ? settings.dualSidePrinting : -1;
    record.marginType = static_cast<uint32_t>(settings.marginType);
    // Element 0 takes the margin layout and element 1 the borderless method: OverSize gives {2,
    // -1}, Crop gives {-1, 1}.
    MarginLayoutPair(source, &record.marginLayoutCommand[0], &record.marginLayoutCommand[1]);
    record.jobSource = source.HasCap(kCapJobSourceInfo) ? settings.jobSource : -1;
    record.privacyLevel = privacy ? settings.privacyLevel : -1;
    record.privacyPin = privacy ? settings.privacyPin : std::string();

    // These are addresses inside the job's settings, not copies, so the settings must outlive the
    // use of the record. Null stands for a missing capability; the ink settings further down are
    // linked without such a test.
    record.colorLevel = source.HasCap2(kCap2ColorLevelSupport) ? &settings.colorLevelInfo : nullptr;
    record.comments = source.HasCap(kCapComments) ? &settings.commentLines : nullptr;
    record.accounting = source.HasCap(kCapAccountingInfo) ? &settings.accountingInfo : nullptr;
    record.mediaManagement =
        source.HasCap2(kCap2MediaManagementInfo) ? &settings.mediaManagementInfo : nullptr;
    record.inkSettings = &settings.inkSettings;

    record.hasGenericMediaSupport = source.HasCap2(kCap2GenericMediaSupport);
    record.hasMediaMisMatchActionSupport = source.HasCap2(kCap2MediaMismatchActionSupport);
    record.hasDualSidePrintingSupport = source.HasCap2(kCap2DualSidePrintingSupport);
    record.hasMediaDestinationSupport = source.HasCap2(kCap2MediaDestinationSupport);

    record.pjlMediaSourceCommandValue = source.Switch("PJLMediaSourceSupport")
                                            ? source.mediaSource.pjlMediaSourceCommandValue
                                            : std::string();
    // This reset runs for every kind of print mode. For a halftone mode the PJL text is then
    // overwritten by MediaIdText, which can still give a generic medium's id although the media
    // type is not sent; the PCL value stays not sent.
    if (!sendsMediaType) {
        record.pclMediaTypeCommandValue = printModeCommandNotSent;
        record.pjlMediaTypeCommandValue.clear();
    }
    // For any other kind, the mode's resolutions, bpp, media ids and quality values stay as they
    // were in the record.
    if (source.printMode.kind == PRINTMODE_HALFTONE) {
        TakeHalftoneValues(source, sendsMediaType, record);
    }
}

} // namespace pageconfig
