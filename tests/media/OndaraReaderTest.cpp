// The Ondara media-information reader: the text it generates from a
// media-information file, the medium keys and the single-medium flag, its
// selectors, and its refusals.
#include "config/OndaraPlatform.h"
#include "model/PrinterModel.h"

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"

#include <memory>
#include <string>

namespace {

using mediatest::CGenerated;
using mediatest::DataFile;
using mediatest::Doc;
using mediatest::kBadKey;
using mediatest::KeyedMedium;
using mediatest::kSl;
using mediatest::Mode;
using mediatest::ParseMediaFile;
using mediatest::ParseMediaText;
using mediatest::Sel;
using mediatest::TRun;

// The tests call the Ondara reader directly, past the intake, on documents that are mostly put
// together from small helpers: S makes a selector, Mode600 a print mode and Medium a medium.
// Extract parses such a document, runs the reader and returns the result, text, log and medium
// keys. CGenerated then parses the text again, so the checks see attribute values and not raw
// strings. The function name below goes into each run, and a log line found by Logged must carry
// it.
const char kFunction[] =
    "CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Pavlor";
// Part of the error line that goes with result -46.
const char kInvalidFile[] = "Invalid Reconfiguration file";

struct TOndaraRun
{
    // What the call returned, appended and logged.
    TRun run;
    // Filled by the reader even when it fails later, so the tests can see how far it got.
    std::unique_ptr<TMediumKeys> media;
};

// Takes the address of the root pointer, as the reader does, so that a test can also pass the
// address of a null pointer.
TOndaraRun Extract(CXmlElement** root)
{
    CPrinterModel model;
    model.Name = "KT Ondara 460";
    auto media = std::make_unique<TMediumKeys>();
    TRun run = mediatest::Run(kFunction, [&](std::string& text) {
        return model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Pavlor(root, text,
                                                                                       *media);
    });
    return {std::move(run), std::move(media)};
}

// The parsed document must stay alive until the reader returns. The result holds its own strings,
// so it may outlive the document.
TOndaraRun Extract(const std::string& xml)
{
    auto info = ParseMediaText(xml);
    return Extract(&info->root);
}

// The attributes a print mode needs. The direction has a default because few tests vary it.
std::string Attributes(int h, int v, int passes, const char* direction = "Bidir")
{
    return "HorizResolution=\"" + std::to_string(h) + "\" VertResolution=\"" + std::to_string(v) +
           "\" Passes=\"" + std::to_string(passes) + "\" Direction=\"" + direction + "\"";
}

// The reader takes selectors with the SelectorList element name; the other name makes it refuse
// the print mode, as a case further down shows.
std::string S(const std::string& key, const std::string& value)
{
    return Sel(key, value, kSl);
}

// One print mode of 600 x 600 dpi, 4 passes, with these selectors.
std::string Mode600(const std::string& selectors)
{
    return Mode(Attributes(600, 600, 4), selectors);
}

// Puts the print modes into an extra "printmodeList" element, so they stand two levels below the
// supported-print-modes element. One level is accepted as well, three levels are not.
std::string Medium(const std::string& key, const std::string& modes)
{
    return KeyedMedium(key, "Paper", "<printmodeList>" + modes + "</printmodeList>");
}

TEST(OndaraReader, GeneratesTheExpectedTextAndKeys)
{
    const std::string expected = testsupport::ReadFile(DataFile("media_ondara.txt"));
    // Catches an empty fixture before it is compared.
    ASSERT_FALSE(expected.empty());
    auto info = ParseMediaFile(DataFile("media_ondara.xml"));
    const TOndaraRun ondara = Extract(&info->root);
    const TRun& run = ondara.run;
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.text, expected);
    EXPECT_TRUE(run.log.empty()); // "fast" is no efficiency word, silently
    EXPECT_EQ(ondara.media->keys[0], "OK5");
    EXPECT_EQ(ondara.media->keys[1], "OK6");
    EXPECT_EQ(ondara.media->keys[2], "");
    EXPECT_EQ(ondara.media->singleMedium, 0);

    const CGenerated out(run.text);
    ASSERT_TRUE(out.Parsed());
    ASSERT_EQ(out.Count(), 3u); // the print mode with "S" = "Yes" is left out
    EXPECT_NE(run.text.find("mediaTypeId=\"Mesh &amp; Film\""), std::string::npos);
    // One entry for each print mode written. The first has an efficiency word and a RET value, and
    // the next two must be empty again, so the reader has to reset its values for every print
    // mode.
    const char* efficiency[] = {"true", "", ""};
    const char* ret[] = {"ON", "", ""}; // nothing carries over
    const char* unidirectional[] = {"OFF", "AUTO", "OFF"};
    const char* inkDensity[] = {"110", "", "100"};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(out.Type(i), "Contone");
        // The first two print modes belong to one medium and the third to another. The comparison
        // is with "Mesh & Film", as CGenerated decodes the reference that the raw text holds.
        EXPECT_EQ(out.Attribute(i, "Definition", "mediaTypeId"), i < 2 ? "Mesh & Film" : "Paper");
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlEfficiencyModeCommandValue"),
                  efficiency[i]);
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlEconoModeCommandValue"), "ON");
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlRETCommandValue"), ret[i]);
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlUnidirectionalCommandValue"),
                  unidirectional[i]);
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlInkDensityCommandValue"), inkDensity[i]);
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "ktglQualityCommandValue"), "");
        EXPECT_EQ(out.RasterFormats(i), "0,1,2,3,4,5,6,7");
        // These attributes must read as empty. If the Definition element itself were absent,
        // Attribute would return "<absent>" and the check would fail.
        for (const char* empty : {"Bpp", "color", "econoMode", "direction", "printQuality", "speed",
                                  "EfficiencyMode", "InkDensity"}) {
            EXPECT_EQ(out.Attribute(i, "Definition", empty), "") << empty;
        }
    }
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtraPassesCommandValue"), "2");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtendedPMCommandValue"), "XPM5");
    EXPECT_EQ(out.Attribute(1, "Definition", "VertResolution"), "1200");
    EXPECT_EQ(out.Attribute(1, "Definition", "passesNumber"), "8");
    EXPECT_EQ(out.Attribute(1, "Definition", "printerResolution"), "600");
}

TEST(OndaraReader, ASingleMediumSetsTheFlag)
{
    // The flag and the key are set although the call fails, so both are stored before the print
    // modes are read. The text of the good first print mode is not kept: Run checks that a failed
    // call appends nothing.
    const TOndaraRun one = Extract(Doc(Medium("OK1", Mode600(S("RET", "ON")) + Mode600(""))));
    // The second print mode has an empty selector list: the medium fails.
    EXPECT_EQ(one.run.result, -46);
    EXPECT_EQ(one.media->singleMedium, 1);
    EXPECT_EQ(one.media->keys[0], "OK1");

    // The same medium with a selector in both print modes is accepted, which ties the failure
    // above to the empty list.
    const TOndaraRun ok =
        Extract(Doc(Medium("OK1", Mode600(S("RET", "ON")) + Mode600(S("RET", "OFF")))));
    ASSERT_EQ(ok.run.result, 0);
    EXPECT_EQ(ok.media->singleMedium, 1);
    EXPECT_EQ(ok.media->keys[0], "OK1");
    EXPECT_EQ(CGenerated(ok.run.text).Count(), 2u);
}

TEST(OndaraReader, RefusesAStructureItCannotRead)
{
    const std::string good = Medium("OK1", Mode600(S("RET", "ON")));
    // One medium more than the reader accepts.
    std::string media201;
    for (int i = 0; i < 201; ++i) {
        media201 += Medium("K" + std::to_string(i), Mode600(S("RET", "ON")));
    }
    const struct
    {
        const char* what;
        std::string xml;
        // Shows where the reader stopped. An empty entry means it refused before storing a key, as
        // with 201 media; "OK1" means it had already begun on that medium or finished it.
        const char* firstKey; // what entry 0 holds afterwards
    } cases[] = {
        {"root MediaList", "<MediaList>" + good + "</MediaList>", ""},
        {"no medium", Doc(""), ""},
        {"201 media", Doc(media201), ""},
        {"a medium without print modes", Doc(good + KeyedMedium("OK2", "Film", "")), "OK1"},
        {"a medium without a print-mode list",
         Doc(good + "<EngineOperations:Medium MediaKey=\"OK2\"/>"), "OK1"},
        {"print modes three levels down",
         Doc(KeyedMedium("OK1", "P", "<a><b>" + Mode600(S("RET", "ON")) + "</b></a>")), ""},
        {"no selectors element",
         Doc(Medium("OK1", "<printmodeList:printmode " + Attributes(600, 600, 4) + "/>")), "OK1"},
        {"selectors of the other element name",
         Doc(Medium("OK1", Mode600(Sel("RET", "ON", mediatest::kPm)))), "OK1"},
        {"no Passes",
         Doc(Medium("OK1", Mode("HorizResolution=\"600\" VertResolution=\"600\"", S("RET", "")))),
         "OK1"},
        {"no HorizResolution",
         Doc(Medium("OK1", Mode("Passes=\"4\" VertResolution=\"600\"", S("RET", "")))), "OK1"},
        {"no VertResolution, in a print mode left out",
         Doc(Medium("OK1", Mode("Passes=\"4\" HorizResolution=\"600\"", S("S", "YES")))), "OK1"},
    };
    // All these cases share -46 and the same error text, so the key entry is what tells them
    // apart.
    for (const auto& c : cases) {
        const TOndaraRun ondara = Extract(c.xml);
        EXPECT_EQ(ondara.run.result, -46) << c.what;
        EXPECT_TRUE(ondara.run.Logged(ktlog::level_error, kInvalidFile)) << c.what;
        EXPECT_EQ(ondara.media->keys[0], c.firstKey) << c.what;
    }
    // The address is valid but the root it points to is null, which must give an error result and
    // not a crash.
    CXmlElement* none = nullptr;
    EXPECT_EQ(Extract(&none).run.result, -46);

    // Two hundred media fill the key array.
    std::string media200;
    // The keys run from K0 to K199, so the last one lands at index 199.
    for (int i = 0; i < 200; ++i) {
        media200 += Medium("K" + std::to_string(i), Mode600(S("RET", "ON")));
    }
    const TOndaraRun full = Extract(Doc(media200));
    ASSERT_EQ(full.run.result, 0);
    EXPECT_EQ(full.media->keys[199], "K199");
    EXPECT_EQ(CGenerated(full.run.text).Count(), 200u);
}

TEST(OndaraReader, Selectors)
{
    const struct
    {
        // The selectors of the second print mode. Those of the first are the same in every row.
        std::string selectors;
        const char* attribute; // of LanguageCommands, or "count" for the print modes written
        const char* expected;
        // The one warning expected, or null when the log must hold none.
        const char* warning;
    } cases[] = {
        {S("EFFICIENCYMODE", "True"), "pjlEfficiencyModeCommandValue", "True", nullptr},
        {S("EFFICIENCYMODE", "0"), "pjlEfficiencyModeCommandValue", "0", nullptr},
        {S("EFFICIENCYMODE", "on") + S("EFFICIENCYMODE", "maybe"), "pjlEfficiencyModeCommandValue",
         "on", nullptr},
        {S("ECONOFAST", "OFF") + S("ECONOMODE", "x"), "pjlEconoModeCommandValue", "ON", nullptr},
        {S("MAX-DETAIL", "ON"), "pjlMaxDetailCommandValue", "ON", nullptr},
        {S("EXTRA-PASSES", "maybe"), "pjlExtraPassesCommandValue", "maybe", nullptr},
        {S("PRINT-QUALITY", "marvelous"), "pclQualityCommandValue", "", nullptr},
        {S("PRINT-QUALITY", "Superb"), "ktglQualityCommandValue", "",
         "Media Flexibility : The Media Information doesn't contain valid strPrintQuality "
         "information=Superb, putting to DRAFT"},
        {S("UNIDIRECTIONAL", "ON"), "pjlUnidirectionalCommandValue", "ON", nullptr},
        {"<SelectorList:Selector value=\"x\"/>" + S("RET", "OFF"), "pjlRETCommandValue", "OFF",
         nullptr},
        {S("S", "YES") + S("BOGUS", "1"), "count", "1", nullptr},
        {S("S", "Yes"), "count", "1", nullptr},
        {S("S", "No") + S("RET", "ON"), "count", "2", nullptr},
    };
    // In the efficiency rows the word is passed on as spelled, and "maybe" after "on" is ignored,
    // so "on" stays. The economy row gives "ON" although its values are "OFF" and "x". With "S" =
    // "YES" first, the unknown key behind it does not fail the call, because the print mode is
    // left out.
    for (const auto& c : cases) {
        // The first print mode is plain and is always written. A count of 1 therefore means that
        // the tested one was left out, and 2 that it was written. The tested print mode is at
        // index 1.
        const TOndaraRun ondara =
            Extract(Doc(Medium("OK1", Mode600(S("RET", "first")) + Mode600(c.selectors))));
        ASSERT_EQ(ondara.run.result, 0) << c.selectors;
        const CGenerated out(ondara.run.text);
        if (std::string(c.attribute) == "count") {
            EXPECT_EQ(std::to_string(out.Count()), c.expected) << c.selectors;
        } else {
            ASSERT_EQ(out.Count(), 2u);
            EXPECT_EQ(out.Attribute(1, "LanguageCommands", c.attribute), c.expected) << c.selectors;
        }
        // Counting catches an extra warning as well as a missing one.
        EXPECT_EQ(ondara.run.Count(ktlog::level_warning), c.warning != nullptr ? 1u : 0u)
            << c.selectors;
        if (c.warning != nullptr) {
            EXPECT_TRUE(ondara.run.Logged(ktlog::level_warning, c.warning));
        }
    }
}

TEST(OndaraReader, RefusesAnUnknownSelectorKey)
{
    // Keys are matched exactly: "s" is refused though "S" is known, and "EXTENDED-PM" though
    // "EXTENDEDPM" is known.
    for (const char* key : {"EXTENDED-PM", "RENDERMODE", "E", "P", "H", "W", "s"}) {
        // The bad key sits in the second medium, behind good print modes. The call still fails as
        // a whole, with -36 where a bad structure gives -46, and Run checks that none of the
        // earlier text was appended.
        const TOndaraRun ondara =
            Extract(Doc(Medium("OK1", Mode600(S("RET", "ON"))) +
                        Medium("OK2", Mode600(S("RET", "ON")) + Mode600(S(key, "1")))));
        EXPECT_EQ(ondara.run.result, -36) << key;
        EXPECT_TRUE(ondara.run.Logged(ktlog::level_error, kBadKey)) << key;
        // The second key is already stored when its selectors are read.
        EXPECT_EQ(ondara.media->keys[1], "OK2") << key;
    }
}

TEST(OndaraReader, DirectionAndPrintModeAttributes)
{
    // The RET selector has an empty value and is there only because a print mode without selectors
    // is refused.
    const std::string modes =
        Mode(Attributes(600, 600, 4, "UNIDIR") + " EfficiencyMode=\"Off\" InkDensity=\"95\"",
             S("RET", "")) +
        Mode(Attributes(600, 600, 4, "sideways"), S("RET", ""));
    const TOndaraRun ondara = Extract(Doc(Medium("OK1", modes)));
    ASSERT_EQ(ondara.run.result, 0);
    const CGenerated out(ondara.run.text);
    ASSERT_EQ(out.Count(), 2u);
    // The attributes of the print mode go to the Definition element only. The efficiency command
    // comes from a selector, so it stays empty here in spite of "Off".
    EXPECT_EQ(out.Attribute(0, "Definition", "EfficiencyMode"), "Off");
    EXPECT_EQ(out.Attribute(0, "Definition", "InkDensity"), "95");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlEfficiencyModeCommandValue"), "");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlUnidirectionalCommandValue"), "ON");
    // An unknown direction is treated as unidirectional, with the same "ON" as "UNIDIR"; the
    // warning is the only difference.
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlUnidirectionalCommandValue"), "ON");
    EXPECT_TRUE(ondara.run.Logged(ktlog::level_warning,
                                  "Media Flexibility : The Media Information doesn't contain "
                                  "valid Direction information=sideways, putting to "
                                  "UniDirection"));

    // Print modes straight below the print-mode list element count too.
    const TOndaraRun direct = Extract(Doc(KeyedMedium("OK1", "P", Mode600(S("RET", "")))));
    ASSERT_EQ(direct.run.result, 0);
    EXPECT_EQ(CGenerated(direct.run.text).Count(), 1u);
}

TEST(OndaraReader, EveryTextValueIsEscaped)
{
    // The value as it stands in the document, with all five special characters as references. The
    // parser decodes it to the next string, which is what the reader gets.
    const std::string raw = "a&amp;b&lt;c&gt;d&quot;e&apos;f";
    const std::string decoded = "a&b<c>d\"e'f";
    // Each value ends in a letter of its own, so a value written to the wrong attribute would be
    // noticed. The efficiency selector keeps a plain word, since other words are ignored there.
    const std::string selectors = S("EFFICIENCYMODE", "true") + S("INKDENSITY", raw + "I") +
                                  S("MAX-DETAIL", raw + "M") + S("EXTENDEDPM", raw + "X") +
                                  S("RET", raw + "R") + S("UNIDIRECTIONAL", raw + "U") +
                                  S("EXTRA-PASSES", raw + "E");
    const std::string attributes =
        Attributes(600, 600, 4) + " EfficiencyMode=\"" + raw + "F\" InkDensity=\"" + raw + "D\"";
    const TOndaraRun ondara = Extract(
        Doc(KeyedMedium(raw + "K", raw + "N",
                        "<printmodeList>" + Mode(attributes, selectors) + "</printmodeList>")));
    ASSERT_EQ(ondara.run.result, 0);
    // The key array keeps the key as read.
    EXPECT_EQ(ondara.media->keys[0], decoded + "K");
    const CGenerated out(ondara.run.text);
    // A bare "<" or "&" in the generated text would make this parse fail.
    ASSERT_TRUE(out.Parsed()) << ondara.run.text;
    const struct
    {
        const char* element;
        const char* attribute;
        std::string expected;
    } values[] = {
        {"Definition", "mediaTypeId", decoded + "N"},
        {"Definition", "mediaTypeUniqueId", decoded + "K"},
        {"Definition", "EfficiencyMode", decoded + "F"},
        {"Definition", "InkDensity", decoded + "D"},
        {"LanguageCommands", "pjlMediaTypeCommandValue", decoded + "K"},
        {"LanguageCommands", "pjlMediaTypeIndexCommandValue", decoded + "K"},
        {"LanguageCommands", "pjlInkDensityCommandValue", decoded + "I"},
        {"LanguageCommands", "pjlMaxDetailCommandValue", decoded + "M"},
        {"LanguageCommands", "pjlExtendedPMCommandValue", decoded + "X"},
        {"LanguageCommands", "pjlRETCommandValue", decoded + "R"},
        {"LanguageCommands", "pjlUnidirectionalCommandValue", decoded + "U"},
        {"LanguageCommands", "pjlExtraPassesCommandValue", decoded + "E"},
    };
    // CGenerated decodes once, so a value escaped once comes back as the decoded string. One
    // escaped twice would still hold "a&amp;b", and one not escaped would already have failed to
    // parse. The medium's key is checked in three places, as the reader writes it to each of them.
    for (const auto& v : values) {
        EXPECT_EQ(out.Attribute(0, v.element, v.attribute), v.expected) << v.attribute;
    }
}

} // namespace
