// The M-series media-information reader: the text it generates from a
// media-information file, the M188's speed and econofast, the selectors and
// print-mode words, the raster formats and their order, and its refusals.
#include "model/PrinterModel.h"

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"

#include <string>

namespace {

using mediatest::CGenerated;
using mediatest::DataFile;
using mediatest::Doc;
using mediatest::kBadKey;
using mediatest::KeyedMedium;
using mediatest::kNoData;
using mediatest::Mode;
using mediatest::ParseMediaFile;
using mediatest::ParseMediaText;
using mediatest::Sel;
using mediatest::TRun;

const char kFunction[] =
    "CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement";

// Takes the address of the root pointer, as the reader itself does, so that both a null pointer
// and a pointer to a null root can be tried. The model object is new on each call, so nothing one
// run leaves in it can reach the next; the name is what varies between calls on the same XML.
TRun Extract(CXmlElement** root, const std::string& modelName)
{
    CPrinterModel model;
    model.Name = modelName;
    return mediatest::Run(kFunction, [&](std::string& text) {
        return model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement(root, text);
    });
}

TRun Extract(const std::string& xml, const std::string& modelName)
{
    // info has to live until the reader returns, because the reader gets the address of the root
    // held inside it.
    auto info = ParseMediaText(xml);
    return Extract(&info->root, modelName);
}

// Bpp is a string so that tests can pass texts such as "02", " 1024" or "abc" unchanged. The
// horizontal resolution comes first in the arguments although it is written second. The fixed
// direction and ink level are words the reader accepts, so a mode built here logs no warning of
// its own and the warning counts below depend on what each test adds.
std::string PrintMode(const std::string& bpp, int h, int v, const std::string& extra = "")
{
    return "Bpp=\"" + bpp + "\" Passes=\"4\" VertResolution=\"" + std::to_string(v) +
           "\" HorizResolution=\"" + std::to_string(h) +
           "\" Direction=\"Bidir\" Inklevel=\"High\" Speed=\"S\" " + extra;
}

const std::string kMode600 = PrintMode("1", 600, 600);

// One medium with these print modes.
std::string OneMedium(const std::string& modes)
{
    // Tests that look for a single medium's output share this key and name, which play no part in
    // their expectations.
    return Doc(KeyedMedium("MK1", "Banner", modes));
}

// --- The reference file ----------------------------------------------------

TEST(MSeriesReader, GeneratesTheExpectedText)
{
    // An empty text here would leave the comparisons below with nothing to check, so the test
    // stops first.
    const std::string expected = testsupport::ReadFile(DataFile("media_mseries_m150.txt"));
    ASSERT_FALSE(expected.empty());
    auto info = ParseMediaFile(DataFile("media_mseries.xml"));
    // All three spellings of the model name must give the same text. The file is parsed once for
    // the whole loop, so a run that changed the tree would show up in the next comparison.
    for (const char* model : {"KT Mseries M150", "KT M161", "KT M165 Poster"}) {
        const TRun run = Extract(&info->root, model);
        ASSERT_EQ(run.result, 0) << model;
        EXPECT_EQ(run.text, expected) << model;
        // The text ends inside the raster-format list the configuration closes.
        const std::string last = "\t\t\t\t\t\t\t</RasterFormat>\n";
        // Compares just the last last.size() characters, which makes this an "ends with" check.
        EXPECT_EQ(run.text.compare(run.text.size() - last.size(), last.size(), last), 0);
        EXPECT_TRUE(run.Logged(ktlog::level_warning,
                               "Media Flexibility : The Media Information file doesn't contain "
                               "valid InkLevel information=medium, putting to low"));
        EXPECT_TRUE(run.Logged(ktlog::level_warning,
                               "Media Flexibility : The Media Information doesn't contain valid "
                               "strPrintQuality information=Normal, putting to Draft"));
        // The exact count shows that the two replacements above are the only warnings. "Normal" in
        // mixed case is not an accepted quality word, which is why it falls back to Draft.
        EXPECT_EQ(run.Count(ktlog::level_warning), 2u);
        EXPECT_EQ(run.Count(ktlog::level_error), 0u);
    }

    const TRun run = Extract(&info->root, "KT Mseries M150");
    const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
    ASSERT_TRUE(out.Parsed());
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out.RasterFormats(0), "1");
    EXPECT_EQ(out.RasterFormats(1), "2");
    EXPECT_EQ(out.Attribute(0, "Definition", "InkLevel"), "High");
    EXPECT_EQ(out.Attribute(1, "Definition", "InkLevel"), "low");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pclQualityCommandValue"), "1");
    // -1 is the Draft value that "Normal" was replaced with; the print mode before it keeps its
    // own high quality, 1.
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pclQualityCommandValue"), "-1");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtraPassesCommandValue"), "ON");
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlExtraPassesCommandValue"), "OFF");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtendedPMCommandValue"), "XPM1");
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlExtendedPMCommandValue"), "");
    // The format of key KEY_1600600 (id 2) stands before that of KEY_212001200.
    ASSERT_EQ(out.FormatCount(), 2u);
    EXPECT_EQ(out.FormatId(0), "2");
    // Each plane reads index:horizontal:vertical:letters, and the letter is repeated once per bit:
    // Bpp 1 gives K here, Bpp 2 gives KK in the other format.
    EXPECT_EQ(out.Planes(0),
              "0:600:600:K 1:600:600:C 2:600:600:M 3:600:600:Y 4:600:600:c 5:600:600:m");
    EXPECT_EQ(out.FormatId(1), "1");
    EXPECT_EQ(out.Planes(1), "0:1200:1200:KK 1:1200:1200:CC 2:1200:1200:MM 3:1200:1200:YY "
                             "4:1200:1200:cc 5:1200:1200:mm");
}

TEST(MSeriesReader, TheM188CarriesSpeedAndEconofast)
{
    auto info = ParseMediaFile(DataFile("media_mseries.xml"));
    const TRun m188 = Extract(&info->root, "KT Mseries M188");
    ASSERT_EQ(m188.result, 0);
    const CGenerated out(m188.text, mediatest::FRAME_RASTER_LANGS);
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out.Attribute(0, "Definition", "speed"), "S2");
    EXPECT_EQ(out.Attribute(1, "Definition", "speed"), "S1");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlEconoModeCommandValue"), "ON");
    EXPECT_EQ(out.Attribute(1, "LanguageCommands", "pjlEconoModeCommandValue"), "OFF");

    // Everything else is the text of the other models.
    std::string text = m188.text;
    // The speeds and econofast values are the sole difference allowed between the models, so they
    // are blanked one by one and the rest must match exactly. The M150 still writes these
    // attributes, but empty, hence speed="" rather than removing them. Each searched text differs
    // between the two print modes, so finding its first occurrence hits the right one.
    for (const char* from : {"speed=\"S2\"", "speed=\"S1\""}) {
        text.replace(text.find(from), std::string(from).size(), "speed=\"\"");
    }
    for (const char* from :
         {"pjlEconoModeCommandValue=\"ON\"", "pjlEconoModeCommandValue=\"OFF\""}) {
        text.replace(text.find(from), std::string(from).size(), "pjlEconoModeCommandValue=\"\"");
    }
    EXPECT_EQ(text, Extract(&info->root, "KT Mseries M150").text);
}

// --- Selectors and print-mode words ----------------------------------------

TEST(MSeriesReader, Selectors)
{
    // These are fragments without the offending value, so one constant serves several cases.
    const char kQualityWarning[] = "strPrintQuality information=";
    const char kExtraWarning[] = "extraPasses information=";
    const char kEconoWarning[] = "Media Flexibility : The Media Information doesn't contain "
                                 "valid Econofast information=";
    // The table fixes these rules. With no selector the values are -1, OFF, OFF and empty, without
    // a warning. High quality is accepted as HIGH, high or Best, but 0 needs NORMAL exactly:
    // "normal" warns and gives -1. When a key is repeated the last one wins, so HIGH then DRAFT
    // gives -1. A selector without a key is skipped, and one without a value leaves the default.
    const struct
    {
        std::string selectors;
        const char* quality;
        const char* extra;
        const char* econo;
        const char* xpm;
        const char* warning; // the one warning logged, or null
    } cases[] = {
        {"", "-1", "OFF", "OFF", "", nullptr},
        {Sel("PRINTQUALITY", "HIGH"), "1", "OFF", "OFF", "", nullptr},
        {Sel("PRINTQUALITY", "high"), "1", "OFF", "OFF", "", nullptr},
        {Sel("PRINTQUALITY", "Best"), "1", "OFF", "OFF", "", nullptr},
        {Sel("PRINTQUALITY", "NORMAL"), "0", "OFF", "OFF", "", nullptr},
        {Sel("PRINTQUALITY", "normal"), "-1", "OFF", "OFF", "", kQualityWarning},
        {Sel("PRINTQUALITY", "LOW"), "-1", "OFF", "OFF", "", nullptr},
        {Sel("PRINTQUALITY", "draft"), "-1", "OFF", "OFF", "", nullptr},
        {Sel("PRINTQUALITY", "MARVELOUS"), "-1", "OFF", "OFF", "", kQualityWarning},
        {Sel("PRINTQUALITY", "HIGH") + Sel("PRINTQUALITY", "DRAFT"), "-1", "OFF", "OFF", "",
         nullptr},
        {Sel("EXTRAPASSES", "TRUE"), "-1", "ON", "OFF", "", nullptr},
        {Sel("EXTRAPASSES", "1") + Sel("EXTRAPASSES", "0"), "-1", "OFF", "OFF", "", nullptr},
        {Sel("EXTRAPASSES", "yes"), "-1", "OFF", "OFF", "", kExtraWarning},
        {Sel("ECONOFAST", "On"), "-1", "OFF", "ON", "", nullptr},
        {Sel("ECONOFAST", "maybe"), "-1", "OFF", "OFF", "", kEconoWarning},
        {Sel("EXTENDEDPM", "XPM7"), "-1", "OFF", "OFF", "XPM7", nullptr},
        {"<printmodeList:Selector value=\"X\"/>" + Sel("EXTENDEDPM", "XPM2"), "-1", "OFF", "OFF",
         "XPM2", nullptr},
        {"<printmodeList:Selector key=\"EXTENDEDPM\"/>", "-1", "OFF", "OFF", "", nullptr},
    };
    for (const auto& c : cases) {
        // The M188 is needed here because the other models leave the econofast attribute empty,
        // which would hide the econo column.
        const TRun run = Extract(OneMedium(Mode(kMode600, c.selectors)), "KT M188");
        ASSERT_EQ(run.result, 0) << c.selectors;
        const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
        ASSERT_EQ(out.Count(), 1u) << c.selectors;
        EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pclQualityCommandValue"), c.quality)
            << c.selectors;
        EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtraPassesCommandValue"), c.extra)
            << c.selectors;
        EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlEconoModeCommandValue"), c.econo)
            << c.selectors;
        EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtendedPMCommandValue"), c.xpm)
            << c.selectors;
        EXPECT_EQ(run.Count(ktlog::level_warning), c.warning != nullptr ? 1u : 0u) << c.selectors;
        if (c.warning != nullptr) {
            EXPECT_TRUE(run.Logged(ktlog::level_warning, c.warning)) << c.selectors;
        }
    }
}

TEST(MSeriesReader, AnUnknownSelectorKeyFailsTheCall)
{
    // Keys must match exactly: lower case or an added hyphen makes them unknown. An empty key also
    // fails the call, unlike a selector with no key attribute at all, which is skipped in the
    // Selectors test.
    for (const char* key : {"INKLEVEL", "PRINT-QUALITY", "printquality", "EXTENDED-PM", ""}) {
        // The bad key sits in the second print mode, so a valid mode before it does not rescue the
        // call.
        const std::string modes =
            Mode(kMode600, Sel("EXTENDEDPM", "X")) + Mode(kMode600, Sel(key, "1"));
        const TRun run = Extract(OneMedium(modes), "KT Mseries M150");
        EXPECT_EQ(run.result, -36) << key;
        EXPECT_TRUE(run.Logged(ktlog::level_error, kBadKey)) << key;
    }
}

TEST(MSeriesReader, PrintModeWords)
{
    // The ink level keeps the spelling of the source ("high" stays "high"), while the direction is
    // rewritten to one form ("bidir" becomes "Bidir"). An unknown or missing word gives "low" or
    // "Unidir" and one warning each, hence the 2. The lower-case "low" tells the fallback apart
    // from a "LOW" that was read.
    const struct
    {
        const char* attributes;
        const char* inkLevel;
        const char* direction;
        unsigned warnings;
    } cases[] = {
        {"Inklevel=\"HIGH\" Direction=\"UNIDIR\"", "HIGH", "Unidir", 0},
        {"Inklevel=\"LOW\" Direction=\"BIDIR\"", "LOW", "Bidir", 0},
        {"Inklevel=\"high\" Direction=\"bidir\"", "high", "Bidir", 0},
        {"Inklevel=\"Medium\" Direction=\"sideways\"", "low", "Unidir", 2},
        {"", "low", "Unidir", 2}, // both missing
    };
    for (const auto& c : cases) {
        const std::string attributes =
            std::string("Bpp=\"1\" HorizResolution=\"600\" VertResolution=\"600\" ") + c.attributes;
        const TRun run = Extract(OneMedium(Mode(attributes, "")), "KT M150");
        ASSERT_EQ(run.result, 0) << c.attributes;
        const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
        EXPECT_EQ(out.Attribute(0, "Definition", "InkLevel"), c.inkLevel) << c.attributes;
        EXPECT_EQ(out.Attribute(0, "Definition", "direction"), c.direction) << c.attributes;
        // No case gives a Passes attribute. It is written as 0, and the warning counts show that
        // this happens silently.
        EXPECT_EQ(out.Attribute(0, "Definition", "passesNumber"), "0") << c.attributes;
        EXPECT_EQ(run.Count(ktlog::level_warning), c.warnings) << c.attributes;
    }
}

TEST(MSeriesReader, EveryPrintModeStartsAfresh)
{
    // The first mode sets all four selectors away from their defaults, so a value carried over
    // would be seen in the next two. The third is written by hand as an empty element, without
    // going through Mode.
    const std::string modes =
        Mode(kMode600, Sel("PRINTQUALITY", "HIGH") + Sel("EXTRAPASSES", "ON") +
                           Sel("ECONOFAST", "ON") + Sel("EXTENDEDPM", "XPM1")) +
        Mode(kMode600, "") + "<printmodeList:printmode " + kMode600 + "/>";
    const TRun run = Extract(OneMedium(modes), "KT M188");
    ASSERT_EQ(run.result, 0);
    const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
    ASSERT_EQ(out.Count(), 3u); // a print mode without selectors is written too
    // Starts at 1 because print mode 0 is the one that holds the set values.
    for (unsigned i = 1; i < 3; ++i) {
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pclQualityCommandValue"), "-1");
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlExtraPassesCommandValue"), "OFF");
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlEconoModeCommandValue"), "OFF");
        EXPECT_EQ(out.Attribute(i, "LanguageCommands", "pjlExtendedPMCommandValue"), "");
    }
}

// --- Raster formats --------------------------------------------------------

TEST(MSeriesReader, RasterFormatsByBppAndResolutions)
{
    // Ids follow the first meeting; the list follows the key texts.
    const std::string modes =
        Mode(PrintMode("2", 1200, 1200), "") + Mode(PrintMode("1", 600, 600), "") +
        Mode(PrintMode("2", 1200, 1200), "") + Mode(PrintMode("1", 1200, 600), "") +
        // Read alike as key texts ("KEY_11200600"), yet two formats.
        Mode(PrintMode("11", 200, 600), "") +
        // "02" is another key of the same bits per pixel.
        Mode(PrintMode("02", 600, 600), "");
    // The second medium repeats Bpp 1 at 600 by 600 to show that formats are shared across media,
    // not numbered afresh for each.
    const std::string doc = Doc(KeyedMedium("MK1", "Banner", modes) +
                                KeyedMedium("MK2", "Film", Mode(PrintMode("1", 600, 600), "")));
    const TRun run = Extract(doc, "KT M150");
    ASSERT_EQ(run.result, 0);
    const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
    ASSERT_EQ(out.Count(), 7u);
    // Traced in order of meeting: 2/1200/1200 gets 1, 1/600/600 gets 2, the repeat finds 1 again,
    // 1/1200/600 gets 3, 11/200/600 gets 4, 02/600/600 gets 5, and the second medium's mode finds
    // 2.
    const char* ids[] = {"1", "2", "1", "3", "4", "5", "2"};
    for (unsigned i = 0; i < 7; ++i) {
        EXPECT_EQ(out.RasterFormats(i), ids[i]) << i;
    }
    // KEY_02600600, KEY_11200600 (Bpp 1), KEY_11200600 (Bpp 11), KEY_1600600,
    // KEY_212001200.
    ASSERT_EQ(out.FormatCount(), 5u);
    // The keys sort as text, not as numbers, so KEY_11200600 stands before KEY_1600600 because '1'
    // comes before '6' at the second digit.
    const char* order[] = {"5", "3", "4", "2", "1"};
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(out.FormatId(i), order[i]) << i;
    }
    // The space after the letters is part of each comparison, since it proves that no further
    // letter follows. "02" counts as two bits although its key differs from that of "2".
    EXPECT_EQ(out.Planes(0).substr(0, 14), "0:600:600:KK 1");
    EXPECT_EQ(out.Planes(1).substr(0, 13), "0:1200:600:K ");
    EXPECT_EQ(out.Planes(2).substr(0, 22), "0:200:600:KKKKKKKKKKK ");
}

TEST(MSeriesReader, PlaneLayoutsAndResolutionsAsWritten)
{
    // A Bpp that is zero, negative, not a number or missing still gives one letter. Resolutions
    // follow C prefixes: 0x258 is hexadecimal and 01130 octal, both 600. In the last case 70000
    // wraps at 65536 to 4464, while -600 fits 16 bits and is then written as 4294967296 - 600 =
    // 4294966696.
    const struct
    {
        std::string attributes;
        const char* plane0;
        const char* printerResolution;
    } cases[] = {
        {PrintMode("0", 600, 600), "0:600:600:K", "600"},
        {PrintMode("-3", 600, 600), "0:600:600:K", "600"},
        {PrintMode("abc", 600, 600), "0:600:600:K", "600"},
        {"HorizResolution=\"600\" VertResolution=\"600\"", "0:600:600:K", "600"}, // no Bpp
        {PrintMode("3", 600, 600), "0:600:600:KKK", "600"},
        {"Bpp=\"2\" HorizResolution=\"0x258\" VertResolution=\"01130\"", "0:600:600:KK", "600"},
        // 16-bit values, written as unsigned 32-bit numbers.
        {PrintMode("1", -600, 70000), "0:4294966696:4464:K", "4294966696"},
    };
    for (const auto& c : cases) {
        const TRun run = Extract(OneMedium(Mode(c.attributes, "")), "KT M150");
        ASSERT_EQ(run.result, 0) << c.attributes;
        const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
        ASSERT_EQ(out.FormatCount(), 1u) << c.attributes;
        EXPECT_EQ(out.Planes(0).substr(0, out.Planes(0).find(' ')), c.plane0) << c.attributes;
        // The last case, whose two resolutions differ, shows that printerResolution is the
        // horizontal one.
        EXPECT_EQ(out.Attribute(0, "Definition", "printerResolution"), c.printerResolution)
            << c.attributes;
    }
}

TEST(MSeriesReader, RefusesABppWhoseLayoutTheConfigurationCannotKeep)
{
    const TRun longest = Extract(OneMedium(Mode(PrintMode("1023", 600, 600), "")), "KT M150");
    ASSERT_EQ(longest.result, 0);
    const CGenerated out(longest.text, mediatest::FRAME_RASTER_LANGS);
    // 1023 is the longest layout accepted. The first space ends plane 0, so its position is the 10
    // characters of the prefix plus 1023 letters, 1033.
    EXPECT_EQ(out.Planes(0).find(' '), std::string("0:600:600:").size() + 1023);

    // A leading blank does not hide the number, and a value too large for 32 bits is refused
    // rather than wrapped to something small. The message quotes the text as written, blank
    // included.
    for (const char* bpp : {"1024", " 1024", "99999999999", "2147483647"}) {
        // A valid mode comes first, to show that one refused Bpp fails the whole call.
        const std::string modes = Mode(kMode600, "") + Mode(PrintMode(bpp, 600, 600), "");
        const TRun run = Extract(OneMedium(modes), "KT M150");
        EXPECT_EQ(run.result, -36) << bpp;
        EXPECT_TRUE(run.Logged(ktlog::level_error,
                               std::string("Media Flexibility : The Media Information holds Bpp=") +
                                   bpp + ", whose plane layout exceeds 1023 letters"))
            << bpp;
    }
}

// --- Escaping and refusals -------------------------------------------------

TEST(MSeriesReader, EveryTextValueIsEscaped)
{
    // Attribute values of the source, written with references; decoded they
    // hold & < > " and '.
    const std::string raw = "a&amp;b&lt;c&gt;d&quot;e&apos;f";
    const std::string decoded = "a&b<c>d\"e'f";
    // Bpp starts with the digit 2 so that it still reads as two bits, giving KK below, while its
    // full text has to survive in the Bpp attribute.
    const std::string attributes = "Bpp=\"2" + raw +
                                   "\" HorizResolution=\"600\" "
                                   "VertResolution=\"600\" Speed=\"" +
                                   raw + "S\"";
    // The endings K, N, S and X differ per field, so a value written to the wrong attribute would
    // be noticed.
    const std::string doc =
        Doc(KeyedMedium(raw + "K", raw + "N", Mode(attributes, Sel("EXTENDEDPM", raw + "X"))));
    for (const char* model : {"KT M150", "KT M188"}) {
        const TRun run = Extract(doc, model);
        ASSERT_EQ(run.result, 0) << model;
        const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
        // A bare & or < in the output would break this parse. The comparisons below use decoded
        // values, so they would also catch text that was escaped twice.
        ASSERT_TRUE(out.Parsed()) << run.text;
        EXPECT_EQ(out.Attribute(0, "Definition", "mediaTypeId"), decoded + "N");
        EXPECT_EQ(out.Attribute(0, "Definition", "mediaTypeUniqueId"), decoded + "K");
        EXPECT_EQ(out.Attribute(0, "Definition", "Bpp"), "2" + decoded);
        EXPECT_EQ(out.Attribute(0, "Definition", "speed"),
                  std::string(model) == "KT M188" ? decoded + "S" : "");
        EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtendedPMCommandValue"), decoded + "X");
        EXPECT_EQ(out.Planes(0).substr(0, 14), "0:600:600:KK 1");
    }
}

TEST(MSeriesReader, ACallThatGeneratesNoPrintModeFails)
{
    // This medium is valid in itself, so the cases that use it fail because of where it stands:
    // under a root of another name, or below an extra level.
    const std::string medium = KeyedMedium("MK1", "Banner", Mode(kMode600, ""));
    const struct
    {
        const char* what;
        std::string xml;
    } cases[] = {
        {"root of another name", "<MediumLists>" + medium + "</MediumLists>"},
        {"no medium", Doc("")},
        {"media one level down", Doc("<Media>" + medium + "</Media>")},
        {"medium without print modes",
         Doc("<EngineOperations:Medium MediaKey=\"MK1\" shortName=\"Banner\"/>")},
        {"empty print-mode list", Doc(KeyedMedium("MK1", "Banner", ""))},
    };
    for (const auto& c : cases) {
        const TRun run = Extract(c.xml, "KT M150");
        EXPECT_EQ(run.result, -36) << c.what;
        EXPECT_TRUE(run.Logged(ktlog::level_error, kNoData)) << c.what;
    }
    // Two different nulls: first a valid address holding a null root, then no address at all. The
    // cast names the overload that takes the root rather than the one that takes XML text.
    CXmlElement* none = nullptr;
    EXPECT_EQ(Extract(&none, "KT M150").result, -36);
    EXPECT_EQ(Extract(static_cast<CXmlElement**>(nullptr), "KT M150").result, -36);
}

} // namespace
