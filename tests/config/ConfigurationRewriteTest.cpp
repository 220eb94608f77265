// The text stage of the media-settings reconfiguration: the splices and the
// merge against the plain scan on a fixture whose sections hold what the scan
// expects, the confinement to the model's own section, the flavour switches
// of a replaced raster language, the merge's choice of print modes, and the
// refusals (no section, no anchor, a result that does not load).
#include "config/ConfigurationRewrite.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/PlainRewrite.h"
#include "tests/support/PrinterSection.h"
#include "tests/support/TempFolder.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::FindPrinterSection;

// LoggedError compares a captured line's function name with this text, so a refusal counts as
// logged only when the line was written under exactly this name. A change of the name in the
// logging code has to be made here too, or the refusal checks fail although the rewrite still
// refuses.
constexpr const char* kFunction = "VANTRIX_ProcessMediaSettingsData";

// The name is relative to the source tree given at compile time, for example "data/vantorix.xml",
// so the tests do not depend on the working directory.
std::string Data(const std::string& name)
{
    return testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) + "/" + name);
}

// Read once on first use and shared by the tests as a const reference. A test that needs a changed
// configuration makes its own std::string from it and edits that.
const std::string& Fixture()
{
    static const std::string text = Data("tests/data/reconfigure_config.xml");
    return text;
}

const std::string& Generated(const char* name)
{
    // A test holds references to several of these texts at once. That works because inserting
    // another name into a std::map leaves references to the existing elements valid; a container
    // that moves its elements would break it.
    static std::map<std::string, std::string> texts;
    std::string& text = texts[name];
    // The empty string that operator[] creates for a new name marks a text not read yet. A file
    // that is empty would therefore be read again on each call.
    if (text.empty()) {
        text = Data(std::string("tests/data/") + name);
    }
    return text;
}

// Fills the three fields that each kind of request needs. The mode and the medium's key keep the
// defaults of TConfigurationRewrite until ByMode or Merge sets the one that belongs to its kind.
TConfigurationRewrite Request(TConfigurationRewriteKind kind, const std::string& name,
                              const std::string& generated)
{
    TConfigurationRewrite request;
    request.kind = kind;
    request.modelName = name;
    request.generated = generated;
    return request;
}
TConfigurationRewrite Splice(const std::string& name, const std::string& generated)
{
    return Request(REWRITE_SPLICE, name, generated);
}
TConfigurationRewrite ByMode(const std::string& name, const std::string& generated, uint32_t mode)
{
    TConfigurationRewrite request = Request(REWRITE_SPLICE_BY_MODE, name, generated);
    request.mode = mode;
    return request;
}
TConfigurationRewrite Merge(const std::string& name, const std::string& generated,
                            const std::string& key)
{
    TConfigurationRewrite request = Request(REWRITE_MERGE, name, generated);
    request.mediumKey = key;
    return request;
}

// The outcome of one call of Rewrite: the code returned, the output text as the call left it, and
// the log lines captured during it. Keeping the log per run means that a line from an earlier case
// cannot satisfy a later check.
struct TRun
{
    int result;
    std::string text;
    std::vector<testsupport::TCapturedLine> log;

    // Level, function and text must all match on the same line. An Error line from another
    // function, or the right words at a lower level, does not count.
    bool LoggedError(const std::string& needle) const
    {
        for (const auto& line : log) {
            if (line.m_level == ktlog::level_error && line.m_function == kFunction &&
                line.m_text.find(needle) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// The tests reach RewriteConfigurationText through this helper, so each run has its own capture
// and its own output string. The configuration defaults to the unchanged fixture.
TRun Rewrite(const TConfigurationRewrite& request, const std::string& config = Fixture())
{
    // The threshold is set before the capture starts, so an Error line gets through whatever level
    // the logger had before.
    testsupport::CScopedThreshold all("vantorix_logger", ktlog::level_verbose);
    testsupport::CLogCapture capture;
    // The output starts with text in it on purpose. The refusal checks expect an empty string
    // afterwards, which shows that the rewrite clears it; with an empty start, an output that was
    // never touched would pass as well.
    std::string text = "stale";
    const int result = RewriteConfigurationText(request, config, text);
    return {result, text, capture.Lines()};
}

// The text up to the model's section and from its end to the last ">".
std::string Around(const std::string& text, const std::string& name)
{
    TPrinterSection section;
    EXPECT_TRUE(FindPrinterSection(text, name, section)) << name;
    // section.close is the offset at which "</Printer>" starts, so its length is added to get past
    // the end tag.
    const std::size_t after = section.close + std::strlen("</Printer>");
    // The bar marks where the section was cut out, so text that moved from one side to the other
    // makes a difference. Cutting at the last ">" leaves out whatever follows the root's end tag,
    // such as a final line end, which the comparison does not cover.
    return text.substr(0, section.begin) + "|" + text.substr(after, text.rfind('>') + 1 - after);
}

// The result starts at the section's start tag and stops ahead of "</Printer>", which is not part
// of it.
std::string SectionOf(const std::string& text, const std::string& name)
{
    TPrinterSection section;
    EXPECT_TRUE(FindPrinterSection(text, name, section)) << name;
    return text.substr(section.begin, section.close - section.begin);
}

// The lines between the model's "<PrintModes>" line and its "</PrintModes>".
std::string PrintModeList(const std::string& text, const std::string& name)
{
    // Both searches run inside the model's section, so the list of another printer is not found.
    // They need the usual spelling: a line end right after "<PrintModes>" and three tabs ahead of
    // "</PrintModes>". Texts with other spellings are therefore made from the list after it has
    // been taken from the fixture.
    const std::string section = SectionOf(text, name);
    const std::size_t begin = section.find("<PrintModes>\n") + std::strlen("<PrintModes>\n");
    return section.substr(begin, section.find("\t\t\t</PrintModes>") - begin);
}

std::string WithPrintModeList(const std::string& text, const std::string& name,
                              const std::string& list)
{
    std::string out = text;
    const std::string old = PrintModeList(text, name);
    TPrinterSection section;
    FindPrinterSection(text, name, section);
    // The search starts at the model's section, because an earlier printer may hold the very same
    // list. The old list must not be empty: a search for an empty string succeeds at section.begin
    // itself, and the new list would land ahead of the section.
    out.replace(text.find(old, section.begin), old.size(), list);
    return out;
}

// The print modes of a list, each with its lines.
std::vector<std::string> PrintModes(const std::string& list)
{
    std::vector<std::string> modes;
    // The space after "<PrintMode" keeps "<PrintModes>" from matching, and the four tabs belong to
    // the piece. Each piece runs from its indentation through the line end after "</PrintMode>",
    // so pieces can be joined in any order to make a new list.
    for (std::size_t at = list.find("\t\t\t\t<PrintMode "); at != std::string::npos;) {
        const std::size_t end = list.find("</PrintMode>\n", at) + std::strlen("</PrintMode>\n");
        modes.push_back(list.substr(at, end - at));
        at = list.find("\t\t\t\t<PrintMode ", end);
    }
    return modes;
}

// Changes the first attribute of that name in a copy of the print mode. The value goes in as it
// is, so a caller has to escape it: the key "A&B" is passed as "A&amp;B".
std::string WithAttribute(std::string mode, const std::string& name, const std::string& value)
{
    // The leading space stops a match on a longer attribute name that merely ends in this one. The
    // 3 stands for that space, the equals sign and the opening quote: for mediaTypeId the value
    // starts 11 + 3 = 14 characters after the match.
    const std::size_t at = mode.find(" " + name + "=\"") + name.size() + 3;
    mode.replace(at, mode.find('"', at) - at, value);
    return mode;
}

// An Ondara print mode of the fixture for another medium.
std::string OndaraMode(const std::string& uniqueId, const std::string& mediaTypeId = "Film")
{
    // The first print mode of the fixture's 460 serves as the pattern. Modes made here differ only
    // in the two medium attributes, so a difference in how the merge treats them comes from those
    // attributes.
    const std::string mode = PrintModes(PrintModeList(Fixture(), "KT Ondara 460"))[0];
    return WithAttribute(WithAttribute(mode, "mediaTypeUniqueId", uniqueId), "mediaTypeId",
                         mediaTypeId);
}

// The text with the nth occurrence (from 1) of from at or after the start of
// the model's section replaced by to.
std::string Respelled(const std::string& text, const std::string& model, const std::string& from,
                      const std::string& to, int nth = 1)
{
    TPrinterSection section;
    EXPECT_TRUE(FindPrinterSection(text, model, section)) << model;
    std::size_t at = section.begin;
    for (int i = 0; i < nth && at != std::string::npos; ++i) {
        // The first search may match at the section's very start; later ones begin one character
        // past the previous match, or they would find it again. The search is not bounded by the
        // section's end, so the wanted occurrence has to exist inside the section.
        at = text.find(from, i == 0 ? at : at + 1);
    }
    EXPECT_NE(at, std::string::npos) << from;
    std::string out = text;
    return at == std::string::npos ? out : out.replace(at, from.size(), to);
}

// Each case runs the real rewrite and the plain scan on the same input and expects the same bytes.
// The plain scan serves as the reference only because this fixture is laid out as it expects; the
// later tests use texts on which the two differ.
TEST(ConfigurationRewrite, GivesThePlainScansTextWhereTheSectionsAreAsItExpects)
{
    using namespace plainrewrite;
    const std::string& fixture = Fixture();
    const std::string& mseries = Generated("media_mseries_m150.txt");
    const std::string& galvor = Generated("media_galvor.txt");
    const std::string& ilvex = Generated("media_ilvex_halftone_only.txt");
    const std::string& mode0 = Generated("media_ilvex_mode0.txt");
    const std::string& mode1 = Generated("media_ilvex_mode1.txt");
    const std::string& ondara = Generated("media_ondara.txt");
    const struct
    {
        const char* what;
        TConfigurationRewrite request;
        std::string expected;
    } cases[] = {
        {"M-series", Splice("KT M161 Poster", mseries),
         plainrewrite::Splice(fixture, "KT M161 Poster", mseries, SpliceAnchors("KT M161 Poster"))},
        {"Galvor", Splice("KT Galvor 10", galvor),
         plainrewrite::Splice(fixture, "KT Galvor 10", galvor, SpliceAnchors("KT Galvor 10"))},
        {"Ilvex", Splice("KT Ilvex V480", ilvex),
         plainrewrite::Splice(fixture, "KT Ilvex V480", ilvex, SpliceAnchors("KT Ilvex V480"))},
        {"Ilvex mode 0", ByMode("KT Ilvex V480", mode0, 0),
         plainrewrite::Splice(fixture, "KT Ilvex V480", mode0, ModeAnchors(0))},
        {"Ilvex mode 1", ByMode("KT Ilvex V480", mode1, 1),
         plainrewrite::Splice(fixture, "KT Ilvex V480", mode1, ModeAnchors(1))},
        {"Ilvex mode 2", ByMode("KT Ilvex V480", mode0 + mode1, 2),
         plainrewrite::Splice(fixture, "KT Ilvex V480", mode0 + mode1, ModeAnchors(2))},
        {"Ondara", Splice("KT Ondara 460", ondara),
         plainrewrite::Splice(fixture, "KT Ondara 460", ondara, SpliceAnchors("KT Ondara 460"))},
        {"Ondara merge", Merge("KT Ondara 460", ondara, "OK1"),
         plainrewrite::Merge(fixture, "KT Ondara 460", ondara, "OK1")},
    };
    // Equality with the plain scan alone would not show that the scan stayed in the right section,
    // so the surroundings are compared with the fixture and the result is loaded as well. The
    // ASSERT ends the test at the first refused case.
    for (const auto& c : cases) {
        const TRun run = Rewrite(c.request);
        ASSERT_EQ(run.result, 0) << c.what;
        EXPECT_EQ(run.text, c.expected) << c.what;
        EXPECT_EQ(Around(run.text, c.request.modelName), Around(fixture, c.request.modelName))
            << c.what;
        EXPECT_TRUE(ConfigurationTextLoads(run.text)) << c.what;
    }
}

TEST(ConfigurationRewrite, TheTextsAroundTheReplacedRegions)
{
    // Mode 0 keeps the first halftone start tag, its indentation, and adds a line end.
    const std::string& mode0 = Generated("media_ilvex_mode0.txt");
    const TRun contone = Rewrite(ByMode("KT Ilvex V480", mode0, 0));
    ASSERT_EQ(contone.result, 0);
    // The indentation ahead of the kept tag is four tabs, and two line ends follow it: its own and
    // the added one. The search text begins with the generated modes, so it also shows that
    // nothing stands between them and the tag.
    EXPECT_NE(contone.text.find(mode0 + "\n\t\t\t\t" + plainrewrite::kHalftoneTag + "\n\n"),
              std::string::npos);

    // The merge: the new print modes, then OK2 with no line end after its
    // Definition; both OK1 print modes are gone.
    const std::string& ondara = Generated("media_ondara.txt");
    const TRun merged = Rewrite(Merge("KT Ondara 460", ondara, "OK1"));
    ASSERT_EQ(merged.result, 0);
    const std::string ok2 = PrintModes(PrintModeList(Fixture(), "KT Ondara 460"))[1];
    // The offset is that of the line end itself: the match on "/>" plus its two characters. The
    // expected text takes everything before it and goes on one character later, which drops
    // exactly that line end.
    const std::size_t definitionEnd = ok2.find("/>\n") + 2;
    const std::string expected = "\t\t\t<PrintModes>\n" + ondara + ok2.substr(0, definitionEnd) +
                                 ok2.substr(definitionEnd + 1) + "\t\t\t</PrintModes>";
    EXPECT_NE(merged.text.find(expected), std::string::npos);
    // The quotes are part of the search, so a longer key such as "OK12" would not count as a
    // leftover.
    EXPECT_EQ(SectionOf(merged.text, "KT Ondara 460").find("\"OK1\""), std::string::npos);
}

TEST(ConfigurationRewrite, ChangesOnlyTheSectionWhoseNameIsTheModelsName)
{
    // "KT Galvor 10" comes first and holds "KT Galvor 1" in its name.
    const std::string& galvor = Generated("media_galvor.txt");
    const TRun run = Rewrite(Splice("KT Galvor 1", galvor));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(Around(run.text, "KT Galvor 1"), Around(Fixture(), "KT Galvor 1"));
    // The start of the generated text is enough to show which section received it.
    EXPECT_NE(SectionOf(run.text, "KT Galvor 1").find(galvor.substr(0, 200)), std::string::npos);
    EXPECT_EQ(SectionOf(run.text, "KT Galvor 10"), SectionOf(Fixture(), "KT Galvor 10"));
    // A scan by the name alone replaces the print modes of the other press.
    const std::string plain = plainrewrite::Splice(Fixture(), "KT Galvor 1", galvor,
                                                   plainrewrite::SpliceAnchors("KT Galvor 1"));
    // This checks the fixture rather than the rewrite: if the plain scan left the other press
    // alone too, the test above could not tell the two apart.
    EXPECT_NE(SectionOf(plain, "KT Galvor 10"), SectionOf(Fixture(), "KT Galvor 10"));
}

TEST(ConfigurationRewrite, TheFlavourSwitchersOfTheReplacedRasterLanguageStay)
{
    // The shipped configuration lists the switches before the raster formats.
    const std::string config = Data("data/vantorix.xml");
    const struct
    {
        const char* model;
        const char* generated;
    } cases[] = {{"KT M161 Poster", "media_mseries_m150.txt"},
                 {"KT Galvor GX3200", "media_galvor.txt"}};
    for (const auto& c : cases) {
        const std::string before = SectionOf(config, c.model);
        const std::size_t open = before.find("\t\t\t\t\t<FlavourSwitchers>");
        // The 20 is the length of "</FlavourSwitchers>" with its line end, 19 + 1, so the block
        // cut out here is made of whole lines and can be inserted between two others.
        const std::size_t close = before.find("</FlavourSwitchers>\n") + 20;
        const std::string switches = before.substr(open, close - open);
        const std::string& generated = Generated(c.generated);
        // The offset just past the line that holds the new raster language's start tag. The old
        // switches are expected there, as the first content of the new element, although the
        // generated text has none of them.
        const std::size_t langLine = generated.find('\n', generated.find("<RasterLang ")) + 1;

        const TRun run = Rewrite(Splice(c.model, generated), config);
        ASSERT_EQ(run.result, 0) << c.model;
        const std::string expected =
            generated.substr(0, langLine) + switches + generated.substr(langLine);
        EXPECT_NE(SectionOf(run.text, c.model).find("\n" + expected), std::string::npos) << c.model;
        EXPECT_EQ(Around(run.text, c.model), Around(config, c.model)) << c.model;
        const std::string plain =
            plainrewrite::Splice(config, c.model, generated, plainrewrite::SpliceAnchors(c.model));
        // Shows that the switches really are at risk: the plain scan replaces the region that
        // holds them and puts nothing back.
        EXPECT_EQ(SectionOf(plain, c.model).find("<FlavourSwitchers>"), std::string::npos)
            << c.model;
    }
}

TEST(ConfigurationRewrite, AMissingSectionOrRegionIsRefused)
{
    const std::string& ilvex = Generated("media_ilvex_halftone_only.txt");
    const std::string& ondara = Generated("media_ondara.txt");
    std::string noHalftone = Fixture();
    const std::string halftones = PrintModeList(Fixture(), "KT Ilvex V480");
    // The list is cut where the first halftone mode starts, indentation included. What stays is a
    // well-formed list of the modes ahead of it, so the refusal comes from the missing region and
    // not from broken XML.
    noHalftone = WithPrintModeList(
        Fixture(), "KT Ilvex V480",
        halftones.substr(0, halftones.find("\t\t\t\t" + plainrewrite::kHalftoneTag)));
    std::string noListEnd = Fixture();
    {
        TPrinterSection section;
        FindPrinterSection(noListEnd, "KT Ilvex V480", section);
        // Only a space is added to the end tag; 13 is the length of "</PrintModes>". The text is
        // still good XML, but the plain scan, which looks for the exact spelling, no longer finds
        // the list's end. It is used for that comparison alone, further down.
        noListEnd.replace(noListEnd.find("</PrintModes>", section.begin), 13, "</PrintModes >");
    }
    // Well-formed sections without a list, or with an empty one.
    std::string emptyList = WithPrintModeList(Fixture(), "KT Ilvex V480", "");
    // Taking out the modes leaves a start and an end tag on two lines; they are joined into one
    // self-closing tag, so the section has a list element but no end tag to splice ahead of.
    emptyList =
        Respelled(emptyList, "KT Ilvex V480", "<PrintModes>\n\t\t\t</PrintModes>", "<PrintModes/>");
    std::string noList = Fixture();
    {
        TPrinterSection section;
        FindPrinterSection(noList, "KT Ondara 460", section);
        // Both tags get the new name, so the section stays well-formed and just has no element
        // called PrintModes. The section's offsets were taken before the edits, but section.begin
        // stays right because both edits lie after it.
        noList.replace(noList.find("</PrintModes>", section.begin), 13, "</OldPrintModes>");
        noList.replace(noList.find("<PrintModes>", section.begin), 12, "<OldPrintModes>");
    }
    // Each case is refused with -9 and differs in its Error line: "not found" for a name that no
    // section has, "has no" for a section without the needed region. The alias and the lower-case
    // name show that the name must match whole and in the same case.
    const struct
    {
        const char* what;
        TConfigurationRewrite request;
        std::string config;
        const char* line;
    } cases[] = {
        {"unknown model", Splice("KT Galvor 2", ilvex), Fixture(), "not found"},
        {"an alias", Splice("Galvor 1", ilvex), Fixture(), "not found"},
        {"another case", Splice("kt galvor 1", ilvex), Fixture(), "not found"},
        {"no halftone mode", Splice("KT Ilvex V480", ilvex), noHalftone, "has no"},
        {"mode 1, no halftone mode", ByMode("KT Ilvex V480", ilvex, 1), noHalftone, "has no"},
        {"mode 0, no halftone mode", ByMode("KT Ilvex V480", ilvex, 0), noHalftone, "has no"},
        {"no end of the list", Splice("KT Ilvex V480", ilvex), emptyList, "has no"},
        {"merge, no list", Merge("KT Ondara 460", ondara, "OK1"), noList, "has no"},
    };
    for (const auto& c : cases) {
        const TRun run = Rewrite(c.request, c.config);
        EXPECT_EQ(run.result, -9) << c.what;
        EXPECT_TRUE(run.text.empty()) << c.what;
        EXPECT_TRUE(run.LoggedError(c.line)) << c.what;
    }
    // A scan by the name alone loses everything after the generated text.
    const std::string plain = plainrewrite::Splice(noListEnd, "KT Ilvex V480", ilvex,
                                                   plainrewrite::SpliceAnchors("KT Ilvex V480"));
    // The printer looked for stands after the edited one in the fixture, so its absence shows the
    // loss.
    EXPECT_EQ(plain.find("KT Galvor 10"), std::string::npos);

    // Two requests that are wrong in themselves and get -2, whatever the configuration holds: mode
    // 3 lies outside the modes 0 to 2 used above, and mode 1, good for the Ilvex, is asked of a
    // model that is not spliced by mode.
    for (const auto& request :
         {ByMode("KT Ilvex V480", ilvex, 3), ByMode("KT M161 Poster", ilvex, 1)}) {
        const TRun run = Rewrite(request);
        EXPECT_EQ(run.result, -2) << request.modelName;
        EXPECT_TRUE(run.LoggedError("eReconfigureMode")) << request.modelName;
    }
}

TEST(ConfigurationRewrite, AResultThatDoesNotLoadIsRefused)
{
    // The Ondara 410 reads the efficiency mode of its contone print modes.
    std::string efficient = Generated("media_ondara.txt");
    const std::string from = "EfficiencyMode=\"\"";
    // Changes the first empty efficiency mode only. The string is a copy, so the cached text that
    // other tests share stays as it was read.
    efficient.replace(efficient.find(from), from.size(), "EfficiencyMode=\"true\"");
    const TRun refused = Rewrite(Splice("KT Ondara 410", efficient));
    // The code -36 stands apart from the -9 of a missing section or region: here the splice found
    // its place, and the finished text failed to load. The output must still come back empty, so a
    // caller never gets the rejected text.
    EXPECT_EQ(refused.result, -36);
    EXPECT_TRUE(refused.text.empty());
    EXPECT_TRUE(refused.LoggedError("do not read as a configuration"));
    // The 460 of the fixture does not read it.
    EXPECT_EQ(Rewrite(Splice("KT Ondara 460", efficient)).result, 0);

    // A print mode that is never closed runs to the end of the list.
    const std::string unclosed = WithPrintModeList(
        Fixture(), "KT Ondara 460",
        OndaraMode("OK1") +
            "\t\t\t\t<PrintMode xsi:type=\"vantorix:TPrintModeContone\" "
            "type=\"Contone\">\n\t\t\t\t\t<Definition mediaTypeUniqueId=\"OK9\"/>\n");
    // The open print mode belongs to another medium, OK9, so the merge has no reason to remove it.
    // The broken configuration is still refused instead of being written back with the new modes
    // in it.
    const TRun run =
        Rewrite(Merge("KT Ondara 460", Generated("media_ondara.txt"), "OK1"), unclosed);
    EXPECT_EQ(run.result, -36);
}

// Each case builds its own list for the 460 and names the modes that must survive. The expected
// list is the generated text first, then the survivors in their old order, so a lost, moved or
// leftover mode shows up.
TEST(ConfigurationRewrite, TheMergeReplacesTheMediumsPrintModesOnly)
{
    const std::string& generated = Generated("media_ondara.txt");
    // A halftone mode from another printer, put into the Ondara list to show that modes of another
    // type pass through the merge.
    const std::string halftone = PrintModes(PrintModeList(Fixture(), "KT Ilvex V480")).back();
    std::string flush = OndaraMode("OK1");
    flush.erase(0, 4); // a start tag at the very start of its line
    // The key is compared with the whole value of mediaTypeUniqueId: "OK1" removes neither "OK12"
    // nor a mode that has OK1 as its mediaTypeId. It is compared in its escaped form, so "A&B"
    // removes "A&amp;B". An empty key removes nothing, not even a mode whose own key is empty.
    const struct
    {
        const char* what;
        std::string key;
        std::vector<std::string> modes;
        std::vector<std::string> kept; // the modes that stay, in order
    } cases[] = {
        {"the key as part of a longer one, or in the media type",
         "OK1",
         {OndaraMode("OK12"), OndaraMode("OK3", "OK1"), OndaraMode("OK1")},
         {OndaraMode("OK12"), OndaraMode("OK3", "OK1")}},
        {"a halftone print mode ahead of a contone one",
         "OK7",
         {halftone, OndaraMode("OK7"), OndaraMode("OK2")},
         {halftone, OndaraMode("OK2")}},
        {"no print mode of the medium", "OK7", {OndaraMode("OK1")}, {OndaraMode("OK1")}},
        {"every print mode the medium's", "OK1", {OndaraMode("OK1"), OndaraMode("OK1")}, {}},
        {"an empty key",
         "",
         {OndaraMode(""), OndaraMode("OK2")},
         {OndaraMode(""), OndaraMode("OK2")}},
        {"a key to escape",
         "A&B",
         {OndaraMode("A&amp;B"), OndaraMode("A&amp;B2")},
         {OndaraMode("A&amp;B2")}},
        {"a start tag at the start of its line",
         "OK1",
         {flush, OndaraMode("OK2")},
         {OndaraMode("OK2")}},
    };
    for (const auto& c : cases) {
        std::string list;
        for (const std::string& mode : c.modes) {
            list += mode;
        }
        const std::string config = WithPrintModeList(Fixture(), "KT Ondara 460", list);
        const TRun run = Rewrite(Merge("KT Ondara 460", generated, c.key), config);
        ASSERT_EQ(run.result, 0) << c.what;
        // Every mode that stays is whole, bar the line end after its Definition.
        std::string expected = generated;
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            const std::string& mode = c.kept[i];
            // The search starts at "<Definition", so a "/>" earlier in the mode is not taken for
            // its end. As in the merge test above, the offset is that of the line end which the
            // merge leaves out.
            const std::size_t definitionEnd = mode.find("/>\n", mode.find("<Definition")) + 2;
            expected += mode.substr(0, definitionEnd) + mode.substr(definitionEnd + 1);
        }
        // With no mode kept, the end tag is expected behind four tabs instead of three.
        const std::string tail = c.kept.empty() ? "\t\t\t\t</PrintModes>" : "\t\t\t</PrintModes>";
        // The searched text spans the whole list from its start tag to its end tag without a gap,
        // so it fails if anything else is left in the list.
        EXPECT_NE(run.text.find("\t\t\t<PrintModes>\n" + expected + tail), std::string::npos)
            << c.what;
        EXPECT_EQ(Around(run.text, "KT Ondara 460"), Around(config, "KT Ondara 460")) << c.what;
    }
}

TEST(ConfigurationRewrite, BytesOfEveryValueAndLinesOfEveryLengthAreCopied)
{
    // 0xFD is a letter in ISO-8859-1; the merge copies it like any other byte.
    std::string latin = Fixture();
    // The byte 0xFD cannot occur in UTF-8, so the declared encoding has to change, or the result
    // would be refused when it is loaded. Both the fixture's declaration and the result keep their
    // other bytes.
    latin.replace(latin.find("UTF-8"), 5, "ISO-8859-1");
    // The hex escape ends at the "m", which is not a hex digit; a letter from a to f there would
    // be read as part of the escape.
    const std::string odd = OndaraMode("OK2", "Pr\xFDmer");
    const std::string longName(5000, 'L');
    const std::string longMode = OndaraMode("OK3", longName);
    // Only the OK1 mode is the medium's. The mode with the odd byte and the one with the
    // 5000-character value stay, so both have to pass through the copying part of the merge.
    latin = WithPrintModeList(latin, "KT Ondara 460", OndaraMode("OK1") + odd + longMode);
    const TRun merged =
        Rewrite(Merge("KT Ondara 460", Generated("media_ondara.txt"), "OK1"), latin);
    ASSERT_EQ(merged.result, 0);
    const std::string section = SectionOf(merged.text, "KT Ondara 460");
    EXPECT_NE(section.find("mediaTypeId=\"Pr\xFDmer\""), std::string::npos);
    EXPECT_NE(section.find("mediaTypeId=\"" + longName + "\""), std::string::npos);

    // A chunk far beyond any fixed buffer in the region and in the tail.
    std::string longModes = Fixture();
    const std::string ilvexList = PrintModeList(Fixture(), "KT Ilvex V480");
    std::string list = ilvexList;
    // The 13 is the length of mediaTypeId=" with its quote, so the long name goes in at the start
    // of the last value in the list. That mode lies past the region that mode 0 replaces, which is
    // why the name must still be in the result.
    const std::size_t last = list.rfind("mediaTypeId=\"") + 13;
    list.insert(last, longName);
    longModes = WithPrintModeList(Fixture(), "KT Ilvex V480", list);
    const std::string& mode0 = Generated("media_ilvex_mode0.txt");
    const TRun spliced = Rewrite(ByMode("KT Ilvex V480", mode0, 0), longModes);
    ASSERT_EQ(spliced.result, 0);
    EXPECT_EQ(spliced.text, plainrewrite::Splice(longModes, "KT Ilvex V480", mode0,
                                                 plainrewrite::ModeAnchors(0)));
    EXPECT_NE(spliced.text.find(longName), std::string::npos);
}

// Configuration text that the configuration reader reads, written otherwise
// than the configuration writes it. Each is rewritten as the reader reads it
// (the same bytes as for the usual spelling, with the respelled text where it
// stays) or refused with a code and an Error line; never rewritten in another
// place or with print modes lost or left behind.
TEST(ConfigurationRewrite, ReadsTheSectionAsTheReaderReadsItHoweverItIsWritten)
{
    using plainrewrite::kContoneTag;
    using plainrewrite::kHalftoneTag;
    const std::string ilvexModel = "KT Ilvex V480";
    const std::string ondaraModel = "KT Ondara 460";
    const std::string posterModel = "KT M161 Poster";
    const std::string& fixture = Fixture();
    // The flavour switcher cases below start from this configuration instead of the fixture.
    const std::string shipped = Data("data/vantorix.xml");
    const TConfigurationRewrite ilvex =
        Splice(ilvexModel, Generated("media_ilvex_halftone_only.txt"));
    const TConfigurationRewrite mode0 = ByMode(ilvexModel, Generated("media_ilvex_mode0.txt"), 0);
    // Mode 2 replaces both kinds of print mode at once, so its generated text is that of mode 0
    // followed by that of mode 1.
    const TConfigurationRewrite mode2 = ByMode(
        ilvexModel, Generated("media_ilvex_mode0.txt") + Generated("media_ilvex_mode1.txt"), 2);
    const TConfigurationRewrite ondara = Splice(ondaraModel, Generated("media_ondara.txt"));
    const TConfigurationRewrite merge = Merge(ondaraModel, Generated("media_ondara.txt"), "OK1");
    const TConfigurationRewrite poster = Splice(posterModel, Generated("media_mseries_m150.txt"));
    // The expected texts come from the same rewrite on the usual spelling. This proves only that
    // the spelling makes no difference; that the usual result itself is right is the matter of the
    // tests above.
    auto usual = [](const TConfigurationRewrite& request, const std::string& config) {
        return Rewrite(request, config).text;
    };
    // The first halftone print mode of the Ilvex model, respelled.
    auto halftone = [&](const std::string& tag) {
        return Respelled(fixture, ilvexModel, kHalftoneTag, tag);
    };
    const std::string modes = PrintModeList(fixture, ilvexModel);
    const std::vector<std::string> ilvexModes = PrintModes(modes);
    // The first mode, a contone one, is moved behind all the others. The list then has a contone
    // mode after the halftone ones, and no single stretch of text holds just one kind.
    std::string contoneLast;
    for (std::size_t i = 1; i < ilvexModes.size(); ++i) {
        contoneLast += ilvexModes[i];
    }
    contoneLast = WithPrintModeList(fixture, ilvexModel, contoneLast + ilvexModes[0]);
    const std::string noHalftone = WithPrintModeList(
        fixture, ilvexModel, modes.substr(0, modes.find("\t\t\t\t" + kHalftoneTag)));
    // Has to equal the fixture's first line, because its length is used as the offset at which a
    // document type is inserted; a document type must come after the XML declaration.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string entityType = "<!DOCTYPE Configuration [<!ENTITY ht \"Halftone\">]>\n";
    // The tag's text says "&ht;" where the reader sees "Halftone". The mode is found only if its
    // type is taken from the parsed value and not from the bytes.
    std::string withEntityType =
        halftone("<PrintMode xsi:type=\"vantorix:TPrintModeHalftone\" type=\"&ht;\">");
    withEntityType.insert(declaration.size(), entityType);
    std::string expectedEntityType = usual(ilvex, fixture);
    // The document type lies outside the model's section and has to be copied, so it is added to
    // the expected text at the same place.
    expectedEntityType.insert(declaration.size(), entityType);
    // The index depends on the order of the modes in the fixture: six modes stand ahead of this
    // one. If the fixture's list changes, it has to change too.
    const std::string firstHalftone = ilvexModes[6];
    std::string withEntityMode = Respelled(fixture, ilvexModel, firstHalftone, "\t\t\t\t&hm;\n");
    // The entity holds the mode without its four leading tabs and its final line end, hence the
    // length less 5. Its value is in single quotes because the mode has double quotes inside. The
    // reader sees a complete print mode, but the section's text has only "&hm;" to edit, so the
    // case expects -36.
    withEntityMode.insert(declaration.size(),
                          "<!DOCTYPE Configuration [<!ENTITY hm '" +
                              firstHalftone.substr(4, firstHalftone.size() - 5) + "'>]>\n");

    // Where the respelled text lies in the replaced region, the expected result is the usual one
    // unchanged. Where it stays, the same respelling is applied to the usual result. Refusals give
    // -9 when the section is read but its modes are missing or mixed, and -36 when the text cannot
    // be matched to what was read or does not load.
    const struct
    {
        const char* what;
        TConfigurationRewrite request;
        std::string config;
        int result;
        std::string expected; // the text, when the result is 0
        const char* line;     // of the Error line, when it is not
    } cases[] = {
        {"spaces around the equals signs", ilvex,
         halftone("<PrintMode xsi:type = \"vantorix:TPrintModeHalftone\"  type =\"Halftone\" >"), 0,
         usual(ilvex, fixture), nullptr},
        {"single quotes", ilvex,
         halftone("<PrintMode xsi:type='vantorix:TPrintModeHalftone' type='Halftone'>"), 0,
         usual(ilvex, fixture), nullptr},
        {"another order, over two lines", ilvex,
         halftone(
             "<PrintMode type=\"Halftone\"\n\t\t\t\t\txsi:type=\"vantorix:TPrintModeHalftone\">"),
         0, usual(ilvex, fixture), nullptr},
        {"an attribute whose name ends in type", ilvex,
         halftone("<PrintMode subtype=\"Contone\" type=\"Halftone\">"), 0, usual(ilvex, fixture),
         nullptr},
        {"the type from an entity of the document type", ilvex, withEntityType, 0,
         expectedEntityType, nullptr},
        {"mode 0, the halftone print mode after the contone ones respelled", mode0,
         halftone("<PrintMode type='Halftone'>"), 0,
         Respelled(usual(mode0, fixture), ilvexModel, kHalftoneTag, "<PrintMode type='Halftone'>"),
         nullptr},
        {"mode 2, the first contone print mode respelled", mode2,
         Respelled(fixture, ilvexModel, kContoneTag, "<PrintMode type='Contone'>"), 0,
         usual(mode2, fixture), nullptr},
        {"a comment that holds the end of the list", ilvex,
         Respelled(fixture, ilvexModel, kHalftoneTag,
                   "<!-- </PrintModes> -->\n\t\t\t\t" + kHalftoneTag, 2),
         0, usual(ilvex, fixture), nullptr},
        {"an end tag with a space", ilvex,
         Respelled(fixture, ilvexModel, "</PrintModes>", "</PrintModes >"), 0,
         Respelled(usual(ilvex, fixture), ilvexModel, "</PrintModes>", "</PrintModes >"), nullptr},
        {"a start tag with a space", ondara,
         Respelled(fixture, ondaraModel, "<PrintModes>", "<PrintModes >"), 0,
         Respelled(usual(ondara, fixture), ondaraModel, "<PrintModes>", "<PrintModes >"), nullptr},
        {"a start tag with a space, merge", merge,
         Respelled(fixture, ondaraModel, "<PrintModes>", "<PrintModes >"), 0,
         Respelled(usual(merge, fixture), ondaraModel, "<PrintModes>", "<PrintModes >"), nullptr},
        {"a name tag with a space", ilvex, Respelled(fixture, ilvexModel, "<Name>", "<Name >"), 0,
         Respelled(usual(ilvex, fixture), ilvexModel, "<Name>", "<Name >"), nullptr},
        {"the end of the raster formats with a space", poster,
         Respelled(fixture, posterModel, "</RasterFormats>", "</RasterFormats >"), 0,
         Respelled(usual(poster, fixture), posterModel, "</RasterFormats>", "</RasterFormats >"),
         nullptr},
        {"the end of the flavour switchers with a space", poster,
         Respelled(shipped, posterModel, "</FlavourSwitchers>", "</FlavourSwitchers >"), 0,
         Respelled(usual(poster, shipped), posterModel, "</FlavourSwitchers>",
                   "</FlavourSwitchers >"),
         nullptr},
        {"a '>' in a value ahead of the medium's key", merge,
         Respelled(fixture, ondaraModel, "mediaTypeId=\"Gloss Film\"",
                   "mediaTypeId=\"Gloss > Film\""),
         0, usual(merge, fixture), nullptr},
        {"the key's attribute written inside another value", merge,
         Respelled(fixture, ondaraModel, "mediaTypeId=\"Matte Paper\"",
                   "mediaTypeId='Matte mediaTypeUniqueId=\"OK1\"'"),
         0,
         Respelled(usual(merge, fixture), ondaraModel, "mediaTypeId=\"Matte Paper\"",
                   "mediaTypeId='Matte mediaTypeUniqueId=\"OK1\"'"),
         nullptr},
        {"an attribute whose name ends in the key's name", merge,
         Respelled(fixture, ondaraModel, "mediaTypeId=\"Matte Paper\"",
                   "xmediaTypeUniqueId=\"OK1\" mediaTypeId=\"Matte Paper\""),
         0,
         Respelled(usual(merge, fixture), ondaraModel, "mediaTypeId=\"Matte Paper\"",
                   "xmediaTypeUniqueId=\"OK1\" mediaTypeId=\"Matte Paper\""),
         nullptr},
        {"a print mode from an entity of the document type", ilvex, withEntityMode, -36, "",
         "cannot be edited as text"},
        {"a contone print mode after the halftone ones", ilvex, contoneLast, -9, "",
         "do not stand together"},
        {"mode 0, a contone print mode after the halftone ones", mode0, contoneLast, -9, "",
         "do not stand together"},
        {"another printer's end tag with a space, no halftone print mode", ilvex,
         Respelled(noHalftone, ilvexModel, "</Printer>", "</Printer >"), -9, "", "has no"},
        {"a self-closing printer", ilvex,
         Respelled(fixture, ilvexModel, "<Printer>", "<Printer/>\n\t\t<Printer>"), -36, "",
         "do not read as a configuration"},
        {"no end of the list", ilvex, Respelled(fixture, ilvexModel, "\t\t\t</PrintModes>\n", ""),
         -36, "", "cannot be edited as text"},
        {"no end of the list before the raster formats", poster,
         Respelled(fixture, posterModel, "\t\t\t</PrintModes>\n", ""), -36, "",
         "cannot be edited as text"},
        {"no end of the flavour switchers", poster,
         Respelled(shipped, posterModel, "</FlavourSwitchers>", ""), -36, "",
         "cannot be edited as text"},
    };
    for (const auto& c : cases) {
        const TRun run = Rewrite(c.request, c.config);
        EXPECT_EQ(run.result, c.result) << c.what;
        if (c.result == 0) {
            // Compared with == inside EXPECT_TRUE, so a failure names the case without printing
            // two whole configurations.
            EXPECT_TRUE(run.text == c.expected) << c.what;
            // Compared with the case's own configuration and not the fixture, since some cases
            // start from the shipped one or add a document type ahead of the section.
            EXPECT_EQ(Around(run.text, c.request.modelName), Around(c.config, c.request.modelName))
                << c.what;
        } else {
            EXPECT_TRUE(run.text.empty()) << c.what;
            EXPECT_TRUE(run.LoggedError(c.line)) << c.what;
        }
    }
}

// Tests the helper that the other tests rely on for their cuts: begin is at "<Printer>", close is
// at the start of "</Printer>", and modelLineEnd lies past the line with the name. If these
// offsets shifted, Around and SectionOf would compare the wrong text.
TEST(ConfigurationRewrite, FindsTheSectionByTheWholeName)
{
    TPrinterSection section;
    ASSERT_TRUE(FindPrinterSection(Fixture(), "KT Galvor 1", section));
    EXPECT_EQ(Fixture().compare(section.begin, 9, "<Printer>"), 0);
    EXPECT_NE(Fixture()
                  .substr(section.begin, section.modelLineEnd - section.begin)
                  .find("<Name>KT Galvor 1</Name>\n"),
              std::string::npos);
    EXPECT_EQ(Fixture().compare(section.close, 10, "</Printer>"), 0);
    // "KT Galvor" is the beginning of several names in the fixture but the whole of none, so no
    // section may be returned.
    EXPECT_FALSE(FindPrinterSection(Fixture(), "KT Galvor", section));
    // The name matches here, but the printer is never closed, so there is no end offset to give
    // and the search has to fail.
    EXPECT_FALSE(FindPrinterSection("<Printer><Name>X</Name>", "X", section));
    // Leading white space of the name's text aside, as the reader reads it.
    ASSERT_TRUE(FindPrinterSection("<Configuration><PrinterSpecific><Printer><Model><Name>\n  "
                                   "X</Name></Model></Printer></PrinterSpecific></Configuration>",
                                   "X", section));
}

} // namespace
