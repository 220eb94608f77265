// The Galvor media-information reader: the text it generates from a
// media-information file, its ink sets and raster formats, and its refusals.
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

// Both Extract overloads end in the one mediatest::Run call that takes this name, so the tests in
// this file run under a single function name.
const char kFunction[] =
    "CPrinterModel::ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Umbo";
const char kBadInkSet[] = "Media Flexibility : Invalid Inkset";

// The model is built anew for a call, so nothing one call leaves in it can reach the next. The
// double pointer is handed on untouched, which lets a test pass the address of a null root.
TRun Extract(CXmlElement** root)
{
    CPrinterModel model;
    model.Name = "KT Galvor GX3200";
    return mediatest::Run(kFunction, [&](std::string& text) {
        return model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Umbo(root, text);
    });
}

// info stays in scope until the inner call has returned; the tree behind root has to exist for as
// long as the reader walks it.
TRun Extract(const std::string& xml)
{
    auto info = ParseMediaText(xml);
    return Extract(&info->root);
}

std::string Resolutions(int h, int v)
{
    return "HorizResolution=\"" + std::to_string(h) + "\" VertResolution=\"" + std::to_string(v) +
           "\"";
}

// The texts go in unescaped, so a caller that wants & or < in a value has to write it as a
// reference.
std::string PrintModeSelector(const std::string& value, const std::string& inkSet)
{
    return "<printmodeList:Selector key=\"printmode\" value=\"" + value + "\" InkSet=\"" + inkSet +
           "\"/>";
}

// A print mode at h x v with one "printmode" selector.
std::string InkMode(int h, int v, const std::string& inkSet, const std::string& value = "XPM")
{
    return Mode(Resolutions(h, v), PrintModeSelector(value, inkSet));
}

std::string OneMedium(const std::string& modes)
{
    return Doc(KeyedMedium("GK7", "Vinyl", modes));
}

TEST(GalvorReader, GeneratesTheExpectedText)
{
    // An empty reference would also match a reader that wrote nothing, so it is ruled out before
    // the comparison.
    const std::string expected = testsupport::ReadFile(DataFile("media_galvor.txt"));
    ASSERT_FALSE(expected.empty());
    auto info = ParseMediaFile(DataFile("media_galvor.xml"));
    const TRun run = Extract(&info->root);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.text, expected);
    EXPECT_TRUE(run.log.empty());

    // The Galvor text carries a RasterLangs element of its own, as the search further down shows,
    // and the tests of this reader therefore name FRAME_RASTER_LANGS when they parse it.
    const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
    ASSERT_TRUE(out.Parsed());
    ASSERT_EQ(out.Count(), 2u); // the print mode without selectors is left out
    EXPECT_EQ(out.Attribute(0, "Definition", "extendedPM"), "XPM3");
    EXPECT_EQ(out.Attribute(0, "Definition", "inkSet"), "CMYKW");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtendedPMCommandValue"), "XPM3");
    EXPECT_EQ(out.Attribute(1, "Definition", "inkSet"), "CMYK");
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(out.Attribute(i, "Definition", "passesNumber"), "");
        EXPECT_EQ(out.Attribute(i, "Definition", "InkLevel"), "");
        EXPECT_EQ(out.Attribute(i, "Definition", "direction"), "");
        EXPECT_EQ(out.Attribute(i, "Definition", "Bpp"), "1");
    }
    EXPECT_NE(run.text.find("\t\t\t\t<RasterLangs default=\"RASTER_GALVOR\">\n"),
              std::string::npos);
    // KEYCMYK360360 (id 2) stands before KEYCMYKW720720 (id 1).
    ASSERT_EQ(out.FormatCount(), 2u);
    // Ids follow first use while the list follows the key text: at the eighth character '3' sorts
    // before 'W', so the format numbered second is written first.
    EXPECT_EQ(out.FormatId(0), "2");
    // A plane reads as index:horizontal:vertical:ink. Black takes index 0 although the ink set is
    // spelled CMYK; further inks such as W follow after Y.
    EXPECT_EQ(out.Planes(0), "0:360:360:K 1:360:360:C 2:360:360:M 3:360:360:Y");
    EXPECT_EQ(out.FormatId(1), "1");
    EXPECT_EQ(out.Planes(1), "0:720:720:K 1:720:720:C 2:720:720:M 3:720:720:Y 4:720:720:W");
}

TEST(GalvorReader, RasterFormatsByInkSetAndResolutions)
{
    // A format is one ink set at one pair of resolutions, numbered at its first use. 360x360 CMYKW
    // gets 1, 600x600 CMYK gets 2, the third mode reuses 1, 360x720 CMYKW gets 3, CMYKcm gets 4
    // and the last mode reuses 2.
    const std::string modes = InkMode(360, 360, "CMYKW") + InkMode(600, 600, "CMYK") +
                              InkMode(360, 360, "CMYKW") + InkMode(360, 720, "CMYKW") +
                              InkMode(600, 600, "CMYKcm") + InkMode(600, 600, "CMYK");
    const TRun run = Extract(OneMedium(modes));
    ASSERT_EQ(run.result, 0);
    const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
    ASSERT_EQ(out.Count(), 6u);
    const char* ids[] = {"1", "2", "1", "3", "4", "2"};
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(out.RasterFormats(i), ids[i]) << i;
    }
    // KEYCMYK600600, KEYCMYKW360360, KEYCMYKW360720, KEYCMYKcm600600.
    ASSERT_EQ(out.FormatCount(), 4u);
    // The keys compare by character code: '6' comes before 'W', and 'W' before 'c'. The two CMYKW
    // keys differ at 360 against 720 in the vertical part.
    const char* order[] = {"2", "1", "3", "4"};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(out.FormatId(i), order[i]) << i;
    }
    // Small c and m are inks apart from C and M and get planes of their own, so the case of an ink
    // letter matters.
    EXPECT_EQ(out.Planes(3),
              "0:600:600:K 1:600:600:C 2:600:600:M 3:600:600:Y 4:600:600:c 5:600:600:m");
}

TEST(GalvorReader, SelectorsOfAPrintMode)
{
    // A later "printmode" selector replaces both texts; one without a key is
    // skipped; missing attributes give the empty text.
    const std::string modes =
        Mode(Resolutions(600, 600), PrintModeSelector("XPM1", "CMYKW") +
                                        PrintModeSelector("XPM2", "CMYK") +
                                        "<printmodeList:Selector value=\"X\" InkSet=\"KCMY\"/>") +
        Mode(Resolutions(600, 600), "<printmodeList:Selector key=\"printmode\" InkSet=\"CMYK\"/>");
    // The selector without a key names KCMY, an ink set that the reader refuses with -1. A result
    // of 0 therefore shows that it was passed over and not read.
    const TRun run = Extract(OneMedium(modes));
    ASSERT_EQ(run.result, 0);
    const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out.Attribute(0, "Definition", "extendedPM"), "XPM2");
    EXPECT_EQ(out.Attribute(0, "Definition", "inkSet"), "CMYK");
    EXPECT_EQ(out.Attribute(1, "Definition", "extendedPM"), "");
    // Id 1 is shared with the first print mode. Had that one kept CMYKW from its earlier selector,
    // CMYK at 600x600 would have become the second format here.
    EXPECT_EQ(out.RasterFormats(1), "1");
}

TEST(GalvorReader, RefusesAnUnknownInkSet)
{
    // An unknown ink set gives -1, unlike the -36 of the other refusals. The first case puts a
    // good print mode in front: one bad mode fails the whole call. With no usable selector the ink
    // set stays empty, and that is refused too.
    const struct
    {
        const char* what;
        std::string modes;
    } cases[] = {
        {"KCMY", InkMode(600, 600, "CMYK") + InkMode(600, 600, "KCMY")},
        {"another case", InkMode(600, 600, "cmyk")},
        {"only selector without key",
         Mode(Resolutions(600, 600), "<printmodeList:Selector value=\"X\" InkSet=\"CMYK\"/>")},
        {"no InkSet", Mode(Resolutions(600, 600), Sel("printmode", "XPM"))},
    };
    for (const auto& c : cases) {
        const TRun run = Extract(OneMedium(c.modes));
        EXPECT_EQ(run.result, -1) << c.what;
        EXPECT_TRUE(run.Logged(ktlog::level_error, kBadInkSet)) << c.what;
    }
}

TEST(GalvorReader, RefusesAnUnknownSelectorKey)
{
    // Keys match by exact case, so "PRINTMODE" is unknown. An empty key is refused as well,
    // whereas a selector with no key attribute is skipped.
    for (const char* key : {"PRINTMODE", "EXTENDEDPM", "InkSet", ""}) {
        const TRun run = Extract(
            OneMedium(InkMode(600, 600, "CMYK") + Mode(Resolutions(600, 600), Sel(key, "X"))));
        EXPECT_EQ(run.result, -36) << key;
        EXPECT_TRUE(run.Logged(ktlog::level_error, kBadKey)) << key;
    }
}

TEST(GalvorReader, ACallThatGeneratesNoPrintModeFails)
{
    // These share -36 with the unknown key, so the logged text is what tells the two failures
    // apart. The first case holds a complete medium, which leaves the root's name as the sole
    // reason to fail.
    const struct
    {
        const char* what;
        std::string xml;
    } cases[] = {
        {"root of another name",
         "<Media>" + KeyedMedium("G", "V", InkMode(6, 6, "CMYK")) + "</Media>"},
        {"no medium", Doc("")},
        {"medium without print modes",
         Doc("<EngineOperations:Medium MediaKey=\"G\" shortName=\"V\"/>")},
        {"print modes without selectors",
         OneMedium("<printmodeList:printmode " + Resolutions(600, 600) + "/>" +
                   Mode(Resolutions(600, 600), ""))},
    };
    for (const auto& c : cases) {
        const TRun run = Extract(c.xml);
        EXPECT_EQ(run.result, -36) << c.what;
        EXPECT_TRUE(run.Logged(ktlog::level_error, kNoData)) << c.what;
    }
    // Here the address is valid and the root it points to is null.
    CXmlElement* none = nullptr;
    EXPECT_EQ(Extract(&none).result, -36);
}

TEST(GalvorReader, EveryTextValueIsEscaped)
{
    // The parser decodes the references, so the reader holds bare & < > and quotes and has to
    // encode them again when it writes.
    const std::string raw = "a&amp;b&lt;c&gt;d&quot;e&apos;f";
    const std::string decoded = "a&b<c>d\"e'f";
    // The endings K, N and X mark which source value landed in which attribute, so swapped fields
    // would show.
    const TRun run =
        Extract(Doc(KeyedMedium(raw + "K", raw + "N", InkMode(600, 600, "CMYK", raw + "X"))));
    ASSERT_EQ(run.result, 0);
    const CGenerated out(run.text, mediatest::FRAME_RASTER_LANGS);
    // A bare < or & in an attribute would make the text unparsable, hence this check before the
    // values are compared.
    ASSERT_TRUE(out.Parsed()) << run.text;
    EXPECT_EQ(out.Attribute(0, "Definition", "mediaTypeId"), decoded + "N");
    EXPECT_EQ(out.Attribute(0, "Definition", "mediaTypeUniqueId"), decoded + "K");
    EXPECT_EQ(out.Attribute(0, "Definition", "extendedPM"), decoded + "X");
    EXPECT_EQ(out.Attribute(0, "LanguageCommands", "pjlExtendedPMCommandValue"), decoded + "X");
}

} // namespace
