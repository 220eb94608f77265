// The page record of the KT-GL/2 language (raster-language id 2).
#include "job/PageConfig.h"

#include "pdls/RasterLangTypes.h"

namespace pageconfig {

namespace {

// The switches this record reads into its flags word; no other is read.
constexpr uint32_t kKTGL2Flags =
    RASTERLANG_FLAG_PJL_MARGIN_VALUES_SUPPORT | RASTERLANG_FLAG_PJL_TIMESTAMP_SUPPORT |
    RASTERLANG_FLAG_ONE_RASTER_BLOCK_PER_PAGE | RASTERLANG_FLAG_SEND_JOB_TITLE_IN_PJL_START_OF_JOB |
    RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW;

} // namespace

// The folding lengths, the generic-media flag and the reserved pointer keep
// their constructor values: this language gets no folding lengths, and its
// media id line always has the blank before the line feed.
void FillPageRecord(const TPageSource& source, CKTGL2TessarLang::TPageRecord& record)
{
    const TJobSettings& settings = source.settings;
    const TPrintModeValues& mode = source.printMode;
    // Read once, since the folder and the privacy capability each decide several fields that must
    // agree with one another.
    const bool folder = source.HasCap2(kCap2FolderSupport);
    const bool privacy = source.HasCap2(kCap2PrivacyPrintingSupport);

    // The page frame's flag is always on for this language.
    record.flags =
        RASTERLANG_FLAG_KTGL2_PAGE | FlagsWord(source, kKTGL2Flags, &record.nullSequenceCount);
    // Zero copies marks a model without the copies capability.
    record.copies = source.HasCap(kCapCopies) ? settings.copies : 0;

    // The page size is enlarged by the model's overspray for NoMargins with
    // Crop, whatever the family.
    const TDeviceGeometry geometry = DeviceGeometry(source);
    // The overspray is added in 1/9600 inch, before the rounding. At 1200 dpi, 81604 units plus 4
    // of overspray give 10201 dots; rounded apart they would be 10201 + 1 = 10202. The page size
    // inside geometry lacks the overspray and is not used here.
    const TPageLength page = EnlargedPage(source);
    // Margins and printable area come from the geometry and do not grow with the enlarged page.
    SetResolutionAndMargins(geometry, record);
    record.pageWidth = Dots(page.width, geometry.resolution);
    record.pageHeight = Dots(page.height, geometry.resolution);

    record.mediaDestination =
        source.HasCap2(kCap2MediaDestinationSupport) ? settings.mediaDestination : -1;
    record.foldingMethodType = folder ? settings.foldingMethodType : -1;
    record.foldingMethodEnum = folder ? settings.foldingMethodEnum : -1;
    // These two fields are stored unsigned, so a missing folder reads as 0 here, while the signed
    // folding fields use -1.
    record.folderFinishingSetting =
        folder ? static_cast<uint32_t>(settings.folderFinishingSetting) : 0;
    record.folderOutputBin = folder ? static_cast<uint32_t>(settings.folderOutputBin) : 0;
    record.foldingCrossfold = folder ? settings.crossfolding : -1;
    record.renderMode = settings.rgbColorMode;
    // The render mode has to be stored before this call, which reads it back from the record:
    // where the language has a PJL colour space, grey mode 2 gives (1, 0) whatever colour
    // management the job asks for.
    ColourPair(source, record.renderMode, &record.colorSpace, &record.renderIntent);
    record.manualDuplex = -1;
    record.mirror = 0;
    record.cutter = source.HasCap(kCapCutter) ? settings.cutter : -1;
    // The user's max detail and economode are kept apart from the print mode's commands of the
    // same kind, which are copied further down; neither replaces the other here.
    record.userMaxDetail = source.HasCap2(kCap2UserDefinedMaxDetail) ? settings.userMaxDetail : -1;
    record.userEconoMode = source.HasCap2(kCap2UserDefinedEconomode) ? settings.userEconoMode : -1;
    record.mismatchAction =
        source.HasCap2(kCap2MediaMismatchActionSupport) ? settings.mediaMisMatchAction : -1;
    record.dualSide = source.HasCap2(kCap2DualSidePrintingSupport) ? settings.dualSidePrinting : -1;
    record.cropMarks = source.HasCap2(kCap2CropMarks) ? settings.cropMarks : -1;
    record.marginType = settings.marginType;
    MarginLayoutPair(source, &record.marginLayout, &record.borderlessMethod);
    // A print-area mode of 0 gives 0 where the language has the command and -1 where it does not;
    // mode 1 gives 1 in both cases.
    record.printArea = PrintArea(source);
    record.imageLocation = -1;
    record.swColorTransform =
        source.HasCap(kCapCMYKSwColorTransformation) ? settings.cmykSwColorTransformation : -1;
    record.jobSource = source.HasCap(kCapJobSourceInfo) ? settings.jobSource : -1;
    record.privacyLevel = privacy ? settings.privacyLevel : -1;
    record.privacyPin = privacy ? settings.privacyPin : std::string();

    // The four pointers refer to the job's own settings, which must stay alive while the record is
    // in use; null means that the model lacks the capability.
    record.commentLines = source.HasCap(kCapComments) ? &settings.commentLines : nullptr;
    record.accountingInfo = source.HasCap(kCapAccountingInfo) ? &settings.accountingInfo : nullptr;
    record.mediaManagementInfo =
        source.HasCap2(kCap2MediaManagementInfo) ? &settings.mediaManagementInfo : nullptr;
    record.colorLevelInfo =
        source.HasCap2(kCap2ColorLevelSupport) ? &settings.colorLevelInfo : nullptr;

    record.pjlMediaSourceCommandValue = source.Switch("PJLMediaSourceSupport")
                                            ? source.mediaSource.pjlMediaSourceCommandValue
                                            : std::string();
    // The two media texts follow different rules. This one is the print mode's command, empty when
    // the media type is not sent; mediaId may instead hold a custom medium's name, or a generic
    // medium's id even when this one is empty.
    record.pjlMediaTypeCommandValue =
        SendsMediaType(source) ? mode.pjlMediaTypeCommandValue : std::string();
    record.mediaId = MediaIdText(source);
    // The quality comes from the mode's KT-GL field, not from the PCL one that the other records
    // take.
    record.ktglQualityCommandValue = mode.ktglQualityCommandValue;
    record.pjlRETCommandValue = mode.pjlRETCommandValue;
    record.pjlMaxDetailCommandValue = mode.pjlMaxDetailCommandValue;
    record.pjlExtraPassesCommandValue = mode.pjlExtraPassesCommandValue;
    record.pjlGlossEnhancerCommandValue = mode.pjlGlossEnhancerCommandValue;
    record.pjlEconoModeCommandValue = mode.pjlEconoModeCommandValue;
    record.pjlUnidirectionalCommandValue = mode.pjlUnidirectionalCommandValue;
    record.pjlExtendedPMCommandValue = mode.pjlExtendedPMCommandValue;
    // Each factor can be -1234 on its own when the job gives just the other; outside the
    // CMYK-to-RGB contone path both are.
    CmykFactors(source, &record.cmykCmyFactor, &record.cmykKFactor);
}

} // namespace pageconfig
