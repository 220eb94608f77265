// The print-mode search: its checks in their order, the choice of language,
// source and mode, the margins, and the output objects of a starting job.
#include "SearchFixture.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using searchtest::CFakeLang;
using searchtest::Creation;

// The function name under which Errors looks up the captured messages. If the search logs under
// another name, the checks that call back() on the result would read an empty list, so this text
// has to follow the name used in the log.
const char* const kSearch = "JobStartData::SearchValidPrintmodes";

// One failure of the search, reached from the good job of the fixture by the
// smallest change.
struct TFailure
{
    // The name is used for the trace output only and plays no part in the checks.
    const char* name;
    // A std::function and not a plain function pointer, because the entries made by cap and cap2
    // are lambdas that carry their mask with them.
    std::function<void(SearchTest&)> change;
    // The code alone does not identify a failure: -7, -11 and -32 each stand in the table twice,
    // for example -32 for both media management and generic media. The message tells such entries
    // apart.
    int code;
    const char* message;
};

// Clears the mask's bits in the model's first capability word and leaves the others as they are.
// It must run before the search, which reads the model through the job's settings.
void ClearCap(SearchTest& t, uint32_t mask)
{
    t.m_model.basicCaps &= ~mask;
}
void ClearCap2(SearchTest& t, uint32_t mask)
{
    t.m_model.basicCaps2 &= ~mask;
}

// Every failure of the checks, in the order the search makes them.
std::vector<TFailure> Failures()
{
    // The inner lambda copies the mask. The returned function is called long after this one has
    // ended, so a captured reference would dangle.
    auto cap = [](uint32_t mask) { return [mask](SearchTest& t) { ClearCap(t, mask); }; };
    auto cap2 = [](uint32_t mask) { return [mask](SearchTest& t) { ClearCap2(t, mask); }; };
    // The position in this list is itself under test: SearchOrderTest pairs each entry with the
    // one after it, so a new check must be inserted at the place where the search makes it. Most
    // entries take a capability away from a model whose good job uses it. Media type and generic
    // media go the other way and switch on a bit that the good job does not satisfy.
    return {
        {"raster language", [](SearchTest& t) { t.m_rasterLangName = "RASTER_GALVOR"; }, -1000,
         "Raster language not supported"},
        {"media source", [](SearchTest& t) { t.m_mediaSourceId = "Tray 9"; }, -6,
         "Media source not supported"},
        {"media type", [](SearchTest& t) { t.m_model.basicCaps |= 0x8; }, -7,
         "Media type required in print mode but not provided or media type not supported in "
         "print mode but specified"},
        {"custom media", cap(0x8000000), -25, "Custom media types not supported"},
        {"extra passes", cap(0x2000000), -23, "Extra passes not supported"},
        {"gloss enhancer", cap(0x4000000), -24, "Gloss enhancer not supported"},
        {"econo mode", cap(0x40000000), -28, "Econo Mode not supported"},
        {"extended PM", cap2(0x1), -30, "Extended PM not supported"},
        {"ink level", cap2(0x80), -33, "Ink level not supported"},
        {"bpp", cap2(0x40), -34, "BPP not supported"},
        {"media management", cap2(0x10), -32, "Media Management not supported"},
        {"bow compensation", cap2(0x20000), -43, "Bow Compensation not supported"},
        {"inter-swath delay", cap2(0x80000), -45, "InterSwathDelayOffset not supported"},
        {"generic media", [](SearchTest& t) { t.m_model.basicCaps2 |= 0x20; }, -32,
         "Generic Media is wrong"},
        {"no print mode", [](SearchTest& t) { t.m_halftone.passesNumber = 99; }, -7,
         "Print mode not supported"},
        {"margin combination", [](SearchTest& t) { t.Settings().marginLayoutMethod = -1; }, -2,
         "Bad combination of margin type and margin layout method"},
        {"margin type", cap(0x2000), -11, "Margin type not supported"},
        {"margin layout method", cap(0x8000), -11, "Margin layout method not supported"},
        {"crop marks", cap2(0x400), -39, "CropMarks not supported"},
        {"cutter", cap(0x1), -15, "Cutter not supported"},
        {"dual side", cap2(0x10000), -42, "Dual Side Printing not supported"},
        {"media mismatch", cap2(0x4000), -40, "Media Mismatch Action not supported"},
        {"media destination", cap2(0x400000), -49, "Media Destination not supported"},
        {"collate scope", cap2(0x800000), -50, "Collate Scope not supported"},
        {"printing order", cap2(0x1000000), -51, "Printing Order not supported"},
        {"folding", cap2(0x4000000), -52, "Folding Methods not supported"},
        {"color level", cap2(0x40000000), -53, "Color Level not supported"},
        {"dry time", cap(0x10), -16, "Dry time not supported"},
        {"ink volume", cap(0x20), -17, "Ink volume not supported"},
        {"rgb color mode", [](SearchTest& t) { t.m_rgbColorMode = "Sepia"; }, -12,
         "RGB color mode not supported"},
        {"rgb color management", cap(0x800), -13, "RGB color management type not supported"},
        {"cmyk transformation", cap(0x1000000), -18,
         "CMYK software color transformation not supported"},
        {"print area", cap(0x100000), -14, "Print area mode not supported"},
        {"accounting", cap(0x40000), -19, "Accounting information not supported"},
        {"comments", cap(0x200000), -20, "Comments not supported"},
        {"job source", cap(0x400000), -21, "Job source not supported"},
        {"copies", cap(0x800000), -22, "Copies not supported"},
        {"max detail", cap2(0x100000), -47, "User Defined MaxDetail not supported"},
        {"privacy level",
         [](SearchTest& t) {
             t.m_data.privacyLevelGiven = true; // as given by the good job
             // The same bit guards this entry and the next one. What separates -54 from -55 is
             // privacyLevelGiven, which is why both entries set the flag explicitly.
             ClearCap2(t, 0x20000000);
         },
         -54, "Privacy Level Info not supported"},
        {"privacy pin",
         [](SearchTest& t) {
             t.m_data.privacyLevelGiven = false;
             ClearCap2(t, 0x20000000);
         },
         -55, "Privacy Level Pin Info not supported"},
        {"user econo mode", cap2(0x200000), -48, "User Defined Economdoe not supported"},
        {"send command", cap(0x20000000), -27, "Media type send command not supported"},
        {"uninklimited", cap(0x80000000), -29, "Advanced setting UnInkLimitedNative not supported"},
        {"cmyk path", cap2(0x4), -31, "ContoneCMYKPath value not supported"},
    };
}

// The baseline for the failure table. Only because the unchanged job passes without a message can
// a failure be put down to the single change that an entry makes.
TEST_F(SearchTest, TheGoodJobPasses)
{
    EXPECT_EQ(Search(), 0);
    EXPECT_TRUE(Errors(kSearch).empty());
}

// Each failure alone: its code and message, nothing left behind, the host
// never called, no language asked for.
class SearchFailureTest : public SearchTest, public ::testing::WithParamInterface<size_t>
{};

TEST_P(SearchFailureTest, FailsWithItsCodeAndReleasesTheJob)
{
    // A copy, not a reference to the element: the vector returned by Failures is a temporary and
    // is gone at the end of this statement.
    const TFailure failure = Failures()[GetParam()];
    SCOPED_TRACE(failure.name);
    failure.change(*this);
    EXPECT_EQ(Search(), failure.code);
    // Only the last message is compared, since a failure can log more than one. A bad language
    // name, for instance, first logs "Bad raster language value".
    EXPECT_EQ(Errors(kSearch).back(), failure.message);
    ExpectReleased();
    // These checks come before the sink and the language are made, so there is nothing to close
    // and the host does not even get an end of data. The failures at the end of the file, which
    // happen after the sink is open, do lead to one host call.
    EXPECT_TRUE(m_host.m_calls.empty());
    EXPECT_EQ(Creation().count, 0);
}

// The start is written as size_t{0} because Range needs both ends to have the same type, and that
// type is the test's parameter type.
INSTANTIATE_TEST_SUITE_P(EveryCheck, SearchFailureTest,
                         ::testing::Range(size_t{0}, Failures().size()));

// With the change of the next failure made too, each failure still comes
// first: the checks run in the listed order.
using SearchOrderTest = SearchFailureTest;

TEST_P(SearchOrderTest, ComesBeforeTheNextCheck)
{
    const std::vector<TFailure> failures = Failures();
    const size_t i = GetParam();
    SCOPED_TRACE(std::string(failures[i].name) + " before " + failures[i + 1].name);
    // The later change goes in first so that the earlier entry has the last word where both write
    // the same field. With privacy level and privacy pin, the pin sets privacyLevelGiven to false
    // and the level then sets it back to true, which gives the expected -54. The other way round
    // the search would end in -55.
    failures[i + 1].change(*this);
    failures[i].change(*this);
    EXPECT_EQ(Search(), failures[i].code);
    EXPECT_EQ(Errors(kSearch).back(), failures[i].message);
}

// The last entry has no successor, so the range stops one short and failures[i + 1] stays within
// the vector.
INSTANTIATE_TEST_SUITE_P(EveryCheck, SearchOrderTest,
                         ::testing::Range(size_t{0}, Failures().size() - 1));

TEST_F(SearchTest, RasterLanguageByNameOrTheModelsDefault)
{
    m_rasterLangName = "RTL_TESSAR";
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().pRasterLangRecord, &m_model.rasterLangs[1]);
    EXPECT_EQ(Creation().id, RASTERLANG_RTL_TESSAR);
    // A job that passed holds a sink and a language, so it is released before the next search of
    // the same test. The model pointer is then set again, as it is before each further search on a
    // released or failed job.
    m_job.ReleaseResources();

    // A name in other capitals is no language name.
    Settings().pPrinterModel = &m_model;
    m_rasterLangName = "pcl3gui_tessar";
    EXPECT_EQ(Search(), -1000);
    EXPECT_EQ(Errors(kSearch), (std::vector<std::string>{"Bad raster language value",
                                                         "Raster language not supported"}));

    // Without a name: the model's default.
    Settings().pPrinterModel = &m_model;
    m_rasterLangName = nullptr;
    // An index into rasterLangs, not a language id: 1 selects the second record, the same one that
    // the name RTL_TESSAR found above.
    m_model.defaultRasterLang = 1;
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().pRasterLangRecord, &m_model.rasterLangs[1]);
    EXPECT_EQ(Creation().model, &m_model);
}

// The capability word that the checks use is the model's word joined with the switches of the
// chosen language. The same margin request is searched twice, first without the switches and then
// with them, so the change from -11 to 0 can come from the switches alone.
TEST_F(SearchTest, CapabilityWordsIncludeTheLanguagesSwitches)
{
    m_model.basicCaps &= ~(0x1000u | 0x10000u); // no NoMargins, no Autofit of its own
    Settings().marginType = 0;
    Settings().marginLayoutMethod = 3;
    EXPECT_EQ(Search(), -11);

    Settings().pPrinterModel = &m_model;
    // The margins are given again along with the model, so that the second search does not depend
    // on what the failed one left in the settings.
    Settings().marginType = 0;
    Settings().marginLayoutMethod = 3;
    for (const char* name : {"MarginTypeNoMarginsSupport", "BorderlessMethodCommandSupport",
                             "BorderlessMethodCommandAutofitSupport"}) {
        m_model.rasterLangs[0].switches[name] = true;
    }
    EXPECT_EQ(Search(), 0);
    // The bit is read from the job's printerInfo. The model's own word still lacks 0x1000, so it
    // must have come from the language's switch.
    EXPECT_NE(Settings().printerInfo.capabilities.basicCaps & 0x1000, 0u);
    EXPECT_EQ(Settings().printerInfo.size, VANTRIX_PRINTERINFO_SIZE);
    EXPECT_EQ(Settings().printerInfo.pAbortSequence, nullptr);
}

TEST_F(SearchTest, MediaSourceByIdOrTheModelsDefault)
{
    m_mediaSourceId = "Roll";
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().pMediaSource, &m_model.mediaSources[1]);
    m_job.ReleaseResources();

    Settings().pPrinterModel = &m_model;
    m_mediaSourceId = nullptr;
    // Like the default language this is an index, here into mediaSources, and it counts only
    // because no source id is given.
    m_model.defaultMediaSource = 2;
    m_printAreaMode = nullptr;
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().pMediaSource, &m_model.mediaSources[2]);
}

TEST_F(SearchTest, ExtendedPrintModeDefaultsToXPM0)
{
    m_data.extendedPMGiven = false;
    m_requested = &m_standard;
    m_standard = searchtest::Standard("1004", "Normal");
    // The record is marked XPM0 so that it agrees with the default that the search fills in for
    // the request.
    m_model.standardPrintModes.back().extendedPM = "XPM0";
    EXPECT_EQ(Search(), 0);
    EXPECT_TRUE(m_data.extendedPMGiven);
    // The default is looked for in the request object itself, because the match compares the
    // request's extended print mode with that of the record.
    EXPECT_EQ(m_standard.extendedPM, "XPM0");
    EXPECT_EQ(Settings().pPrintMode, &m_model.standardPrintModes.back());
    // A missing extended print mode is logged but does not fail the search, which still returned
    // 0.
    EXPECT_EQ(Errors(kSearch),
              std::vector<std::string>{"Extended PM not Provided, Use default XPM0"});
}

TEST_F(SearchTest, TheFirstMatchingModeWins)
{
    EXPECT_EQ(Search(), 0);
    auto second = std::next(m_model.halftonePrintModes.begin());
    // The addresses are compared, not the contents: without generic media the chosen mode points
    // into the model's own list. The list must therefore not be changed while a job still uses the
    // mode.
    EXPECT_EQ(Settings().pPrintMode, &*second);
    EXPECT_FALSE(Settings().genericMediaApplied);
    EXPECT_EQ(Settings().genericPrintMode, nullptr);

    // Contone and standard requests search their own lists.
    m_job.ReleaseResources();
    Settings().pPrinterModel = &m_model;
    m_contone = searchtest::Contone("1020", 4);
    m_requested = &m_contone;
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().pPrintMode, &m_model.contonePrintModes.back());
    // For a contone request the colour mode comes from the request's own colour and not from the
    // colour mode text.
    EXPECT_EQ(Settings().rgbColorMode, COLOR);

    m_job.ReleaseResources();
    Settings().pPrinterModel = &m_model;
    m_standard = searchtest::Standard("1004", "Fast");
    m_requested = &m_standard;
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().pPrintMode, &m_model.standardPrintModes.front());
}

TEST_F(SearchTest, GenericMediaIsMatchedInTheJobsOwnCopy)
{
    m_model.basicCaps2 |= 0x20;
    // A copy taken before the search, to show afterwards that matching by generic media wrote
    // nothing into the shared model.
    const std::list<CPrintModeHalftone> before = m_model.halftonePrintModes;
    m_halftone.mediaTypeId = "12345";
    m_halftone.mediaTypeUniqueId = "12345";

    EXPECT_EQ(Search(), 0);
    EXPECT_TRUE(Settings().genericMediaApplied);
    ASSERT_NE(Settings().genericPrintMode, nullptr);
    // The chosen mode is the object owned by genericPrintMode. Both the pointer and the reference
    // taken from it below end with the job's release, so they must not be used after that.
    EXPECT_EQ(Settings().pPrintMode, Settings().genericPrintMode.get());
    // The reference form of dynamic_cast throws if the chosen mode is not a halftone one, which
    // fails the test instead of reading through a null pointer.
    const auto& chosen = dynamic_cast<const CPrintModeHalftone&>(*Settings().pPrintMode);
    EXPECT_EQ(chosen.mediaTypeId, "12345");
    EXPECT_EQ(chosen.mediaTypeUniqueId, "12345");
    // The media number matches no condition of its own here: the mode is picked by passes and
    // resolution, and the copy then carries the request's media ids.
    EXPECT_EQ(chosen.passesNumber, 8u); // the first mode of 8 passes at 600 dpi
    EXPECT_EQ(chosen.printerResolution, 600u);

    // The model's records keep their own media ids.
    auto b = before.begin();
    for (const CPrintModeHalftone& mode : m_model.halftonePrintModes) {
        EXPECT_EQ(mode.mediaTypeId, b->mediaTypeId);
        EXPECT_EQ(mode.mediaTypeUniqueId, b->mediaTypeUniqueId);
        ++b;
    }

    // Released with the job.
    m_job.ReleaseResources();
    EXPECT_EQ(Settings().genericPrintMode, nullptr);
    EXPECT_FALSE(Settings().genericMediaApplied);
}

TEST_F(SearchTest, GenericMediaNeedsAMediaNumber)
{
    m_model.basicCaps2 |= 0x20;
    m_contone = searchtest::Contone("Canvas", 4);
    // With the unique id empty there is no second place to take a number from, so the text
    // "Canvas" leads to -32.
    m_contone.mediaTypeUniqueId.clear();
    m_requested = &m_contone;
    EXPECT_EQ(Search(), -32);
    EXPECT_EQ(Errors(kSearch).back(), "Generic Media is wrong");

    // The unique id is the second choice; an empty list is no match.
    Settings().pPrinterModel = &m_model;
    m_contone.mediaTypeId.clear();
    m_contone.mediaTypeUniqueId = "77";
    EXPECT_EQ(Search(), 0);
    m_job.ReleaseResources();

    Settings().pPrinterModel = &m_model;
    // The text id is back, but the unique id still holds 77, so the number is not what is missing.
    // With the contone list emptied the result is the -7 of a failed match and not -32.
    m_contone.mediaTypeId = "Canvas";
    m_model.contonePrintModes.clear();
    EXPECT_EQ(Search(), -7);
    EXPECT_EQ(Errors(kSearch).back(), "Print mode not supported");

    // Standard requests never use generic media.
    Settings().pPrinterModel = &m_model;
    // 9999 would do as a media number, and the generic media bit is still set. The search
    // nevertheless ends in -7, since a standard request has to find its media in the model's list.
    m_standard = searchtest::Standard("9999", "Fast");
    m_requested = &m_standard;
    EXPECT_EQ(Search(), -7);
}

TEST_F(SearchTest, AnM188HalftoneMatchClearsTheRequestsGenericMedia)
{
    for (const char* model : {"KT M188 Wide", "M188 Printer"}) {
        SCOPED_TRACE(model);
        SetModelName(model);
        Settings().pPrinterModel = &m_model;
        // Set again in each round, because the search of the first round clears it in the request
        // itself.
        m_halftone.isGenericMedia = true;
        EXPECT_EQ(Search(), 0);
        // Both names contain M188, but only "KT M188 Wide" leads to the flag being cleared; a name
        // that begins with M188 keeps it. The std::string makes this a comparison of text and not
        // of pointers.
        EXPECT_EQ(m_halftone.isGenericMedia, std::string(model) != "KT M188 Wide");
        m_job.ReleaseResources();
    }
}

TEST_F(SearchTest, DescriptionLineOfAHalftoneOrContoneMode)
{
    // This bit of the second capability word turns the description line on. The last part of the
    // test clears it again and expects no line.
    m_model.basicCaps2 |= 0x200;
    Settings().commentLines.push_back("first");
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(
        Settings().commentLines,
        (std::list<std::string>{"first", "Halftone Job ->  600dpi-1bpp-8pass-BiDir-High_Ink"}));
    m_job.ReleaseResources();

    // A press job: bits per pixel and extended print mode, no direction.
    SetModelName("KT Galvor GX3200");
    Settings().pPrinterModel = &m_model;
    // The extended print mode and the ink level are set in the record and in the request alike. A
    // change on one side only would end the search without a match, before a line is written.
    m_model.halftonePrintModes.front().extendedPM = "XPM3";
    m_halftone = searchtest::Halftone("any", 4, 300);
    m_halftone.extendedPM = "XPM3";
    m_halftone.InkLevel = INKLEVEL_LOW;
    m_model.halftonePrintModes.front().InkLevel = INKLEVEL_LOW;
    EXPECT_EQ(Search(), 0);
    // The whole list is compared, so this also shows that the release dropped "first" and the line
    // of the previous job. The text has no separator between XPM3 and Low_Ink.
    EXPECT_EQ(Settings().commentLines,
              std::list<std::string>{"Halftone Job ->  300dpi-1BPP_XPM3Low_Ink"});
    m_job.ReleaseResources();

    SetModelName("KT Test 100");
    Settings().pPrinterModel = &m_model;
    m_contone = searchtest::Contone("1020", 2);
    m_requested = &m_contone;
    // The direction is unset on both sides so that the mode still matches. The line then shows
    // "WrongDir" in place of a direction name.
    m_model.contonePrintModes.front().direction = DIRECTION_UNSET;
    m_contone.direction = DIRECTION_UNSET;
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().commentLines,
              std::list<std::string>{"Contone Job ->  600dpi-8bpp-2pass-COLOR-NORMAL-WrongDir-"});
    m_job.ReleaseResources();

    // No line for a standard mode, nor without media flexibility.
    Settings().pPrinterModel = &m_model;
    m_standard = searchtest::Standard("1004", "Fast");
    m_requested = &m_standard;
    EXPECT_EQ(Search(), 0);
    EXPECT_TRUE(Settings().commentLines.empty());
    m_job.ReleaseResources();
    Settings().pPrinterModel = &m_model;
    m_model.basicCaps2 &= ~0x200u;
    // The same contone request that produced a line above, so the missing line is due to the
    // cleared bit alone.
    m_requested = &m_contone;
    EXPECT_EQ(Search(), 0);
    EXPECT_TRUE(Settings().commentLines.empty());
}

// The user margin fields are both input and output of the search: it overwrites them with the
// margins that follow from type and method, and leaves them as given only for the user defined
// type.
TEST_F(SearchTest, MarginsFollowTheTypeAndMethod)
{
    struct
    {
        const char* model;
        int32_t type;
        int32_t method;
        TMargins expected;
    } cases[] = {
        {"KT Test 100", 1, 0, {101, 102, 103, 104}}, // Small, Excluded: the source's
        {"KT Test 100", 2, 0, {111, 112, 113, 114}}, // Normal
        {"KT Test 100", 3, 0, {121, 122, 123, 124}}, // Extended
        {"KT Test 100", 2, 1, {0, 0, 0, 0}},         // Normal, Included
        {"KT Test 100", 3, 2, {0, 0, 0, 0}},         // Extended, OverSize
        {"KT Test 100", 0, 3, {0, 0, 0, 0}},         // NoMargins, Autofit
        {"KT Ondara 460", 0, 3, {-1890, -1890, -1890, -1890}},
        {"KT Ondara 210", 0, 4, {-1890, -1890, -1890, -1890}},
        {"KT Test 100", 4, -1, {7, 8, 9, 10}}, // UserDefined: the job's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.type) + "/" +
                     std::to_string(c.method));
        SetModelName(c.model);
        Settings().pPrinterModel = &m_model;
        Settings().marginType = c.type;
        Settings().marginLayoutMethod = c.method;
        // Four distinct values that occur in no other row. If the search failed to replace a side,
        // or swapped two of them, the comparison below would show it.
        Settings().userMarginLeft = 7;
        Settings().userMarginTop = 8;
        Settings().userMarginRight = 9;
        Settings().userMarginBottom = 10;
        Settings().contoneCMYKPath = 0;
        Settings().jobName = "J";
        // An ASSERT, because after a failed search the margins say nothing about the type and
        // method of this row.
        ASSERT_EQ(Search(), 0);
        EXPECT_EQ(Settings().userMarginLeft, c.expected.left);
        EXPECT_EQ(Settings().userMarginTop, c.expected.top);
        EXPECT_EQ(Settings().userMarginRight, c.expected.right);
        EXPECT_EQ(Settings().userMarginBottom, c.expected.bottom);
        m_job.ReleaseResources();
        Settings().mediaManagementInfo.bowCompensationGiven = true;
        Settings().mediaManagementInfo.interSwathDelayOffsetGiven = true;
    }

    // Combinations that are refused.
    for (auto [type, method] : {std::pair{2, -1}, {0, 0}, {4, 4}, {1, 3}, {7, 0}}) {
        SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(method));
        Settings().pPrinterModel = &m_model;
        Settings().marginType = type;
        Settings().marginLayoutMethod = method;
        EXPECT_EQ(Search(), -2);
        EXPECT_EQ(Errors(kSearch).back(),
                  "Bad combination of margin type and margin layout method");
    }
}

TEST_F(SearchTest, ColorModeAndManagement)
{
    // A halftone or standard request names its colour mode; management needs Color.
    m_rgbColorMode = "Grayscale";
    m_rgbColorManagement = "sRGB";
    EXPECT_EQ(Search(), -13);
    EXPECT_EQ(Errors(kSearch).back(),
              "RGB Color Management provided but Color Mode is different than 'Color'");

    const struct
    {
        // The first number is the capability bit taken away, the second the resulting mode.
        // Grayscale, for example, gives 4 on the full model and is refused once 0x80 is missing.
        // The row "color" shows that the names are compared with their capitals.
        const char* mode;
        uint32_t clear;
        int32_t expected; // -12: refused
    } modes[] = {
        {nullptr, 0, 0},
        {"GrayscaleComposite", 0, 1},
        {"GrayscaleComposite", 0x40, -12},
        {"GrayscaleBlackAndGrayInkOnly", 0, 2},
        {"BlackAndWhite", 0, 3},
        {"BlackAndWhite", 0x100, -12},
        {"Grayscale", 0, 4},
        {"Grayscale", 0x80, -12},
        {"color", 0, -12},
    };
    for (const auto& c : modes) {
        SCOPED_TRACE(c.mode != nullptr ? c.mode : "(none)");
        Settings().pPrinterModel = &m_model;
        m_model.basicCaps = searchtest::kAllCaps & ~c.clear;
        m_rgbColorMode = c.mode;
        // The sRGB text of the first search has to go, since together with any mode other than
        // Color it would end in -13 and hide the result looked for here.
        m_rgbColorManagement = nullptr;
        const int result = Search();
        if (c.expected == -12) {
            EXPECT_EQ(result, -12);
        } else {
            ASSERT_EQ(result, 0);
            EXPECT_EQ(Settings().rgbColorMode, c.expected);
            m_job.ReleaseResources();
        }
    }

    // Without a management text: sRGB, else DeviceRGB, else none.
    const struct
    {
        uint32_t clear;
        // The steps of the fallback: with both bits the result is 1, without 0x400 it is 0, and
        // without 0x600, which takes away both, it is -1.
        int32_t expected;
    } defaults[] = {{0, 1}, {0x400, 0}, {0x600, -1}};
    for (const auto& c : defaults) {
        Settings().pPrinterModel = &m_model;
        m_model.basicCaps = searchtest::kAllCaps & ~c.clear;
        m_rgbColorMode = nullptr;
        m_rgbColorManagement = nullptr;
        // Drops the messages of the refused modes above. Otherwise the check for an empty log
        // would fail in the first round.
        m_capture.Clear();
        ASSERT_EQ(Search(), 0);
        EXPECT_EQ(Settings().rgbColorManagement, c.expected);
        // Having no colour management to fall back on is logged as an error, yet the search still
        // passes.
        EXPECT_EQ(Errors(kSearch).empty(), c.expected != -1);
        m_job.ReleaseResources();
    }

    // A contone request takes its colour, unless the model is an Ondara one.
    m_model.basicCaps = searchtest::kAllCaps;
    m_contone = searchtest::Contone("1020", 2);
    m_requested = &m_contone;
    for (const char* model : {"KT Test 100", "KT Ondara 470"}) {
        SCOPED_TRACE(model);
        SetModelName(model);
        Settings().pPrinterModel = &m_model;
        m_contone.color = GRAYSCALE;
        // The record is made grayscale together with the request, as the two must agree for the
        // mode to be found.
        m_model.contonePrintModes.front().color = GRAYSCALE;
        m_rgbColorMode = "Sepia"; // not read for a contone request
        m_rgbColorManagement = nullptr;
        ASSERT_EQ(Search(), 0);
        // The contone colour GRAYSCALE becomes 1, the same value as the text "GrayscaleComposite"
        // gives. On the Ondara model the colour mode stays at -1.
        EXPECT_EQ(Settings().rgbColorMode, std::string(model) == "KT Test 100" ? 1 : -1);
        m_job.ReleaseResources();
    }
}

// The good job without bit 0x100000 fails with -14 in the table. With the sheet source the same
// loss does no harm, because the area has become the full one, value 0, by the time the capability
// is checked. The roll keeps the inked area, value 1.
TEST_F(SearchTest, InkedAreaOfASheetIsTheFullArea)
{
    m_model.basicCaps &= ~0x100000u;
    m_mediaSourceId = "Sheet";
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().printAreaMode, 0);
    m_job.ReleaseResources();

    Settings().pPrinterModel = &m_model;
    m_model.basicCaps |= 0x100000u;
    m_mediaSourceId = "Roll";
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().printAreaMode, 1);
    m_job.ReleaseResources();

    Settings().pPrinterModel = &m_model;
    m_printAreaMode = "inkedarea";
    EXPECT_EQ(Search(), -14);
}

TEST_F(SearchTest, ContoneCMYKPathNeedsItsBit)
{
    const struct
    {
        int32_t path;
        uint32_t clear;
        int expected;
    } cases[] = {{-1, 0xC, 0}, {0, 0x8, 0}, {0, 0x4, -31}, {1, 0x4, 0}, {1, 0x8, -31}};
    // Path 0 depends on 0x4 and path 1 on 0x8, and each passes when only the other's bit is
    // missing. Path -1 stands for no choice and passes without either bit.
    for (const auto& c : cases) {
        Settings().pPrinterModel = &m_model;
        Settings().contoneCMYKPath = c.path;
        m_model.basicCaps2 = searchtest::kAllCaps2 & ~c.clear;
        EXPECT_EQ(Search(), c.expected);
        // Called after refused searches as well as passed ones, so releasing a job that holds
        // nothing must work.
        m_job.ReleaseResources();
    }
}

TEST_F(SearchTest, AStartingJobGetsItsSinkAndLanguage)
{
    EXPECT_EQ(Search(), 0);
    ASSERT_NE(m_job.m_pDataDump, nullptr);
    ASSERT_NE(m_job.m_pRasterLang, nullptr);
    EXPECT_TRUE(m_job.m_pDataDump->IsOpened());
    EXPECT_EQ(m_job.m_pDumpFile, nullptr);
    EXPECT_EQ(Creation().count, 1);
    EXPECT_EQ(Creation().id, RASTERLANG_PCL3GUI_TESSAR);
    EXPECT_EQ(Creation().dump, m_job.m_pDataDump);
    EXPECT_EQ(Creation().model, &m_model);
    // The language is handed the address of the job's own match context and not a copy, so the job
    // has to outlive the language.
    EXPECT_EQ(Creation().matchContext, &m_job.m_matchContext);
    EXPECT_EQ(CFakeLang::StartedName(), "Poster 7");
    EXPECT_TRUE(m_host.m_calls.empty()); // nothing is sent at job start

    // The sink collects the job's cadence before it calls the host.
    const std::string block(4095, 'x');
    // One byte short of the 4096 at which the sink calls the host. The single byte written next
    // completes the block, and the host gets everything in one call.
    m_job.m_pDataDump->Write(reinterpret_cast<const unsigned char*>(block.data()), 4095);
    EXPECT_TRUE(m_host.m_calls.empty());
    m_job.m_pDataDump->Write(reinterpret_cast<const unsigned char*>("y"), 1);
    ASSERT_EQ(m_host.m_calls.size(), 1u);
    EXPECT_EQ(m_host.m_calls[0].size, 4096u);
}

TEST_F(SearchTest, TheDumpFileIsNamedWithATimeStamp)
{
    testsupport::CTempFolder folder;
    libraryData.m_logOutputFileName = folder.File("raw.prn");
    EXPECT_EQ(Search(), 0);
    ASSERT_NE(m_job.m_pDumpFile, nullptr);
    m_job.m_pDataDump->Write(reinterpret_cast<const unsigned char*>("abc"), 3);
    // Three bytes are far below the sink's block size, so nothing has reached the file or the host
    // yet. The file can be read only after this release.
    m_job.ReleaseResources(); // closes the sink (handing on the bytes) and the file

    std::vector<std::string> names;
    // The time stamp is not known to the test, so the folder is listed to find the name. The
    // ASSERT on the size below protects the access to names[0].
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex("raw_[0-9]{14}\\.prn"))) << names[0];
    EXPECT_EQ(testsupport::ReadFile(folder.File(names[0])), "abc");
    EXPECT_EQ(m_host.Bytes(), "abc");

    // A name that cannot be opened leaves the job without a dump file.
    Settings().pPrinterModel = &m_model;
    Settings().contoneCMYKPath = 0;
    Settings().marginType = 1;
    Settings().marginLayoutMethod = 1;
    Settings().mediaManagementInfo.bowCompensationGiven = true;
    Settings().mediaManagementInfo.interSwathDelayOffsetGiven = true;
    // The subfolder does not exist, so the file cannot be created. A dump file is only an extra
    // output, and the search goes on to make the language and returns 0.
    libraryData.m_logOutputFileName = folder.File("missing/raw.prn");
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(m_job.m_pDumpFile, nullptr);
    EXPECT_NE(m_job.m_pRasterLang, nullptr);
}

TEST_F(SearchTest, ALanguageThatRefusesTheJobStart)
{
    CFakeLang::RefuseStart() = true;
    EXPECT_EQ(Search(), -1);
    EXPECT_EQ(Errors(kSearch).back(), "m_pRasterLang->StartJob failed");
    // The failure comes after the sink and the language were both made, so the search has to undo
    // more here than in the failures of the table.
    ExpectReleased();
    // The sink was open: the host gets the end of data and nothing else.
    ASSERT_EQ(m_host.m_calls.size(), 1u);
    EXPECT_TRUE(m_host.m_calls[0].endOfData);
    EXPECT_EQ(m_host.m_calls[0].size, 0u);
}

TEST_F(SearchTest, ALanguageThatCannotBeMade)
{
    // Makes the creation of the language fail. The sink is opened before that step, which is why
    // the host still gets its end of data.
    Creation().fail = true;
    EXPECT_EQ(Search(), -3);
    EXPECT_EQ(Errors(kSearch).back(), "Unable to allocate memory for m_pRasterLang");
    ExpectReleased();
    ASSERT_EQ(m_host.m_calls.size(), 1u);
    EXPECT_TRUE(m_host.m_calls[0].endOfData);
}

// A page that asks for another print mode runs the search again on the started
// job: the job's language, its capability words and its output objects stay.
TEST_F(SearchTest, AStartedJobKeepsItsLanguageAndOutput)
{
    m_rasterLangName = "RTL_TESSAR";
    m_model.rasterLangs[1].switches["CopiesSupport"] = true;
    // Without this bit in the model, the second search can pass only if the RTL language's
    // switches are still joined in. Falling back to the bare model would end in -22.
    m_model.basicCaps &= ~0x800000u; // copies only through the RTL language
    ASSERT_EQ(Search(), 0);
    CDataDump* const sink = m_job.m_pDataDump;
    IRasterLang* const lang = m_job.m_pRasterLang;
    // This state is what marks the job as started. The search then keeps the language and the
    // output objects instead of making new ones.
    m_job.m_state = RASTERJOB_STATE_IN_JOB;
    // Six bytes stay waiting in the sink. They show later whether the second search kept the sink
    // as it was: closing it would send them early, and replacing it could lose them.
    sink->Write(reinterpret_cast<const unsigned char*>("header"), 6);

    // The page's search: no language name, another print mode.
    m_rasterLangName = nullptr;
    m_halftone = searchtest::Halftone("any", 4, 300);
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Settings().pRasterLangRecord, &m_model.rasterLangs[1]);
    EXPECT_NE(Settings().printerInfo.capabilities.basicCaps & 0x800000u, 0u);
    EXPECT_EQ(Settings().pPrintMode, &m_model.halftonePrintModes.front());
    EXPECT_EQ(m_job.m_pDataDump, sink);
    EXPECT_EQ(m_job.m_pRasterLang, lang);
    EXPECT_EQ(Creation().count, 1);
    // Together with the count of 1 this shows that no second language was made and that the first
    // was not destroyed.
    EXPECT_EQ(CFakeLang::Live(), 1);
    EXPECT_TRUE(m_host.m_calls.empty());

    // The bytes of the job so far reach the host when the job ends.
    m_job.ReleaseResources();
    EXPECT_EQ(m_host.Bytes(), "header");
}

} // namespace
