// Job-ticket settings in the PCL3GUI Tessar stream, through the exports as a
// host prints, on a configuration written into a fresh folder: the folder,
// privacy, crop-mark, collation and printing-order lines, the RGB colour
// management, the raster language a job info names, and a page's own
// halftone or contone print mode.
#include "ExportTestSupport.h"

#include "tests/support/HostStream.h"
#include "tests/support/SmallestTessarJob.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testconfig::TLanguage;
using testconfig::TPrinter;
using testsupport::CHostStream;

const char* const kModel = "KT Test 100";
const std::string E = "\x1B";

// An A4 page: 2480 × 3508 dots at 300 dpi, 4961 × 7016 at 600 dpi.
const char* const kA4PageXml = "<PageInfo><Width>79370</Width><Height>112252</Height></PageInfo>";

// The PJL paper size of that page at 300 and at 600 dpi.
const std::string kPaperSize300 = "@PJL SET PAPERLENGTH = 8425 \n@PJL SET PAPERWIDTH = 5957 \n";
const std::string kPaperSize600 = "@PJL SET PAPERLENGTH = 8422 \n@PJL SET PAPERWIDTH = 5956 \n";

// The language commands of a print mode that sends nothing but the PCL print
// quality 0, with the values given in place of the quiet ones.
std::string Commands(const std::map<std::string, std::string>& values = {})
{
    static const char* const kQuiet[][2] = {
        {"pjlMediaTypeCommandValue", ""},      {"pjlMediaTypeIndexCommandValue", ""},
        {"pclMediaTypeCommandValue", "-1234"}, {"pclMediaTypeIndexCommandValue", "-1234"},
        {"ktglQualityCommandValue", "51"},     {"pclQualityCommandValue", "0"},
        {"pjlMaxDetailCommandValue", ""},      {"pjlRETCommandValue", ""},
        {"pjlExtraPassesCommandValue", ""},    {"pjlGlossEnhancerCommandValue", ""},
        {"pjlEconoModeCommandValue", ""},      {"pjlUnidirectionalCommandValue", ""},
        {"pclUnidirectionalCommandValue", ""}, {"ktglUnidirectionalCommandValue", ""},
        {"pjlEfficiencyModeCommandValue", ""}, {"pjlInkDensityCommandValue", ""},
        {"pjlExtendedPMCommandValue", ""}};
    std::string xml = "<LanguageCommands";
    for (const auto& attribute : kQuiet) {
        const auto given = values.find(attribute[0]);
        xml += std::string(" ") + attribute[0] + "=\"" +
               (given != values.end() ? given->second : attribute[1]) + "\"";
    }
    return xml + "/>";
}

std::string ConfiguredMode(const std::string& type, const std::string& definition,
                           const std::string& commands = Commands())
{
    return "<PrintMode type=\"" + type + "\"><Definition mediaTypeId=\"1004\" " +
           "mediaTypeUniqueId=\"1004\" " + definition +
           "/><ValidRasterFormatIds>1</ValidRasterFormatIds>" + commands + "</PrintMode>";
}

// The standard 300 dpi mode "Normal" of every job here.
std::string NormalMode()
{
    return ConfiguredMode("Standard", "qualityId=\"Normal\" extraPasses=\"\" glossEnhancer=\"\" "
                                      "econoMode=\"\" extendedPM=\"\" minRasterResolution=\"150\" "
                                      "maxRasterResolution=\"600\" printerResolution=\"300\"");
}

// The printer: family "Test", the capabilities and PCL3GUI Tessar switches
// named, an automatic source without margins, the standard mode above and a
// planar K, C, M, Y format.
TPrinter Printer(const std::vector<std::string>& capabilities = {},
                 const std::vector<std::string>& switches = {})
{
    TPrinter p;
    p.name = kModel;
    p.family = "Test";
    p.capabilities = capabilities;
    p.mediaSources = {testconfig::MediaSource("AutoSelect", "AutoSelect", "")};
    p.printModes = {NormalMode()};
    p.defaultLanguage = "PCL3GUI_TESSAR";
    TLanguage lang;
    lang.id = "PCL3GUI_TESSAR";
    lang.trueSwitches = switches;
    lang.rasterFormats = {smallestjob::ConfiguredFormatXml(1)};
    p.languages = {lang};
    return p;
}

std::string JobInfo(const CHostStream& host, const std::string& extra = "")
{
    return testconfig::NormalJobInfo(kModel, host.CallbackXml(), extra);
}

// The PJL settings of the first page: from the job-name line to the end of
// the line that enters PCL3GUI.
std::string PJLSettings(const std::string& stream)
{
    const std::string jobName = "@PJL SET JOBNAME = \"T1\" \n";
    const std::string enter = "@PJL ENTER LANGUAGE = PCL3GUI \n";
    const size_t from = stream.find(jobName);
    const size_t to = stream.find(enter);
    if (from == std::string::npos || to == std::string::npos || to < from) {
        return "";
    }
    return stream.substr(from + jobName.size(), to + enter.size() - from - jobName.size());
}

class TessarTicketJobTest : public ExportTest
{
protected:
    // A job of one page without raster blocks on the configuration in use;
    // its stream, or "" when the job start returns something else than 0
    // (the result in startResult).
    std::string Job(const std::string& extra, const char* pageInfo = kA4PageXml,
                    VANTRIX_RESULTCODE* startResult = nullptr)
    {
        CHostStream host;
        void* hJob = nullptr;
        const VANTRIX_RESULTCODE rc = VANTRIX_JobStart(&hJob, JobInfo(host, extra).c_str());
        if (startResult != nullptr) {
            *startResult = rc;
        }
        if (rc != 0) {
            EXPECT_EQ(nullptr, hJob);
            return "";
        }
        EXPECT_EQ(0, VANTRIX_PageStart(hJob, pageInfo));
        EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
        EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
        EXPECT_EQ(1, host.m_endCalls);
        return host.Bytes();
    }
};

// ---------------------------------------------------------------------------
// Finishing and privacy lines
// ---------------------------------------------------------------------------

// Each setting reaches the PJL settings as its own line, in its place among
// its neighbours.
TEST_F(TessarTicketJobTest, FinishingAndPrivacySettingsAreSentInTheirPlaces)
{
    const std::string folder = "<MediaDestination>Folder</MediaDestination><FolderInfo>";
    const std::vector<std::string> folding = {"HasMediaDestinationSupport", "HasFolderSupport"};
    const struct
    {
        const char* name;
        std::vector<std::string> capabilities;
        std::string extra;
        std::string lines; // a run of the PJL settings
    } cases[] = {
        {"UserFoldingWithCrossFold", folding,
         folder + "<FoldingMethodType>User</FoldingMethodType>"
                  "<FoldingMethodEnum>3</FoldingMethodEnum><Crossfolding>On</Crossfolding>"
                  "<FanfoldingLength>210.5</FanfoldingLength>"
                  "<CrossfoldingLength>297.4</CrossfoldingLength>"
                  "<FoldingMargin>-3.5</FoldingMargin>"
                  "<FolderFinishingSetting value=\"0x5\"/><FolderOutputBin>2</FolderOutputBin>"
                  "</FolderInfo>",
         "@PJL SET MEDIADESTINATION = FOLDER \n@PJL SET FOLDINGMETHODTYPE = USER \n"
         "@PJL SET FOLDINGMETHODENUM = 3 \n@PJL SET FOLDINGCROSSFOLD  = ON \n"
         "@PJL SET FOLDINGFF = 211\n@PJL SET FOLDINGCF = 297\n@PJL SET FOLDINGMARGIN = -4\n" +
             FolderFinishingLines(0x5) + "@PJL SET FOLDEROUTPUTBIN = 2 \n@PJL ENTER LANGUAGE"},
        {"UserFoldingWithoutCrossFold", folding,
         folder + "<FoldingMethodType>User</FoldingMethodType><Crossfolding>Off</Crossfolding>"
                  "<FanfoldingLength>0.4</FanfoldingLength>"
                  "<CrossfoldingLength>297</CrossfoldingLength>"
                  "<FoldingMargin>12</FoldingMargin></FolderInfo>",
         "@PJL SET FOLDINGMETHODTYPE = USER \n@PJL SET FOLDINGCROSSFOLD  = OFF \n"
         "@PJL SET FOLDINGFF = 0\n@PJL SET FOLDINGMARGIN = 12\n@PJL ENTER LANGUAGE"},
        {"StandardFolding", folding,
         folder + "<FoldingMethodType>Standard</FoldingMethodType>"
                  "<FoldingMethodEnum>7</FoldingMethodEnum>"
                  "<FanfoldingLength>210</FanfoldingLength>"
                  "<FolderFinishingSetting value=\"0\"/><FolderOutputBin>1</FolderOutputBin>"
                  "</FolderInfo>",
         "@PJL SET MEDIADESTINATION = FOLDER \n@PJL SET FOLDINGMETHODTYPE = STANDARD \n"
         "@PJL SET FOLDINGMETHODENUM = 7 \n@PJL SET FOLDEROUTPUTBIN = 1 \n@PJL ENTER LANGUAGE"},
        {"FinishingMaskOfTheHighestBit", folding,
         folder + "<FolderFinishingSetting value=\"-2147483648\"/></FolderInfo>",
         "@PJL SET MEDIADESTINATION = FOLDER \n" + FolderFinishingLines(0x80000000u) +
             "@PJL ENTER LANGUAGE"},
        {"ColourLevelsBetweenFoldingLengthsAndFinishing",
         {"HasMediaDestinationSupport", "HasFolderSupport", "HasColorLevelSupport"},
         folder + "<FoldingMethodType>User</FoldingMethodType><Crossfolding>Off</Crossfolding>"
                  "<FanfoldingLength>100</FanfoldingLength><FoldingMargin>5</FoldingMargin>"
                  "<FolderFinishingSetting value=\"1\"/></FolderInfo>"
                  "<ColorLevel><RedBrightness>-50</RedBrightness><Lightness>+3</Lightness>"
                  "<GrayShadowY>50</GrayShadowY></ColorLevel>",
         "@PJL SET FOLDINGMARGIN = 5\n@PJL SET REDBRIGHTNESS = -50 \n@PJL SET LIGHTNESS = +3 \n"
         "@PJL SET GRAYSHADOWY = 50 \n" +
             FolderFinishingLines(0x1) + "@PJL ENTER LANGUAGE"},
        {"PrivacyPin",
         {"HasPrivacyPrintingSupport"},
         "<PrivacyLevel>Pin</PrivacyLevel><PrivacyPin>12\t34</PrivacyPin>",
         "@PJL SET PRIVACYLEVEL = PIN \n@PJL SET PRIVACYPIN = 12-34 \n@PJL ENTER LANGUAGE"},
        {"PrivacyLevelWithoutItsPin",
         {"HasPrivacyPrintingSupport"},
         "<PrivacyLevel>Personal</PrivacyLevel><PrivacyPin>1234</PrivacyPin>",
         "@PJL SET PRIVACYLEVEL = PERSONAL \n@PJL ENTER LANGUAGE"},
        {"CropMarksAfterTheSecondMismatchAction",
         {"HasCropMarks", "HasMediaMisMatchActionSupport"},
         "<CropMarks>On</CropMarks><MediaMisMatchAction>Hold</MediaMisMatchAction>",
         "@PJL SET MISMATCHACTION = HOLD \n@PJL SET CROPMARKS = ON \n@PJL ENTER LANGUAGE"},
        {"CropMarksOff",
         {"HasCropMarks"},
         "<CropMarks>Off</CropMarks>",
         "@PJL SET CROPMARKS = OFF \n@PJL ENTER LANGUAGE"},
        {"CollateScopeDocument",
         {"HasCollateScopeSupport"},
         "<CollateScope>Document</CollateScope>",
         "@PJL SET COLLATESCOPE = DOCUMENT \n@PJL ENTER LANGUAGE"},
        {"PrintingOrderDirect",
         {"HasPrintingOrderSupport"},
         "<PrintingOrder>Direct</PrintingOrder>",
         "@PJL SET PRINTINGORDER = DIRECT \n@PJL ENTER LANGUAGE"},
        {"AllTogether",
         {"HasPrivacyPrintingSupport", "HasCropMarks", "HasCollateScopeSupport",
          "HasPrintingOrderSupport"},
         "<PrintingOrder>Reverse</PrintingOrder><CollateScope>Project</CollateScope>"
         "<CropMarks>On</CropMarks><PrivacyLevel>Delete</PrivacyLevel>",
         "@PJL SET PRIVACYLEVEL = DELETE \n@PJL SET CROPMARKS = ON \n"
         "@PJL SET COLLATESCOPE = PROJECT \n@PJL SET PRINTINGORDER = REVERSE \n"
         "@PJL ENTER LANGUAGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseConfiguration({Printer(c.capabilities)});
        const std::string settings = PJLSettings(Job(c.extra));
        EXPECT_NE(std::string::npos, settings.find(c.lines)) << settings;
    }
}

// Without any of these settings in the job info none of their lines is sent,
// whatever the printer can do.
TEST_F(TessarTicketJobTest, UnsetFinishingAndPrivacySettingsSendNothing)
{
    UseConfiguration(
        {Printer({"HasMediaDestinationSupport", "HasFolderSupport", "HasPrivacyPrintingSupport",
                  "HasCropMarks", "HasCollateScopeSupport", "HasPrintingOrderSupport"})});
    const std::string settings = PJLSettings(Job(""));
    ASSERT_NE("", settings);
    for (const char* word :
         {"FOLD", "PRIVACY", "CROPMARKS", "COLLATESCOPE", "PRINTINGORDER", "MEDIADESTINATION"}) {
        EXPECT_EQ(std::string::npos, settings.find(word)) << word;
    }
}

// ---------------------------------------------------------------------------
// RGB colour management
// ---------------------------------------------------------------------------

// With the colour-space switch the management names the colour space, and
// sRGB adds the perceptual render intent; the print-mode search refuses a
// management the model lacks or one that comes with another colour mode.
TEST_F(TessarTicketJobTest, ColourManagementChoosesTheColourSpace)
{
    const std::vector<std::string> both = {"HasRGBColorManagementDeviceRGB",
                                           "HasRGBColorManagementSRGB"};
    const std::string head = "@PJL SET RENDERMODE = COLOR \n";
    const struct
    {
        const char* name;
        std::vector<std::string> capabilities;
        std::vector<std::string> switches;
        std::string extra;
        VANTRIX_RESULTCODE rc;
        std::string lines; // the PJL settings begin with these
    } cases[] = {
        {"DeviceRGB",
         both,
         {"PJLColorSpaceSupport"},
         "<RGBColorManagement>DeviceRGB</RGBColorManagement>",
         0,
         head + "@PJL SET COLORSPACE = DEVICE \n" + kPaperSize300},
        {"sRGB",
         both,
         {"PJLColorSpaceSupport"},
         "<RGBColorManagement>sRGB</RGBColorManagement>",
         0,
         head + "@PJL SET COLORSPACE = SRGB \n@PJL SET RENDERINTENT = PERCEPTUAL \n" +
             kPaperSize300},
        {"AdobeRGB",
         {"HasRGBColorManagementAdobeRGB"},
         {"PJLColorSpaceSupport"},
         "<RGBColorManagement>AdobeRGB</RGBColorManagement>",
         0,
         head + "@PJL SET COLORSPACE = ADOBERGB \n" + kPaperSize300},
        {"NoneGivenPrefersSRGB",
         both,
         {"PJLColorSpaceSupport"},
         "",
         0,
         head + "@PJL SET COLORSPACE = SRGB \n@PJL SET RENDERINTENT = PERCEPTUAL \n" +
             kPaperSize300},
        {"NoneGivenDeviceRGBOnly",
         {"HasRGBColorManagementDeviceRGB"},
         {"PJLColorSpaceSupport"},
         "",
         0,
         head + "@PJL SET COLORSPACE = DEVICE \n" + kPaperSize300},
        {"NoneGivenNoneAvailable", {}, {"PJLColorSpaceSupport"}, "", 0, head + kPaperSize300},
        {"WithoutTheSwitch",
         both,
         {},
         "<RGBColorManagement>sRGB</RGBColorManagement>",
         0,
         head + kPaperSize300},
        {"GrayscaleCompositeIsSRGBWithoutManagement",
         {"HasRGBColorModeGrayscaleComposite"},
         {"PJLColorSpaceSupport"},
         "<RGBColorMode>GrayscaleComposite</RGBColorMode>",
         0,
         "@PJL SET RENDERMODE = GRAYSCALE \n@PJL SET COLORSPACE = SRGB \n"
         "@PJL SET RENDERINTENT = PERCEPTUAL \n" +
             kPaperSize300},
        {"sRGBTheModelLacks",
         {"HasRGBColorManagementDeviceRGB"},
         {"PJLColorSpaceSupport"},
         "<RGBColorManagement>sRGB</RGBColorManagement>",
         VANTRIX_RESULTCODE_RGB_COLOR_MANAGEMENT_NOT_SUPPORTED,
         ""},
        {"DeviceRGBTheModelLacks",
         {"HasRGBColorManagementSRGB"},
         {"PJLColorSpaceSupport"},
         "<RGBColorManagement>DeviceRGB</RGBColorManagement>",
         VANTRIX_RESULTCODE_RGB_COLOR_MANAGEMENT_NOT_SUPPORTED,
         ""},
        {"ManagementWithAnotherColourMode",
         {"HasRGBColorManagementDeviceRGB", "HasRGBColorModeGrayscaleComposite"},
         {"PJLColorSpaceSupport"},
         "<RGBColorMode>GrayscaleComposite</RGBColorMode>"
         "<RGBColorManagement>DeviceRGB</RGBColorManagement>",
         VANTRIX_RESULTCODE_RGB_COLOR_MANAGEMENT_NOT_SUPPORTED,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseConfiguration({Printer(c.capabilities, c.switches)});
        VANTRIX_RESULTCODE rc = 0;
        const std::string settings = PJLSettings(Job(c.extra, kA4PageXml, &rc));
        EXPECT_EQ(c.rc, rc);
        if (c.rc == 0) {
            EXPECT_EQ(0u, settings.find(c.lines)) << settings;
        }
    }
}

// ---------------------------------------------------------------------------
// The raster language a job names
// ---------------------------------------------------------------------------

// The test printer with a Brisel and a KT-GL/2 language beside its PCL3GUI
// Tessar one.
TPrinter PrinterOfThreeLanguages()
{
    TPrinter printer = Printer();
    for (const char* id : {"PCL3GUI_BRISEL", "RTL_TESSAR"}) {
        TLanguage lang;
        lang.id = id;
        lang.rasterFormats = {smallestjob::ConfiguredFormatXml(1)};
        printer.languages.push_back(lang);
    }
    return printer;
}

// A model with the three PJL languages prints in the one that the job info
// names, in its default one without a name, and refuses a name it does not
// know or a language it lacks.
TEST_F(TessarTicketJobTest, TheNamedRasterLanguagePrintsTheJob)
{
    UseConfiguration({PrinterOfThreeLanguages()});
    const std::string tessar = E + "%-12345X@PJL JOB \n@PJL SET STRINGCODESET = UTF8 \n"
                                   "@PJL SET JOBNAME = \"T1\" \n@PJL SET RENDERMODE = COLOR \n";
    const std::string brisel = E + "E" + E +
                               "%-12345X@PJL JOB \n@PJL SET MINIMIZEBOTTOMMARGIN = OFF \n"
                               "@PJL ENTER LANGUAGE = PCL3GUI \n" +
                               E + "&l0S";
    const std::string ktgl2 = E + "%-12345X@PJL JOB \n@PJL SET STRINGCODESET = UTF8 \n"
                                  "@PJL SET JOBNAME = \"T1\" \n@PJL SET MIRROR = OFF \n";
    const struct
    {
        const char* name;
        std::string element;
        VANTRIX_RESULTCODE rc;
        std::string start;
    } cases[] = {
        {"Default", "", 0, tessar},
        {"Empty", "<RasterLang></RasterLang>", 0, tessar},
        {"Tessar", "<RasterLang>PCL3GUI_TESSAR</RasterLang>", 0, tessar},
        {"Brisel", "<RasterLang>PCL3GUI_BRISEL</RasterLang>", 0, brisel},
        {"KTGL2", "<RasterLang>RTL_TESSAR</RasterLang>", 0, ktgl2},
        {"NotOfTheModel", "<RasterLang>RASTER_GALVOR</RasterLang>",
         VANTRIX_RESULTCODE_RASTER_LANGUAGE_NOT_SUPPORTED, ""},
        {"Unknown", "<RasterLang>pcl3gui_brisel</RasterLang>",
         VANTRIX_RESULTCODE_RASTER_LANGUAGE_NOT_SUPPORTED, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_capture.Clear();
        VANTRIX_RESULTCODE rc = 0;
        const std::string stream = Job(c.element, kA4PageXml, &rc);
        EXPECT_EQ(c.rc, rc);
        EXPECT_EQ(0u, stream.find(c.start));
        if (c.rc != 0) {
            EXPECT_TRUE(Logged(ktlog::level_error, "JobStartData::SearchValidPrintmodes",
                               "Raster language not supported"));
        }
    }
    EXPECT_TRUE(Logged(ktlog::level_error, "JobStartData::SearchValidPrintmodes",
                       "Bad raster language value"));
}

// A page that asks for a print mode again keeps the language the job named:
// the job prints as it does when the page asks for nothing.
TEST_F(TessarTicketJobTest, TheNamedRasterLanguageStaysForAPagesPrintMode)
{
    UseConfiguration({PrinterOfThreeLanguages()});
    const std::string again = "<PageInfo><Width>79370</Width><Height>112252</Height>"
                              "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId>"
                              "<Quality>Normal</Quality></PrintMode></PageInfo>";
    for (const char* id : {"PCL3GUI_BRISEL", "RTL_TESSAR"}) {
        SCOPED_TRACE(id);
        std::string streams[2];
        for (int asks = 0; asks < 2; ++asks) {
            CHostStream host;
            void* hJob = nullptr;
            const std::string jobInfo =
                JobInfo(host, std::string("<RasterLang>") + id + "</RasterLang>");
            ASSERT_EQ(0, VANTRIX_JobStart(&hJob, jobInfo.c_str()));
            for (int page = 0; page < 2; ++page) {
                ASSERT_EQ(0, VANTRIX_PageStart(hJob, asks != 0 ? again.c_str() : kA4PageXml));
                ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
            }
            ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
            streams[asks] = host.Bytes();
        }
        EXPECT_EQ(streams[0], streams[1]);
        EXPECT_EQ(std::string::npos, streams[1].find("@PJL SET STRINGCODESET = UTF8 \n@PJL SET "
                                                     "JOBNAME = \"T1\" \n@PJL SET RENDERMODE"));
    }
}

// ---------------------------------------------------------------------------
// A page's own halftone or contone print mode
// ---------------------------------------------------------------------------

// A page that asks for a halftone or a contone mode is printed in the
// configured mode that matches it: at that mode's resolution and with its
// command values, here the PJL RET, efficiency and ink-density texts. A
// contone page takes its colour from the request, but on an Ondara model,
// whose page request has the Ondara form.
TEST_F(TessarTicketJobTest, APagesHalftoneOrContoneModeIsPrinted)
{
    const std::string halftone = ConfiguredMode(
        "Halftone",
        "passesNumber=\"8\" direction=\"Bidir\" extraPasses=\"\" glossEnhancer=\"\" "
        "econoMode=\"\" extendedPM=\"\" printerResolution=\"300\" Bpp=\"\" InkLevel=\"\" "
        "VertResolution=\"600\" speed=\"\" inkSet=\"\"",
        Commands({{"pjlRETCommandValue", "HT"}}));
    const std::string contone = ConfiguredMode(
        "Contone",
        "Bpp=\"8\" color=\"GRAYSCALE\" direction=\"Unidir\" VertResolution=\"600\" "
        "passesNumber=\"4\" printQuality=\"HIGH\" speed=\"\" printerResolution=\"600\" "
        "econoMode=\"\" InkDensity=\"120\" EfficiencyMode=\"On\"",
        Commands({{"pjlRETCommandValue", "CT"},
                  {"pjlEfficiencyModeCommandValue", "EFF"},
                  {"pjlInkDensityCommandValue", "D120"}}));
    const auto page = [](const std::string& printMode) {
        return "<PageInfo><Width>79370</Width><Height>112252</Height>" + printMode + "</PageInfo>";
    };
    const struct
    {
        const char* name;
        const char* model;
        std::vector<std::string> capabilities;
        std::string page;
        std::string lines; // the PJL settings begin with these
    } cases[] = {
        {"Halftone",
         kModel,
         {},
         page("<PrintMode type=\"Halftone\"><MediaTypeId>1004</MediaTypeId>"
              "<PassesNumber>8</PassesNumber><Direction>Bidir</Direction>"
              "<PrinterResolution>300</PrinterResolution><VertResolution>600</VertResolution>"
              "</PrintMode>"),
         "@PJL SET RENDERMODE = COLOR \n@PJL SET RET = HT \n" + kPaperSize600},
        {"Contone",
         kModel,
         {"HasBpp", "HasInkdensity", "HasEfficiencyMode"},
         page("<PrintMode type=\"Contone\"><MediaTypeId>1004</MediaTypeId><Bpp>8</Bpp>"
              "<Color>Grayscale</Color><Direction>Unidir</Direction>"
              "<PrinterResolution>600</PrinterResolution><PrintQuality>High</PrintQuality>"
              "<Speed></Speed><VertResolution>600</VertResolution>"
              "<PassesNumber>4</PassesNumber></PrintMode>"),
         // Only an Ondara model's configuration carries the two texts.
         "@PJL SET RENDERMODE = GRAYSCALE \n@PJL SET RET = CT \n" + kPaperSize600},
        {"ContoneOfAnOndaraGroupBModel",
         "KT Ondara 470",
         {"HasInkdensity", "HasEfficiencyMode"},
         page("<PrintMode type=\"Contone\"><MediaTypeId>1004</MediaTypeId>"
              "<EfficiencyMode>On</EfficiencyMode><InkDensity>120</InkDensity>"
              "<PassesNumber>4</PassesNumber></PrintMode>"),
         "@PJL SET RENDERMODE = COLOR \n@PJL SET EFFICIENCYMODE = EFF \n"
         "@PJL SET INKDENSITY = D120 \n@PJL SET RET = CT \n" +
             kPaperSize600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPrinter printer = Printer(c.capabilities);
        printer.name = c.model;
        printer.printModes = {NormalMode(), halftone, contone};
        UseConfiguration({printer});
        CHostStream host;
        void* hJob = nullptr;
        std::string jobInfo = JobInfo(host);
        jobInfo.replace(jobInfo.find(kModel), std::string(kModel).size(), c.model);
        ASSERT_EQ(0, VANTRIX_JobStart(&hJob, jobInfo.c_str()));
        ASSERT_EQ(0, VANTRIX_PageStart(hJob, c.page.c_str()));
        ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
        // The next page keeps the mode.
        ASSERT_EQ(0, VANTRIX_PageStart(hJob, kA4PageXml));
        ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
        ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
        const std::string stream = host.Bytes();
        EXPECT_EQ(0u, PJLSettings(stream).find(c.lines)) << PJLSettings(stream);
        const std::string second = E + "%-12345X" + c.lines;
        EXPECT_NE(std::string::npos, stream.find(second));
    }
}

// A page that asks for no margins on an Ondara model of group B prints with
// margins of -5 mm, 1890/9600 inch (-142/720 inch in the PJL margin lines);
// on any other model with margins 0.
TEST_F(TessarTicketJobTest, APagesNoMarginsOnAnOndaraGroupBModelBleedsByFiveMillimetres)
{
    const struct
    {
        const char* model;
        std::string margin;
    } cases[] = {
        {"KT Ondara 470", "-142"},
        {"KT Ondara 210 with a longer name", "-142"},
        {"KT Test 470", "0"},
    };
    const char* const page = "<PageInfo><Width>79370</Width><Height>112252</Height>"
                             "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId>"
                             "<Quality>Normal</Quality></PrintMode>"
                             "<MarginType method=\"Autofit\">NoMargins</MarginType></PageInfo>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        TPrinter printer =
            Printer({}, {"MarginTypeNoMarginsSupport", "BorderlessMethodCommandSupport",
                         "BorderlessMethodCommandAutofitSupport", "PJLMarginValuesSupport"});
        printer.name = c.model;
        UseConfiguration({printer});
        CHostStream host;
        void* hJob = nullptr;
        std::string jobInfo = JobInfo(host);
        jobInfo.replace(jobInfo.find(kModel), std::string(kModel).size(), c.model);
        ASSERT_EQ(0, VANTRIX_JobStart(&hJob, jobInfo.c_str()));
        ASSERT_EQ(0, VANTRIX_PageStart(hJob, page));
        ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
        ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
        const std::string m = c.margin + " \n";
        EXPECT_NE(std::string::npos,
                  PJLSettings(host.Bytes())
                      .find("@PJL SET MARGINS = NOMARGINS \n@PJL SET BORDERLESSMETHOD = AUTOFIT \n"
                            "@PJL SET LEFTMARGIN = " +
                            m + "@PJL SET TOPMARGIN = " + m + "@PJL SET RIGHTMARGIN = " + m +
                            "@PJL SET BOTTOMMARGIN = " + m))
            << PJLSettings(host.Bytes());
    }
}

} // namespace
