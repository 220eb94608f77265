// The KT-GL/2 page record filled from job settings, page, model, media source,
// print mode and switches.
#include "job/PageConfig.h"
#include "tests/job/PageConfigParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using namespace pageconfig;

namespace {

using TRecord = CKTGL2TessarLang::_TKTGL2TessarRasterLangConfig;

using TParts = TPageParts<TRecord, &FillPageRecord>;

// Bit 0x10 always; of the switches only the five this record reads.
TEST(KTGL2PageRecord, FlagsWordReadsItsFiveSwitchesOnTopOfThePageFlag)
{
    // Fresh parts have no switch set, so this first fill shows the base value of the word: 0x10
    // alone, with a null-sequence count of 0.
    TParts parts;
    TRecord record = parts.Fill();
    EXPECT_EQ(0x10u, record.flags);
    EXPECT_EQ(0u, record.nullSequenceCount);

    // The first four names each add one bit to the page flag, for example 0x410 = 0x10 | 0x400.
    // The other nine switches belong to flags that this record does not read, so their rows expect
    // the bare 0x10.
    const struct
    {
        const char* name;
        uint32_t flags;
    } cases[] = {
        {"PJLMarginValuesSupport", 0x410},
        {"PJLTimestampSupport", 0x810},
        {"OneRasterBlockPerPage", 0x2010},
        {"SendJobTitleInPJLStartOfJob", 0x8010},
        {"ResetBeforeUEL", 0x10},
        {"FormFeedEndPage", 0x10},
        {"NoPJLBetweenPages", 0x10},
        {"PCLSourceRasterWidth", 0x10},
        {"PCLCancelDriverwareSupport", 0x10},
        {"PCLMoveCAPHorizContoneSupport", 0x10},
        {"PCLMoveCAPHorizHalftoneSupport", 0x10},
        {"PCLPMLBornOnDaySupport", 0x10},
        {"CRD3InsteadOfCRD2", 0x10},
    };
    for (const auto& c : cases) {
        // A new set of parts isolates one switch, while the outer parts collects every switch of
        // the table for the combined check after the loop.
        TParts one;
        one.Switch(c.name);
        EXPECT_EQ(c.flags, one.Fill().flags) << c.name;
        parts.Switch(c.name);
    }
    // Switch() takes a bool, so the count goes into the map directly. This is the fifth switch the
    // record reads, and it yields both a flag and a number.
    parts.lang.switches["NullSequenceToExitRasterRow"] = 10u;
    record = parts.Fill();
    // 0x10 | 0x400 | 0x800 | 0x2000 | 0x8000 is 0xAC10, and the null sequence adds 0x40 to give
    // 0xAC50. The nine ignored switches are on here as well and must still leave no bit.
    EXPECT_EQ(0xAC50u, record.flags);
    EXPECT_EQ(10u, record.nullSequenceCount);
}

// A job ticket with a value of its own in every field that a capability gates.
void GiveEveryValue(TJobSettings& s)
{
    // Each value differs from the not-sent value of its field in the table below, so a field that
    // the fill skipped cannot pass for one that it filled.
    s.copies = 3;
    s.mediaDestination = 4;
    s.foldingMethodType = 5;
    s.foldingMethodEnum = 6;
    s.crossfolding = 7;
    s.folderFinishingSetting = 8;
    s.folderOutputBin = 9;
    s.cutter = 1;
    s.userMaxDetail = 1;
    // Zero is a real setting here: the not-sent value is -1, so a fill that treated 0 as absent
    // would fail the test.
    s.userEconoMode = 0;
    s.mediaMisMatchAction = 2;
    s.dualSidePrinting = 1;
    s.cropMarks = 1;
    s.cmykSwColorTransformation = 1;
    s.jobSource = 2;
    s.privacyLevel = 2;
    s.privacyPin = "1234";
    s.commentLines = {"a comment"};
}

// Turns numbers into text so that numeric, string and pointer fields can share one table and one
// comparison.
std::string N(int64_t v)
{
    return std::to_string(v);
}

// 1 when the record points at the job's own record, 0 for NULL, 2 otherwise.
template <typename T> std::string Points(const T* field, const T& own)
{
    // A 2 would mean that the record points at something other than the job's own member, such as
    // a copy, so it fails both the on and the off expectation.
    return N(field == &own ? 1 : field == nullptr ? 0 : 2);
}

// One row of the capability table: how to read a field as text, and the text expected with and
// without the capability bits.
struct TGated
{
    const char* name;
    // The settings are passed along because a pointer field can only be judged against the address
    // of the member in the same job that filled the record.
    std::function<std::string(const TRecord&, const TJobSettings&)> value;
    std::string on;
    std::string off;
};

// Every capability-gated field carries the job's value with its bit and the
// not-sent value without it; the fields this record never fills stay at
// their constructor values with every bit set.
TEST(KTGL2PageRecord, CapabilitiesGateTheirFields)
{
    using S = const TJobSettings&;
    using R = const TRecord&;
    // Rows whose two texts are equal are the fields this record does not fill: foldingLengths
    // stays NULL although the job has the member and every bit is set, and hasGenericMediaSupport
    // and reservedPointer stay 0.
    const TGated fields[] = {
        {"copies", [](R r, S) { return N(r.copies); }, "3", "0"},
        {"mediaDestination", [](R r, S) { return N(r.mediaDestination); }, "4", "-1"},
        {"foldingMethodType", [](R r, S) { return N(r.foldingMethodType); }, "5", "-1"},
        {"foldingMethodEnum", [](R r, S) { return N(r.foldingMethodEnum); }, "6", "-1"},
        {"folderFinishingSetting", [](R r, S) { return N(r.folderFinishingSetting); }, "8", "0"},
        {"folderOutputBin", [](R r, S) { return N(r.folderOutputBin); }, "9", "0"},
        {"foldingCrossfold", [](R r, S) { return N(r.foldingCrossfold); }, "7", "-1"},
        {"cutter", [](R r, S) { return N(r.cutter); }, "1", "-1"},
        {"userMaxDetail", [](R r, S) { return N(r.userMaxDetail); }, "1", "-1"},
        {"userEconoMode", [](R r, S) { return N(r.userEconoMode); }, "0", "-1"},
        {"mismatchAction", [](R r, S) { return N(r.mismatchAction); }, "2", "-1"},
        {"dualSide", [](R r, S) { return N(r.dualSide); }, "1", "-1"},
        {"cropMarks", [](R r, S) { return N(r.cropMarks); }, "1", "-1"},
        {"swColorTransform", [](R r, S) { return N(r.swColorTransform); }, "1", "-1"},
        {"jobSource", [](R r, S) { return N(r.jobSource); }, "2", "-1"},
        {"privacyLevel", [](R r, S) { return N(r.privacyLevel); }, "2", "-1"},
        {"privacyPin", [](R r, S) { return r.privacyPin; }, "1234", ""},
        {"commentLines", [](R r, S s) { return Points(r.commentLines, s.commentLines); }, "1", "0"},
        {"accountingInfo", [](R r, S s) { return Points(r.accountingInfo, s.accountingInfo); }, "1",
         "0"},
        {"mediaManagementInfo",
         [](R r, S s) { return Points(r.mediaManagementInfo, s.mediaManagementInfo); }, "1", "0"},
        {"colorLevelInfo", [](R r, S s) { return Points(r.colorLevelInfo, s.colorLevelInfo); }, "1",
         "0"},
        {"foldingLengths", [](R r, S s) { return Points(r.foldingLengths, s.foldingLengths); }, "0",
         "0"},
        {"hasGenericMediaSupport", [](R r, S) { return N(r.hasGenericMediaSupport); }, "0", "0"},
        {"reservedPointer", [](R r, S) { return N(r.reservedPointer != nullptr); }, "0", "0"},
    };
    // Both sets of parts get the same job values and differ only in the capability words, so any
    // difference between the two records comes from the bits.
    TParts on;
    GiveEveryValue(on.settings);
    on.Caps(0xFFFFFFFF, 0xFFFFFFFF);
    TParts off;
    GiveEveryValue(off.settings);
    // The records hold pointers into on.settings and off.settings, so both sets of parts have to
    // outlive the comparisons below.
    const TRecord withCaps = on.Fill();
    const TRecord without = off.Fill();
    for (const TGated& field : fields) {
        EXPECT_EQ(field.on, field.value(withCaps, on.settings)) << field.name;
        // Each record is compared with its own settings; mixing up the two would turn a correct
        // pointer into a 2.
        EXPECT_EQ(field.off, field.value(without, off.settings)) << field.name;
    }
    // Copies 0 stays 0 with the capability.
    on.settings.copies = 0;
    // Guards against a fill that replaces a count of 0 with a default such as 1.
    EXPECT_EQ(0u, on.Fill().copies);
}

// NoMargins with Crop adds the model's overspray before the conversion, on
// every family; nothing else does, and an open page height stays 0.
TEST(KTGL2PageRecord, PageSizeWithTheOversprayOnlyForNoMarginsWithCrop)
{
    // Lengths are in 1/9600 inch. The width gains 96 on two sides: 9600 + 192 = 9792, times 600 /
    // 9600 gives 612 dots. The height gains 192 on two sides: 9984 gives 624. Margin type 0 with
    // layout method 4 is the one pair that triggers this; type 0 with method 3 and type 2 with
    // method 4 both stay at 600.
    const struct
    {
        const char* name;
        const char* family;
        int32_t marginType;
        int32_t method;
        uint32_t height;
        uint32_t outWidth;
        uint32_t outHeight;
    } cases[] = {
        {"Normal", "Test", 2, 0, 9600, 600, 600},
        {"KestrinIsInDotsToo", "Kestrin", 2, 0, 9600, 600, 600},
        {"NoMarginsAutofit", "Test", 0, 3, 9600, 600, 600},
        {"NormalWithCrop", "Test", 2, 4, 9600, 600, 600},
        {"NoMarginsCrop", "Test", 0, 4, 9600, 612, 624},
        {"KestrinNoMarginsCrop", "Kestrin", 0, 4, 9600, 612, 624},
        {"NoMarginsCropOpenHeight", "Test", 0, 4, 0, 612, 0},
        {"OpenHeight", "Test", 2, 0, 0, 600, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.model.Family = c.family;
        // The overspray is set in every case, so the rows that expect 600 prove that it was left
        // out and not merely zero.
        parts.settings.printerInfo.overspray = OversprayInfo{96, 192, 96, 192};
        parts.settings.marginType = c.marginType;
        parts.settings.marginLayoutMethod = c.method;
        parts.page.pageWidth = 9600;
        parts.page.pageHeight = c.height;
        parts.page.printableHeight = c.height;
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.outWidth, record.pageWidth);
        EXPECT_EQ(c.outHeight, record.pageHeight);
        // The printable height takes no overspray even when the page does: it stays at 600 where
        // the page height is 624. An open height of 0 stays 0 here too, so no row ends up with a
        // height made of overspray alone.
        EXPECT_EQ(c.outHeight == 0 ? 0u : 600u, record.printableHeight);
    }
    // The job's own overspray (of the margin layout) does not enter the page.
    TParts parts;
    parts.settings.printerInfo.overspray = OversprayInfo{96, 192, 96, 192};
    parts.settings.marginType = 0;
    parts.settings.marginLayoutMethod = 4;
    // If this value were added to the width, the page would grow by 600 dots to 1212 instead of
    // staying at the 612 that the model's overspray gives.
    parts.settings.oversprayLeft = 9600;
    parts.page.pageWidth = 9600;
    EXPECT_EQ(612u, parts.Fill().pageWidth);
}

// The media type and its id go out as the job or the switch says; with
// generic media the print mode's own ids win whether or not it is sent.
TEST(KTGL2PageRecord, MediaTypeAndMediaId)
{
    // A send command of 0 or 1 decides on its own, and -1 leaves the decision to the switch. Off
    // and On set the switch to the opposite value to show that the job wins over it. In
    // GenericNotSent the type stays empty while the id is still G1.
    const struct
    {
        const char* name;
        int32_t sendCommand;
        bool sendSwitch;
        const char* mediaName;
        bool generic;
        const char* modeId;
        // With generic media the id is looked for in order: this one, then the unique id, then the
        // ordinary choice of job name or index value. G1 therefore beats U1, and Paper appears
        // only when both are empty.
        const char* modeUniqueId;
        const char* mediaType;
        const char* mediaId;
    } cases[] = {
        {"Off", 0, true, "Paper", false, "", "", "", ""},
        {"On", 1, false, "Paper", false, "", "", "Plain", "Paper"},
        {"OnWithoutName", 1, false, "", false, "", "", "Plain", "idx"},
        {"SwitchOn", -1, true, "", false, "", "", "Plain", "idx"},
        {"SwitchOff", -1, false, "Paper", false, "", "", "", ""},
        {"GenericNotSent", 0, false, "Paper", true, "G1", "U1", "", "G1"},
        {"GenericUniqueId", 1, false, "Paper", true, "", "U1", "Plain", "U1"},
        {"GenericWithoutIds", 1, false, "Paper", true, "", "", "Plain", "Paper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.settings.mediaTypeSendCommand = c.sendCommand;
        parts.Switch("MediaTypeSendCommand", c.sendSwitch);
        parts.settings.mediaTypeName = c.mediaName;
        parts.Caps(0, c.generic ? kCap2GenericMediaSupport : 0);
        // Standard() casts by reference and throws if the mode is of another kind; these parts
        // still hold the default standard mode.
        parts.Standard().mediaTypeId = c.modeId;
        parts.Standard().mediaTypeUniqueId = c.modeUniqueId;
        parts.Standard().pjlMediaTypeCommandValue = "Plain";
        parts.Standard().pjlMediaTypeIndexCommandValue = "idx";
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.mediaType, record.pjlMediaTypeCommandValue);
        EXPECT_EQ(c.mediaId, record.mediaId);
        // The generic-media flag is not this record's to fill.
        EXPECT_FALSE(record.hasGenericMediaSupport);
    }
}

// Fills the same parts several times, first without switches and then with them, so that each
// gated value is seen both held back and sent.
TEST(KTGL2PageRecord, GeometryColourLayoutAndPrintModeValues)
{
    TParts parts;
    // At 600 dots per inch one dot is 16 units. The four margins cover a negative length (-600),
    // one below half a dot (1/16, giving 0), exactly half a dot (8/16, giving 1) and a whole inch
    // (600).
    parts.settings.userMarginLeft = -9600;
    parts.settings.userMarginTop = 1;
    parts.settings.userMarginRight = 8;
    parts.settings.userMarginBottom = 9600;
    parts.page.printableWidth = 9600;
    parts.page.printableHeight = 4800;
    parts.settings.rgbColorMode = 1;
    parts.settings.rgbColorManagement = 2;
    parts.settings.marginType = 3;
    // Methods and modes of 0 are sent only when their command switch is on, which is why the first
    // fill expects -1 for both the layout and the print area.
    parts.settings.marginLayoutMethod = 0;
    parts.settings.printAreaMode = 0;
    // The two factors are passed on only with path 1. The CMY factor then goes out as 300, while
    // the K factor of -1 becomes the not-sent value -1234.
    parts.settings.contoneCMYKPath = 1;
    parts.settings.cmyFactor = 300;
    parts.settings.kFactor = -1;
    parts.media.pjlMediaSourceCommandValue = "ROLL1";
    // This reference points into the mode that parts owns, so it must not be used once parts.mode
    // is replaced near the end of the test.
    CPrintModeStandard& mode = parts.Standard();
    mode.ktglQualityCommandValue = 100;
    mode.pjlRETCommandValue = "RET";
    mode.pjlMaxDetailCommandValue = "MD";
    mode.pjlExtraPassesCommandValue = "EP";
    mode.pjlGlossEnhancerCommandValue = "GE";
    mode.pjlEconoModeCommandValue = "EM";
    mode.pjlUnidirectionalCommandValue = "UNI";
    mode.pjlExtendedPMCommandValue = "XPM";

    TRecord record = parts.Fill();
    EXPECT_EQ(600u, record.resolution);
    // Page size comes from the fixture: 96000 and 48000 units are 10 and 5 inches, hence 6000 and
    // 3000 dots.
    EXPECT_EQ(6000u, record.pageWidth);
    EXPECT_EQ(3000u, record.pageHeight);
    EXPECT_EQ(-600, record.marginLeft);
    EXPECT_EQ(0, record.marginTop);
    EXPECT_EQ(1, record.marginRight);
    EXPECT_EQ(600, record.marginBottom);
    EXPECT_EQ(600u, record.printableWidth);
    EXPECT_EQ(300u, record.printableHeight);
    EXPECT_EQ(1, record.renderMode);
    EXPECT_EQ(-1, record.colorSpace);
    EXPECT_EQ(-1, record.renderIntent);
    EXPECT_EQ(-1, record.manualDuplex);
    EXPECT_EQ(0, record.mirror);
    EXPECT_EQ(-1, record.imageLocation);
    EXPECT_EQ(3, record.marginType);
    EXPECT_EQ(-1, record.marginLayout);
    EXPECT_EQ(-1, record.borderlessMethod);
    EXPECT_EQ(-1, record.printArea);
    EXPECT_EQ(300, record.cmykCmyFactor);
    EXPECT_EQ(-1234, record.cmykKFactor);
    EXPECT_EQ("", record.pjlMediaSourceCommandValue);
    EXPECT_EQ(100, record.ktglQualityCommandValue);
    EXPECT_EQ("RET", record.pjlRETCommandValue);
    EXPECT_EQ("MD", record.pjlMaxDetailCommandValue);
    EXPECT_EQ("EP", record.pjlExtraPassesCommandValue);
    EXPECT_EQ("GE", record.pjlGlossEnhancerCommandValue);
    EXPECT_EQ("EM", record.pjlEconoModeCommandValue);
    EXPECT_EQ("UNI", record.pjlUnidirectionalCommandValue);
    EXPECT_EQ("XPM", record.pjlExtendedPMCommandValue);

    // The switches open the colour pair (read after the render mode), the
    // layout command, the print area and the media source.
    parts.Switch("PJLColorSpaceSupport");
    parts.Switch("MarginLayoutCommandSupport");
    parts.Switch("PrintAreaModeCommandSupport");
    parts.Switch("PJLMediaSourceSupport");
    record = parts.Fill();
    EXPECT_EQ(1, record.colorSpace);
    EXPECT_EQ(0, record.renderIntent);
    EXPECT_EQ(0, record.marginLayout);
    EXPECT_EQ(0, record.printArea);
    EXPECT_EQ("ROLL1", record.pjlMediaSourceCommandValue);
    // With render mode 1 the pair was 1 and 0 whatever the colour management said. Mode 0 lets the
    // management value 2 through as the colour space, and the intent falls back to -1.
    parts.settings.rgbColorMode = 0;
    record = parts.Fill();
    EXPECT_EQ(2, record.colorSpace);
    EXPECT_EQ(-1, record.renderIntent);

    // Other kinds of print mode carry their values the same way.
    auto contone = std::make_unique<CPrintModeContone>();
    contone->ktglQualityCommandValue = -1234;
    contone->pjlRETCommandValue = "CRET";
    // The assignment destroys the standard mode, and later fills read the contone one. The
    // switches and settings from above stay in force.
    parts.mode = std::move(contone);
    record = parts.Fill();
    EXPECT_EQ(-1234, record.ktglQualityCommandValue);
    EXPECT_EQ("CRET", record.pjlRETCommandValue);
}

// The dispatch of raster-language id 2 fills this record.
TEST(KTGL2PageRecord, FilledForRasterLanguageTwo)
{
    TParts parts;
    // Neither the fixture's 600 nor the 300 that a page record may start with, so finding 1200
    // proves that the dispatch really ran the fill.
    parts.page.pageResolution = 1200;
    const auto record = CreatePageRecord(RASTERLANG_RTL_TESSAR);
    auto* ktgl2 = dynamic_cast<TRecord*>(record.get());
    // Stops the test if the id created another record type, since the checks below dereference the
    // pointer.
    ASSERT_NE(nullptr, ktgl2);
    FillPageRecord(RASTERLANG_RTL_TESSAR, parts.Source(), *record);
    EXPECT_EQ(1200u, ktgl2->resolution);
    EXPECT_EQ(0x10u, ktgl2->flags);
}

} // namespace
