/*
 * Checks how a requested print mode is compared with a configured one, and how print modes are
 * built, copied and destroyed. Three builder functions give a filled mode of each class; the tests
 * copy one, change a field and call Matches on the request with the configured mode as argument.
 * Matches also takes a context, which brings in the Ondara job flags and carries out whether the
 * request asked for any media type. The later tests put Matches into a search over a list, where
 * that flag must stay with the job that owns the context.
 */
#include "model/PrintMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Known starting point for the standard-mode tests. Other tests rely on these values, for instance
// on "Best" differing from "best" and on ONOFF_OFF differing from ONOFF_ON, so a changed value
// here can make a case below compare equal by accident.
CPrintModeStandard ConfiguredStandard()
{
    CPrintModeStandard mode;
    mode.mediaTypeId = "Glossy";
    mode.mediaTypeUniqueId = "uid-glossy";
    mode.qualityId = "Best";
    mode.extraPasses = ONOFF_ON;
    mode.glossEnhancer = GLOSS_FULLPAGE;
    mode.econoMode = ONOFF_OFF;
    mode.extendedPM = "ext";
    mode.minRasterResolution = 300;
    mode.maxRasterResolution = 1200;
    mode.printerResolution = 600;
    mode.ValidRasterFormatIds = {1, 2};
    mode.pjlMediaTypeCommandValue = "GLOSSY";
    mode.pclMediaTypeCommandValue = 4;
    return mode;
}

// The media type "Canvas", the density "110" and the grayscale setting are used by name or by
// contrast in later tests, so keep them in step with those tests.
CPrintModeContone ConfiguredContone()
{
    CPrintModeContone mode;
    mode.mediaTypeId = "Canvas";
    mode.mediaTypeUniqueId = "uid-canvas";
    mode.Bpp = "8";
    mode.color = GRAYSCALE;
    mode.EfficiencyMode = ONOFF_ON;
    mode.InkDensity = "110";
    mode.direction = DIRECTION_BIDIR;
    mode.econoMode = ONOFF_OFF;
    mode.printerResolution = 1200;
    mode.passesNumber = 6;
    mode.printQuality = PRINTQUALITY_HIGH;
    mode.speed = "Normal";
    mode.VertResolution = 1200;
    mode.pjlInkDensityCommandValue = "110";
    return mode;
}

// The six-letter ink set and the unique id are checked again in the copy test.
CPrintModeHalftone ConfiguredHalftone()
{
    CPrintModeHalftone mode;
    mode.mediaTypeId = "Vinyl";
    mode.mediaTypeUniqueId = "uid-vinyl";
    mode.passesNumber = 8;
    mode.direction = DIRECTION_UNIDIR;
    mode.Bpp = "2";
    mode.InkLevel = INKLEVEL_HIGH;
    mode.VertResolution = 600;
    mode.extraPasses = ONOFF_OFF;
    mode.glossEnhancer = GLOSS_OFF;
    mode.econoMode = ONOFF_ON;
    mode.extendedPM = "x";
    mode.speed = "Fast";
    mode.inkSet = "CMYKcm";
    mode.printerResolution = 600;
    return mode;
}

// One field changed between request and configured mode, and whether the
// comparison notices it.
template <typename TMode> struct FieldCase
{
    const char* field;
    // Edits the request in place; the configured mode stays as built.
    std::function<void(TMode&)> change;
    // True when the change must break the match, false when the comparison has to overlook it.
    bool compared;
};

// Starts each case from a request equal to the configured mode, so the one changed field alone
// decides the result. The "nothing" row proves that this starting point does match; without it, a
// comparison that always refused would pass the rows marked true.
template <typename TMode>
void ExpectComparedFields(const TMode& configured, const std::vector<FieldCase<TMode>>& cases,
                          const TPrintModeMatchContext& start)
{
    for (const FieldCase<TMode>& c : cases) {
        SCOPED_TRACE(c.field);
        TMode requested = configured;
        c.change(requested);
        // Matches writes to the context, so each case works on a fresh copy and cannot influence
        // the next.
        TPrintModeMatchContext context = start;
        EXPECT_EQ(requested.Matches(configured, context), !c.compared);
    }
}

TEST(PrintModeMatch, StandardComparesItsQualityFieldsOnly)
{
    // Rows marked false name fields that a request may carry with other values and still match,
    // such as the raster limits and the printer command values. The last row changes the unique id
    // while the media type id stays equal, which is enough for the media part.
    ExpectComparedFields<CPrintModeStandard>(
        ConfiguredStandard(),
        {
            {"nothing", [](CPrintModeStandard&) {}, false},
            {"qualityId", [](CPrintModeStandard& m) { m.qualityId = "best"; }, true},
            {"extraPasses", [](CPrintModeStandard& m) { m.extraPasses = ONOFF_UNSET; }, true},
            {"glossEnhancer", [](CPrintModeStandard& m) { m.glossEnhancer = GLOSS_ON; }, true},
            {"econoMode", [](CPrintModeStandard& m) { m.econoMode = ONOFF_ON; }, true},
            {"extendedPM", [](CPrintModeStandard& m) { m.extendedPM.clear(); }, true},
            {"minRasterResolution", [](CPrintModeStandard& m) { m.minRasterResolution = 1; },
             false},
            {"maxRasterResolution", [](CPrintModeStandard& m) { m.maxRasterResolution = 1; },
             false},
            {"printerResolution", [](CPrintModeStandard& m) { m.printerResolution = 300; }, false},
            {"ValidRasterFormatIds", [](CPrintModeStandard& m) { m.ValidRasterFormatIds.clear(); },
             false},
            {"pclMediaTypeCommandValue",
             [](CPrintModeStandard& m) { m.pclMediaTypeCommandValue = -1234; }, false},
            {"mediaTypeUniqueId (same id)",
             [](CPrintModeStandard& m) { m.mediaTypeUniqueId = "other"; }, false},
        },
        TPrintModeMatchContext{});
}

// Expected behaviour for an ordinary contone job: the general quality fields count, and
// EfficiencyMode and InkDensity do not. The list for Ondara jobs turns these two groups round.
const std::vector<FieldCase<CPrintModeContone>> contoneCases = {
    {"nothing", [](CPrintModeContone&) {}, false},
    {"Bpp", [](CPrintModeContone& m) { m.Bpp = "16"; }, true},
    {"color", [](CPrintModeContone& m) { m.color = COLOR; }, true},
    {"direction", [](CPrintModeContone& m) { m.direction = DIRECTION_UNIDIR; }, true},
    {"printerResolution", [](CPrintModeContone& m) { m.printerResolution = 600; }, true},
    {"passesNumber", [](CPrintModeContone& m) { m.passesNumber = 4; }, true},
    {"printQuality", [](CPrintModeContone& m) { m.printQuality = PRINTQUALITY_DRAFT; }, true},
    {"speed", [](CPrintModeContone& m) { m.speed = "Fast"; }, true},
    {"VertResolution", [](CPrintModeContone& m) { m.VertResolution = 600; }, true},
    {"econoMode", [](CPrintModeContone& m) { m.econoMode = ONOFF_ON; }, true},
    {"EfficiencyMode", [](CPrintModeContone& m) { m.EfficiencyMode = ONOFF_OFF; }, false},
    {"InkDensity", [](CPrintModeContone& m) { m.InkDensity = "90"; }, false},
};

// Expected behaviour when an Ondara flag is set. passesNumber counts in both lists, but here
// EfficiencyMode and InkDensity count as well, while Bpp, color, printQuality and VertResolution
// are overlooked.
const std::vector<FieldCase<CPrintModeContone>> contoneOndaraCases = {
    {"nothing", [](CPrintModeContone&) {}, false},
    {"passesNumber", [](CPrintModeContone& m) { m.passesNumber = 4; }, true},
    {"EfficiencyMode", [](CPrintModeContone& m) { m.EfficiencyMode = ONOFF_OFF; }, true},
    {"InkDensity", [](CPrintModeContone& m) { m.InkDensity = "90"; }, true},
    {"Bpp", [](CPrintModeContone& m) { m.Bpp = "16"; }, false},
    {"color", [](CPrintModeContone& m) { m.color = COLOR; }, false},
    {"printQuality", [](CPrintModeContone& m) { m.printQuality = PRINTQUALITY_DRAFT; }, false},
    {"VertResolution", [](CPrintModeContone& m) { m.VertResolution = 600; }, false},
};

TEST(PrintModeMatch, ContoneComparesItsQualityFields)
{
    ExpectComparedFields(ConfiguredContone(), contoneCases, TPrintModeMatchContext{});
}

// Either flag alone selects the short list, so the same table runs once for each group.
TEST(PrintModeMatch, ContoneForAnOndaraGroupComparesPassesEfficiencyAndDensity)
{
    TPrintModeMatchContext groupA;
    groupA.ondaraGroupAJob = true;
    ExpectComparedFields(ConfiguredContone(), contoneOndaraCases, groupA);

    TPrintModeMatchContext groupB;
    groupB.ondaraGroupBJob = true;
    ExpectComparedFields(ConfiguredContone(), contoneOndaraCases, groupB);
}

TEST(PrintModeMatch, ContoneForAnOndaraGroupWithAnyMediaUsesTheFullList)
{
    TPrintModeMatchContext groupA;
    groupA.ondaraGroupAJob = true;
    CPrintModeContone configured = ConfiguredContone();
    CPrintModeContone request = configured;
    request.mediaTypeId = "any";
    request.color = COLOR;

    // The colour differs, and "any" brings back the full list in which colour counts, so the match
    // fails even though this is an Ondara job.
    EXPECT_FALSE(request.Matches(configured, groupA));
    // The flag is set although the match failed: it records what the request asked for, not
    // whether a mode was found.
    EXPECT_TRUE(groupA.anyMediaTypeRequested);

    // The same difference passes with the configured media type id.
    request.mediaTypeId = configured.mediaTypeId;
    EXPECT_TRUE(request.Matches(configured, groupA));
    // The context is reused, so this also shows that a later comparison takes the flag back to
    // false.
    EXPECT_FALSE(groupA.anyMediaTypeRequested);

    // With "any", EfficiencyMode and InkDensity are not compared.
    request = configured;
    request.mediaTypeId = "ANY";
    request.InkDensity = "90";
    EXPECT_TRUE(request.Matches(configured, groupA));
}

TEST(PrintModeMatch, HalftoneComparesItsQualityFields)
{
    ExpectComparedFields<CPrintModeHalftone>(
        ConfiguredHalftone(),
        {
            {"nothing", [](CPrintModeHalftone&) {}, false},
            {"passesNumber", [](CPrintModeHalftone& m) { m.passesNumber = 4; }, true},
            {"direction", [](CPrintModeHalftone& m) { m.direction = DIRECTION_BIDIR; }, true},
            {"extraPasses", [](CPrintModeHalftone& m) { m.extraPasses = ONOFF_ON; }, true},
            {"glossEnhancer", [](CPrintModeHalftone& m) { m.glossEnhancer = GLOSS_ON; }, true},
            {"econoMode", [](CPrintModeHalftone& m) { m.econoMode = ONOFF_OFF; }, true},
            {"extendedPM", [](CPrintModeHalftone& m) { m.extendedPM = "y"; }, true},
            {"printerResolution", [](CPrintModeHalftone& m) { m.printerResolution = 1200; }, true},
            {"Bpp", [](CPrintModeHalftone& m) { m.Bpp = "1"; }, true},
            {"VertResolution", [](CPrintModeHalftone& m) { m.VertResolution = 1200; }, true},
            {"InkLevel", [](CPrintModeHalftone& m) { m.InkLevel = INKLEVEL_LOW; }, true},
            {"speed", [](CPrintModeHalftone& m) { m.speed = "Slow"; }, true},
            {"inkSet", [](CPrintModeHalftone& m) { m.inkSet = "CMYK"; }, true},
            {"ktglQualityCommandValue",
             [](CPrintModeHalftone& m) { m.ktglQualityCommandValue = 3; }, false},
        },
        TPrintModeMatchContext{});
}

// The media part of the comparison, the same frame for the three classes.
struct MediaCase
{
    const char* name;
    std::string requestedId;
    std::string requestedUniqueId;
    // Copied to isGenericMedia of the request. When it is set, a foreign media type id is accepted
    // even with an empty unique id.
    bool genericMedia;
    bool matches;
    // Value that anyMediaTypeRequested must hold after the call, whether or not the modes matched.
    bool anyRequested;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print a parameter;
// otherwise it would dump the bytes of the struct. It has to stay in the same namespace as
// MediaCase to be found.
void PrintTo(const MediaCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the same media cases against the three print mode classes. Each TEST_P below supplies a
// configured mode and leaves the comparison to Check.
class PrintModeMedia : public ::testing::TestWithParam<MediaCase>
{
protected:
    // The request begins as a copy of the configured mode, so the quality fields are equal and the
    // media fields alone decide. For example, "Film" with "uid-1" matches through the unique id,
    // while "Film" with "UID-1" does not, since unique ids are compared with their case.
    template <typename TMode> void Check(TMode configured)
    {
        const MediaCase& c = GetParam();
        TMode request = configured;
        request.mediaTypeId = c.requestedId;
        request.mediaTypeUniqueId = c.requestedUniqueId;
        request.isGenericMedia = c.genericMedia;
        // Start from the opposite value so that the write shows.
        TPrintModeMatchContext context;
        context.anyMediaTypeRequested = !c.anyRequested;
        EXPECT_EQ(request.Matches(configured, context), c.matches);
        EXPECT_EQ(context.anyMediaTypeRequested, c.anyRequested);
    }
};

TEST_P(PrintModeMedia, Standard)
{
    CPrintModeStandard configured = ConfiguredStandard();
    // The case table is written for media type "Paper" with "uid-1", so the values from the
    // builder are replaced here.
    configured.mediaTypeId = "Paper";
    configured.mediaTypeUniqueId = "uid-1";
    Check(configured);
}

TEST_P(PrintModeMedia, Contone)
{
    CPrintModeContone configured = ConfiguredContone();
    configured.mediaTypeId = "Paper";
    configured.mediaTypeUniqueId = "uid-1";
    Check(configured);
}

TEST_P(PrintModeMedia, Halftone)
{
    CPrintModeHalftone configured = ConfiguredHalftone();
    configured.mediaTypeId = "Paper";
    configured.mediaTypeUniqueId = "uid-1";
    Check(configured);
}

// The configured mode has media type "Paper" with unique id "uid-1".
const MediaCase mediaCases[] = {
    {"SameId", "Paper", "", false, true, false},
    {"SameIdOtherUniqueId", "Paper", "uid-2", false, true, false},
    {"IdDiffersInCase", "paper", "", false, false, false},
    {"IdDiffersInCaseSameUniqueId", "paper", "uid-1", false, true, false},
    {"OtherIdSameUniqueId", "Film", "uid-1", false, true, false},
    {"OtherIdOtherUniqueId", "Film", "uid-2", false, false, false},
    {"OtherIdEmptyUniqueId", "Film", "", false, false, false},
    {"OtherIdUniqueIdDiffersInCase", "Film", "UID-1", false, false, false},
    {"OtherIdGenericMedia", "Film", "", true, true, false},
    {"AnyLower", "any", "", false, true, true},
    {"AnyUpper", "ANY", "zzz", false, true, true},
    {"AnyMixed", "aNy", "", false, true, true},
    {"AnyTrailingBlank", "any ", "", false, false, false},
    {"AnyLeadingBlank", " any", "", false, false, false},
    {"AnyTrailingBlankSameUniqueId", "any ", "uid-1", false, true, false},
    {"AnyWithNonAsciiByte", "an\xD9", "", false, false, false},
    {"EmptyId", "", "", false, false, false},
};

// The name field becomes part of the test name, so it must be unique and use only letters and
// digits. In the table, "any " with a blank is not the special word, yet it still matches when the
// unique id is equal. The byte 0xD9 is the letter Y with its top bit set, so a comparison that
// dropped that bit would wrongly take it for "any".
INSTANTIATE_TEST_SUITE_P(Cases, PrintModeMedia, ::testing::ValuesIn(mediaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two empty unique ids are equal as strings but identify nothing, so they must not count as the
// same media type.
TEST(PrintModeMatch, ConfiguredEmptyUniqueIdDoesNotMatchAnEmptyRequest)
{
    CPrintModeHalftone configured = ConfiguredHalftone();
    configured.mediaTypeUniqueId.clear();
    CPrintModeHalftone request = configured;
    request.mediaTypeId = "Other";
    TPrintModeMatchContext context;
    EXPECT_FALSE(request.Matches(configured, context));
}

TEST(PrintModeMatch, AnyMatchesEveryMediaTypeWithEqualQuality)
{
    const CPrintModeHalftone base = ConfiguredHalftone();
    std::list<CPrintModeHalftone> configured;
    // The configured ids include an empty one and the word "any" itself, to show that a request
    // for any media does not depend on what the configured id looks like.
    for (const char* id : {"Vinyl", "Paper", "", "any"}) {
        configured.push_back(base);
        configured.back().mediaTypeId = id;
        configured.back().mediaTypeUniqueId = std::string("uid-") + id;
    }
    CPrintModeHalftone request = base;
    request.mediaTypeId = "Any";
    // With the unique id cleared, the match cannot come from that comparison and has to come from
    // the word "Any".
    request.mediaTypeUniqueId.clear();
    for (const CPrintModeHalftone& mode : configured) {
        TPrintModeMatchContext context;
        EXPECT_TRUE(request.Matches(mode, context)) << mode.mediaTypeId;
        EXPECT_TRUE(context.anyMediaTypeRequested);
    }
}

// Tries the nine pairs of classes with both starting values of the flag. For two different kinds
// the flag must keep its value, so the kind has to be checked before the flag is written.
TEST(PrintModeMatch, DifferentKindsNeverMatchAndLeaveTheFlag)
{
    const CPrintModeStandard standard = ConfiguredStandard();
    const CPrintModeContone contone = ConfiguredContone();
    const CPrintModeHalftone halftone = ConfiguredHalftone();
    const CPrintMode* modes[] = {&standard, &contone, &halftone};
    for (const CPrintMode* request : modes) {
        for (const CPrintMode* configured : modes) {
            for (bool flag : {false, true}) {
                TPrintModeMatchContext context;
                context.anyMediaTypeRequested = flag;
                const bool matched = request->Matches(*configured, context);
                // Each class is present once in the array, so equal pointers mean equal kinds.
                if (request == configured) {
                    EXPECT_TRUE(matched);
                    EXPECT_FALSE(context.anyMediaTypeRequested);
                } else {
                    EXPECT_FALSE(matched);
                    EXPECT_EQ(context.anyMediaTypeRequested, flag);
                }
            }
        }
    }

    // A kind that does not fit the object's class is refused too.
    CPrintModeStandard masquerading = ConfiguredStandard();
    // Here the kind field says halftone but the object is a standard mode. Trusting kind alone
    // before a downcast would read halftone fields that the object does not have, so the real
    // class has to agree too, in both directions.
    masquerading.kind = PRINTMODE_HALFTONE;
    TPrintModeMatchContext context;
    EXPECT_FALSE(halftone.Matches(masquerading, context));
    EXPECT_FALSE(masquerading.Matches(halftone, context));
}

// How a job runs a search: the first configured mode that matches.
template <typename TMode>
const TMode* Search(const TMode& request, const std::list<TMode>& configured,
                    TPrintModeMatchContext& context)
{
    for (const TMode& mode : configured) {
        // Each comparison rewrites the flag in the context. The request is the same throughout the
        // loop, so the flag comes out the same whichever mode ends the search.
        if (request.Matches(mode, context)) {
            return &mode;
        }
    }
    return nullptr;
}

// With an empty list Matches is not called, so nothing resets the flag: it stays true from the
// first search although the second request names "Canvas".
TEST(PrintModeSearch, EmptyListKeepsTheEarlierFlag)
{
    CPrintModeContone request = ConfiguredContone();
    request.mediaTypeId = "any";
    TPrintModeMatchContext context;
    // Kept in a named variable because Search returns a pointer into the list.
    const std::list<CPrintModeContone> configured = {ConfiguredContone()};
    EXPECT_NE(Search(request, configured, context), nullptr);
    EXPECT_TRUE(context.anyMediaTypeRequested);

    request.mediaTypeId = "Canvas";
    EXPECT_EQ(Search(request, std::list<CPrintModeContone>(), context), nullptr);
    EXPECT_TRUE(context.anyMediaTypeRequested);
}

// The first job asks for any media and the second for "Canvas". If the flag were shared, the
// second search would wipe the result of the first.
TEST(PrintModeSearch, FlagBelongsToTheJobThatSearched)
{
    const std::list<CPrintModeContone> configured = {ConfiguredContone()};
    TPrintModeMatchContext firstJob;
    TPrintModeMatchContext secondJob;

    CPrintModeContone anyRequest = ConfiguredContone();
    anyRequest.mediaTypeId = "any";
    ASSERT_NE(Search(anyRequest, configured, firstJob), nullptr);

    const CPrintModeContone canvasRequest = ConfiguredContone();
    ASSERT_NE(Search(canvasRequest, configured, secondJob), nullptr);

    EXPECT_TRUE(firstJob.anyMediaTypeRequested);
    EXPECT_FALSE(secondJob.anyMediaTypeRequested);
}

TEST(PrintModeSearch, TakesTheFirstMatchInListOrder)
{
    // Of three equal modes the first is spoiled by another quality, and the third gets a different
    // command value, which the comparison overlooks. The second and third therefore both match,
    // and the addresses tell them apart.
    std::list<CPrintModeStandard> configured(3, ConfiguredStandard());
    auto it = configured.begin();
    it->qualityId = "Draft";
    ++it;
    (++it)->pjlMediaTypeCommandValue = "LAST";
    const CPrintModeStandard request = ConfiguredStandard();
    TPrintModeMatchContext context;
    EXPECT_EQ(Search(request, configured, context), &*std::next(configured.begin()));
}

TEST(IsAnyValue, LowersOnlyAsciiLetters)
{
    EXPECT_TRUE(IsAnyValue("any"));
    EXPECT_TRUE(IsAnyValue("ANY"));
    EXPECT_TRUE(IsAnyValue("AnY"));
    EXPECT_FALSE(IsAnyValue("any "));
    EXPECT_FALSE(IsAnyValue(""));
    EXPECT_FALSE(IsAnyValue("anything"));
    // The explicit length makes this a four-byte string with a zero byte at the end. A comparison
    // that stopped at the zero byte would accept it.
    EXPECT_FALSE(IsAnyValue(std::string("any\0", 4)));
    EXPECT_FALSE(IsAnyValue("\xC1NY")); // a Latin-1 capital is not lowered
}

// The defaults are not uniformly zero: InkLevel starts at INKLEVEL_NONE, which is -1, and
// VertResolution starts at 1.
TEST(PrintModeConstruction, DefaultsOfEachClass)
{
    const CPrintModeStandard standard;
    EXPECT_EQ(standard.kind, PRINTMODE_STANDARD);
    EXPECT_TRUE(standard.mediaTypeId.empty());
    EXPECT_TRUE(standard.ValidRasterFormatIds.empty());
    EXPECT_TRUE(standard.qualityId.empty());
    EXPECT_FALSE(standard.isGenericMedia);

    const CPrintModeContone contone;
    EXPECT_EQ(contone.kind, PRINTMODE_CONTONE);
    EXPECT_TRUE(contone.InkDensity.empty());
    EXPECT_FALSE(contone.isGenericMedia);

    const CPrintModeHalftone halftone;
    EXPECT_EQ(halftone.kind, PRINTMODE_HALFTONE);
    EXPECT_EQ(halftone.InkLevel, INKLEVEL_NONE);
    EXPECT_EQ(static_cast<int32_t>(halftone.InkLevel), -1);
    EXPECT_EQ(halftone.VertResolution, 1u);
    EXPECT_TRUE(halftone.inkSet.empty());
    EXPECT_FALSE(halftone.isGenericMedia);
}

// Fixes the numbers behind the enumerators, so inserting or reordering one shows up here. The
// unset value differs by type: 1 for direction, 2 for on/off and 4 for gloss. Zero is a real
// setting for direction, so clearing the memory does not mean unset.
TEST(PrintModeConstruction, EnumerationValues)
{
    EXPECT_EQ(static_cast<int32_t>(DIRECTION_UNIDIR), 0);
    EXPECT_EQ(static_cast<int32_t>(DIRECTION_UNSET), 1);
    EXPECT_EQ(static_cast<int32_t>(DIRECTION_BIDIR), 2);
    EXPECT_EQ(static_cast<int32_t>(GLOSS_UNSET), 4);
    EXPECT_EQ(static_cast<int32_t>(ONOFF_UNSET), 2);
    EXPECT_EQ(static_cast<int32_t>(BLACKANDWHITE), 3);
    EXPECT_EQ(static_cast<int32_t>(PRINTQUALITY_MARVELOUS), 4);
    EXPECT_EQ(static_cast<int32_t>(PRINTMODE_HALFTONE), 2);
    EXPECT_EQ(sizeof(TPrintModeType), 4u);
    EXPECT_EQ(sizeof(TContoneColor), 4u);
}

// Covers copy construction with a contone mode and assignment over a default halftone mode.
// isGenericMedia is set to true first because it is false by default, so a copy that skipped it
// would be noticed.
TEST(PrintModeCopy, CopiesEveryFieldIncludingGenericMedia)
{
    CPrintModeContone original = ConfiguredContone();
    original.isGenericMedia = true;
    original.pjlEfficiencyModeCommandValue = "ON";
    original.ValidRasterFormatIds = {7, 8, 9};

    CPrintModeContone copy(original);
    EXPECT_EQ(copy.kind, PRINTMODE_CONTONE);
    EXPECT_TRUE(copy.isGenericMedia);
    EXPECT_EQ(copy.ValidRasterFormatIds, original.ValidRasterFormatIds);
    EXPECT_EQ(copy.pjlEfficiencyModeCommandValue, "ON");
    EXPECT_EQ(copy.InkDensity, "110");

    // Copies are independent.
    copy.ValidRasterFormatIds.push_back(10);
    copy.mediaTypeId = "Changed";
    EXPECT_EQ(original.ValidRasterFormatIds.size(), 3u);
    EXPECT_EQ(original.mediaTypeId, "Canvas");

    CPrintModeHalftone assigned;
    CPrintModeHalftone source = ConfiguredHalftone();
    source.isGenericMedia = true;
    assigned = source;
    EXPECT_TRUE(assigned.isGenericMedia);
    EXPECT_EQ(assigned.inkSet, "CMYKcm");
    EXPECT_EQ(assigned.mediaTypeUniqueId, "uid-vinyl");
}

TEST(PrintModeCopy, PerPageCopyThroughTheBaseIsDeletedWhole)
{
    // Long strings live on the heap: the leak checker sees them freed.
    const std::string longText(200, 'x');
    CPrintModeHalftone jobMode = ConfiguredHalftone();
    jobMode.inkSet = longText;
    jobMode.pjlExtendedPMCommandValue = longText;
    jobMode.ValidRasterFormatIds = {1, 2, 3};

    auto* pageMode = new CPrintModeHalftone;
    *pageMode = jobMode;
    // The owner deletes through a CPrintMode pointer. This needs a virtual destructor in the base
    // class; without one the deletion would be undefined and the strings of the derived class
    // could leak.
    std::unique_ptr<CPrintMode> owner(pageMode);
    EXPECT_EQ(pageMode->inkSet, longText);
    owner.reset();
    // After the reset pageMode is dangling, so just the job's mode is read; its text is intact
    // because the page had its own copy.
    EXPECT_EQ(jobMode.inkSet, longText);
}

} // namespace
