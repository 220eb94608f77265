// The PCL3GUI Brisel page record filled from job settings, page, media source,
// print mode and switches: its own dry-time scale, ink volume, oversprays only
// with Crop, the media-type values only when sent, and the switches it reads.
#include "job/PageConfig.h"
#include "tests/job/PageConfigParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace pageconfig;

namespace {

using TRecord = CPCL3GUIBriselLang::_TPCL3GUIBriselRasterLangConfig;

using TParts = TPageParts<TRecord, &FillPageRecord>;

// Dry time runs from -15 to 30 in steps of 5, and the cases fit one step for each started ten per
// cent: 10 still gives -15, 11 gives -10 and 21 gives -5. Ink volume runs from 2 to 6. A
// percentage of -1 gives 0 and 4, not the bottom of either scale, so it must be told apart from 0
// before scaling.
TEST(BriselPageRecord, DryTimeAndInkVolumeOnThisLanguagesScales)
{
    const struct
    {
        int32_t percent;
        int32_t dryTime;
        int32_t inkVolume;
    } cases[] = {{100, 30, 6}, {0, -15, 2},  {-1, 0, 4}, {50, 5, 4},
                 {10, -15, 2}, {11, -10, 2}, {21, -5, 3}};
    for (const auto& c : cases) {
        TParts parts;
        parts.Caps(kCapDryTime | kCapInkVolume, 0);
        parts.settings.dryTime = c.percent;
        parts.settings.inkVolume = c.percent;
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.dryTime, record.dryTime) << c.percent;
        EXPECT_EQ(c.inkVolume, record.inkVolume) << c.percent;
    }
    // Without the capabilities neither is sent, whatever the job asks.
    TParts parts;
    parts.settings.dryTime = 100;
    parts.settings.inkVolume = 100;
    EXPECT_EQ(-1234, parts.Fill().dryTime);
    EXPECT_EQ(-1234, parts.Fill().inkVolume);
    // Only the dry-time bit is set now, so the ink volume stays at the not-sent -1234 although the
    // job still asks for 100. Each field looks at its own bit.
    parts.Caps(kCapDryTime, 0);
    EXPECT_EQ(30, parts.Fill().dryTime);
    EXPECT_EQ(-1234, parts.Fill().inkVolume);
}

// The margin layout's overspray in dots, only with Crop and whatever the
// margin type; never added to the page size, and the model's is never read.
TEST(BriselPageRecord, OversprayOnlyWithCropAndNeverInThePageSize)
{
    const struct
    {
        const char* name;
        int32_t marginType;
        int32_t method;
        int32_t borderless;
        // Expected left overspray in dots. A non-zero value also marks the rows where the top and
        // bottom oversprays are expected.
        uint16_t left;
    } cases[] = {
        {"NoMarginsCrop", 0, 4, 1, 60},   {"NormalCrop", 2, 4, 1, 60},
        {"NoMarginsAutofit", 0, 3, 0, 0}, {"NoMarginsExcluded", 0, 0, -1, 0},
        {"NoLayout", 0, -1, -1, 0},       {"Included", 1, 1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.settings.marginType = c.marginType;
        parts.settings.marginLayoutMethod = c.method;
        // At 600 dpi a length in 1/9600 inch is divided by 16 and rounded to nearest, a half going
        // up: 960 gives 60, 8 gives 0.5 and so 1, 7 gives 0.44 and so 0, 9600 gives 600.
        parts.settings.oversprayLeft = 960;
        parts.settings.oversprayTop = 8;
        parts.settings.oversprayRight = 7;
        parts.settings.oversprayBottom = 9600;
        // One inch on each side. If this overspray were added, the page would be 7200 dots wide
        // instead of 6000, and the right overspray would not stay 0.
        parts.settings.printerInfo.overspray = OversprayInfo{9600, 9600, 9600, 9600};
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.marginType, record.marginType);
        // Method 3 gives 0 and method 4 gives 1; the other methods in the table give -1.
        EXPECT_EQ(c.borderless, record.borderlessMethod);
        EXPECT_EQ(c.left, record.oversprayLeft);
        EXPECT_EQ(c.left != 0 ? 1 : 0, record.oversprayTop);
        EXPECT_EQ(0, record.oversprayRight);
        EXPECT_EQ(c.left != 0 ? 600 : 0, record.oversprayBottom);
        EXPECT_EQ(6000u, record.pageWidth);
        EXPECT_EQ(3000u, record.pageHeight);
    }

    // An overspray beyond 16 bits of dots is kept to the field.
    TParts high;
    high.settings.marginLayoutMethod = 4;
    // At 19200 dpi, 60000 is 120000 dots. Cutting that to 16 bits would leave 54464, a believable
    // but false overspray, so the value stops at 65535.
    high.settings.oversprayLeft = 60000;
    high.page.pageResolution = 19200;
    EXPECT_EQ(65535, high.Fill().oversprayLeft);
}

TEST(BriselPageRecord, MediaTypeValuesOnlyWhenSent)
{
    auto mode = std::make_unique<CPrintModeStandard>();
    mode->pclMediaTypeCommandValue = 7;
    mode->pclMediaTypeIndexCommandValue = 0x102;
    // Here -1 is the mode's own value, distinct from the not-sent -1234. It reaches the record
    // while both media-type values are held back, so the send switch does not gate it.
    mode->pclQualityCommandValue = -1;
    TParts parts;
    parts.mode = std::move(mode);
    TRecord record = parts.Fill();
    EXPECT_EQ(-1234, record.pclMediaTypeCommandValue);
    EXPECT_EQ(-1234, record.pclMediaTypeIndexCommandValue);
    EXPECT_EQ(-1, record.pclQualityCommandValue);

    parts.Switch("MediaTypeSendCommand");
    record = parts.Fill();
    EXPECT_EQ(7, record.pclMediaTypeCommandValue);
    EXPECT_EQ(0x102, record.pclMediaTypeIndexCommandValue);
    // The job's Off wins over the switch, its On over a switch that is off.
    parts.settings.mediaTypeSendCommand = 0;
    EXPECT_EQ(-1234, parts.Fill().pclMediaTypeCommandValue);
    parts.Switch("MediaTypeSendCommand", false);
    parts.settings.mediaTypeSendCommand = 1;
    EXPECT_EQ(7, parts.Fill().pclMediaTypeCommandValue);

    // A contone print mode's index value reaches this record too.
    auto contone = std::make_unique<CPrintModeContone>();
    // The job's On from above still holds, so this value is sent although the switch is off.
    contone->pclMediaTypeIndexCommandValue = 77;
    parts.mode = std::move(contone);
    EXPECT_EQ(77, parts.Fill().pclMediaTypeIndexCommandValue);
}

TEST(BriselPageRecord, FlagsFromTheSwitchesItReads)
{
    TParts parts;
    for (const char* name :
         {"ResetBeforeUEL", "FormFeedEndPage", "NoPJLBetweenPages", "PCLSourceRasterWidth",
          "PCLCancelDriverwareSupport", "PCLMoveCAPHorizContoneSupport",
          "PCLMoveCAPHorizHalftoneSupport", "PJLMarginValuesSupport", "PJLTimestampSupport",
          "PCLPMLBornOnDaySupport", "OneRasterBlockPerPage", "CRD3InsteadOfCRD2",
          "SendJobTitleInPJLStartOfJob"}) {
        parts.Switch(name);
    }
    TRecord record = parts.Fill();
    // Thirteen switches are on but 0xBB00 has six bits set, so at least seven of them add no bit
    // of their own to this record.
    EXPECT_EQ(0xBB00u, record.flags);
    EXPECT_EQ(0u, record.nullSequenceCount);
    // This switch holds a number rather than a yes or no, so it goes into the map directly. The 32
    // is copied as the count and also sets bit 0x40, turning 0xBB00 into 0xBB40.
    parts.lang.switches["NullSequenceToExitRasterRow"] = 32u;
    record = parts.Fill();
    EXPECT_EQ(0xBB40u, record.flags);
    EXPECT_EQ(32u, record.nullSequenceCount);
}

TEST(BriselPageRecord, GeometryRecordsAndFixedValues)
{
    TParts parts;
    // Margins keep their sign when they become dots at 600 dpi: -9600 gives -600, 1 is a sixteenth
    // of a dot and gives 0, 8 is half a dot and gives 1.
    parts.settings.userMarginLeft = -9600;
    parts.settings.userMarginTop = 1;
    parts.settings.userMarginRight = 8;
    parts.settings.userMarginBottom = 9600;
    parts.page.printableWidth = 9600;
    parts.page.printableHeight = 4800;
    parts.settings.rgbColorMode = 3;
    parts.settings.marginType = 1;
    // Set before any capability is given, so the null check further down shows that a job with
    // comments sends none without the bit.
    parts.settings.commentLines = {"a comment"};
    parts.media.pclMediaSourceCommandValue = 4;

    TRecord record = parts.Fill();
    EXPECT_EQ(600u, record.resolution);
    EXPECT_EQ(6000u, record.pageWidth);
    EXPECT_EQ(3000u, record.pageHeight);
    EXPECT_EQ(-600, record.marginLeft);
    EXPECT_EQ(0, record.marginTop);
    EXPECT_EQ(1, record.marginRight);
    EXPECT_EQ(600, record.marginBottom);
    EXPECT_EQ(600u, record.printableWidth);
    EXPECT_EQ(300u, record.printableHeight);
    EXPECT_EQ(3, record.renderMode);
    EXPECT_EQ(0, record.pclDuplex);
    EXPECT_EQ(1, record.marginType);
    // Stays 1 although the media source's command value is 4; the two fields are filled
    // independently.
    EXPECT_EQ(1, record.pclPaperSource);
    EXPECT_EQ(4, record.pclMediaSourceCommandValue);
    EXPECT_EQ(-1234, record.pclQualityCommandValue); // the print mode's
    EXPECT_TRUE(record.commentLines == nullptr && record.accountingInfo == nullptr &&
                record.mediaManagementInfo == nullptr);

    // The job's records, each with its capability.
    parts.Caps(kCapComments | kCapAccountingInfo, kCap2MediaManagementInfo);
    record = parts.Fill();
    // The record borrows the job's data: it holds addresses inside parts.settings, so it must not
    // be used once parts is gone.
    EXPECT_EQ(&parts.settings.commentLines, record.commentLines);
    EXPECT_EQ(&parts.settings.accountingInfo, record.accountingInfo);
    EXPECT_EQ(&parts.settings.mediaManagementInfo, record.mediaManagementInfo);

    // An open page height stays 0.
    parts.page.pageHeight = parts.page.printableHeight = 0;
    record = parts.Fill();
    EXPECT_EQ(0u, record.pageHeight);
    EXPECT_EQ(0u, record.printableHeight);
}

TEST(BriselPageRecord, CreatedAndFilledForIdOne)
{
    TParts parts;
    // Differs from the 600 that the other tests get by default, so the check at the end proves
    // that the fill reached this record.
    parts.page.pageResolution = 1200;
    const auto record = CreatePageRecord(RASTERLANG_PCL3GUI_BRISEL);
    // An ASSERT, because the static_casts below are valid only for this type; a wrong record has
    // to end the test here.
    ASSERT_NE(nullptr, dynamic_cast<TRecord*>(record.get()));
    FillPageRecord(RASTERLANG_PCL3GUI_BRISEL,
                   TPageSource{parts.settings, parts.page, parts.model, parts.lang, parts.media,
                               PrintModeValuesOf(*parts.mode)},
                   *record);
    EXPECT_EQ(1200u, static_cast<TRecord&>(*record).resolution);
    EXPECT_EQ(1, static_cast<TRecord&>(*record).pclPaperSource);
}

} // namespace
