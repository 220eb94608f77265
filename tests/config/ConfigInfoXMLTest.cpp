// Plain configuration reader: values of a valid configuration, one table of
// single edits with their result and exact Error lines, model lookup, and the
// outcome of repeated reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/ConfigInfoXML.h"
#include "tests/config/ConfigDump.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Reads one fixture configuration and many edited copies of it, all held in memory. Edited
// replaces pieces of the fixture text, Read passes the result to the reader, and the tests then
// check the stored values, the returned bool or the lines that CLogCapture took. Edits match the
// fixture literally, tabs and line breaks included, so a change in its layout can break them;
// Edited reports an edit that no longer matches. The later tests cover lookup by name, repeated
// reads into one object, and files.
const char kReadFunction[] = "CConfigInfoXML::ReadFromData";

// Read from disk once and kept in a function static; the returned copy lets Edited change the text
// without touching the original.
std::string BaseText()
{
    static const std::string text =
        testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) + "/tests/data/config_base.xml");
    return text;
}

// One literal replacement in the fixture text. The match is case-sensitive and knows nothing of
// XML, so a find text must be long enough to hit the intended element.
struct TEdit
{
    std::string find;
    std::string replace;
    // False replaces the first match only, which for an element that both printers have is the one
    // in the first printer.
    bool all = false;
};

// Applies the edits in order; each must find its text.
std::string Edited(std::vector<TEdit> edits)
{
    // Each edit works on the result of the one before it, so a later edit can match text that an
    // earlier one put in.
    std::string text = BaseText();
    for (const TEdit& edit : edits) {
        size_t at = text.find(edit.find);
        // A missing text marks the test as failed but does not stop it; the edit is then skipped,
        // because at is npos and the loop does not run.
        EXPECT_NE(at, std::string::npos) << "edit text not found: " << edit.find;
        while (at != std::string::npos) {
            text.replace(at, edit.find.size(), edit.replace);
            if (!edit.all) {
                break;
            }
            // The search goes on behind the inserted text. Starting again at the same place would
            // loop forever when the replacement contains the searched text.
            at = text.find(edit.find, at + edit.replace.size());
        }
    }
    return text;
}

// Filters by error level and exact function name; the file tests pass the name of ReadFromFile
// instead of the default.
std::vector<std::string> ErrorLines(const testsupport::CLogCapture& capture,
                                    const char* function = kReadFunction)
{
    std::vector<std::string> lines;
    for (const testsupport::TCapturedLine& line : capture.Lines()) {
        if (line.m_level == ktlog::level_error && line.m_function == function) {
            lines.push_back(line.m_text);
        }
    }
    return lines;
}

// The size is passed explicitly, so an empty text reaches the reader as length 0.
bool Read(CConfigInfoXML& config, const std::string& text)
{
    return config.ReadFromData(text.data(), static_cast<unsigned>(text.size()));
}

// Steps through the container without a bounds check, so index must be below the number of models.
// The reference points into config; take it again after another Read, which replaces the records.
const CPrinterModel& ModelAt(const IConfigInfo& config, size_t index)
{
    auto it = config.m_printerModels.begin();
    std::advance(it, index);
    return *it;
}

// The same unchecked stepping for any std::list, used here for the raster formats.
template <typename T> const T& At(const std::list<T>& list, size_t index)
{
    auto it = list.begin();
    std::advance(it, index);
    return *it;
}

// Copies the ids into a vector, so that a whole list can be compared with a braced list of
// expected values.
std::vector<int32_t> Ids(const std::list<int32_t>& ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

} // namespace

TEST(ConfigInfoXML, ReadsEveryValueOfTheBaseConfiguration)
{
    testsupport::CLogCapture capture;
    CConfigInfoXML config;
    ASSERT_TRUE(Read(config, BaseText()));
    // A valid configuration reads without a single captured line.
    EXPECT_TRUE(capture.Lines().empty());

    // A flag word that does not mean true, such as "1", reads as false without an error, whereas a
    // missing attribute fails the read, as MissingCommentFlag shows.
    EXPECT_TRUE(config.m_bLibraryVersion);
    EXPECT_TRUE(config.m_bPrinterModel);         // "Yes"
    EXPECT_TRUE(config.m_bHostNumCPUs);          // "ON"
    EXPECT_FALSE(config.m_bHostCPUArchitecture); // "1"
    EXPECT_FALSE(config.m_bHostOperatingSystem);
    // Text held in memory keeps entity references as written; each piece of
    // text loses its leading blanks.
    EXPECT_EQ(std::vector<std::string>(config.m_comments.begin(), config.m_comments.end()),
              (std::vector<std::string>{"First comment", "", "Third &amp;last"}));

    ASSERT_EQ(config.m_printerModels.size(), 2u);
    const CPrinterModel& a = ModelAt(config, 0);
    EXPECT_EQ(a.Name, "KT Fixture Alpha");
    EXPECT_EQ(std::vector<std::string>(a.aliases.begin(), a.aliases.end()),
              (std::vector<std::string>{"Fixture A", "KT-FA"}));
    EXPECT_EQ(a.Manufacturer, "KT Imaging");
    EXPECT_EQ(a.Family, "Kestrin");
    // Capabilities are collected as bits. Bit 0 of this word comes from HasCutter, and 0x40000000
    // in basicCaps2 comes from HasColorLevelSupport; tests below change these two and check the
    // bits.
    EXPECT_EQ(a.basicCaps, 0x40005u);
    EXPECT_EQ(a.basicCaps2, 0x40040801u);

    ASSERT_EQ(a.mediaSources.size(), 3u);
    // The default is stored as an index into mediaSources, not as the id: 0 is AutoSelect, 1 is
    // Roll, 2 is Sheet.
    EXPECT_EQ(a.defaultMediaSource, 1);
    const TMediaSource& roll = a.mediaSources[1];
    EXPECT_EQ(roll.id, "Roll");
    EXPECT_EQ(roll.type, MEDIASOURCE_ROLL);
    // Lengths are written in tenths of a millimetre and stored in units of 1/9600 inch, which is
    // the value times 9600 / 254, rounded to nearest. So -5 gives -188.98, stored as -189, and 1
    // gives 37.80, stored as 38.
    EXPECT_EQ(roll.marginsSmall.left, -189);
    EXPECT_EQ(roll.marginsSmall.top, 38);
    EXPECT_EQ(roll.marginsSmall.right, 9600);
    EXPECT_EQ(roll.marginsSmall.bottom, 0);
    EXPECT_EQ(roll.marginsNormal.left, 1890);
    EXPECT_EQ(roll.marginsExtended.top, 6425);
    EXPECT_EQ(roll.minWidth, 9600u);
    EXPECT_EQ(roll.maxWidth, 113386u);
    // The width is kept in the written unit as well: 3000 times 9600 / 254 is 113385.8, which
    // rounds to the 113386 above.
    EXPECT_EQ(roll.maxWidthTenthsMm, 3000u);
    EXPECT_EQ(roll.maxLength, 34560000u);
    EXPECT_EQ(roll.pjlMediaSourceCommandValue, "ROLL1");
    EXPECT_EQ(roll.pclMediaSourceCommandValue, 4);
    EXPECT_EQ(a.mediaSources[0].type, MEDIASOURCE_AUTOSELECT);
    EXPECT_EQ(a.mediaSources[2].type, MEDIASOURCE_SHEET);
    // Overspray uses the same conversion: 16 gives 604.7 and is stored as 605, and 5 gives 188.98
    // and is stored as 189.
    EXPECT_EQ(a.overspray.left, 605);
    EXPECT_EQ(a.overspray.top, 0);
    EXPECT_EQ(a.overspray.right, 65499); // 1733 tenths of a millimetre still fit 16 bits
    EXPECT_EQ(a.overspray.bottom, 189);

    ASSERT_EQ(a.standardPrintModes.size(), 1u);
    const CPrintModeStandard& standard = a.standardPrintModes.front();
    EXPECT_EQ(standard.kind, PRINTMODE_STANDARD);
    EXPECT_EQ(standard.mediaTypeId, "1004");
    EXPECT_EQ(standard.mediaTypeUniqueId, "1004U");
    EXPECT_EQ(standard.qualityId, "Normal_Graphics");
    EXPECT_EQ(standard.extraPasses, ONOFF_OFF);
    EXPECT_EQ(standard.glossEnhancer, GLOSS_FULLPAGE);
    // An empty word is accepted here and stored as unset, which differs from a written "Off".
    EXPECT_EQ(standard.econoMode, ONOFF_UNSET);
    EXPECT_EQ(standard.extendedPM, "XPM0");
    EXPECT_EQ(standard.minRasterResolution, 150u);
    EXPECT_EQ(standard.maxRasterResolution, 600u);
    EXPECT_EQ(standard.printerResolution, 1200u);
    // The text "1,2,3" is split at the commas into numbers.
    EXPECT_EQ(Ids(standard.ValidRasterFormatIds), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(standard.pjlMediaTypeCommandValue, "Plain Paper");
    EXPECT_EQ(standard.pjlMediaTypeIndexCommandValue, "4");
    EXPECT_EQ(standard.pclMediaTypeCommandValue, 0);
    EXPECT_EQ(standard.pclMediaTypeIndexCommandValue, -1234);
    EXPECT_EQ(standard.ktglQualityCommandValue, 51);
    EXPECT_EQ(standard.pclQualityCommandValue, 0);
    EXPECT_EQ(standard.pjlMaxDetailCommandValue, "OFF");
    EXPECT_EQ(standard.pjlRETCommandValue, "ON");
    EXPECT_EQ(standard.pjlExtraPassesCommandValue, "EP");
    EXPECT_EQ(standard.pjlGlossEnhancerCommandValue, "GE");
    EXPECT_EQ(standard.pjlEconoModeCommandValue, "EM");
    EXPECT_EQ(standard.pclUnidirectionalCommandValue, "PU");
    EXPECT_EQ(standard.ktglUnidirectionalCommandValue, "KU");
    EXPECT_EQ(standard.pjlUnidirectionalCommandValue, "JU");
    EXPECT_EQ(standard.pjlExtendedPMCommandValue, "XPM0");
    EXPECT_FALSE(standard.isGenericMedia);

    ASSERT_EQ(a.halftonePrintModes.size(), 1u);
    const CPrintModeHalftone& halftone = a.halftonePrintModes.front();
    EXPECT_EQ(halftone.kind, PRINTMODE_HALFTONE);
    EXPECT_EQ(halftone.passesNumber, 8u);
    EXPECT_EQ(halftone.Bpp, "2");
    EXPECT_EQ(halftone.InkLevel, INKLEVEL_HIGH);
    EXPECT_EQ(halftone.VertResolution, 1200u);
    EXPECT_EQ(halftone.direction, DIRECTION_BIDIR);
    EXPECT_EQ(halftone.extraPasses, ONOFF_ON);
    EXPECT_EQ(halftone.glossEnhancer, GLOSS_ON);
    EXPECT_EQ(halftone.econoMode, ONOFF_OFF);
    EXPECT_EQ(halftone.extendedPM, "XPM1");
    EXPECT_EQ(halftone.speed, "fast");
    EXPECT_EQ(halftone.inkSet, "CMYKcm");
    EXPECT_EQ(halftone.printerResolution, 600u);
    EXPECT_EQ(halftone.ktglQualityCommandValue, 100);
    // " 4, -5," : blanks skipped, a sign allowed, a trailing comma gives 0.
    EXPECT_EQ(Ids(halftone.ValidRasterFormatIds), (std::vector<int32_t>{4, -5, 0}));

    ASSERT_EQ(a.contonePrintModes.size(), 1u);
    const CPrintModeContone& contone = a.contonePrintModes.front();
    EXPECT_EQ(contone.kind, PRINTMODE_CONTONE);
    EXPECT_EQ(contone.Bpp, "8");
    EXPECT_EQ(contone.color, GRAYSCALE);
    EXPECT_EQ(contone.direction, DIRECTION_UNSET);
    EXPECT_EQ(contone.econoMode, ONOFF_ON);
    EXPECT_EQ(contone.VertResolution, 600u);
    EXPECT_EQ(contone.passesNumber, 6u);
    EXPECT_EQ(contone.printQuality, PRINTQUALITY_MARVELOUS);
    EXPECT_EQ(contone.printerResolution, 600u);
    EXPECT_EQ(contone.EfficiencyMode, ONOFF_UNSET); // the model lacks HasEfficiencyMode
    EXPECT_EQ(contone.InkDensity, "");
    EXPECT_EQ(contone.pclMediaTypeCommandValue, 12);
    EXPECT_EQ(contone.pclMediaTypeIndexCommandValue, 13);
    // Ids are decimal: "0x10" reads 0.
    EXPECT_EQ(Ids(contone.ValidRasterFormatIds), (std::vector<int32_t>{0, 7}));

    ASSERT_EQ(a.rasterLangs.size(), 2u);
    EXPECT_EQ(a.defaultRasterLang, 1);
    const TRasterLang& tessar = a.rasterLangs[0];
    EXPECT_EQ(tessar.id, RASTERLANG_PCL3GUI_TESSAR);
    // The number of switches depends on the language: 39 here, 31 for RTL_TESSAR and 16 for the
    // first language of the second printer.
    EXPECT_EQ(tessar.switches.size(), 39u);
    EXPECT_TRUE(tessar.GetSwitchBool("ResetBeforeUEL"));
    EXPECT_TRUE(tessar.GetSwitchBool("PCLCancelDriverwareSupport"));
    EXPECT_FALSE(tessar.GetSwitchBool("FormFeedEndPage"));
    // The numeric reading accepts a 0x prefix, unlike the raster format ids. The same value read
    // as a bool is false, since it is not one of the words for true.
    EXPECT_EQ(tessar.GetSwitchUInt("NullSequenceToExitRasterRow"), 32u); // "0x20"
    EXPECT_FALSE(tessar.GetSwitchBool("NullSequenceToExitRasterRow"));
    EXPECT_EQ(Ids(tessar.rasterFormatIds), (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(tessar.rasterFormats.size(), 3u);
    const TRasterFormat& bgr = At(tessar.rasterFormats, 0);
    // One plane element whose layout names several components gives multiPlane 0. Its 24 letters,
    // eight each of B, G and R, become three entries of 8 bits.
    EXPECT_EQ(bgr.multiPlane, 0);
    EXPECT_EQ(bgr.alignment, 1u);
    EXPECT_EQ(bgr.compression.method, COMPRESSION_TIFF);
    ASSERT_EQ(bgr.planes.size(), 3u);
    EXPECT_EQ(bgr.planes[0].letter, 'B');
    EXPECT_EQ(bgr.planes[1].letter, 'G');
    EXPECT_EQ(bgr.planes[2].letter, 'R');
    for (const TRasterPlane& p : bgr.planes) {
        EXPECT_EQ(p.bits, 8u);
        EXPECT_EQ(p.bitSplit, 0u);
        EXPECT_EQ(p.hres, 300u);
        EXPECT_EQ(p.vres, 300u);
    }
    const TRasterFormat& kta = At(tessar.rasterFormats, 1);
    EXPECT_EQ(kta.compression.method, COMPRESSION_KTA);
    // The thresholds are stored for this method; KtaWithoutThreshold shows that it cannot be read
    // without them.
    EXPECT_EQ(kta.compression.filterThresholdMin, 2u);
    EXPECT_EQ(kta.compression.filterThresholdMax, 12u);
    const TRasterFormat& kcmy = At(tessar.rasterFormats, 2);
    // Four plane elements with one letter each: every component has its own plane, so multiPlane
    // is 1 and each has 1 bit.
    EXPECT_EQ(kcmy.multiPlane, 1);
    EXPECT_EQ(kcmy.compression.method, COMPRESSION_DELTA);
    ASSERT_EQ(kcmy.planes.size(), 4u);
    for (const TRasterPlane& p : kcmy.planes) {
        EXPECT_EQ(p.bits, 1u);
        EXPECT_EQ(p.bitSplit, 1u); // Halftone1BitPixelIsComponentPlaneMajor is true
    }

    const TRasterLang& rtl = a.rasterLangs[1];
    EXPECT_EQ(rtl.id, RASTERLANG_RTL_TESSAR);
    EXPECT_EQ(rtl.switches.size(), 31u);
    // A switch outside the language's list has no entry at all, which is different from an entry
    // that reads false.
    EXPECT_EQ(rtl.switches.count("PCLCancelDriverwareSupport"), 0u);
    EXPECT_TRUE(rtl.GetSwitchBool("OneRasterBlockPerPage"));
    // The repeated id 4 is kept twice, and four formats stand beside the four ids. Id 1 also
    // occurs in the other language, so ids need not be unique across languages.
    EXPECT_EQ(Ids(rtl.rasterFormatIds), (std::vector<int32_t>{1, 4, 4, 7}));
    ASSERT_EQ(rtl.rasterFormats.size(), 4u);
    const TRasterFormat& indexed = At(rtl.rasterFormats, 1);
    EXPECT_EQ(indexed.multiPlane, 0);
    EXPECT_EQ(indexed.compression.method, COMPRESSION_UNENCODED);
    ASSERT_EQ(indexed.planes.size(), 1u);
    EXPECT_EQ(indexed.planes[0].letter, 'I');
    EXPECT_EQ(indexed.planes[0].bits, 8u);
    const TRasterFormat& oneBit = At(rtl.rasterFormats, 2);
    EXPECT_EQ(oneBit.multiPlane, 1);
    EXPECT_EQ(oneBit.compression.method, COMPRESSION_RLE);
    ASSERT_EQ(oneBit.planes.size(), 1u);
    EXPECT_EQ(oneBit.planes[0].bits, 1u);
    EXPECT_EQ(oneBit.planes[0].bitSplit, 1u);
    // "KK" then "K": one 3-bit component continued into a second plane.
    const TRasterFormat& split = At(rtl.rasterFormats, 3);
    EXPECT_EQ(split.multiPlane, 1);
    EXPECT_EQ(split.compression.method, COMPRESSION_KTA2);
    EXPECT_EQ(split.compression.filterThresholdMin, 4u);
    EXPECT_EQ(split.compression.filterThresholdMax, 20u);
    ASSERT_EQ(split.planes.size(), 1u);
    EXPECT_EQ(split.planes[0].bits, 3u);
    EXPECT_EQ(split.planes[0].bitSplit, 1u);
    // Reading a configuration does not fill the generated lists.
    EXPECT_TRUE(a.generatedHalftoneModes.empty());
    EXPECT_TRUE(a.generatedRasterFormats.empty());

    const CPrinterModel& b = ModelAt(config, 1);
    EXPECT_EQ(b.Name, "KT Fixture Beta");
    EXPECT_TRUE(b.aliases.empty());
    EXPECT_EQ(b.basicCaps, 0x2u);
    // The second printer has its own capability words, which let the contone attributes below be
    // read where the first printer left them unset.
    EXPECT_EQ(b.basicCaps2, 0x18000000u);
    ASSERT_EQ(b.mediaSources.size(), 1u);
    EXPECT_EQ(b.defaultMediaSource, 0);
    EXPECT_EQ(b.mediaSources[0].type, MEDIASOURCE_ROLL); // id and type are independent
    const CPrintModeContone& ink = b.contonePrintModes.front();
    EXPECT_EQ(ink.InkDensity, "95");
    EXPECT_EQ(ink.EfficiencyMode, ONOFF_ON);
    EXPECT_EQ(ink.direction, DIRECTION_UNIDIR);
    EXPECT_EQ(ink.color, TRUEBLACK);
    EXPECT_EQ(ink.printQuality, PRINTQUALITY_DRAFT);
    // The empty value means that the command was not read: this model's name does not begin with
    // an Ondara name.
    EXPECT_EQ(ink.pjlEfficiencyModeCommandValue, "");
    ASSERT_EQ(b.rasterLangs.size(), 2u);
    EXPECT_EQ(b.defaultRasterLang, 0);
    const TRasterLang& brisel = b.rasterLangs[0];
    EXPECT_EQ(brisel.switches.size(), 16u);
    EXPECT_EQ(brisel.switches.count("ResetBeforeUEL"), 0u);
    EXPECT_TRUE(brisel.GetSwitchBool("PCLPMLBornOnDaySupport"));
    EXPECT_EQ(brisel.GetSwitchUInt("NullSequenceToExitRasterRow"), 3u);
    const TRasterFormat& bgrx = At(brisel.rasterFormats, 0);
    EXPECT_EQ(bgrx.compression.method, COMPRESSION_BERT);
    // The filler letter X counts as a component, so B, G, R and X give four entries.
    EXPECT_EQ(bgrx.planes.size(), 4u);
    EXPECT_EQ(At(brisel.rasterFormats, 1).compression.method, COMPRESSION_TAOS);
    const TRasterLang& galvor = b.rasterLangs[1];
    EXPECT_EQ(galvor.id, RASTERLANG_RASTER_GALVOR);
    EXPECT_EQ(galvor.switches.size(), 39u);
    EXPECT_EQ(At(galvor.rasterFormats, 0).compression.method, COMPRESSION_GALVOR);
    EXPECT_EQ(At(galvor.rasterFormats, 0).planes.size(), 5u);
}

// ---------------------------------------------------------------------------
// One edit of the base configuration that makes the read fail.

struct TFailureCase
{
    // Also becomes part of the test name, so it must be unique in the table and consist of
    // characters that GoogleTest accepts.
    const char* name;
    // Applied in order by Edited to a new copy of the fixture text.
    std::vector<TEdit> edits;
    // The expected error texts in logging order. An empty list means that the read must return
    // false without logging anything.
    std::vector<std::string> errors;
};

// GoogleTest finds this overload by the argument type and prints the case name instead of the raw
// bytes of the structure.
void PrintTo(const TFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Needs no state of its own; the class exists to attach the table of cases to the test body.
class ConfigInfoXMLFailure : public ::testing::TestWithParam<TFailureCase>
{};

TEST_P(ConfigInfoXMLFailure, FailsWithExactlyItsErrorLines)
{
    const TFailureCase& c = GetParam();
    const std::string text = Edited(c.edits);
    // Starts after the text is built, so the captured lines come from the read alone.
    testsupport::CLogCapture capture;
    CConfigInfoXML config;
    EXPECT_FALSE(Read(config, text));
    EXPECT_EQ(ErrorLines(capture), c.errors);
    // Nothing else is logged by a read.
    EXPECT_EQ(capture.Lines().size(), c.errors.size());
}

// Stands for a text that does not parse as well as for a wrong root name, so the log does not tell
// the two apart.
const char kRootError[] =
    "Error parsing config file or TAG_CONFIGXML_CONFIGURATION_ROOT element not found";
// Follows a failure in the printer-independent section too: NoComments expects its own message and
// then this one. Failures inside a printer entry do not add it.
const char kSpecificError[] = "Error reading printer specific info";
// Logged for a format whose own attributes or compression cannot be read. BadCompressionMethod
// expects the more specific message before it, while most faults in the planes log nothing.
const char kFormatError[] = "Bad raster format";

// The first match lies in the first printer, which is why the tests that edit this line look at
// model 0.
const std::string kCutterLine = "<HasCutter value=\"true\"/>";
// Two neighbouring plane elements with the line break and tabs between them exactly as in the
// fixture. PlaneRules replaces them as one piece, to change both orders or letters together.
const std::string kKcmyPlanes = "<Plane order=\"0\" hres=\"600\" vres=\"600\" layout=\"K\"/>\n"
                                "\t\t\t\t\t\t\t<Plane order=\"1\" hres=\"600\" vres=\"600\" "
                                "layout=\"C\"/>";

// Cases follow the order of the document. Word checks do not stop at the first bad word:
// StandardAllWordsBad expects three lines, and ContoneAllWordsBadInOrder expects five in the order
// of the reader's checks, which is not the order of the attributes. A missing attribute mostly
// fails silently, so its list is empty. In MissingPlaneOrder the orders become 0, 1, 2, 4, and the
// gap at 3 makes the format fail. NotWellFormed and EmptyText fail before any section is read.
INSTANTIATE_TEST_SUITE_P(
    SingleEdits, ConfigInfoXMLFailure,
    ::testing::Values(
        // Document and printer-independent section.
        TFailureCase{
            "RootNameDiffersInCase",
            {{"<Configuration ", "<configuration "}, {"</Configuration>", "</configuration>"}},
            {kRootError}},
        TFailureCase{"NotWellFormed", {{"</PrinterSpecific>", ""}}, {kRootError}},
        TFailureCase{"EmptyText", {{BaseText(), ""}}, {kRootError}},
        TFailureCase{"NoPrinterNonSpecific",
                     {{"<PrinterNonSpecific>", "<Independent>"},
                      {"</PrinterNonSpecific>", "</Independent>"}},
                     {"Error reading printer-non-specific info", kSpecificError}},
        TFailureCase{"NoComments",
                     {{"<Comments ", "<Remarks "}, {"</Comments>", "</Remarks>"}},
                     {"Error reading comments to be generated", kSpecificError}},
        TFailureCase{
            "MissingCommentFlag", {{" hostOperatingSystem=\"false\"", ""}}, {kSpecificError}},
        TFailureCase{"NoPrinterSpecific",
                     {{"<PrinterSpecific>", "<Printers>"}, {"</PrinterSpecific>", "</Printers>"}},
                     {kSpecificError}},
        TFailureCase{"NoPrinter",
                     {{"<Printer>", "<Device>", true}, {"</Printer>", "</Device>", true}},
                     {kSpecificError}},
        // Printer entry.
        TFailureCase{"EmptyName", {{"<Name>KT Fixture Alpha</Name>", "<Name>\n\t  \t</Name>"}}, {}},
        TFailureCase{"NoName", {{"<Name>KT Fixture Alpha</Name>", ""}}, {}},
        TFailureCase{"EmptyAlias", {{"<Alias>KT-FA</Alias>", "<Alias/>"}}, {}},
        TFailureCase{"ManufacturerInsideModel",
                     {{"</Model>\n\t\t\t<Manufacturer>KT Imaging</Manufacturer>",
                       "<Manufacturer>KT Imaging</Manufacturer></Model>"}},
                     {}},
        TFailureCase{"EmptyFamily", {{"<Family>Kestrin</Family>", "<Family></Family>"}}, {}},
        TFailureCase{"MissingMandatoryCapability", {{kCutterLine, ""}}, {}},
        TFailureCase{"CapabilityWithoutValue", {{kCutterLine, "<HasCutter/>"}}, {}},
        TFailureCase{"TwoMediaTypeModes",
                     {{"<MediaTypeInPrintModeRequired value=\"false\"/>",
                       "<MediaTypeInPrintModeRequired value=\"true\"/>"}},
                     {}},
        TFailureCase{"NoMediaTypeMode",
                     {{"<MediaTypeInPrintModeOptional value=\"true\"/>",
                       "<MediaTypeInPrintModeOptional value=\"1\"/>"}},
                     {}},
        TFailureCase{"NoCapabilities",
                     {{"<Capabilities>", "<Features>"}, {"</Capabilities>", "</Features>"}},
                     {}},
        TFailureCase{"BadMediaSourceType",
                     {{"type=\"Sheet\"", "type=\"sheet\""}},
                     {"Bad media source type"}},
        TFailureCase{"NoAutoSelectSource",
                     {{"id=\"AutoSelect\" type=\"AutoSelect\"", "id=\"Auto\" type=\"AutoSelect\""}},
                     {}},
        TFailureCase{"DefaultSourceNotListed",
                     {{"<MediaSources default=\"Roll\">", "<MediaSources default=\"Roll2\">"}},
                     {}},
        TFailureCase{
            "NoDefaultSourceWord", {{"<MediaSources default=\"Roll\">", "<MediaSources>"}}, {}},
        TFailureCase{
            "NoMediaSource",
            {{"<MediaSource id=\"AutoSelect\" type=\"Roll\"", "<Source id=\"AutoSelect\""}},
            {}},
        TFailureCase{
            "MediaSourceWithoutAttribute", {{" pclMediaSourceCommandValue=\"2\"", ""}}, {}},
        TFailureCase{
            "OversprayWithoutAttribute", {{" right=\"1733\" bottom=\"5\"", " right=\"1733\""}}, {}},
        TFailureCase{"NoOverspray", {{"<Overspray left=\"16\"", "<Spray left=\"16\""}}, {}},
        // Print modes.
        TFailureCase{
            "NoPrintModes", {{"<PrintModes>", "<Modes>"}, {"</PrintModes>", "</Modes>"}}, {}},
        TFailureCase{"BadPrintModeType",
                     {{"type=\"Standard\"", "type=\"standard\""}},
                     {"Bad print mode type"}},
        TFailureCase{"PrintModeWithoutType",
                     {{"xsi:type=\"vantorix:TPrintModeStandard\" type=\"Standard\"", ""}},
                     {}},
        TFailureCase{"PrintModeWithoutDefinition",
                     {{"<Definition mediaTypeId=\"1004\"", "<Quality mediaTypeId=\"1004\""}},
                     {}},
        TFailureCase{"PrintModeWithoutDefinitionAndBadType",
                     {{"<Definition mediaTypeId=\"1004\"", "<Quality mediaTypeId=\"1004\""},
                      {"type=\"Standard\"", "type=\"Basic\""}},
                     {}},
        TFailureCase{"StandardExtraPasses",
                     {{"extraPasses=\"Off\" glossEnhancer=\"FullPage\"",
                       "extraPasses=\"OFF\" glossEnhancer=\"FullPage\""}},
                     {"Bad extra passes in standard print mode"}},
        TFailureCase{"StandardGlossEnhancerOn",
                     {{"glossEnhancer=\"FullPage\"", "glossEnhancer=\"On\""}},
                     {"Bad gloss enhancer in standard print mode"}},
        TFailureCase{
            "StandardEconoMode",
            {{"econoMode=\"\" extendedPM=\"XPM0\"", "econoMode=\"on\" extendedPM=\"XPM0\""}},
            {"Bad econo mode in standard print mode"}},
        TFailureCase{"StandardAllWordsBad",
                     {{"extraPasses=\"Off\" glossEnhancer=\"FullPage\" econoMode=\"\"",
                       "extraPasses=\"x\" glossEnhancer=\"y\" econoMode=\"z\""}},
                     {"Bad extra passes in standard print mode",
                      "Bad gloss enhancer in standard print mode",
                      "Bad econo mode in standard print mode"}},
        TFailureCase{"StandardMissingResolution", {{" minRasterResolution=\"150\"", ""}}, {}},
        TFailureCase{"HalftoneDirection",
                     {{"direction=\"BIDIR\"", "direction=\"BiDir\""}},
                     {"Bad direction in halftone print mode"}},
        TFailureCase{"HalftoneExtraPasses",
                     {{"extraPasses=\"On\" glossEnhancer=\"On\"",
                       "extraPasses=\"ON\" glossEnhancer=\"On\""}},
                     {"Bad extra passes in halftone print mode"}},
        TFailureCase{"HalftoneGlossEnhancer",
                     {{"glossEnhancer=\"On\" econoMode=\"Off\"",
                       "glossEnhancer=\"EconoMode\" econoMode=\"Off\""}},
                     {"Bad gloss enhancer in halftone print mode"}},
        TFailureCase{
            "HalftoneEconoMode",
            {{"econoMode=\"Off\" extendedPM=\"XPM1\"", "econoMode=\"off\" extendedPM=\"XPM1\""}},
            {"Bad econo mode in halftone print mode"}},
        TFailureCase{"HalftoneMissingInkSet", {{" inkSet=\"CMYKcm\"", ""}}, {}},
        TFailureCase{"ContoneDirection",
                     {{"direction=\"\" econoMode=\"On\"", "direction=\"up\" econoMode=\"On\""}},
                     {"Bad direction in Contone print mode"}},
        TFailureCase{"ContoneColor",
                     {{"color=\"GRAYSCALE\"", "color=\"GREY\""}},
                     {"Bad color in Contone print mode"}},
        TFailureCase{"ContonePrintQuality",
                     {{"printQuality=\"MARVELOUS\"", "printQuality=\"Marvelous\""}},
                     {"Bad Print Quality in Contone print mode"}},
        TFailureCase{"ContoneEconoMode",
                     {{"econoMode=\"On\" VertResolution", "econoMode=\"ON\" VertResolution"}},
                     {"Bad econo mode in Contone print mode"}},
        TFailureCase{"ContoneEfficiencyMode",
                     {{"EfficiencyMode=\"on\"", "EfficiencyMode=\"oN\""}},
                     {"Bad Efficiency Mode in Contone print mode"}},
        TFailureCase{"ContoneAllWordsBadInOrder",
                     {{"color=\"TRUEBLACK\" direction=\"unidir\" econoMode=\"\"",
                       "color=\"c\" direction=\"d\" econoMode=\"e\""},
                      {"printQuality=\"FAST\"", "printQuality=\"q\""},
                      {"EfficiencyMode=\"on\"", "EfficiencyMode=\"f\""}},
                     {"Bad Efficiency Mode in Contone print mode",
                      "Bad direction in Contone print mode", "Bad color in Contone print mode",
                      "Bad Print Quality in Contone print mode",
                      "Bad econo mode in Contone print mode"}},
        TFailureCase{
            "ContoneWithoutEfficiencyModeWhenCapable", {{" EfficiencyMode=\"on\"", ""}}, {}},
        TFailureCase{"ContoneWithoutInkDensityWhenCapable", {{" InkDensity=\"95\"", ""}}, {}},
        TFailureCase{"MissingLanguageCommand", {{" pjlExtendedPMCommandValue=\"XPM0\"", ""}}, {}},
        TFailureCase{"NoLanguageCommands",
                     {{"<LanguageCommands pjlMediaTypeCommandValue=\"Plain Paper\"",
                       "<Commands pjlMediaTypeCommandValue=\"Plain Paper\""}},
                     {}},
        TFailureCase{"EmptyValidRasterFormatIds",
                     {{"<ValidRasterFormatIds>1,2,3</ValidRasterFormatIds>",
                       "<ValidRasterFormatIds>\n\t</ValidRasterFormatIds>"}},
                     {}},
        TFailureCase{"NoValidRasterFormatIds",
                     {{"<ValidRasterFormatIds>1,2,3</ValidRasterFormatIds>", ""}},
                     {}},
        // Raster languages and switches.
        TFailureCase{
            "NoRasterLangs",
            {{"<RasterLangs default=\"RTL_TESSAR\">", "<Languages default=\"RTL_TESSAR\">"},
             {"</RasterLangs>", "</Languages>"}},
            {}},
        TFailureCase{"NoDefaultRasterLangWord",
                     {{"<RasterLangs default=\"RTL_TESSAR\">", "<RasterLangs>"}},
                     {}},
        TFailureCase{"BadRasterLanguage",
                     {{"id=\"PCL3GUI_TESSAR\"", "id=\"PCL3GUI_Tessar\""}},
                     {"Bad raster language"}},
        TFailureCase{
            "DefaultRasterLangNotListed",
            {{"<RasterLangs default=\"RTL_TESSAR\">", "<RasterLangs default=\"RASTER_GALVOR\">"}},
            {}},
        TFailureCase{
            "MissingSwitchOfTessar", {{"<PCLCancelDriverwareSupport value=\"true\"/>", ""}}, {}},
        TFailureCase{
            "SwitchWithoutValue",
            {{"<NullSequenceToExitRasterRow value=\"0x20\"/>", "<NullSequenceToExitRasterRow/>"}},
            {}},
        TFailureCase{"NoFlavourSwitchers",
                     {{"<FlavourSwitchers>", "<Switches>"}, {"</FlavourSwitchers>", "</Switches>"}},
                     {}},
        // Raster formats and planes.
        TFailureCase{"NoRasterFormats",
                     {{"<RasterFormats>", "<Formats>"}, {"</RasterFormats>", "</Formats>"}},
                     {"Unable to get raster formats"}},
        TFailureCase{"BadCompressionMethod",
                     {{"compressionMethodToUse=\"Delta\"", "compressionMethodToUse=\"delta\""}},
                     {"Bad compression method", kFormatError}},
        TFailureCase{"KtaWithoutThreshold", {{" filterThresholdMax=\"12\"", ""}}, {kFormatError}},
        TFailureCase{"FormatWithoutAlignment",
                     {{"<RasterFormat id=\"3\" alignment=\"1\"", "<RasterFormat id=\"3\""}},
                     {kFormatError}},
        TFailureCase{"FormatWithoutId",
                     {{"<RasterFormat id=\"3\" alignment=\"1\"", "<RasterFormat alignment=\"1\""}},
                     {kFormatError}},
        TFailureCase{
            "FormatWithoutMethod", {{" compressionMethodToUse=\"Delta\"", ""}}, {kFormatError}},
        TFailureCase{"FormatWithoutPlane",
                     {{"<Plane order=\"0\" hres=\"600\" vres=\"600\" "
                       "layout=\"BBBBBBBBGGGGGGGGRRRRRRRRXXXXXXXX\"/>",
                       ""}},
                     {kFormatError}},
        TFailureCase{"PlaneWithoutAttributes",
                     {{"<Plane order=\"2\" hres=\"600\" vres=\"600\" layout=\"M\"/>", "<Plane/>"}},
                     {}},
        TFailureCase{"PlaneWithoutLayout", {{"vres=\"600\" layout=\"M\"/>", "vres=\"600\"/>"}}, {}},
        TFailureCase{
            "PlaneWithoutHres", {{"<Plane order=\"2\" hres=\"600\"", "<Plane order=\"2\""}}, {}},
        TFailureCase{"RepeatedPlaneLetter",
                     {{"vres=\"600\" layout=\"M\"/>", "vres=\"600\" layout=\"K\"/>"}},
                     {}},
        TFailureCase{
            "RepeatedLetterInOneLayout",
            {{"layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"", "layout=\"RRRRRRRRGGGGGGGGRRRRRRRR\""}},
            {}},
        TFailureCase{"MissingPlaneOrder",
                     {{"order=\"3\" hres=\"600\" vres=\"600\" layout=\"Y\"",
                       "order=\"4\" hres=\"600\" vres=\"600\" layout=\"Y\""}},
                     {}},
        TFailureCase{"ResolutionDiffersWithinComponent",
                     {{"<Plane order=\"1\" hres=\"600\" vres=\"600\" layout=\"K\"/>",
                       "<Plane order=\"1\" hres=\"600\" vres=\"300\" layout=\"K\"/>"}},
                     {}},
        TFailureCase{"InvalidFormat", {{"layout=\"IIIIIIII\"", "layout=\"IIIIIIIIK\""}}, {}},
        TFailureCase{
            "PlanarVresDiffers",
            {{"<Plane order=\"0\" hres=\"300\" vres=\"300\" layout=\"BBBBBBBBGGGGGGGGRRRRRRRR\"/>",
              "<Plane order=\"0\" hres=\"300\" vres=\"300\" layout=\"BBBBBBBB\"/>"
              "<Plane order=\"1\" hres=\"300\" vres=\"600\" layout=\"GGGGGGGG\"/>"}},
            {}},
        // A failure in the second printer ends the read too.
        TFailureCase{"SecondPrinterBad", {{"<Name>KT Fixture Beta</Name>", "<Name></Name>"}}, {}}),
    [](const ::testing::TestParamInfo<TFailureCase>& info) {
        // The case name replaces the default running number, so a failing case can be found and
        // run by name.
        return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Edits that still read, with the value they change.

TEST(ConfigInfoXMLValues, CapabilityFlagWords)
{
    // Each value goes into HasCutter. The word is compared without regard to case, so "tRuE" sets
    // the flag; "1" and the empty value leave it clear, yet the read succeeds.
    struct
    {
        const char* value;
        bool set;
    } cases[] = {{"1", false},   {"Yes", true}, {"ON", true},
                 {"tRuE", true}, {"", false},   {"no", false}};
    for (const auto& c : cases) {
        CConfigInfoXML config;
        ASSERT_TRUE(Read(
            config, Edited({{kCutterLine, std::string("<HasCutter value=\"") + c.value + "\"/>"}})))
            << c.value;
        // Masks bit 0, the HasCutter bit of the first printer. The other bits stay as in the
        // fixture and do not matter here.
        EXPECT_EQ((ModelAt(config, 0).basicCaps & 0x1) != 0, c.set) << c.value;
    }
}

TEST(ConfigInfoXMLValues, OptionalCapabilitiesMayBeAbsentOrWithoutValue)
{
    CConfigInfoXML config;
    // For a mandatory capability the same edit fails, as CapabilityWithoutValue shows; here the
    // flag just stays clear.
    ASSERT_TRUE(Read(
        config, Edited({{"<HasColorLevelSupport value=\"true\"/>", "<HasColorLevelSupport/>"}})));
    // The fixture value 0x40040801 has this bit set, so a zero shows that the edit took effect.
    EXPECT_EQ(ModelAt(config, 0).basicCaps2 & 0x40000000u, 0u);
    // The second read goes into the same object, which the reader clears first, so the result does
    // not depend on the read above.
    ASSERT_TRUE(Read(config, Edited({{"<HasColorLevelSupport value=\"true\"/>", ""}})));
    EXPECT_EQ(ModelAt(config, 0).basicCaps2 & 0x40000000u, 0u);
}

TEST(ConfigInfoXMLValues, SecondCapabilitiesElementIsIgnored)
{
    CConfigInfoXML config;
    // The added element is empty. If it were read, its missing mandatory capabilities would fail
    // the read; if it replaced the first, the flags would be 0.
    ASSERT_TRUE(Read(config, Edited({{"</Capabilities>", "</Capabilities><Capabilities/>"}})));
    EXPECT_EQ(ModelAt(config, 0).basicCaps, 0x40005u);
}

TEST(ConfigInfoXMLValues, LaterSourceWithTheDefaultIdWins)
{
    CConfigInfoXML config;
    // Sources 1 and 2 now both have the id Roll, which is the default word. The index moves from 1
    // to 2, so the search does not stop at its first match.
    ASSERT_TRUE(Read(config, Edited({{"id=\"Sheet\"", "id=\"Roll\""}})));
    EXPECT_EQ(ModelAt(config, 0).defaultMediaSource, 2);
}

TEST(ConfigInfoXMLValues, LengthsRoundAndSaturate)
{
    CConfigInfoXML config;
    // Covers both ends of the ranges: hexadecimal input, a product just above 16 bits, and numbers
    // that leave 32 bits either as written or once converted.
    ASSERT_TRUE(
        Read(config, Edited({{"<Overspray left=\"16\"", "<Overspray left=\"0x10\""},
                             {" right=\"1733\" bottom=\"5\"", " right=\"1734\" bottom=\"0x10000\""},
                             {"margin_small_left=\"-5\"", "margin_small_left=\"-2147483648\""},
                             {"margin_small_top=\"1\"", "margin_small_top=\"99999999999\""},
                             {"minWidth=\"254\"", "minWidth=\"4294967295\""}})));
    const CPrinterModel& a = ModelAt(config, 0);
    // "0x10" is read as 16, so the result equals that of the decimal fixture value.
    EXPECT_EQ(a.overspray.left, 605);
    // 1734 times 9600 / 254 is 65537.0, two above the 16-bit limit; 1733 gives 65499 and still
    // fits.
    EXPECT_EQ(a.overspray.right, 65535); // 65537 does not wrap to 1
    EXPECT_EQ(a.overspray.bottom, 65535);
    const TMediaSource& roll = a.mediaSources[1];
    // Already the smallest 32-bit number as written; the factor of about 37.8 would take it far
    // below, so it stays at the limit.
    EXPECT_EQ(roll.marginsSmall.left, INT32_MIN);
    // 99999999999 does not fit into 32 bits even before the conversion, and the result is still
    // the upper limit.
    EXPECT_EQ(roll.marginsSmall.top, INT32_MAX);
    EXPECT_EQ(roll.minWidth, UINT32_MAX);
}

TEST(ConfigInfoXMLValues, PrintModeWordsThatRead)
{
    CConfigInfoXML config;
    // Changes words in two print modes at once; that works because none of the new words is
    // refused.
    ASSERT_TRUE(Read(config, Edited({{"InkLevel=\"HIGH\"", "InkLevel=\"medium\""},
                                     {"direction=\"BIDIR\"", "direction=\"\""},
                                     {"extraPasses=\"Off\" glossEnhancer=\"FullPage\"",
                                      "extraPasses=\"\" glossEnhancer=\"EconoMode\""}})));
    const CPrinterModel& a = ModelAt(config, 0);
    // An unknown ink level reads as none without an error, whereas an unknown direction or econo
    // mode word fails the read.
    EXPECT_EQ(a.halftonePrintModes.front().InkLevel, INKLEVEL_NONE);
    EXPECT_EQ(a.halftonePrintModes.front().direction, DIRECTION_UNSET);
    EXPECT_EQ(a.standardPrintModes.front().extraPasses, ONOFF_UNSET);
    EXPECT_EQ(a.standardPrintModes.front().glossEnhancer, GLOSS_ECONOMODE);

    ASSERT_TRUE(Read(config, Edited({{"InkLevel=\"HIGH\"", "InkLevel=\"0\""}})));
    // The ink level also accepts a number: "0" means the low level, which is distinct from none.
    EXPECT_EQ(ModelAt(config, 0).halftonePrintModes.front().InkLevel, INKLEVEL_LOW);
    // "OFF" in capitals is accepted next to "on" in small letters, while the mixed "oN" fails in
    // the table above.
    ASSERT_TRUE(Read(config, Edited({{"EfficiencyMode=\"on\"", "EfficiencyMode=\"OFF\""}})));
    EXPECT_EQ(ModelAt(config, 1).contonePrintModes.front().EfficiencyMode, ONOFF_OFF);
}

TEST(ConfigInfoXMLValues, LongValidRasterFormatIdsAreSplitWhole)
{
    std::string ids;
    std::vector<int32_t> expected;
    // Each id adds five characters, four digits and a comma, so the loop stops after 300 ids, 1000
    // to 1299, with 1500 characters.
    for (int i = 0; ids.size() < 1500; ++i) {
        ids += std::to_string(1000 + i) + ",";
        expected.push_back(1000 + i);
    }
    // The last id has no comma behind it; a trailing comma would add a 0 to the list. The text
    // ends up 1501 characters long with 301 ids.
    ids += "7";
    expected.push_back(7);
    CConfigInfoXML config;
    ASSERT_TRUE(Read(
        config, Edited({{"<ValidRasterFormatIds>1,2,3<", "<ValidRasterFormatIds>" + ids + "<"}})));
    // Comparing the whole list would show an id cut in two or dropped at some buffer boundary.
    EXPECT_EQ(Ids(ModelAt(config, 0).standardPrintModes.front().ValidRasterFormatIds), expected);
}

TEST(ConfigInfoXMLValues, EfficiencyCommandsOnlyForModelsThatBeginWithAnOndaraName)
{
    // A name that only contains the Ondara name: the two command values are not read.
    CConfigInfoXML config;
    // "New KT Ondara 210" contains the name but does not begin with it, so the read succeeds
    // without the two commands.
    ASSERT_TRUE(
        Read(config, Edited({{"<Name>KT Fixture Beta</Name>", "<Name>New KT Ondara 210</Name>"}})));
    EXPECT_EQ(ModelAt(config, 1).contonePrintModes.front().pjlEfficiencyModeCommandValue, "");

    // A name that begins with it: both are mandatory.
    const TEdit rename{"<Name>KT Fixture Beta</Name>", "<Name>KT Ondara 210 plus</Name>"};
    // The fixture lacks both commands, so the rename alone is enough to make the read fail.
    EXPECT_FALSE(Read(config, Edited({rename})));
    // The second edit needs its long text: it runs from the end of the last print mode to the
    // default language of the second printer, so it cannot match the first printer's modes.
    ASSERT_TRUE(Read(
        config,
        Edited({rename,
                {"pjlExtendedPMCommandValue=\"\"/>\n\t\t\t\t</PrintMode>\n\t\t\t</PrintModes>\n"
                 "\t\t\t<RasterLangs default=\"PCL3GUI_BRISEL\">",
                 "pjlExtendedPMCommandValue=\"\" pjlInkDensityCommandValue=\"95\" "
                 "pjlEfficiencyModeCommandValue=\"ON\"/>\n\t\t\t\t</PrintMode>\n"
                 "\t\t\t</PrintModes>\n\t\t\t<RasterLangs default=\"PCL3GUI_BRISEL\">"}})));
    const CPrintModeContone& mode = ModelAt(config, 1).contonePrintModes.front();
    EXPECT_EQ(mode.pjlEfficiencyModeCommandValue, "ON");
    EXPECT_EQ(mode.pjlInkDensityCommandValue, "95");
}

TEST(ConfigInfoXMLValues, SwitchRules)
{
    CConfigInfoXML config;
    // The first of two equal switch elements counts; a switch that the language
    // does not list is not read.
    ASSERT_TRUE(Read(config, Edited({{"<OneRasterBlockPerPage value=\"true\"/>",
                                      "<OneRasterBlockPerPage value=\"true\"/>"
                                      "<OneRasterBlockPerPage value=\"false\"/>"},
                                     {"<PCLPMLBornOnDaySupport value=\"true\"/>",
                                      "<PCLPMLBornOnDaySupport value=\"true\"/>"
                                      "<ResetBeforeUEL value=\"true\"/>"}})));
    // The added second element says false, so true shows that the first one was taken.
    EXPECT_TRUE(ModelAt(config, 0).rasterLangs[1].GetSwitchBool("OneRasterBlockPerPage"));
    // The element is in the file, but this language's list does not contain it. It is skipped
    // without an error, and no entry is made.
    EXPECT_EQ(ModelAt(config, 1).rasterLangs[0].switches.count("ResetBeforeUEL"), 0u);
}

TEST(ConfigInfoXMLValues, LaterRasterLangWithTheDefaultIdWins)
{
    CConfigInfoXML config;
    // Both languages of the first printer now have the id RTL_TESSAR, so the default word matches
    // indexes 0 and 1.
    ASSERT_TRUE(
        Read(config, Edited({{"<RasterLang xsi:type=\"vantorix:TRasterLang_PCL3GUI_TESSAR\" "
                              "id=\"PCL3GUI_TESSAR\">",
                              "<RasterLang id=\"RTL_TESSAR\">"}})));
    const CPrinterModel& a = ModelAt(config, 0);
    EXPECT_EQ(a.rasterLangs[0].id, RASTERLANG_RTL_TESSAR);
    // The list of switches follows the id: it drops from 39 to 31, and the reader does not miss
    // the removed type attribute.
    EXPECT_EQ(a.rasterLangs[0].switches.size(), 31u);
    // The later match wins, as with the media sources.
    EXPECT_EQ(a.defaultRasterLang, 1);
}

TEST(ConfigInfoXMLValues, PlaneRules)
{
    CConfigInfoXML config;
    // Orders written 1 and 0 are read in the order 0, 1; thresholds of a Bert
    // format are not read; a second filler component passes the letter rule.
    ASSERT_TRUE(Read(
        config,
        Edited(
            {{kKcmyPlanes, "<Plane order=\"1\" hres=\"600\" vres=\"600\" layout=\"K\"/>"
                           "<Plane order=\"0\" hres=\"600\" vres=\"600\" layout=\"C\"/>"},
             {"compressionMethodToUse=\"Bert\"",
              "compressionMethodToUse=\"Bert\" filterThresholdMin=\"5\" filterThresholdMax=\"9\""},
             {"layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"", "layout=\"XRRRRRRRRGGGGGGGGBBBBBBBBX\""}})));
    const CPrinterModel& a = ModelAt(config, 0);
    const TRasterFormat& kcmy = At(a.rasterLangs[0].rasterFormats, 2);
    ASSERT_EQ(kcmy.planes.size(), 4u);
    // C was given order 0 and K order 1, so C comes first although K stands first in the file.
    EXPECT_EQ(kcmy.planes[0].letter, 'C');
    EXPECT_EQ(kcmy.planes[1].letter, 'K');
    const TRasterFormat& padded = At(a.rasterLangs[1].rasterFormats, 0);
    // The 26 letters X, eight R, eight G, eight B and X form five runs, and each run is a
    // component. A second run of R would fail the read, as RepeatedLetterInOneLayout shows; the
    // filler X may come back.
    ASSERT_EQ(padded.planes.size(), 5u);
    EXPECT_EQ(padded.planes[0].letter, 'X');
    EXPECT_EQ(padded.planes[4].letter, 'X');
    EXPECT_EQ(padded.planes[4].bits, 1u);
    const TRasterFormat& bert = At(ModelAt(config, 1).rasterLangs[0].rasterFormats, 0);
    // The attributes 5 and 9 are in the file, but for this method they are ignored and the
    // thresholds stay 0.
    EXPECT_EQ(bert.compression.filterThresholdMin, 0u);
    EXPECT_EQ(bert.compression.filterThresholdMax, 0u);

    // One plane: eight K letters make a planar 8-bit K without bit split; two
    // planes of one K each make one 2-bit K split into bit planes.
    ASSERT_TRUE(Read(
        config,
        Edited({{"layout=\"IIIIIIII\"", "layout=\"KKKKKKKK\""},
                {kKcmyPlanes, "<Plane order=\"0\" hres=\"600\" vres=\"600\" layout=\"K\"/>"
                              "<Plane order=\"1\" hres=\"300\" vres=\"600\" layout=\"C\"/>"}})));
    const TRasterFormat& eightBit = At(ModelAt(config, 0).rasterLangs[1].rasterFormats, 1);
    EXPECT_EQ(eightBit.multiPlane, 1);
    ASSERT_EQ(eightBit.planes.size(), 1u);
    EXPECT_EQ(eightBit.planes[0].bits, 8u);
    // No bit split, because the eight bits lie together in one plane element.
    EXPECT_EQ(eightBit.planes[0].bitSplit, 0u);
    // Planar components may differ in hres.
    EXPECT_EQ(At(ModelAt(config, 0).rasterLangs[0].rasterFormats, 2).planes[1].hres, 300u);

    // The fixture has "KK" in one plane and "K" in the next, 3 bits in all. Shortening the first
    // to "K" leaves 1 + 1 = 2 bits.
    ASSERT_TRUE(Read(config, Edited({{"layout=\"KK\"/>", "layout=\"K\"/>"}})));
    const TRasterFormat& twoBit = At(ModelAt(config, 0).rasterLangs[1].rasterFormats, 3);
    ASSERT_EQ(twoBit.planes.size(), 1u);
    EXPECT_EQ(twoBit.planes[0].bits, 2u);
    // Still one component, but its bits are spread over two planes, which is what the split of 1
    // records.
    EXPECT_EQ(twoBit.planes[0].bitSplit, 1u);
}

TEST(ConfigInfoXMLValues, DuplicateModelNamesAreBothKept)
{
    CConfigInfoXML config;
    ASSERT_TRUE(
        Read(config, Edited({{"<Name>KT Fixture Beta</Name>", "<Name>KT Fixture Alpha</Name>"}})));
    ASSERT_EQ(config.m_printerModels.size(), 2u);
    // The reader does not reject the second entry. The lookup goes through the models in file
    // order, so it returns the first.
    EXPECT_EQ(config.FindPrinterModel("KT Fixture Alpha", false, true), &ModelAt(config, 0));
}

// ---------------------------------------------------------------------------

TEST(ConfigInfoXMLLookup, NameBeforeAliasesAndCaseRules)
{
    // The second argument of FindPrinterModel asks for a case-sensitive match, the third allows
    // aliases. Both are varied below on one edited configuration.
    CConfigInfoXML config;
    // The first model's alias is the second model's name, in another case.
    ASSERT_TRUE(Read(config, Edited({{"<Alias>KT-FA</Alias>", "<Alias>kt fixture beta</Alias>"}})));
    const CPrinterModel* alpha = &ModelAt(config, 0);
    const CPrinterModel* beta = &ModelAt(config, 1);

    // Models are tried in order, each with its name and then its aliases. With case ignored, the
    // first model's alias matches before the second model's name is looked at.
    EXPECT_EQ(config.FindPrinterModel("KT Fixture Beta", false, true), alpha);
    // A case-sensitive match rejects the alias "kt fixture beta", so the search goes on to the
    // second model.
    EXPECT_EQ(config.FindPrinterModel("KT Fixture Beta", true, true), beta);
    // With aliases left out, only names count, and the second model is found although case is
    // ignored.
    EXPECT_EQ(config.FindPrinterModel("KT Fixture Beta", false, false), beta);
    EXPECT_EQ(config.FindPrinterModel("kt FIXTURE alpha", false, true), alpha);
    EXPECT_EQ(config.FindPrinterModel("Fixture A", true, true), alpha);

    // Misses are reported at info level. The capture starts after the successful lookups, so the
    // lines below belong to the three misses.
    testsupport::CScopedThreshold info("vantorix_logger", ktlog::level_info);
    testsupport::CLogCapture capture;
    EXPECT_EQ(config.FindPrinterModel("kt fixture alpha", true, true), nullptr);
    EXPECT_EQ(config.FindPrinterModel("Fixture A", true, false), nullptr);
    // The beginning of a name is not enough; the whole name has to match.
    EXPECT_EQ(config.FindPrinterModel("KT Fixture", false, true), nullptr);
    // A snapshot taken before the last lookup, so the line of that miss is not counted.
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].m_level, ktlog::level_info);
    EXPECT_EQ(lines[0].m_text, "Printer model not found. name=kt fixture alpha");
    EXPECT_EQ(lines[2].m_text, "Printer model not found. name=KT Fixture");

    // The lookup works through a const reference too. "KT-FA" is gone because the edit above
    // replaced that alias.
    const IConfigInfo& constConfig = config;
    EXPECT_EQ(constConfig.FindPrinterModel("KT-FA", false, true), nullptr);
}

TEST(ConfigInfoXMLLifecycle, FailedRootLeavesTheObjectUntouched)
{
    CConfigInfoXML config;
    ASSERT_TRUE(Read(config, BaseText()));
    const std::string before = configtest::Dump(config);
    // The root element is checked before the old records are cleared, so a text with a wrong root
    // cannot destroy a loaded configuration.
    EXPECT_FALSE(Read(config, Edited({{"<Configuration ", "<configuration "},
                                      {"</Configuration>", "</configuration>"}})));
    EXPECT_EQ(configtest::Dump(config), before);
}

TEST(ConfigInfoXMLLifecycle, FailedSecondPrinterKeepsTheFirstAndThePartialSecond)
{
    CConfigInfoXML config;
    // Only the second printer has the word FAST, so the first one is read completely before the
    // failure.
    EXPECT_FALSE(Read(config, Edited({{"printQuality=\"FAST\"", "printQuality=\"fast\""}})));
    ASSERT_EQ(config.m_printerModels.size(), 2u);
    EXPECT_EQ(ModelAt(config, 0).rasterLangs.size(), 2u);
    // A printer is in the list while it is still being filled. After a failure it stays there with
    // what was read so far, so callers must not use the records of a failed read.
    const CPrinterModel& partial = ModelAt(config, 1);
    EXPECT_EQ(partial.Name, "KT Fixture Beta");
    EXPECT_EQ(partial.mediaSources.size(), 1u);
    // The mode with the bad word is in the list as well, since it too is added before its words
    // are checked.
    EXPECT_EQ(partial.contonePrintModes.size(), 1u);
    // Print modes are read before raster languages, so the failure leaves these empty.
    EXPECT_TRUE(partial.rasterLangs.empty());
}

TEST(ConfigInfoXMLLifecycle, FailedReadThenGoodReadLeavesOnlyTheSecondFile)
{
    CConfigInfoXML config;
    // The first file fails in its second printer, after comments and one model.
    EXPECT_FALSE(Read(config, Edited({{"<Name>KT Fixture Beta</Name>", "<Name/>"}})));
    // The nameless second printer is counted, which gives the next read something to clear.
    EXPECT_EQ(config.m_printerModels.size(), 2u);

    // The second text differs from the first in its comments, one flag and one name, so leftovers
    // of any of these kinds would show in the dump.
    const std::string second = Edited({{"<Comment>First comment</Comment>", ""},
                                       {"libraryVersion=\"true\"", "libraryVersion=\"false\""},
                                       {"<Name>KT Fixture Alpha</Name>", "<Name>KT Other</Name>"}});
    ASSERT_TRUE(Read(config, second));
    CConfigInfoXML fresh;
    ASSERT_TRUE(Read(fresh, second));
    EXPECT_EQ(configtest::Dump(config), configtest::Dump(fresh));
    // Three comments in the fixture, one removed; records added to the old ones would give more.
    EXPECT_EQ(config.m_comments.size(), 2u);
    // This name came from the failed read and must not be found any more.
    EXPECT_EQ(config.FindPrinterModel("KT Fixture Alpha", false, true), nullptr);
}

TEST(ConfigInfoXMLFile, ReadsAFileAndReportsFileFailures)
{
    testsupport::CTempFolder folder;
    const std::string good = folder.File("vantorix.xml");
    testsupport::WriteFile(good, BaseText());
    CConfigInfoXML config;
    EXPECT_TRUE(config.ReadFromFile(good));
    EXPECT_EQ(config.m_printerModels.size(), 2u);

    // A missing file is logged at info level and would otherwise not reach the capture.
    testsupport::CScopedThreshold info("vantorix_logger", ktlog::level_info);
    testsupport::CLogCapture capture;
    const std::string missing = folder.File("missing.xml");
    EXPECT_FALSE(config.ReadFromFile(missing));
    const std::string empty = folder.File("empty.xml");
    testsupport::WriteFile(empty, "");
    EXPECT_FALSE(config.ReadFromFile(empty));
    // A path that exists but is a folder takes the same way out as an empty file.
    EXPECT_FALSE(config.ReadFromFile(folder.Path().string()));
    const auto lines = capture.Lines();
    // One line per failure, in the order of the three calls above.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].m_level, ktlog::level_info);
    EXPECT_EQ(lines[0].m_function, "CConfigInfoXML::ReadFromFile");
    EXPECT_EQ(lines[0].m_text, "File " + missing + " not available");
    EXPECT_EQ(lines[1].m_level, ktlog::level_error);
    EXPECT_EQ(lines[1].m_text, "Unable to read bytes");
    EXPECT_EQ(lines[2].m_text, "Unable to read bytes"); // a folder has no readable size
    // The failed reads did not touch the data.
    EXPECT_EQ(config.m_printerModels.size(), 2u);
}

TEST(ConfigInfoXMLFile, FileOfFourGibibytesIsNotRead)
{
    testsupport::CTempFolder folder;
    const std::string huge = folder.File("huge.xml");
    testsupport::WriteFile(huge, "<");
    std::error_code error;
    // Extends the one-byte file without writing data, so that it takes little disk space where
    // sparse files exist. The overload with an error code does not throw, so a file system that
    // refuses leads to the skip below.
    std::filesystem::resize_file(huge, 4ull * 1024 * 1024 * 1024, error);
    if (error) {
        GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
    }
    testsupport::CLogCapture capture;
    CConfigInfoXML config;
    // 4 GiB is 4294967296, one more than a 32-bit unsigned can hold. ReadFromData takes its size
    // as unsigned, and a plain conversion would turn this size into 0.
    EXPECT_FALSE(config.ReadFromFile(huge));
    EXPECT_EQ(ErrorLines(capture, "CConfigInfoXML::ReadFromFile"),
              (std::vector<std::string>{"Unable to read bytes"}));
}

TEST(ConfigInfoXMLPlain, WriteToFileAndReserved4DoNothing)
{
    CConfigInfoXML config;
    ASSERT_TRUE(Read(config, BaseText()));
    const std::string before = configtest::Dump(config);
    testsupport::CTempFolder folder;
    // Returns true although no file appears, so callers cannot take the result as proof of a
    // written file. The encoded class returns false here.
    EXPECT_TRUE(config.WriteToFile(folder.File("out.xml"), "a", "b"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.xml")));
    EXPECT_TRUE(config.Reserved4(nullptr, 0));
    // Neither call may change the loaded records.
    EXPECT_EQ(configtest::Dump(config), before);
}

TEST(ConfigInfoXMLPlain, DeletedThroughTheInterface)
{
    // Created and deleted through the interface pointer, which needs a virtual destructor; without
    // one the delete would be undefined behaviour.
    IConfigInfo* config = new CConfigInfoXML();
    // A new object starts with empty lists and cleared flags, before any read.
    EXPECT_TRUE(config->m_comments.empty());
    EXPECT_TRUE(config->m_printerModels.empty());
    EXPECT_FALSE(config->m_bLibraryVersion);
    EXPECT_FALSE(config->m_bHostOperatingSystem);
    const std::string text = BaseText();
    // Loading records first gives the delete below something to free.
    EXPECT_TRUE(config->ReadFromData(text.data(), static_cast<unsigned>(text.size())));
    delete config;
}
