/*
 * Checks the rules that sort printers by model name, by feeding them literal names and comparing
 * the answers with expected values written by hand. The rules that take a plain string and answer
 * yes or no share one table of function pointers. The language lists take a whole CPrinterModel,
 * because aliases count for them too, and a small helper builds those models. The remaining tests
 * cover functions that answer with a media id, a set of flags or text positions. No state is
 * shared between the tests, so they can run in any order.
 */
#include "model/ModelNameRules.h"

#include "model/PrinterModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TNameRule = bool (*)(const std::string&);

// One row of the rule table. The rule is held as a plain function pointer, so a function fits here
// only if it takes a const std::string& and returns bool; rules that take a CPrinterModel need a
// table of their own.
struct TNameCase
{
    // Label for the failure message, needed because the function pointer carries no readable name.
    const char* rule;
    TNameRule test;
    const char* name;
    bool expected;
};

// Whole names, beginnings and parts: each rule matches as it says, with the
// case as written.
TEST(ModelNameRules, EachRuleMatchesTheWholeNameItsBeginningOrAPart)
{
    // The false rows fix how far a match may reach. "KT Ondara 460 XL" fails the margins policy,
    // which wants the whole name, while "KT Ondara 410 XL" passes Ondara A, which looks at the
    // beginning, and "xM188y" passes M-series, which accepts the text anywhere. A lower-case first
    // letter or a trailing blank is enough to make "Kestrin" fail its family rule.
    const TNameCase cases[] = {
        {"entry level", IsEntryLevelModel, "KT Tessarine R11", true},
        {"entry level", IsEntryLevelModel, "Kestrin", true},
        {"entry level", IsEntryLevelModel, "KT Tessarine R15 24in", true},
        {"entry level", IsEntryLevelModel, "KT Tessarine R15 36in", true},
        {"entry level", IsEntryLevelModel, "Kestrin 2", false},
        {"entry level", IsEntryLevelModel, "My Kestrin", false},
        {"entry level", IsEntryLevelModel, "kestrin", false},

        {"margins policy", IsMarginsPolicyModel, "KT Ondara 460", true},
        {"margins policy", IsMarginsPolicyModel, "KT Ondara 470", true},
        {"margins policy", IsMarginsPolicyModel, "KT Ondara 460 XL", false},
        {"margins policy", IsMarginsPolicyModel, "KT Ondara 410", false},

        {"Kestrin family", IsKestrinFamily, "Kestrin", true},
        {"Kestrin family", IsKestrinFamily, "kestrin", false},
        {"Kestrin family", IsKestrinFamily, "Kestrin ", false},
        {"Kestrin family", IsKestrinFamily, "", false},

        {"Ondara A", IsOndaraGroupAModel, "KT Ondara 460", true},
        {"Ondara A", IsOndaraGroupAModel, "KT Ondara 410 XL", true},
        {"Ondara A", IsOndaraGroupAModel, "KT Ondara 430", true},
        {"Ondara A", IsOndaraGroupAModel, "KT Ondara 470", false},
        {"Ondara A", IsOndaraGroupAModel, "New KT Ondara 460", false},
        {"Ondara B", IsOndaraGroupBModel, "KT Ondara 470 XL", true},
        {"Ondara B", IsOndaraGroupBModel, "KT Ondara 210", true},
        {"Ondara B", IsOndaraGroupBModel, "KT Ondara 460", false},
        {"Ondara B", IsOndaraGroupBModel, "X KT Ondara 210", false},
        {"Ondara", IsOndaraModel, "KT Ondara 460", true},
        {"Ondara", IsOndaraModel, "KT Ondara 210 XL", true},
        {"Ondara", IsOndaraModel, "KT Ondara 450", false},
        {"Ondara", IsOndaraModel, "New KT Ondara 460", false},
        {"Ondara", IsOndaraModel, "kt ondara 460", false},
        {"Ondara anywhere", ContainsOndaraModelName, "New KT Ondara 460", true},
        {"Ondara anywhere", ContainsOndaraModelName, "KT Ondara 210", true},
        {"Ondara anywhere", ContainsOndaraModelName, "KT Ondara 450", false},
        {"Ondara anywhere", ContainsOndaraModelName, "kt ondara 460", false},

        {"Galvor", IsGalvorModel, "KT Galvor 1", true},
        {"Galvor", IsGalvorModel, "Galvor", true},
        {"Galvor", IsGalvorModel, "KT GALVOR", false},

        {"M-series", IsMSeriesModel, "KT M150", true},
        {"M-series", IsMSeriesModel, "xM188y", true},
        {"M-series", IsMSeriesModel, "M165", true},
        {"M-series", IsMSeriesModel, "KT M161 Poster", true},
        {"M-series", IsMSeriesModel, "KT M160", false},
        {"M-series", IsMSeriesModel, "KT m150", false},
        {"M188", IsM188Model, "KT M188 B", true},
        {"M188", IsM188Model, "KT M165", false},

        {"Ilvex group", IsIlvexPlatformGroupModel, "KT V420", true},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT R81", true},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT R61", true},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT V340 Lite", true},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT R82", true},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT V480", true},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT V460", true},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT W630", true},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT M161 Poster", false},
        {"Ilvex group", IsIlvexPlatformGroupModel, "KT v420", false},
        {"Ilvex reader", IsIlvexHalftoneReaderModel, "KT V420", true},
        {"Ilvex reader", IsIlvexHalftoneReaderModel, "KT R81", true},
        {"Ilvex reader", IsIlvexHalftoneReaderModel, "KT R82", true},
        {"Ilvex reader", IsIlvexHalftoneReaderModel, "KT R61", true},
        {"Ilvex reader", IsIlvexHalftoneReaderModel, "KT V480", true},
        {"Ilvex reader", IsIlvexHalftoneReaderModel, "KT V460", true},
        {"Ilvex reader", IsIlvexHalftoneReaderModel, "KT W630", true},
        {"Ilvex reader", IsIlvexHalftoneReaderModel, "KT V340 Lite", false},

        {"quality adjusted", IsQualityAdjustedModel, "KT R43", true},
        {"quality adjusted", IsQualityAdjustedModel, "KT R53 B", true},
        {"quality adjusted", IsQualityAdjustedModel, "KT R11", false},
        {"colour space", IsColorSpaceModeModel, "KT Tessarine R11", true},
        {"colour space", IsColorSpaceModeModel, "R11 Plus", true},
        {"colour space", IsColorSpaceModeModel, "KT Tessarine R15 24in", false},
    };
    for (const TNameCase& c : cases) {
        // The name is printed in quotes so that a blank at its end, as in "Kestrin ", can be seen
        // in the failure message.
        EXPECT_EQ(c.test(c.name), c.expected) << c.rule << ": \"" << c.name << "\"";
    }
}

// The id comes back as a C string, so it is compared by its text; comparing pointers would depend
// on where the literal is stored.
TEST(ModelNameRules, EntryLevelModelsTakeTheirPlainPaper)
{
    EXPECT_STREQ(EntryLevelPlainPaperMediaId("KT Tessarine R11"), "1004");
    EXPECT_STREQ(EntryLevelPlainPaperMediaId("Kestrin"), "1004");
    EXPECT_STREQ(EntryLevelPlainPaperMediaId("KT Tessarine R15 24in"), "1000");
    EXPECT_STREQ(EntryLevelPlainPaperMediaId("KT Tessarine R15 36in"), "1000");
    // A name outside the entry-level list gives a null pointer, not an empty string, so a caller
    // has to test the result before using it as text.
    EXPECT_EQ(EntryLevelPlainPaperMediaId("Kestrin 2"), nullptr);
    EXPECT_EQ(EntryLevelPlainPaperMediaId(""), nullptr);
}

// Builds a model with just the two fields that the name rules read here; the rest keeps the
// defaults of CPrinterModel. Without a second argument the model has no aliases.
CPrinterModel ModelNamed(const std::string& name, std::vector<std::string> aliases = {})
{
    CPrinterModel model;
    model.Name = name;
    // Copying through iterators keeps this helper independent of the container type that aliases
    // uses.
    model.aliases.assign(aliases.begin(), aliases.end());
    return model;
}

// The language lists look at the name and at every alias; the two econo-mode
// lists differ.
TEST(ModelNameRules, LanguageListsMatchTheNameOrAnAlias)
{
    // Holds the expected answer of three lists for the same model, so that a name added to one
    // list by mistake shows up in the others.
    struct Case
    {
        CPrinterModel model;
        bool pcl3guiEcono;
        bool ktgl2Econo;
        bool pjlPrintQuality;
    };
    // "KT R51" is in both econo-mode lists, but "KT R81" is in the PCL3GUI one alone. In the alias
    // rows the name "X" matches nothing, so a true answer can come only from an alias, and "KT R41
    // B" stands second to show that the search goes past the first one.
    const Case cases[] = {
        {ModelNamed("KT R51"), true, true, false},
        {ModelNamed("X", {"Y", "KT R41 B"}), true, true, false},
        {ModelNamed("KT R81"), true, false, true},
        {ModelNamed("X", {"KT W630"}), true, false, true},
        {ModelNamed("KT M150"), false, false, true},
        {ModelNamed("X", {"KT M188"}), false, false, true},
        {ModelNamed("KT R11", {"KT R43"}), false, false, false},
        {ModelNamed("KT r51", {"kt r81"}), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.Name);
        EXPECT_EQ(IsPCL3GUIEconoModeModel(c.model), c.pcl3guiEcono);
        EXPECT_EQ(IsKTGL2EconoModeModel(c.model), c.ktgl2Econo);
        EXPECT_EQ(IsPJLPrintQualityModel(c.model), c.pjlPrintQuality);
    }
    // The name-only lists do not look at the aliases.
    const CPrinterModel aliased = ModelNamed("X", {"KT R43", "KT R11"});
    // The alias "KT R43" would satisfy this rule by itself, but the rule receives just the string
    // "X".
    EXPECT_FALSE(IsQualityAdjustedModel(aliased.Name));
    EXPECT_FALSE(IsColorSpaceModeModel(aliased.Name));
}

TEST(ModelNameRules, IlvexVariantsAreEachAPartOfTheName)
{
    struct Case
    {
        const char* name;
        // The flags are independent, not a choice of one: "KT R81 R61" sets both r8x and r61, and
        // "KT V420" sets none. R81 and R82 share the r8x flag.
        bool r8x, r61, v340, v460;
    };
    const Case cases[] = {
        {"KT V420", false, false, false, false},  {"KT R81", true, false, false, false},
        {"KT R82", true, false, false, false},    {"KT R61", false, true, false, false},
        {"KT V340", false, false, true, false},   {"KT V460", false, false, false, true},
        {"KT R81 R61", true, true, false, false}, {"kt r81", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TIlvexModelVariant variant = IlvexModelVariant(c.name);
        EXPECT_EQ(variant.r8x, c.r8x);
        EXPECT_EQ(variant.r61, c.r61);
        EXPECT_EQ(variant.v340, c.v340);
        EXPECT_EQ(variant.v460, c.v460);
    }
}

TEST(ModelNameRules, PlatformSelectorsAreTheFirstPositions)
{
    // Left uninitialised on purpose of the check: FindPlatformSelectors has to write each of the
    // five slots, including those of platforms that the name does not mention.
    int32_t selectors[5];
    // Positions count from zero. R82 opens the text at 0, and the first M161 follows "R82 KT " at
    // 7; the second one at 12 must not replace it. A platform that is absent gives -1, which keeps
    // it apart from a match at position 0.
    FindPlatformSelectors("R82 KT M161 M161", selectors);
    EXPECT_EQ(selectors[PLATFORM_R81], -1);
    EXPECT_EQ(selectors[PLATFORM_R82], 0);
    EXPECT_EQ(selectors[PLATFORM_M188], -1);
    EXPECT_EQ(selectors[PLATFORM_M165], -1);
    EXPECT_EQ(selectors[PLATFORM_M161], 7);
    // The same array is used again, so old results must be overwritten: the R82 slot goes from 0
    // back to -1, and the M161 slot from 7 to -1.
    FindPlatformSelectors("KT R81 M188 M165", selectors);
    EXPECT_EQ(selectors[PLATFORM_R81], 3);
    EXPECT_EQ(selectors[PLATFORM_R82], -1);
    EXPECT_EQ(selectors[PLATFORM_M188], 7);
    EXPECT_EQ(selectors[PLATFORM_M165], 12);
    EXPECT_EQ(selectors[PLATFORM_M161], -1);
}

} // namespace
