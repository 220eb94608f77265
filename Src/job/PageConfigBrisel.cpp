// The page record of the PCL3GUI Brisel language (raster-language id 1).
#include "job/PageConfig.h"

#include "pdls/RasterLangTypes.h"

#include <limits>

namespace pageconfig {

namespace {

// The switches this record reads into its flags word.
constexpr uint32_t kBriselFlags =
    RASTERLANG_FLAG_PJL_TIMESTAMP_SUPPORT | RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_CONTONE |
    RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_HALFTONE | RASTERLANG_FLAG_PCL_PML_BORN_ON_DAY_SUPPORT |
    RASTERLANG_FLAG_ONE_RASTER_BLOCK_PER_PAGE | RASTERLANG_FLAG_SEND_JOB_TITLE_IN_PJL_START_OF_JOB |
    RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW;

// DryTime 0 to 100 as the PML value -15 to 30 in steps of 5, 0 when not given.
int32_t DryTimeSetting(int32_t dryTime)
{
    return dryTime == -1 ? 0 : static_cast<int32_t>(int64_t{dryTime} * 10 / 101 * 5 - 15);
}

// InkVolume 0 to 100 as the printer's 2 to 6, 4 when not given.
int32_t InkVolumeSetting(int32_t inkVolume)
{
    return inkVolume == -1 ? 4 : static_cast<int32_t>(int64_t{inkVolume} * 5 / 101 + 2);
}

// An overspray in dots, kept to the record's 16 bits.
uint16_t OversprayDots(uint16_t overspray, uint32_t resolution)
{
    const uint32_t dots = Dots(overspray, resolution);
    const uint32_t most = std::numeric_limits<uint16_t>::max();
    return static_cast<uint16_t>(dots < most ? dots : most);
}

} // namespace

void FillPageRecord(const TPageSource& source, CPCL3GUIBriselLang::TPageRecord& record)
{
    const TJobSettings& settings = source.settings;
    const TPrintModeValues& mode = source.printMode;

    record.flags = FlagsWord(source, kBriselFlags, &record.nullSequenceCount);

    // The page without the model's overspray, whatever the margins.
    const TDeviceGeometry geometry = DeviceGeometry(source);
    SetResolutionAndMargins(geometry, record);
    record.pageWidth = geometry.pageWidth;
    record.pageHeight = geometry.pageHeight;

    record.renderMode = settings.rgbColorMode;
    record.pclDuplex = 0;
    record.marginType = settings.marginType;
    const bool crop = settings.marginLayoutMethod == kLayoutMethodCrop;
    record.borderlessMethod =
        crop ? 1 : (settings.marginLayoutMethod == kLayoutMethodAutofit ? 0 : -1);
    // The margin layout's overspray, not the model's, and only for Crop.
    if (crop) {
        record.oversprayLeft = OversprayDots(settings.oversprayLeft, geometry.resolution);
        record.oversprayTop = OversprayDots(settings.oversprayTop, geometry.resolution);
        record.oversprayRight = OversprayDots(settings.oversprayRight, geometry.resolution);
        record.oversprayBottom = OversprayDots(settings.oversprayBottom, geometry.resolution);
    } else {
        record.oversprayLeft = record.oversprayTop = 0;
        record.oversprayRight = record.oversprayBottom = 0;
    }
    record.pclPaperSource = 1;

    record.commentLines = source.HasCap(kCapComments) ? &settings.commentLines : nullptr;
    record.accountingInfo = source.HasCap(kCapAccountingInfo) ? &settings.accountingInfo : nullptr;
    record.mediaManagementInfo =
        source.HasCap2(kCap2MediaManagementInfo) ? &settings.mediaManagementInfo : nullptr;

    record.pclMediaSourceCommandValue = source.mediaSource.pclMediaSourceCommandValue;
    const bool sendsMediaType = SendsMediaType(source);
    record.pclMediaTypeCommandValue =
        sendsMediaType ? mode.pclMediaTypeCommandValue : printModeCommandNotSent;
    record.pclMediaTypeIndexCommandValue =
        sendsMediaType ? mode.pclMediaTypeIndexCommandValue : printModeCommandNotSent;
    record.pclQualityCommandValue = mode.pclQualityCommandValue;
    record.dryTime =
        source.HasCap(kCapDryTime) ? DryTimeSetting(settings.dryTime) : printModeCommandNotSent;
    record.inkVolume = source.HasCap(kCapInkVolume) ? InkVolumeSetting(settings.inkVolume)
                                                    : printModeCommandNotSent;
}

} // namespace pageconfig
