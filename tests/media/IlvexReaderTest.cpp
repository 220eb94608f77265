// The Ilvex media-information reader in its two forms: the texts it generates
// from a media-information file, its model variants, and its refusals. Every
// tree is parsed from a file with trimming and reference decoding, as the file
// intake parses it.
#include "config/MediaReaderIlvex.h"
#include "model/PrinterModel.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using mediatest::CGenerated;
using mediatest::DataFile;
using mediatest::Doc;
using mediatest::kBadKey;
using mediatest::kNoData;
using mediatest::kPm;
using mediatest::kSl;
using mediatest::Mode;
using mediatest::ParseMediaFile;
using mediatest::ParseMediaText;
using mediatest::Sel;
using mediatest::TMediaInfo;
using mediatest::TRun;

// The two forms are overloads of one method, so the same name serves whichever of them Extract
// calls.
const char kFunction[] =
    "CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex";
// The halftone-only form; modes 0 to 2 select the contone-and-halftone form.
constexpr int kHalftoneOnly = -1;

// Chooses the overload by mode. Other values are cast to uint32_t, so -2 reaches the reader as
// 0xFFFFFFFE; -1 cannot be tried as a mode number because it stands for the halftone-only form.
TRun Extract(CXmlElement** root, const std::string& modelName, int mode)
{
    CPrinterModel model;
    model.Name = modelName;
    return mediatest::Run(kFunction, [&](std::string& text) {
        return mode == kHalftoneOnly
                   ? model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(root,
                                                                                            text)
                   : model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(
                         root, text, static_cast<uint32_t>(mode));
    });
}

// Parses the text and keeps the result alive across the call, since the reader gets a pointer into
// it.
TRun Extract(const std::string& xml, const std::string& modelName, int mode)
{
    auto info = ParseMediaText(xml);
    return Extract(&info->root, modelName, mode);
}

// --- Building small media-information documents ----------------------------

std::string HalftonePath(const std::string& modes)
{
    return "<EngineOperations:supportedPrintmodesHalftonePath>" + modes +
           "</EngineOperations:supportedPrintmodesHalftonePath>";
}

std::string ContonePath(const std::string& modes)
{
    return "<EngineOperations:supportedPrintmodesContonePath>" + modes +
           "</EngineOperations:supportedPrintmodesContonePath>";
}

// Writes id, name, extra and then the paths. An empty id or name still yields its element, with no
// text in it; a test that needs the element itself to be absent has to spell out the medium by
// hand.
std::string Medium(const std::string& paths, const std::string& id = "3000",
                   const std::string& name = "Paper", const std::string& extra = "")
{
    return "<EngineOperations:Medium><EngineOperations:MediumId>" + id +
           "</EngineOperations:MediumId><EngineOperations:Localization><EngineOperations:Name>" +
           name + "</EngineOperations:Name></EngineOperations:Localization>" + extra + paths +
           "</EngineOperations:Medium>";
}

// Takes the horizontal value first although the vertical one is written first. bpp is a string so
// that tests can pass an empty or non-numeric depth.
std::string Halftone(int h, int v, const std::string& bpp)
{
    return "Bpp=\"" + bpp + "\" Passes=\"4\" VertResolution=\"" + std::to_string(v) +
           "\" HorizResolution=\"" + std::to_string(h) + "\" Direction=\"Bidir\" Speed=\"S\"";
}

// One number serves both directions, so contone modes built here are square; a test that wants
// other attributes writes its own list.
std::string Contone(int h)
{
    return "Bpp=\"8\" Color=\"COLOR\" Direction=\"Bidir\" HorizResolution=\"" + std::to_string(h) +
           "\" Passes=\"2\" PrintQuality=\"HIGH\" Speed=\"S\" VertResolution=\"" +
           std::to_string(h) + "\"";
}

// 600x600 at 1 bit has a raster format on each model these tests pair it with, so the outcome
// depends on the selectors and not on the resolution.
const std::string kHalftone600 = Halftone(600, 600, "1");
// The quality HIGH sits in the print mode's own attribute here; a PRINT-QUALITY selector can
// replace it.
const std::string kContone600 = Contone(600);

// --- The reference file ----------------------------------------------------

class IlvexReferenceFile : public ::testing::Test
{
protected:
    // Google Test makes a new fixture object for a test, so the file is parsed afresh per test,
    // while the runs inside one test share a tree.
    void SetUp() override { m_info = ParseMediaFile(DataFile("media_ilvex.xml")); }
    // Repeated runs read the same tree, so the reader must leave it as it found it: a call that
    // changed it would spoil the expected text of the next case.
    TRun RunOn(const std::string& model, int mode) { return Extract(&m_info->root, model, mode); }

    // Holds the tree that RunOn reads, for the length of one test.
    std::unique_ptr<TMediaInfo> m_info;
};

TEST_F(IlvexReferenceFile, GeneratesTheExpectedTexts)
{
    const std::string halftoneOnly =
        testsupport::ReadFile(DataFile("media_ilvex_halftone_only.txt"));
    const std::string mode0 = testsupport::ReadFile(DataFile("media_ilvex_mode0.txt"));
    const std::string mode1 = testsupport::ReadFile(DataFile("media_ilvex_mode1.txt"));
    // Checked one by one because an empty reference would let a reader that writes nothing pass.
    ASSERT_FALSE(halftoneOnly.empty());
    ASSERT_FALSE(mode0.empty());
    ASSERT_FALSE(mode1.empty());
    // V420 and V480 share one text for mode 1. Mode 2 must equal the mode 0 text followed directly
    // by the mode 1 text, with nothing added between or around them.
    const struct
    {
        const char* model;
        int mode;
        std::string expected;
    } cases[] = {
        {"KT Ilvex V420", kHalftoneOnly, halftoneOnly},
        {"KT Ilvex V420", 1, mode1},
        {"KT Ilvex V480", 1, mode1},
        {"KT Ilvex V420", 0, mode0},
        {"KT Ilvex V420", 2, mode0 + mode1},
    };
    for (const auto& c : cases) {
        const TRun run = RunOn(c.model, c.mode);
        EXPECT_EQ(run.result, 0) << c.model << " mode " << c.mode;
        EXPECT_EQ(run.text, c.expected) << c.model << " mode " << c.mode;
        // Warnings are left out of this check because the reference file holds values that the
        // reader replaces with a warning and still succeeds.
        EXPECT_EQ(run.Count(ktlog::level_error), 0u) << c.model << " mode " << c.mode;
        EXPECT_TRUE(CGenerated(run.text).Parsed());
    }
}

TEST_F(IlvexReferenceFile, WarnsAboutTheValuesItReplaces)
{
    // An unusable value does not end the call: it is replaced by a fallback, and the warning names
    // both the value found and the one used instead.
    const TRun halftoneOnly = RunOn("KT Ilvex V420", kHalftoneOnly);
    EXPECT_TRUE(halftoneOnly.Logged(ktlog::level_warning,
                                    "Media Flexibility : The Media Information doesn't contain "
                                    "valid Direction information=sideways, putting to "
                                    "UniDirection"));
    EXPECT_TRUE(halftoneOnly.Logged(ktlog::level_warning,
                                    "Media Flexibility : The Media Information doesn't contain "
                                    "valid strPrintQuality information=marvelous, putting to "
                                    "Draft"));
    // The exact count shows that the two warnings above are the whole list, so a new or repeated
    // one fails the test.
    EXPECT_EQ(halftoneOnly.Count(ktlog::level_warning), 2u);

    // The full form knows "marvelous"; the contone path's warnings say DRAFT.
    const TRun both = RunOn("KT Ilvex V420", 2);
    // A piece of the message is enough for Logged, so this rules out a print-quality warning
    // whatever value it names.
    EXPECT_FALSE(both.Logged(ktlog::level_warning, "strPrintQuality"));
    EXPECT_TRUE(both.Logged(ktlog::level_warning,
                            "Media Flexibility : The Media Information doesn't contain valid "
                            "extraPasses information=maybe, putting to OFF"));
    EXPECT_EQ(both.Count(ktlog::level_warning), 2u);
}

// --- Carrying and skipping -------------------------------------------------

TEST(IlvexReader, SelectorValuesCarryOverToLaterPrintModesOfTheMedium)
{
    // The second print mode sets nothing but MAX-DETAIL and the third neither switch, so RET stays
    // ON through the three while MAX-DETAIL goes ON, OFF, OFF. RENDERMODE changes no value checked
    // here; it gives the third mode a selector, without which the mode would not be written.
    const std::string modes = Mode(kHalftone600, Sel("RET", "ON") + Sel("MAX-DETAIL", "ON")) +
                              Mode(kHalftone600, Sel("MAX-DETAIL", "OFF")) +
                              Mode(kHalftone600, Sel("RENDERMODE", "x"));
    // The middle medium's one print mode has no selectors, and the last medium sets no RET. An ON
    // in the last one could thus only have leaked from the first.
    const std::string doc =
        Doc(Medium(HalftonePath(modes)) + Medium(HalftonePath(Mode(kHalftone600, ""))) +
            Medium(HalftonePath(Mode(kHalftone600, Sel("RENDERMODE", "x"))), "3001"));
    for (int mode : {kHalftoneOnly, 1}) {
        const TRun run = Extract(doc, "KT Ilvex V420", mode);
        ASSERT_EQ(run.result, 0);
        const CGenerated out(run.text);
        // Three print modes of the first medium, none of the second and one of the third make
        // four.
        ASSERT_EQ(out.Count(), 4u); // the print mode without selectors is left out
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlRETCommandValue"), "ON") << i;
        }
        EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlMaxDetailCommandValue"), "ON");
        EXPECT_EQ(out.Attribute(2, "LanguageCommands", "pjlMaxDetailCommandValue"), "OFF");
        // A new medium starts afresh.
        EXPECT_EQ(out.Attribute(3, "LanguageCommands", "pjlRETCommandValue"), "");
    }
}

TEST(IlvexReader, SkipSelectorEndsTheReadingOfAPrintMode)
{
    // This print mode is always good. Without it a document whose other mode is skipped would
    // produce nothing and fail with -36, which would hide the difference between a skip and a
    // refusal.
    const std::string kept = Mode(kHalftone600, Sel("RET", "ON"));
    // Selectors are read in order. After S=YES the unknown BOGUS is not reached, so the call
    // succeeds with one mode; with BOGUS in front the refusal comes first. The full form also
    // takes "Yes" as a skip and accepts the keys E, P, H and W, while the halftone-only form
    // refuses E and W.
    const struct
    {
        int mode;
        std::string selectors;
        int result;
        unsigned written;
    } cases[] = {
        {1, Sel("S", "Yes") + Sel("BOGUS", "1"), 0, 1},
        {1, Sel("S", "YES") + Sel("BOGUS", "1"), 0, 1},
        {1, Sel("S", "no") + Sel("RET", "OFF"), 0, 2},
        {1, Sel("BOGUS", "1") + Sel("S", "YES"), -36, 0},
        {1, Sel("", "1"), -36, 0},
        {kHalftoneOnly, Sel("S", "YES") + Sel("E", "1"), 0, 1},
        {kHalftoneOnly, Sel("S", "Yes") + Sel("RET", "OFF"), 0, 2}, // "Yes" is no skip here
        {kHalftoneOnly, Sel("E", "1"), -36, 0},
        {kHalftoneOnly, Sel("W", "1"), -36, 0},
        {1, Sel("E", "1") + Sel("P", "1") + Sel("H", "1") + Sel("W", "1"), 0, 2},
    };
    for (const auto& c : cases) {
        const TRun run = Extract(Doc(Medium(HalftonePath(kept + Mode(kHalftone600, c.selectors)))),
                                 "KT V420", c.mode);
        EXPECT_EQ(run.result, c.result) << c.selectors;
        // A refusal leaves no print mode in the text, not even the good one that was read before
        // the bad key.
        EXPECT_EQ(CGenerated(run.text).Count(), c.written) << c.selectors;
        EXPECT_EQ(run.Logged(ktlog::level_error, kBadKey), c.result != 0) << c.selectors;
    }

    // The contone path skips and refuses in the same way.
    const std::string contoneKept = Mode(kContone600, Sel("RET", "ON"));
    // The unknown key X stands behind the skip, so it goes unread; the next call drops the skip
    // and meets it.
    const TRun skipped = Extract(
        Doc(Medium(ContonePath(contoneKept + Mode(kContone600, Sel("S", "Yes") + Sel("X", ""))))),
        "KT V420", 0);
    EXPECT_EQ(skipped.result, 0);
    EXPECT_EQ(CGenerated(skipped.text).Count(), 1u);
    const TRun refused = Extract(
        Doc(Medium(ContonePath(contoneKept + Mode(kContone600, Sel("X", ""))))), "KT V420", 0);
    EXPECT_EQ(refused.result, -36);
    EXPECT_TRUE(refused.Logged(ktlog::level_error, kBadKey));
}

// --- Model variants --------------------------------------------------------

TEST(IlvexReader, HalftoneRasterFormatsOfTheR61AndV340Models)
{
    // On the R61, donor 2004 selects the same format as medium id 2100: at 1200x1200 and 1 bit
    // both give 31, whereas donor 9999 or no donor gives 26.
    const std::string donor2004 = "<EngineOperations:DonorId>2004</EngineOperations:DonorId>";
    const std::string donor9999 = "<EngineOperations:DonorId>9999</EngineOperations:DonorId>";
    // Two tables are at work. R61 and V340 have their own, in which certain media get another
    // format: on the V340 at 600x1200 and 2 bits, medium 2110 gives 32 and 3000 gives 30. The
    // other models use the general table, where 300x1200 gives 24 whatever the depth, even an
    // empty one.
    const struct
    {
        const char* model;
        int h;
        int v;
        const char* bpp;
        const char* id;
        std::string donor;
        const char* expected;
    } cases[] = {
        {"KT R61", 1200, 1200, "1", "3000", donor2004, "31"},
        {"KT R61", 1200, 1200, "1", "3000", donor9999, "26"},
        {"KT R61", 1200, 1200, "1", "3000", "", "26"},
        {"KT R61", 1200, 1200, "1", "2100", "", "31"},
        {"KT R61", 1200, 1200, "2", "3000", donor2004, "24"},
        {"KT R61", 1200, 1200, "2", "3000", "", "28"},
        {"KT R61", 600, 600, "1", "2100", "", "25"},
        {"KT R61", 600, 600, "2", "2100", "", "27"},
        {"KT V340", 600, 1200, "1", "2100", "", "29"},
        {"KT V340", 600, 1200, "2", "2110", "", "32"},
        {"KT V340", 600, 1200, "2", "3000", "", "30"},
        // The general table knows no alternate media.
        {"KT V420", 1200, 1200, "1", "3000", donor2004, "27"},
        {"KT V460", 1200, 1200, "2", "2100", "", "29"},
        {"KT V420", 300, 1200, "1", "3000", "", "24"},
        {"KT V420", 300, 1200, "2", "3000", "", "24"},
        {"KT V420", 300, 1200, "4", "3000", "", "24"},
        {"KT V420", 300, 1200, "", "3000", "", "24"},
        {"KT R81", 300, 600, "1", "3000", "", "31"},
        {"KT R82", 300, 600, "2", "3000", "", "32"},
        {"KT W630", 600, 600, "2", "3000", "", "30"},
        {"KT V480", 600, 1200, "1", "3000", "", "26"},
        {"KT V480", 600, 1200, "2", "3000", "", "28"},
    };
    for (const auto& c : cases) {
        // In the full form the R61 reads another selector element than the other models. With the
        // wrong one the print mode would count as having no selectors, and the call would fail
        // before a format could be compared.
        const char* selector = std::strstr(c.model, "R61") != nullptr ? kSl : kPm;
        const std::string doc =
            Doc(Medium(HalftonePath(Mode(Halftone(c.h, c.v, c.bpp), Sel("RET", "ON", selector))),
                       c.id, "Paper", c.donor));
        // Mode 1 is needed because the halftone-only form uses the general table on the R61 too.
        const TRun run = Extract(doc, c.model, 1);
        ASSERT_EQ(run.result, 0) << c.model << " " << c.h << "x" << c.v << " " << c.bpp;
        EXPECT_EQ(CGenerated(run.text).RasterFormats(0), c.expected)
            << c.model << " " << c.h << "x" << c.v << " Bpp " << c.bpp << " id " << c.id;
    }
}

TEST(IlvexReader, DefinitionLinesOfTheModelVariants)
{
    // The two print modes set economy by different keys and in different words: ECONOMODE "true"
    // has to end as on, ECONOFAST "off" as off.
    const std::string halftone =
        Mode(kHalftone600, Sel("ECONOMODE", "true")) + Mode(kHalftone600, Sel("ECONOFAST", "off"));
    const std::string contone =
        Mode(kContone600, Sel("ECONOMODE", "true")) + Mode(kContone600, Sel("ECONOFAST", "off"));
    // The model and the form together decide the Definition line. R82 gives On and Off in mode 0,
    // but Off and Off in the halftone-only form, although its first print mode switches economy
    // on; V420 leaves the attribute empty in both forms tried here.
    const struct
    {
        const char* model;
        int mode;
        // Some variants put a blank before the equals sign. XML allows both spellings, so a parsed
        // attribute cannot tell them apart and the raw text is searched instead.
        const char* direction; // how the direction attribute is written
        const char* econo[2];  // econoMode of the two print modes
    } cases[] = {
        {"KT V340", 1, " direction =\"Bidir\"", {"On", "Off"}},
        {"KT V460", 1, " direction =\"Bidir\"", {"On", "Off"}},
        {"KT R81", 1, " direction=\"Bidir\"", {"Off", "Off"}},
        {"KT R61", 1, " direction=\"Bidir\"", {"Off", "Off"}},
        {"KT V420", 1, " direction=\"Bidir\"", {"", ""}},
        {"KT R82", kHalftoneOnly, " direction =\"Bidir\"", {"Off", "Off"}},
        {"KT R61", kHalftoneOnly, " direction =\"Bidir\"", {"", ""}},
        {"KT V340", kHalftoneOnly, " direction =\"Bidir\"", {"", ""}},
        {"KT V420", kHalftoneOnly, " direction =\"Bidir\"", {"", ""}},
        {"KT V340", 0, " direction=\"Bidir\"", {"On", "Off"}},
        {"KT R82", 0, " direction=\"Bidir\"", {"On", "Off"}},
        {"KT W630", 0, " direction=\"Bidir\"", {"", ""}},
    };
    for (const auto& c : cases) {
        const bool r61Full = std::strstr(c.model, "R61") != nullptr && c.mode != kHalftoneOnly;
        // Both paths are present, so the mode alone decides which pair of print modes is written;
        // that is why two are expected in each case.
        std::string paths = HalftonePath(halftone) + ContonePath(contone);
        // The full form on the R61 needs the other selector element, so the halftone modes are
        // built again with it. The contone path is dropped, as the R61 cases here do not ask for
        // it.
        if (r61Full) {
            paths = HalftonePath(Mode(kHalftone600, Sel("ECONOMODE", "true", kSl)) +
                                 Mode(kHalftone600, Sel("ECONOFAST", "off", kSl)));
        }
        const TRun run = Extract(Doc(Medium(paths)), c.model, c.mode);
        ASSERT_EQ(run.result, 0) << c.model << " mode " << c.mode;
        EXPECT_NE(run.text.find(c.direction), std::string::npos) << c.model << " mode " << c.mode;
        const CGenerated out(run.text);
        ASSERT_EQ(out.Count(), 2u);
        for (unsigned i = 0; i < 2; ++i) {
            EXPECT_EQ(out.Attribute(i, "Definition", "econoMode"), c.econo[i])
                << c.model << " mode " << c.mode << " print mode " << i;
            // The command value follows the selector on each model and form in the table, even
            // where the Definition attribute says Off or stays empty.
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlEconoModeCommandValue"),
                      i == 0 ? "ON" : "OFF");
        }
    }
}

TEST(IlvexReader, R61SelectorElements)
{
    // The two documents differ in nothing but the selector element, so a difference in the results
    // comes from the element read.
    const std::string withPm =
        Doc(Medium(HalftonePath(Mode(Halftone(1200, 1200, "1"), Sel("RET", "ON", kPm))), "2100"));
    const std::string withSl =
        Doc(Medium(HalftonePath(Mode(Halftone(1200, 1200, "1"), Sel("RET", "ON", kSl))), "2100"));

    // The halftone-only form reads printmodeList:Selector on every model and
    // the general table.
    const TRun halftoneOnly = Extract(withPm, "KT R61", kHalftoneOnly);
    ASSERT_EQ(halftoneOnly.result, 0);
    // 27 is the general table's answer for 1200x1200 at 1 bit. The R61's own table would give 31
    // for medium 2100.
    EXPECT_EQ(CGenerated(halftoneOnly.text).RasterFormats(0), "27");
    // The other element is not an error in itself: its selectors go unseen, the print mode is left
    // out, and the call ends with no data.
    const TRun ignored = Extract(withSl, "KT R61", kHalftoneOnly);
    EXPECT_EQ(ignored.result, -36);
    EXPECT_TRUE(ignored.Logged(ktlog::level_error, kNoData));

    // The full form reads SelectorList:Selector on the R61 only.
    EXPECT_EQ(Extract(withSl, "KT R61", 1).result, 0);
    // The full form swaps the elements instead of accepting both: the R61 no longer sees the one
    // the other models use, and the R81 does not see the R61's.
    EXPECT_EQ(Extract(withPm, "KT R61", 1).result, -36);
    EXPECT_EQ(Extract(withSl, "KT R81", 1).result, -36);
}

TEST(IlvexReader, ModeTwoWritesAllContoneModesBeforeAllHalftoneModes)
{
    // The halftone path stands first in the document, so contone modes coming first in the output
    // show an order set by the reader and not by the source.
    const std::string paths = HalftonePath(Mode(kHalftone600, Sel("RET", "H"))) +
                              ContonePath(Mode(kContone600, Sel("RET", "C")));
    // Two media are needed to tell the orders apart: with one, going medium by medium and going
    // path by path would give the same list.
    const std::string doc = Doc(Medium(paths, "3000") + Medium(paths, "3001"));
    const struct
    {
        int mode;
        std::vector<std::string> order; // type and medium id of each print mode
    } cases[] = {
        {0, {"Contone 3000", "Contone 3001"}},
        {1, {"Halftone 3000", "Halftone 3001"}},
        {2, {"Contone 3000", "Contone 3001", "Halftone 3000", "Halftone 3001"}},
    };
    // For mode 2 the reader goes through the whole document for contone and then again for
    // halftone, so medium 3000 appears at positions 0 and 2.
    for (const auto& c : cases) {
        const TRun run = Extract(doc, "KT V420", c.mode);
        ASSERT_EQ(run.result, 0);
        const CGenerated out(run.text);
        std::vector<std::string> order;
        for (unsigned i = 0; i < out.Count(); ++i) {
            order.push_back(out.Type(i) + " " +
                            out.Attribute(i, "Definition", "mediaTypeUniqueId"));
        }
        EXPECT_EQ(order, c.order) << "mode " << c.mode;
    }
}

// --- Values written --------------------------------------------------------

TEST(IlvexReader, StartValuesOfAMedium)
{
    // No selector of the medium has set the quality, the switches or a text.
    const std::string doc = Doc(Medium(HalftonePath(Mode(kHalftone600, Sel("RENDERMODE", "x"))) +
                                       ContonePath(Mode(kContone600, Sel("RENDERMODE", "x")))));
    // The halftone-only form and mode 2 together show the start values of both forms and both
    // paths. RENDERMODE gives the print modes the selector they need to be written without
    // touching a value checked below.
    for (int mode : {kHalftoneOnly, 2}) {
        const TRun run = Extract(doc, "KT V340", mode);
        ASSERT_EQ(run.result, 0);
        const CGenerated out(run.text);
        for (unsigned i = 0; i < out.Count(); ++i) {
            const bool contone = out.Type(i) == "Contone";
            // With no quality set, the commands hold -1 and 0, the same PCL value that an unknown
            // quality falls back to.
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pclQualityCommandValue"), "-1");
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "ktglQualityCommandValue"), "0");
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlEconoModeCommandValue"), "OFF");
            // The halftone extra-passes switch starts off; the contone text empty.
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlExtraPassesCommandValue"),
                      contone ? "" : "OFF");
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlRETCommandValue"), "");
            // On the contone path this text comes from the print mode's Direction, where Bidir
            // gives OFF; the halftone path leaves it empty until a selector sets it.
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlUnidirectionalCommandValue"),
                      contone ? "OFF" : "");
            // The halftone-only form leaves econoMode empty on the V340, so the Off is expected of
            // the full form alone.
            if (mode != kHalftoneOnly) {
                EXPECT_EQ(out.Attribute(i, "Definition", "econoMode"), "Off");
            }
        }
        // Start values bring no warning. It takes a selector with an unusable value, even an empty
        // one, to cause one.
        EXPECT_EQ(run.Count(ktlog::level_warning), 0u);
    }
}

TEST(IlvexReader, SelectorWithoutValueSetsTheEmptyText)
{
    // A selector with a key but no value is not the same as no selector: it overwrites what the
    // earlier print mode set.
    const std::string noValue = "<printmodeList:Selector key=\"RET\"/>"
                                "<printmodeList:Selector key=\"EXTRA-PASSES\"/>"
                                "<printmodeList:Selector key=\"PRINT-QUALITY\"/>";
    // The first mode gives the three keys real values, so that plain carrying over would leave ON
    // in the second and the test could tell the difference.
    const std::string first =
        Sel("RET", "ON") + Sel("EXTRA-PASSES", "ON") + Sel("PRINT-QUALITY", "HIGH");
    const TRun run =
        Extract(Doc(Medium(HalftonePath(Mode(kHalftone600, first) + Mode(kHalftone600, noValue)))),
                "KT V420", 1);
    ASSERT_EQ(run.result, 0);
    const CGenerated out(run.text);
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlRETCommandValue"), "ON");
    // RET is free text, so the empty value is written as it is. The extra passes and the quality
    // accept known words only, and the empty text falls back to OFF and to the draft value.
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlRETCommandValue"), "");
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlExtraPassesCommandValue"), "OFF");
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pclQualityCommandValue"), "-1");
    // The message quotes the value found, so an empty one leaves nothing between the equals sign
    // and the comma.
    EXPECT_TRUE(run.Logged(ktlog::level_warning, "extraPasses information=, putting to OFF"));
    EXPECT_TRUE(run.Logged(ktlog::level_warning, "strPrintQuality information=, putting to Draft"));
}

TEST(IlvexReader, ContoneSelectorsAndDirection)
{
    // The selectors compete with the print mode's own attributes: "Marvelous" must win over
    // PrintQuality NORMAL, and "MAYBE" over the text that Direction would give. The lower-case
    // "unidir" must still be recognized.
    const std::string modes =
        Mode("Bpp=\"8\" Color=\"COLOR\" Direction=\"unidir\" HorizResolution=\"1200\" "
             "Passes=\"6\" PrintQuality=\"NORMAL\" Speed=\"S\" VertResolution=\"1200\"",
             Sel("PRINT-QUALITY", "Marvelous") + Sel("UNIDIRECTIONAL", "MAYBE") +
                 Sel("EXTRA-PASSES", "True") + Sel("EXTENDED-PM", "XPM") +
                 Sel("MAX-DETAIL", "ON")) +
        Mode(kContone600, Sel("PRINT-QUALITY", "whatever"));
    const TRun run = Extract(Doc(Medium(ContonePath(modes))), "KT V420", 0);
    ASSERT_EQ(run.result, 0);
    const CGenerated out(run.text);
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out.Attribute(0, "Definition", "printQuality"), "Marvelous");
    EXPECT_EQ(out.Attribute(0, "Definition", "direction"), "Unidir");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "ktglQualityCommandValue"), "101");
    // The unidirectional text is passed through unchecked, so "MAYBE" survives, while "True" for
    // the extra passes is turned into ON.
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlUnidirectionalCommandValue"), "MAYBE");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtraPassesCommandValue"), "ON");
    // The ids are joined with commas, so 64 formats show as 63 commas. A contone print mode lists
    // many formats where a halftone one lists a single id.
    const std::string formats1200 = out.RasterFormats(0);
    EXPECT_EQ(std::count(formats1200.begin(), formats1200.end(), ',') + 1, 64);
    // The second print mode: its own print-quality text, the direction's
    // unidirectional text, the other values carried over.
    EXPECT_EQ(out.Attribute(1, "Definition", "printQuality"), "whatever");
    // The Direction of a contone print mode sets this text again, so the earlier MAYBE is not
    // carried over: Bidir gives OFF.
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlUnidirectionalCommandValue"), "OFF");
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pclQualityCommandValue"), "-1");
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlExtendedPMCommandValue"), "XPM");
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlMaxDetailCommandValue"), "ON");
    EXPECT_TRUE(
        run.Logged(ktlog::level_warning, "strPrintQuality information=whatever, putting to DRAFT"));
}

TEST(IlvexReader, EveryTextValueIsEscaped)
{
    // Attribute values of the source, written with references; decoded they
    // hold & < > " and '.
    const std::string raw = "a&amp;b&lt;c&gt;d&quot;e&apos;f";
    const std::string decoded = "a&b<c>d\"e'f";
    // The endings 1, 2 and 3, and S, C and Q further down, make the values differ, so a value
    // written to the wrong attribute is noticed.
    const std::string selectors = Sel("RET", raw) + Sel("MAX-DETAIL", raw + "1") +
                                  Sel("UNIDIRECTIONAL", raw + "2") + Sel("EXTENDED-PM", raw + "3");
    // 300x1200 is chosen because its format is the same for the depths tried elsewhere, even an
    // empty one; that leaves Bpp free to hold arbitrary text here.
    const std::string halftone = Mode("Bpp=\"" + raw +
                                          "\" Passes=\"4\" VertResolution=\"1200\" "
                                          "HorizResolution=\"300\" Direction=\"Bidir\" Speed=\"" +
                                          raw + "S\"",
                                      selectors);
    const std::string contone = Mode("Bpp=\"" + raw + "\" Color=\"" + raw +
                                         "C\" Direction=\"Bidir\" "
                                         "HorizResolution=\"300\" Passes=\"2\" PrintQuality=\"" +
                                         raw + "Q\" Speed=\"" + raw + "S\" VertResolution=\"300\"",
                                     selectors);
    // The name is element text, where plain quotes are allowed, so & < and > alone are written as
    // references. It ends up in an attribute, where a double quote has to be escaped.
    const std::string doc =
        Doc(Medium(HalftonePath(halftone) + ContonePath(contone), raw, "N&amp;&lt;&gt;\"'"));

    for (int mode : {kHalftoneOnly, 2}) {
        const TRun run = Extract(doc, "KT V420", mode);
        ASSERT_EQ(run.result, 0);
        const CGenerated out(run.text);
        ASSERT_TRUE(out.Parsed()) << run.text;
        // The document has one print mode on either path: the halftone-only form writes one of
        // them, mode 2 both.
        ASSERT_EQ(out.Count(), mode == kHalftoneOnly ? 1u : 2u);
        for (unsigned i = 0; i < out.Count(); ++i) {
            EXPECT_EQ(out.Attribute(i, "Definition", "mediaTypeId"), "N&<>\"'");
            EXPECT_EQ(out.Attribute(i, "Definition", "mediaTypeUniqueId"), decoded);
            EXPECT_EQ(out.Attribute(i, "Definition", "Bpp"), decoded);
            EXPECT_EQ(out.Attribute(i, "Definition", "speed"), decoded + "S");
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlMediaTypeIndexCommandValue"),
                      decoded);
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlRETCommandValue"), decoded);
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlMaxDetailCommandValue"),
                      decoded + "1");
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlUnidirectionalCommandValue"),
                      decoded + "2");
            EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlExtendedPMCommandValue"),
                      decoded + "3");
            // The halftone source holds no Color or PrintQuality. No selector sets the quality in
            // this document, so the contone value comes from the print mode's own attribute.
            if (out.Type(i) == "Contone") {
                EXPECT_EQ(out.Attribute(i, "Definition", "color"), decoded + "C");
                EXPECT_EQ(out.Attribute(i, "Definition", "printQuality"), decoded + "Q");
            }
        }
    }

    // The print-quality text from a selector is escaped too.
    const TRun quality = Extract(
        Doc(Medium(ContonePath(Mode(kContone600, Sel("PRINT-QUALITY", raw))))), "KT V420", 0);
    // Here the quality comes from the selector and replaces HIGH, a second way for source text to
    // reach the same attribute.
    ASSERT_EQ(quality.result, 0);
    EXPECT_EQ(CGenerated(quality.text).Attribute(0, "Definition", "printQuality"), decoded);
}

// --- Refusals --------------------------------------------------------------

TEST(IlvexReader, RefusesARootThatIsNoMediumList)
{
    // The root's name must match exactly, in case and to the last letter, and a MediumList below
    // another root is not looked for.
    for (const char* xml : {"<MediumLists/>", "<mediumlist/>", "<Other><MediumList/></Other>"}) {
        for (int mode : {kHalftoneOnly, 2}) {
            const TRun run = Extract(xml, "KT V420", mode);
            EXPECT_EQ(run.result, -36) << xml;
            EXPECT_TRUE(run.Logged(ktlog::level_error, kNoData)) << xml;
        }
    }
    // Two kinds of null are tried: a valid address that holds a null root, and then a null
    // address. Both give -36, as a wrong root does.
    CXmlElement* none = nullptr;
    EXPECT_EQ(Extract(&none, "KT V420", 1).result, -36);
    EXPECT_EQ(Extract(static_cast<CXmlElement**>(nullptr), "KT V420", kHalftoneOnly).result, -36);
}

TEST(IlvexReader, ACallThatGeneratesNoPrintModeFails)
{
    // Both paths hold good print modes, so the cases that use this document can fail only because
    // of the mode number.
    const std::string bothPaths = Doc(Medium(HalftonePath(Mode(kHalftone600, Sel("RET", "ON"))) +
                                             ContonePath(Mode(kContone600, Sel("RET", "ON")))));
    // A document can be well formed and still fail: an empty path, a skipped print mode or a mode
    // number that selects neither path counts as no data. A path that holds print modes does not
    // help when the call asked for the other one.
    const struct
    {
        const char* what;
        std::string xml;
        int mode;
    } cases[] = {
        {"no medium", Doc(""), 2},
        {"no medium, halftone only", Doc(""), kHalftoneOnly},
        {"medium without paths", Doc(Medium("")), 2},
        {"empty path", Doc(Medium(HalftonePath(""))), kHalftoneOnly},
        {"print modes all skipped", Doc(Medium(HalftonePath(Mode(kHalftone600, Sel("S", "YES"))))),
         1},
        {"empty selectors", Doc(Medium(HalftonePath(Mode(kHalftone600, "")))), kHalftoneOnly},
        {"no selectors element",
         Doc(Medium(HalftonePath("<printmodeList:printmode " + kHalftone600 + "/>"))), 1},
        {"contone only, halftone asked",
         Doc(Medium(ContonePath(Mode(kContone600, Sel("RET", ""))))), 1},
        {"halftone only, contone asked",
         Doc(Medium(HalftonePath(Mode(kHalftone600, Sel("RET", ""))))), 0},
        {"contone only, halftone-only form",
         Doc(Medium(ContonePath(Mode(kContone600, Sel("RET", ""))))), kHalftoneOnly},
        {"mode 3", bothPaths, 3},
        {"mode 0xFFFFFFFE", bothPaths, -2},
    };
    for (const auto& c : cases) {
        const TRun run = Extract(c.xml, "KT V420", c.mode);
        EXPECT_EQ(run.result, -36) << c.what;
        EXPECT_TRUE(run.Logged(ktlog::level_error, kNoData)) << c.what;
    }
}

TEST(IlvexReader, RefusesAContoneResolutionWithoutRasterFormats)
{
    // Resolutions match exactly and are not rounded to a neighbour: 299 is refused although 300 is
    // accepted. The good print mode in front does not save the call.
    for (int h : {720, 0, 2400, 299}) {
        const TRun run = Extract(Doc(Medium(ContonePath(Mode(kContone600, Sel("RET", "ON")) +
                                                        Mode(Contone(h), Sel("RET", "ON"))))),
                                 "KT V420", 2);
        EXPECT_EQ(run.result, -36) << h;
        // The blank at the end closes the number, so that a message about 2990 would not pass for
        // 299.
        EXPECT_TRUE(run.Logged(ktlog::level_error, "HorizResolution=" + std::to_string(h) + " "))
            << h;
    }
}

TEST(IlvexReader, RefusesAHalftoneCombinationWithoutRasterFormat)
{
    // The table must know the combination as a whole. On the V420, 600x600 has a format at 1 bit
    // but none at 4 bits or with an empty depth, and 1200x600 has none although both numbers occur
    // in other pairs.
    const struct
    {
        const char* model;
        int h;
        int v;
        const char* bpp;
        int mode;
    } cases[] = {
        {"KT V420", 1200, 600, "1", 1},
        {"KT V420", 600, 600, "4", 1},
        {"KT V420", 600, 600, "", 1},
        {"KT V420", 0, 0, "1", kHalftoneOnly},
        {"KT V420", -600, 600, "1", 1},
        {"KT V340", 300, 1200, "1", 1},
        {"KT V340", 300, 600, "2", 1},
        {"KT V340", 1200, 1200, "3", 1},
        {"KT V340", 300, 1200, "1", kHalftoneOnly}, // the general table knows it
    };
    for (const auto& c : cases) {
        const TRun run =
            Extract(Doc(Medium(HalftonePath(Mode(Halftone(c.h, c.v, c.bpp), Sel("RET", "ON"))))),
                    c.model, c.mode);
        // True for the last case alone; the other halftone-only case has resolution 0. The same
        // V340 print mode is refused in mode 1, so the form decides which table is used.
        const bool known = c.mode == kHalftoneOnly && c.h == 300;
        EXPECT_EQ(run.result, known ? 0 : -36) << c.model << " " << c.h << "x" << c.v;
        if (!known) {
            // The message repeats the values read, including a minus sign: -600 shows as
            // "HorizResolution=-600". With an empty depth the expected line simply stops after
            // "Bpp=".
            const std::string line = "HorizResolution=" + std::to_string(c.h) +
                                     " VertResolution=" + std::to_string(c.v) + " Bpp=" + c.bpp;
            EXPECT_TRUE(run.Logged(ktlog::level_error, line)) << line;
        }
    }
}

TEST(IlvexReader, RefusesAMediumWithoutIdOrName)
{
    const std::string paths = HalftonePath(Mode(kHalftone600, Sel("RET", "ON"))) +
                              ContonePath(Mode(kContone600, Sel("RET", "ON")));
    // Medium writes both elements whatever it is given, so the two media that lack one are put
    // together here.
    const std::string noLocalization =
        "<EngineOperations:Medium><EngineOperations:MediumId>3000</EngineOperations:MediumId>" +
        paths + "</EngineOperations:Medium>";
    const std::string noId =
        "<EngineOperations:Medium><EngineOperations:Localization><EngineOperations:Name>N"
        "</EngineOperations:Name></EngineOperations:Localization>" +
        paths + "</EngineOperations:Medium>";
    // The blank id is three spaces; trimming during parsing leaves it empty, and it is refused
    // like the empty one.
    const struct
    {
        const char* what;
        std::string medium;
    } cases[] = {
        {"empty id", Medium(paths, "", "Paper")},
        {"blank id", Medium(paths, "   ", "Paper")},
        {"empty name", Medium(paths, "3000", "")},
        {"no localization", noLocalization},
        {"no id", noId},
    };
    for (const auto& c : cases) {
        for (int mode : {kHalftoneOnly, 0, 1, 2}) {
            // A complete medium goes first, so the call would succeed without the second. Both
            // paths are filled, so modes 0, 1 and 2 and the halftone-only form each reach print
            // modes of the faulty medium.
            const TRun run = Extract(Doc(Medium(paths) + c.medium), "KT V420", mode);
            EXPECT_EQ(run.result, -36) << c.what << " mode " << mode;
            EXPECT_TRUE(run.Logged(ktlog::level_error, "without MediumId or Name"))
                << c.what << " mode " << mode;
        }
    }

    // Only a medium with print modes on a selected path needs them.
    const std::string contoneOnly = "<EngineOperations:Medium>" +
                                    ContonePath(Mode(kContone600, Sel("RET", ""))) +
                                    "</EngineOperations:Medium>";
    // Mode 1 reads the halftone path, where the nameless medium has nothing. Its missing id and
    // name are therefore not noticed, and the one print mode written is that of the first medium.
    const TRun run = Extract(Doc(Medium(paths) + contoneOnly), "KT V420", 1);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(CGenerated(run.text).Count(), 1u);
}

} // namespace
