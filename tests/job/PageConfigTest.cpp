// The page records: the rules that every language's record shares, and the
// PCL3GUI Tessar record filled from job settings, page, model, media source,
// print mode and switches.
#include "job/PageConfig.h"
#include "tests/job/PageConfigParts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using namespace pageconfig;

namespace {

using TRecord = CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig;

using TParts = TPageParts<TRecord, &FillPageRecord>;

// ---------------------------------------------------------------------------
// Common rules
// ---------------------------------------------------------------------------

TEST(PageConfigRules, LengthsBecomeDotsRoundedHalfAwayFromZero)
{
    // Units are 1/9600 inch, so dots = v × resolution / 9600. At 600, 8 units are exactly half a
    // dot and go to 1 or -1, while -7 is -0.4375 and goes to 0. At 300, 79370 gives 2480.3 and so
    // 2480, and 112252 gives 3507.9 and so 3508. At 9600 a length maps to itself, and at 19200 the
    // doubled extremes are clamped. INT64_MIN has no positive counterpart in int64_t, and its
    // product with UINT32_MAX exceeds 64 bits, yet it must still end at INT32_MIN.
    const struct
    {
        int64_t v;
        uint32_t resolution;
        int32_t dots;
    } signedCases[] = {
        {0, 600, 0},
        {-9600, 600, -600},
        {1, 600, 0},
        {8, 600, 1},
        {-8, 600, -1},
        {-7, 600, 0},
        {79370, 300, 2480},
        {112252, 300, 3508},
        // |v| × resolution beyond 32 bits, then saturating into the field.
        {INT32_MIN, 9600, INT32_MIN},
        {INT32_MAX, 9600, INT32_MAX},
        {INT32_MAX, 19200, INT32_MAX},
        {INT32_MIN, 19200, INT32_MIN},
        {INT64_MIN, UINT32_MAX, INT32_MIN},
    };
    for (const auto& c : signedCases) {
        EXPECT_EQ(c.dots, SignedDots(c.v, c.resolution)) << c.v << " at " << c.resolution;
    }
    // At resolution 1 half a dot is 4800 units, so 4799 gives 0 and 4800 gives 1. UINT32_MAX fits
    // exactly at 9600; larger results have to stop at UINT32_MAX instead of wrapping round to a
    // small size.
    const struct
    {
        uint64_t v;
        uint32_t resolution;
        uint32_t dots;
    } unsignedCases[] = {
        {0, 600, 0},
        {9600, 600, 600},
        {4799, 1, 0},
        {4800, 1, 1},
        {UINT32_MAX, 9600, UINT32_MAX},
        {UINT32_MAX, UINT32_MAX, UINT32_MAX},
        {UINT64_MAX, UINT32_MAX, UINT32_MAX},
    };
    for (const auto& c : unsignedCases) {
        EXPECT_EQ(c.dots, Dots(c.v, c.resolution)) << c.v << " at " << c.resolution;
    }
}

TEST(PageConfigRules, MarginLayoutPairFromTheLayoutMethod)
{
    // Methods 0 to 2 go out as the layout, and methods 3 and 4 as borderless 0 and 1, so at most
    // one of the pair is set. Only method 0 depends on the command switch: methods 1 and 2 are
    // sent without it. An unset method of -1 and the unknown 9 leave both at -1, even with the
    // switch on.
    const struct
    {
        int32_t method;
        bool commandSupport;
        int32_t layout;
        int32_t borderless;
    } cases[] = {
        {-1, true, -1, -1}, {0, true, 0, -1},  {0, false, -1, -1}, {1, false, 1, -1},
        {2, false, 2, -1},  {3, false, -1, 0}, {4, false, -1, 1},  {9, true, -1, -1},
    };
    for (const auto& c : cases) {
        TParts parts;
        parts.settings.marginLayoutMethod = c.method;
        parts.Switch("MarginLayoutCommandSupport", c.commandSupport);
        // No row expects 7, so an output that the function leaves unwritten shows up as a failure.
        // The other tests of output parameters start from 7 for the same reason.
        int32_t layout = 7;
        int32_t borderless = 7;
        MarginLayoutPair(parts.Source(), &layout, &borderless);
        EXPECT_EQ(c.layout, layout) << c.method << " " << c.commandSupport;
        EXPECT_EQ(c.borderless, borderless) << c.method << " " << c.commandSupport;
    }
}

TEST(PageConfigRules, ColourPairFromRenderModeAndColourManagement)
{
    // The cases fix an order of precedence. Without the switch both values are -1. Render modes 1
    // to 3 then give 1 and 0, even when unInkLimitedNative is 1. For other render modes,
    // unInkLimitedNative 1 gives colour space 3, and otherwise the colour management value itself
    // becomes the space, with -1 staying -1. The intent is 0 just where the space is 1, and -1
    // elsewhere.
    const struct
    {
        bool support;
        int32_t renderMode;
        int32_t unInkLimitedNative;
        int32_t management;
        int32_t space;
        int32_t intent;
    } cases[] = {
        {false, 1, 1, 1, -1, -1},  {true, 1, 1, 2, 1, 0},  {true, 2, -1, -1, 1, 0},
        {true, 3, -1, 0, 1, 0},    {true, 0, 1, 1, 3, -1}, {true, 4, 1, 0, 3, -1},
        {true, 0, -1, 0, 0, -1},   {true, 0, 0, 1, 1, 0},  {true, -1, -1, 2, 2, -1},
        {true, 0, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        TParts parts;
        parts.Switch("PJLColorSpaceSupport", c.support);
        parts.settings.unInkLimitedNative = c.unInkLimitedNative;
        parts.settings.rgbColorManagement = c.management;
        int32_t space = 7;
        int32_t intent = 7;
        // The render mode is an argument and is not taken from the settings, so a record's fill
        // has to determine its render mode before it asks for this pair.
        ColourPair(parts.Source(), c.renderMode, &space, &intent);
        EXPECT_EQ(c.space, space) << c.renderMode << " " << c.management;
        EXPECT_EQ(c.intent, intent) << c.renderMode << " " << c.management;
    }
}

TEST(PageConfigRules, PrintAreaAndCmykFactors)
{
    // Mode 1 is sent without the switch, while 0 needs it. An unknown mode such as 5 is treated
    // like 0, so with the switch on it gives 0, and the unset -1 is not sent even then.
    const struct
    {
        int32_t mode;
        bool support;
        int32_t area;
    } areas[] = {{-1, true, -1}, {1, false, 1}, {0, true, 0}, {0, false, -1}, {5, true, 0}};
    for (const auto& c : areas) {
        TParts parts;
        parts.settings.printAreaMode = c.mode;
        parts.Switch("PrintAreaModeCommandSupport", c.support);
        EXPECT_EQ(c.area, PrintArea(parts.Source())) << c.mode << " " << c.support;
    }

    // Only path 1 lets the factors out; paths 0 and -1 give -1234 for both. With path 1 each
    // factor is judged by itself: 0 is a valid value, and a CMY factor of -1 becomes -1234 without
    // holding back the K factor of 1000.
    const struct
    {
        int32_t path;
        int32_t cmy;
        int32_t k;
        int32_t outCmy;
        int32_t outK;
    } factors[] = {
        {1, 300, 0, 300, 0},
        {1, -1, 1000, -1234, 1000},
        {-1, 300, 200, -1234, -1234},
        {0, 300, 200, -1234, -1234},
    };
    for (const auto& c : factors) {
        TParts parts;
        parts.settings.contoneCMYKPath = c.path;
        parts.settings.cmyFactor = c.cmy;
        parts.settings.kFactor = c.k;
        int32_t cmy = 7;
        int32_t k = 7;
        CmykFactors(parts.Source(), &cmy, &k);
        EXPECT_EQ(c.outCmy, cmy);
        EXPECT_EQ(c.outK, k);
    }
}

// The media type is sent as the job says, else as the switch says; the media
// id is the job's name or the print mode's index value, and with generic media
// the print mode's own media id wins whether or not it is sent.
TEST(PageConfigRules, MediaTypeSendingAndTheMediaId)
{
    // A send command of 0 or 1 overrides the switch, and -1 defers to it. Without generic media
    // the id follows the sending decision: empty when off, else the job's media name, or idx when
    // the name is empty. With generic media the mode's id comes first and then its unique id, and
    // GenericWithoutIds falls back to Paper.
    const struct
    {
        const char* name;
        int32_t sendCommand;
        bool sendSwitch;
        const char* mediaName;
        bool generic;
        const char* modeId;
        const char* modeUniqueId;
        bool sends;
        const char* mediaId;
    } cases[] = {
        {"Off", 0, true, "Paper", false, "", "", false, ""},
        {"On", 1, false, "Paper", false, "", "", true, "Paper"},
        {"OnWithoutName", 1, false, "", false, "", "", true, "idx"},
        {"SwitchOn", -1, true, "", false, "", "", true, "idx"},
        {"SwitchOff", -1, false, "Paper", false, "", "", false, ""},
        {"GenericNotSent", 0, false, "Paper", true, "G1", "U1", false, "G1"},
        {"GenericUniqueId", 1, false, "Paper", true, "", "U1", true, "U1"},
        {"GenericWithoutIds", 1, false, "Paper", true, "", "", true, "Paper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.settings.mediaTypeSendCommand = c.sendCommand;
        parts.Switch("MediaTypeSendCommand", c.sendSwitch);
        parts.settings.mediaTypeName = c.mediaName;
        parts.Caps(0, c.generic ? kCap2GenericMediaSupport : 0);
        // The static_cast relies on TParts creating a CPrintModeStandard by default; with another
        // kind of mode in parts it would not be valid.
        auto& mode = static_cast<CPrintModeStandard&>(*parts.mode);
        mode.mediaTypeId = c.modeId;
        mode.mediaTypeUniqueId = c.modeUniqueId;
        mode.pjlMediaTypeIndexCommandValue = "idx";
        // Two different numbers, so that swapping the type and its index in the record would be
        // noticed.
        mode.pclMediaTypeCommandValue = 12;
        mode.pclMediaTypeIndexCommandValue = 34;
        // The helpers are checked on their own and then through the filled record, so a failure
        // shows whether the rule or its use in the fill is at fault.
        EXPECT_EQ(c.sends, SendsMediaType(parts.Source()));
        EXPECT_EQ(c.mediaId, MediaIdText(parts.Source()));
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.mediaId, record.mediaId);
        // The two PCL numbers depend on the sending decision alone. In GenericNotSent they are
        // -1234 although the record still carries the media id G1.
        EXPECT_EQ(c.sends ? 12 : -1234, record.pclMediaTypeCommandValue);
        EXPECT_EQ(c.sends ? 34 : -1234, record.pclMediaTypeIndexCommandValue);
    }
}

// Each switch sets its flag where the record reads it; the null sequence sets
// 0x40 and its count.
TEST(PageConfigRules, FlagsWordFromTheSwitches)
{
    // Thirteen plain on/off switches, one for each bit of 0xFF8F. The null sequence is left out
    // because its switch holds a count and is set separately below.
    const char* const switches[] = {
        "ResetBeforeUEL",
        "FormFeedEndPage",
        "NoPJLBetweenPages",
        "PCLSourceRasterWidth",
        "PCLCancelDriverwareSupport",
        "PCLMoveCAPHorizContoneSupport",
        "PCLMoveCAPHorizHalftoneSupport",
        "PJLMarginValuesSupport",
        "PJLTimestampSupport",
        "PCLPMLBornOnDaySupport",
        "OneRasterBlockPerPage",
        "CRD3InsteadOfCRD2",
        "SendJobTitleInPJLStartOfJob",
    };
    TParts parts;
    // Starts at 7 to show that the function writes the count even when there is no null sequence,
    // so a caller gets 0 and not an old value.
    uint32_t count = 7;
    EXPECT_EQ(0u, FlagsWord(parts.Source(), 0xFFFFFFFF, &count));
    EXPECT_EQ(0u, count);
    for (const char* name : switches) {
        parts.Switch(name);
    }
    // With a full mask, 0x10, 0x20 and 0x40 are still missing: none of the thirteen switches sets
    // the first two, and 0x40 waits for the null sequence.
    EXPECT_EQ(0xFF8Fu, FlagsWord(parts.Source(), 0xFFFFFFFF, &count));
    // The mask names the flags that a record reads. Of 0x0046 only 0x0002 and 0x0004 have their
    // switches on, and the other switches must not leak through.
    EXPECT_EQ(0x0006u, FlagsWord(parts.Source(), 0x0046, &count));
    parts.lang.switches["NullSequenceToExitRasterRow"] = 600u;
    EXPECT_EQ(0x0046u, FlagsWord(parts.Source(), 0x0046, &count));
    EXPECT_EQ(600u, count);
    // A mask without 0x40 hides the null sequence altogether: the flag stays off, and the count
    // returns to 0 although the switch still holds 600. Flag and count must agree, or a record
    // would carry a count it does not announce.
    EXPECT_EQ(0x0006u, FlagsWord(parts.Source(), 0x0006, &count));
    EXPECT_EQ(0u, count);

    // The Tessar record reads every flag but the born-on-day one.
    const TRecord record = parts.Fill();
    // The switches and the null sequence together give 0xFF8F | 0x40 = 0xFFCF, and leaving out the
    // born-on-day bit 0x1000 gives 0xEFCF. This record does not set 0x10 by itself, unlike the
    // KT-GL/2 one.
    EXPECT_EQ(0xEFCFu, record.flags);
    EXPECT_EQ(600u, record.nullSequenceCount);
}

// ---------------------------------------------------------------------------
// The PCL3GUI Tessar record
// ---------------------------------------------------------------------------

// A job ticket with a value of its own in every field that a capability gates.
void GiveEveryValue(TJobSettings& s)
{
    // Each value differs from what its field holds when it is not sent, so the table can tell a
    // filled field from a skipped one.
    s.copies = 3;
    s.mediaDestination = 4;
    s.foldingMethodType = 5;
    s.foldingMethodEnum = 6;
    s.crossfolding = 7;
    s.cutter = 1;
    s.userMaxDetail = 1;
    // Zero is a real choice here and for printingOrder below; their not-sent value is -1, so a
    // fill that took 0 for absent would fail.
    s.userEconoMode = 0;
    s.mediaMisMatchAction = 2;
    s.dualSidePrinting = 1;
    s.cropMarks = 1;
    s.cmykSwColorTransformation = 1;
    s.jobSource = 2;
    s.folderFinishingSetting = 8;
    s.folderOutputBin = 9;
    s.collateScope = 1;
    s.printingOrder = 0;
    s.privacyLevel = 2;
    s.privacyPin = "1234";
    // Dry time and ink volume are percentages in the job but steps on the printer's scale in the
    // record: 50 comes out as 4 for both.
    s.dryTime = 50;
    s.inkVolume = 50;
    s.commentLines = {"a comment"};
}

// One row of the capability table. The reader turns a field into text, and on and off are the
// texts expected with every capability bit set and with none.
struct TGated
{
    const char* name;
    // Takes the settings as well, because pointer fields are checked for the address of a member
    // in the very job that filled the record.
    std::function<std::string(const TRecord&, const TJobSettings&)> value;
    std::string on;
    std::string off;
};

// Gives numbers the same text form as string fields, so one EXPECT_EQ serves every row.
std::string N(int64_t v)
{
    return std::to_string(v);
}

// Every capability-gated field carries the job's value with its bit and the
// not-sent value without it.
TEST(TessarPageRecord, CapabilitiesGateTheirFields)
{
    // Pointer rows read 1 for the job's own member, 0 for NULL and 2 for any other address, so a
    // pointer to a copy matches neither expectation. A new gated field needs a row here and,
    // unless its default already differs from the not-sent value, a line in GiveEveryValue.
    const TGated fields[] = {
        {"copies", [](const TRecord& r, const TJobSettings&) { return N(r.copies); }, "3", "0"},
        {"mediaDestination",
         [](const TRecord& r, const TJobSettings&) { return N(r.mediaDestination); }, "4", "-1"},
        {"foldingMethodType",
         [](const TRecord& r, const TJobSettings&) { return N(r.foldingMethodType); }, "5", "-1"},
        {"foldingMethodEnum",
         [](const TRecord& r, const TJobSettings&) { return N(r.foldingMethodEnum); }, "6", "-1"},
        {"foldingCrossfold",
         [](const TRecord& r, const TJobSettings&) { return N(r.foldingCrossfold); }, "7", "-1"},
        {"cutter", [](const TRecord& r, const TJobSettings&) { return N(r.cutter); }, "1", "-1"},
        {"userMaxDetail", [](const TRecord& r, const TJobSettings&) { return N(r.userMaxDetail); },
         "1", "-1"},
        {"userEconoMode", [](const TRecord& r, const TJobSettings&) { return N(r.userEconoMode); },
         "0", "-1"},
        {"mismatchAction",
         [](const TRecord& r, const TJobSettings&) { return N(r.mismatchAction); }, "2", "-1"},
        {"dualSide", [](const TRecord& r, const TJobSettings&) { return N(r.dualSide); }, "1",
         "-1"},
        {"cropMarks", [](const TRecord& r, const TJobSettings&) { return N(r.cropMarks); }, "1",
         "-1"},
        {"swColorTransform",
         [](const TRecord& r, const TJobSettings&) { return N(r.swColorTransform); }, "1", "-1"},
        {"jobSource", [](const TRecord& r, const TJobSettings&) { return N(r.jobSource); }, "2",
         "-1"},
        {"commentLines",
         [](const TRecord& r, const TJobSettings& s) {
             return N(r.commentLines == &s.commentLines ? 1 : r.commentLines == nullptr ? 0 : 2);
         },
         "1", "0"},
        {"accountingInfo",
         [](const TRecord& r, const TJobSettings& s) {
             return N(r.accountingInfo == &s.accountingInfo ? 1 : r.accountingInfo ? 2 : 0);
         },
         "1", "0"},
        {"mediaManagementInfo",
         [](const TRecord& r, const TJobSettings& s) {
             return N(r.mediaManagementInfo == &s.mediaManagementInfo ? 1
                      : r.mediaManagementInfo                         ? 2
                                                                      : 0);
         },
         "1", "0"},
        {"foldingLengths",
         [](const TRecord& r, const TJobSettings& s) {
             return N(r.foldingLengths == &s.foldingLengths ? 1 : r.foldingLengths ? 2 : 0);
         },
         "1", "0"},
        {"folderInfo",
         [](const TRecord& r, const TJobSettings& s) {
             return N(r.folderInfo == &s.folderInfo ? 1 : r.folderInfo ? 2 : 0);
         },
         "1", "0"},
        {"colorLevelInfo",
         [](const TRecord& r, const TJobSettings& s) {
             return N(r.colorLevelInfo == &s.colorLevelInfo ? 1 : r.colorLevelInfo ? 2 : 0);
         },
         "1", "0"},
        {"folderFinishingSetting",
         [](const TRecord& r, const TJobSettings&) { return N(r.folderFinishingSetting); }, "8",
         "0"},
        {"folderOutputBin",
         [](const TRecord& r, const TJobSettings&) { return N(r.folderOutputBin); }, "9", "0"},
        {"support flags",
         [](const TRecord& r, const TJobSettings&) {
             // Joins six flags into one text of six digits, in the order written. A failure such
             // as 110111 therefore shows which flag is wrong: here the third,
             // hasMediaDestinationSupport.
             return N(r.hasGenericMediaSupport) + N(r.hasMediaMisMatchActionSupport) +
                    N(r.hasMediaDestinationSupport) + N(r.hasCollateScopeSupport) +
                    N(r.hasPrintingOrderSupport) + N(r.hasDualSidePrintingSupport);
         },
         "111111", "000000"},
        {"collateScope", [](const TRecord& r, const TJobSettings&) { return N(r.collateScope); },
         "1", "-1"},
        {"printingOrder", [](const TRecord& r, const TJobSettings&) { return N(r.printingOrder); },
         "0", "-1"},
        {"privacyLevel", [](const TRecord& r, const TJobSettings&) { return N(r.privacyLevel); },
         "2", "-1"},
        {"privacyPin", [](const TRecord& r, const TJobSettings&) { return r.privacyPin; }, "1234",
         ""},
        {"dryTime", [](const TRecord& r, const TJobSettings&) { return N(r.dryTime); }, "4",
         "-1234"},
        {"inkVolume", [](const TRecord& r, const TJobSettings&) { return N(r.inkVolume); }, "4",
         "-1234"},
    };
    // The two sets of parts hold the same job and differ in their capability words alone, so the
    // bits are the only possible cause of a difference.
    TParts on;
    GiveEveryValue(on.settings);
    on.Caps(0xFFFFFFFF, 0xFFFFFFFF);
    TParts off;
    GiveEveryValue(off.settings);
    // The records keep pointers into the settings they were filled from, so on and off must stay
    // alive and in place while the rows are read.
    const TRecord withCaps = on.Fill();
    const TRecord without = off.Fill();
    for (const TGated& field : fields) {
        EXPECT_EQ(field.on, field.value(withCaps, on.settings)) << field.name;
        // The job still has a value in each of these fields, so this proves that a missing
        // capability suppresses the value and not that the job was empty.
        EXPECT_EQ(field.off, field.value(without, off.settings)) << field.name;
    }
    // Copies 0 stays 0 with the capability.
    on.settings.copies = 0;
    // Zero must go through as it is; a fill that raised it to 1 would pass the table above, where
    // the job asks for 3.
    EXPECT_EQ(0u, on.Fill().copies);
}

TEST(TessarPageRecord, DryTimeAndInkVolumeOnThePrintersScales)
{
    // Ink volume fits a line from 2 at 0 percent to 6 at 100, rounded to the nearest step: 12
    // gives 2.48 and so 2, 21 gives 2.84 and so 3. Dry time runs from 0 to 8 but is no plain
    // rounding of percent × 8 / 100: 21 gives 1.68 yet expects 1, while 12 gives 0.96 and expects
    // 1. An unset percentage of -1 still sends a middle step, 3 for dry time and 4 for ink volume.
    const struct
    {
        int32_t percent;
        int32_t dryTime;
        int32_t inkVolume;
    } cases[] = {{100, 8, 6}, {0, 0, 2}, {-1, 3, 4}, {50, 4, 4}, {12, 1, 2}, {21, 1, 3}};
    for (const auto& c : cases) {
        TParts parts;
        // Only these two bits are set, because without them both fields would stay at -1234
        // whatever the percentage.
        parts.Caps(kCapDryTime | kCapInkVolume, 0);
        parts.settings.dryTime = c.percent;
        parts.settings.inkVolume = c.percent;
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.dryTime, record.dryTime) << c.percent;
        EXPECT_EQ(c.inkVolume, record.inkVolume) << c.percent;
    }
}

// On the Kestrin family the page goes out in hundredths of an inch with the
// model's overspray, for every margin type; other families always send the
// page in dots, without overspray.
TEST(TessarPageRecord, KestrinPagesInHundredthsOfAnInch)
{
    // One inch is 9600 units, so a Kestrin page of that size is 100 hundredths, while other
    // families get 600 dots. An open height of 0 stays 0 in either unit. The family name must
    // match in full: with Kestrin 2 the page goes out in dots.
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
        {"Kestrin", "Kestrin", 2, 0, 9600, 100, 100},
        {"KestrinOpenHeight", "Kestrin", 2, 0, 0, 100, 0},
        {"KestrinNoMarginsAutofit", "Kestrin", 0, 3, 9600, 100, 100},
        {"KestrinNoMarginsCrop", "Kestrin", 0, 4, 9600, 100, 100},
        {"OtherNoMarginsCrop", "Test", 0, 4, 9600, 600, 600},
        {"Other", "Test", 2, 0, 9600, 600, 600},
        {"KestrinPrefixIsNotKestrin", "Kestrin 2", 2, 0, 9600, 600, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.model.Family = c.family;
        parts.settings.marginType = c.marginType;
        parts.settings.marginLayoutMethod = c.method;
        parts.page.pageWidth = 9600;
        parts.page.pageHeight = c.height;
        // No overspray is set in these parts, so the rows check the unit alone; the second table
        // adds the overspray.
        const TRecord plain = parts.Fill();
        EXPECT_EQ(c.outWidth, plain.pageWidth);
        EXPECT_EQ(c.outHeight, plain.pageHeight);
    }

    // With overspray of 96 and 192 a side (1/100 and 2/100 inch): the Kestrin
    // page takes it under every margin type, another family's page never.
    const struct
    {
        const char* name;
        const char* family;
        int32_t marginType;
        int32_t method;
        uint32_t resolution;
        uint32_t outWidth;
        uint32_t outHeight;
    } overspray[] = {
        {"Kestrin", "Kestrin", 2, 0, 600, 102, 104},
        {"KestrinNoMarginsAutofit", "Kestrin", 0, 3, 600, 102, 104},
        {"KestrinNoMarginsCrop", "Kestrin", 0, 4, 600, 102, 104},
        {"KestrinNoMarginsCrop300", "Kestrin", 0, 4, 300, 102, 104},
        {"Other", "Test", 2, 0, 600, 600, 600},
        {"OtherNoMarginsCrop", "Test", 0, 4, 600, 600, 600},
        {"OtherNoMarginsCrop300", "Test", 0, 4, 300, 300, 300},
    };
    for (const auto& c : overspray) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.model.Family = c.family;
        parts.settings.printerInfo.overspray = OversprayInfo{96, 192, 96, 192};
        parts.settings.marginType = c.marginType;
        parts.settings.marginLayoutMethod = c.method;
        parts.page.pageResolution = c.resolution;
        parts.page.pageWidth = parts.page.pageHeight = 9600;
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.outWidth, record.pageWidth);
        EXPECT_EQ(c.outHeight, record.pageHeight);
        // The job's own overspray (of the margin layout) does not enter the page.
        parts.settings.oversprayLeft = 9600;
        // Refilled from the same parts after the change: a job overspray of one inch would add 100
        // hundredths to a Kestrin width, or a full inch of dots to another, if it were counted.
        EXPECT_EQ(c.outWidth, parts.Fill().pageWidth);
    }
}

// Covers the values that pass from the job, the print mode and the media source into the record
// without a capability bit, since these parts set none.
TEST(TessarPageRecord, GeometryPrintModeAndMediaSourceValues)
{
    TParts parts;
    // At 600 dots per inch 16 units make a dot, so the margins test a negative inch (-600), a
    // sixteenth of a dot (0), exactly half a dot (1) and a positive inch (600).
    parts.settings.userMarginLeft = -9600;
    parts.settings.userMarginTop = 1;
    parts.settings.userMarginRight = 8;
    parts.settings.userMarginBottom = 9600;
    parts.page.printableWidth = 9600;
    parts.page.printableHeight = 4800;
    parts.settings.rgbColorMode = 3;
    parts.settings.marginType = 4;
    parts.media.pclMediaSourceCommandValue = 4;
    parts.media.pjlMediaSourceCommandValue = "TRAY1";
    auto& mode = static_cast<CPrintModeStandard&>(*parts.mode);
    mode.pclQualityCommandValue = 2;
    mode.pjlRETCommandValue = "RET";
    mode.pjlMaxDetailCommandValue = "MD";
    mode.pjlExtraPassesCommandValue = "EP";
    mode.pjlGlossEnhancerCommandValue = "GE";
    mode.pjlEconoModeCommandValue = "EM";
    mode.pjlUnidirectionalCommandValue = "UNI";
    mode.pjlExtendedPMCommandValue = "XPM";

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
    EXPECT_EQ(-1, record.manualDuplex);
    EXPECT_EQ(4, record.marginType);
    // The PCL number of the media source goes out without any switch, whereas the PJL text stays
    // empty until PJLMediaSourceSupport is on, as the last check shows.
    EXPECT_EQ(4, record.pclMediaSourceCommandValue);
    EXPECT_EQ("", record.pjlMediaSourceCommandValue);
    EXPECT_EQ(2, record.pclQualityCommandValue);
    EXPECT_EQ("RET", record.pjlRETCommandValue);
    EXPECT_EQ("MD", record.pjlMaxDetailCommandValue);
    EXPECT_EQ("EP", record.pjlExtraPassesCommandValue);
    EXPECT_EQ("GE", record.pjlGlossEnhancerCommandValue);
    EXPECT_EQ("EM", record.pjlEconoModeCommandValue);
    EXPECT_EQ("UNI", record.pjlUnidirectionalCommandValue);
    EXPECT_EQ("XPM", record.pjlExtendedPMCommandValue);
    EXPECT_EQ("", record.reservedText1);
    EXPECT_EQ("", record.pjlInkDensityCommandValue);
    parts.Switch("PJLMediaSourceSupport");
    EXPECT_EQ("TRAY1", parts.Fill().pjlMediaSourceCommandValue);
}

// The ink density and efficiency texts come from a contone print mode only,
// each with its capability; the media-type index value from a standard one
// only.
TEST(TessarPageRecord, ValuesOfOneKindOfPrintMode)
{
    // Filled while it is still a CPrintModeContone pointer, because parts.mode is typed as the
    // base class.
    auto contone = std::make_unique<CPrintModeContone>();
    contone->pjlInkDensityCommandValue = "DENSE";
    contone->pjlEfficiencyModeCommandValue = "EFF";
    contone->pclMediaTypeIndexCommandValue = 77;
    contone->pjlRETCommandValue = "CRET";
    TParts parts;
    parts.mode = std::move(contone);
    // Turns media type sending on, so the -1234 expected for the index below comes from the kind
    // of mode and not from a type that was not sent.
    parts.settings.mediaTypeSendCommand = 1;
    TRecord record = parts.Fill();
    // Both texts are empty at first because the capability bits are missing, even though the mode
    // has values for them. The RET text needs no bit and comes through at once.
    EXPECT_EQ("", record.pjlInkDensityCommandValue);
    EXPECT_EQ("", record.pjlEfficiencyModeCommandValue);
    EXPECT_EQ(-1234, record.pclMediaTypeIndexCommandValue);
    EXPECT_EQ("CRET", record.pjlRETCommandValue);
    parts.Caps(0, kCap2InkDensity);
    record = parts.Fill();
    EXPECT_EQ("DENSE", record.pjlInkDensityCommandValue);
    EXPECT_EQ("", record.pjlEfficiencyModeCommandValue);
    // Caps() replaces both words, so the ink density bit is gone again and the efficiency text is
    // shown to depend on its own bit alone.
    parts.Caps(0, kCap2EfficiencyMode);
    EXPECT_EQ("EFF", parts.Fill().pjlEfficiencyModeCommandValue);

    auto halftone = std::make_unique<CPrintModeHalftone>();
    halftone->pclQualityCommandValue = 5;
    parts.mode = std::move(halftone);
    // Both bits are set, so an empty density text can only come from the halftone mode and not
    // from a missing capability.
    parts.Caps(0, kCap2InkDensity | kCap2EfficiencyMode);
    record = parts.Fill();
    EXPECT_EQ(5, record.pclQualityCommandValue);
    EXPECT_EQ("", record.pjlInkDensityCommandValue);
}

// A record is filled only by its own id's fill; every other id takes the
// Tessar record.
TEST(PageRecords, OneRecordPerRasterLanguageId)
{
    TParts parts;
    parts.page.pageResolution = 1200;
    // Zero, an id without a record of its own and a negative id must all end up at the same
    // default record.
    for (const int32_t id : {0, 5, -1}) {
        const auto record = CreatePageRecord(id);
        // Ends the test on a wrong type, which is what makes the static_cast below valid.
        ASSERT_NE(nullptr, dynamic_cast<TRecord*>(record.get()));
        FillPageRecord(id, parts.Source(), *record);
        EXPECT_EQ(1200u, static_cast<TRecord&>(*record).resolution);
    }
    // The temporary record lives until the end of the full expression, so it is enough to compare
    // the cast pointer with null here; it must not be kept.
    EXPECT_NE(nullptr, dynamic_cast<CKTGL2TessarLang::_TKTGL2TessarRasterLangConfig*>(
                           CreatePageRecord(RASTERLANG_RTL_TESSAR).get()));
    EXPECT_NE(nullptr, dynamic_cast<CGalvorlang::_TGalvorRasterLangConfig*>(
                           CreatePageRecord(RASTERLANG_RASTER_GALVOR).get()));
    // A record that does not belong to the id is left alone.
    TRecord tessar;
    // The id belongs to the KT-GL/2 record but a PCL3GUI one is passed. The fill has to notice the
    // mismatch and return without writing, since treating the object as the other type would
    // corrupt it.
    FillPageRecord(RASTERLANG_RTL_TESSAR, parts.Source(), tessar);
    EXPECT_EQ(300u, tessar.resolution);
}

} // namespace
