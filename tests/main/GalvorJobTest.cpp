// Press jobs through the exports, as a host prints them, on a configuration
// written into a fresh folder: the smallest press job byte for byte against
// the stream that the press language's own tests expect, with the user name
// and the local time of this process, and its variants (a block of three
// planes, two pages, a short block, a press language on a model of another
// name).
#include "ExportTestSupport.h"

#include "common/LibraryData.h"
#include "model/PrinterModel.h"
#include "platform/TimeStamp.h"
#include "platform/platform.h"
#include "tests/pdls/Galvor/GalvorReferenceJob.h"
#include "tests/support/HostStream.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace galvortest;
using testconfig::TLanguage;
using testconfig::TPrinter;
using testsupport::CHostStream;

const char* const kPressModel = "KT Galvor 1";

// The one halftone mode: media "Old" (OLD1), one bit per pixel at 360 x 360
// dpi, extended print mode XPM1, inks CMYK, every other attribute empty.
std::string PressMode(const std::string& passes = "", const std::string& direction = "")
{
    return "<PrintMode type=\"Halftone\"><Definition mediaTypeId=\"Old\" "
           "mediaTypeUniqueId=\"OLD1\" passesNumber=\"" +
           passes + "\" Bpp=\"1\" InkLevel=\"\" VertResolution=\"360\" direction=\"" + direction +
           "\" extraPasses=\"\" glossEnhancer=\"\" econoMode=\"\" extendedPM=\"XPM1\" speed=\"\" "
           "inkSet=\"CMYK\" printerResolution=\"360\"/>"
           "<ValidRasterFormatIds>5,6</ValidRasterFormatIds>"
           "<LanguageCommands pjlMediaTypeCommandValue=\"\" pjlMediaTypeIndexCommandValue=\"\" "
           "pclMediaTypeCommandValue=\"\" pclMediaTypeIndexCommandValue=\"\" "
           "ktglQualityCommandValue=\"\" pclQualityCommandValue=\"\" "
           "pjlMaxDetailCommandValue=\"\" pjlRETCommandValue=\"\" "
           "pjlExtraPassesCommandValue=\"\" pjlGlossEnhancerCommandValue=\"\" "
           "pjlEconoModeCommandValue=\"\" pjlUnidirectionalCommandValue=\"\" "
           "pclUnidirectionalCommandValue=\"\" ktglUnidirectionalCommandValue=\"\" "
           "pjlExtendedPMCommandValue=\"XPM1\"/></PrintMode>";
}

// A planar format of 1-bit planes at 360 dpi, one plane per letter.
std::string PlanesXml(const std::string& letters)
{
    std::string xml;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        xml += "<Plane order=\"" + std::to_string(i) + "\" hres=\"360\" vres=\"360\" layout=\"" +
               letters[i] + "\"/>";
    }
    return xml;
}

std::string ConfiguredFormat(int id, const std::string& letters)
{
    return "<RasterFormat id=\"" + std::to_string(id) +
           "\" alignment=\"1\" compressionMethodToUse=\"GALVOR\">" + PlanesXml(letters) +
           "</RasterFormat>";
}

std::string HostFormat(const std::string& letters)
{
    return "<RasterFormat alignment=\"1\">" + PlanesXml(letters) + "</RasterFormat>";
}

// The press: its capabilities, an automatic roll without margins up to 1 m
// wide, no overspray, the one print mode, and the press language with the
// formats 5 (K, C, M, Y) and 6 (K, C, M).
TPrinter Press(const std::string& name = kPressModel, const std::string& mode = PressMode())
{
    TPrinter p;
    p.name = name;
    p.manufacturer = "KT Industrial Print";
    p.family = "Galvor";
    p.capabilities = {"HasAccountingInfo",
                      "HasExtendedPM",
                      "HasBpp",
                      "HasVerticalResolution",
                      "HasMediaFlexibilityCapacity",
                      "HasWhiteInkSupport",
                      "HasInkSetSupport"};
    p.mediaTypeMode = "MediaTypeInPrintModeOptional";
    p.mediaSources = {testconfig::MediaSource("AutoSelect", "Roll", "", 2100, 1270, 10000)};
    p.printModes = {mode};
    p.defaultLanguage = "RASTER_GALVOR";
    TLanguage lang;
    lang.id = "RASTER_GALVOR";
    lang.trueSwitches = {"MarginTypeNoMarginsSupport", "BorderlessMethodCommandSupport",
                         "BorderlessMethodCommandCropSupport", "CommentsSupport", "CopiesSupport"};
    lang.rasterFormats = {ConfiguredFormat(5, "KCMY"), ConfiguredFormat(6, "KCM")};
    p.languages = {lang};
    return p;
}

// The halftone request of the job, with what a model of another name needs.
std::string Request(const std::string& extra = "")
{
    return "<PrintMode type=\"Halftone\"><MediaTypeId>OLD1</MediaTypeId>"
           "<PrintMode>XPM1</PrintMode><Bpp>1</Bpp><VertResolution>360</VertResolution>"
           "<HorizResolution>360</HorizResolution><WhiteInk>None</WhiteInk>"
           "<InkSet>CMYK</InkSet>" +
           extra + "</PrintMode>";
}

// The job "T1" on the host's callback at the given cadence.
std::string JobInfo(const CHostStream& host, const std::string& model = kPressModel,
                    const std::string& request = Request())
{
    return "<JobInfo><PrinterModel>" + model + "</PrinterModel><JobTitle>T1</JobTitle>" +
           host.CallbackXml(1000) + request +
           "<MarginType method=\"Crop\" oversprayLeft=\"0\" oversprayTop=\"0\" "
           "oversprayRight=\"0\" oversprayBottom=\"0\">NoMargins</MarginType>"
           "<Accounting><JobUUID>0123abcd-0000-1111-2222-333344445555</JobUUID>"
           "<AccountableUserName>alice</AccountableUserName><AccountID>acc7</AccountID>"
           "<Application>App</Application><ApplicationVersion>1.0</ApplicationVersion>"
           "<UserDefined>ud</UserDefined></Accounting>"
           "<Comments><Comment>C1</Comment></Comments><Copies>2</Copies></JobInfo>";
}

// 1173 x 1067 in 1/9600 inch: 44 x 40 dots at 360 dpi.
const char* const kPageInfo = "<PageInfo><Width>1173</Width><Height>1067</Height></PageInfo>";

// The user name as the ticket carries it, read here from the platform.
std::string UserName()
{
    char name[64] = "";
    if (!platform::GetUserName(name, sizeof name)) {
        name[0] = '\0';
    }
    return CPrinterModel::EscapeXmlString(name);
}

// The local time of now, 14 digits.
std::string Now()
{
    std::tm local;
    EXPECT_TRUE(platform::GetLocalTime(static_cast<int64_t>(std::time(nullptr)), local));
    char stamp[platform::kTimeStampSize] = "";
    EXPECT_EQ(14u, platform::FormatLocalTimeStamp(stamp, sizeof stamp, local));
    return stamp;
}

// Every time stamp of the stream lies between from and to.
void ExpectStampsBetween(const std::string& stream, const std::string& from, const std::string& to)
{
    int stamps = 0;
    for (std::size_t at = stream.find("<TimeStamp>"); at != std::string::npos;
         at = stream.find("<TimeStamp>", at + 1)) {
        const std::string stamp = stream.substr(at + 11, 14);
        EXPECT_LE(from, stamp);
        EXPECT_GE(to, stamp);
        ++stamps;
    }
    EXPECT_LT(0, stamps);
}

class GalvorJobTest : public ExportTest
{
protected:
    void SetUp() override { UseConfiguration({Press()}); }
    void TearDown() override { EXPECT_TRUE(libraryData.m_JobMemoryMap.empty()); }

    // The printers in the folder's configuration, without the configuration's
    // own comment lines, so that a job's comments are its own.
    void UseConfiguration(const std::vector<TPrinter>& printers)
    {
        std::string xml = testconfig::Configuration(printers);
        const std::size_t begin = xml.find("<Comments ");
        const std::size_t end = xml.find("</Comments>") + std::string("</Comments>").size();
        xml.replace(begin, end - begin,
                    "<Comments libraryVersion=\"false\" printerModel=\"false\" "
                    "hostNumCPUs=\"false\" hostCPUArchitecture=\"false\" "
                    "hostOperatingSystem=\"false\"/>");
        testsupport::WriteFile(m_folder.File("vantorix.xml"), xml);
        WriteLogging();
        Configure();
    }

    // Rows first .. first + count - 1 of the pattern, in planes planes.
    void SendRows(void* hJob, unsigned planes, uint32_t first, uint32_t count,
                  VANTRIX_RESULTCODE expected = 0)
    {
        for (uint32_t r = first; r < first + count; ++r) {
            EXPECT_EQ(expected, VANTRIX_RasterRow(hJob, PatternRow(planes, 6, r).data())) << r;
        }
    }

    // One page with a 44 x 40 block of format 5 and rows rows.
    void PrintPage(void* hJob, uint32_t rows = 40)
    {
        EXPECT_EQ(0, VANTRIX_PageStart(hJob, kPageInfo));
        EXPECT_EQ(0, VANTRIX_RasterStart(hJob, HostFormat("KCMY").c_str(), nullptr, 0, 0, 44, 40,
                                         44, 40));
        SendRows(hJob, 4, 0, rows);
        EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
        EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
    }

    // The job with pages pages of rows rows each; the stream, checked for its
    // time stamps and with them masked.
    std::string PrintJob(CHostStream& host, unsigned pages = 1, uint32_t rows = 40)
    {
        const std::string from = Now();
        void* hJob = nullptr;
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
        for (unsigned page = 0; page < pages; ++page) {
            PrintPage(hJob, rows);
        }
        EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
        const std::string stream = host.Bytes();
        ExpectStampsBetween(stream, from, Now());
        return MaskTimeStamp(stream);
    }
};

// ---------------------------------------------------------------------------
// The smallest press job
// ---------------------------------------------------------------------------

TEST_F(GalvorJobTest, TheSmallestPressJobByteForByte)
{
    CHostStream host;
    const std::string user = UserName();
    const std::string from = Now();
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    PrintPage(hJob);
    // Everything but the rest of the last 1000 bytes is with the host before
    // the job's end, and nothing has ended yet.
    const std::size_t total = 2709 + user.size();
    EXPECT_EQ(total / 1000, host.Chunks().size());
    EXPECT_EQ(0, host.m_endCalls);
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
    const std::string to = Now();

    const std::string stream = host.Bytes();
    EXPECT_EQ(total, stream.size());
    const std::vector<std::string> chunks = host.Chunks();
    ASSERT_EQ(total / 1000 + 1, chunks.size());
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(1000u, chunks[i].size()) << i;
    }
    EXPECT_EQ(total % 1000, chunks.back().size());
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ(1, host.m_endCalls);

    ExpectStampsBetween(stream, from, to);
    EXPECT_EQ(ReferenceStream(user, "STAMP"), MaskTimeStamp(stream));
}

// ---------------------------------------------------------------------------
// Variants
// ---------------------------------------------------------------------------

// A K, C, M block is refused after its ticket and image start; the image is
// closed at once and the job ends whole.
TEST_F(GalvorJobTest, AThreePlaneBlockIsRefused)
{
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, kPageInfo));
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR,
              VANTRIX_RasterStart(hJob, HostFormat("KCM").c_str(), nullptr, 0, 0, 44, 40, 44, 40));
    EXPECT_TRUE(
        Logged(ktlog::level_error, "CRasterJob::RasterStart", "m_pRasterLang->StartRaster failed"));
    SendRows(hJob, 3, 0, 1, VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE);
    EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
    EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
    EXPECT_TRUE(host.Ended());

    std::string ticket = ReferenceTicket(UserName(), "STAMP");
    const std::string planes = "<Plane>KCMY</Plane>\n\t\t<NumberOfPlanes>4</NumberOfPlanes>";
    ticket.replace(ticket.find(planes), planes.size(),
                   "<Plane></Plane>\n\t\t<NumberOfPlanes>3</NumberOfPlanes>");
    EXPECT_EQ(kJobStart + ReferenceComments() + kTicketStart + ticket + kTicketEnd + kImageStart +
                  kImageEnd + kJobEnd,
              MaskTimeStamp(host.Bytes()));
}

// Page 2 has no comment lines, a ticket of its own and the same bands.
TEST_F(GalvorJobTest, TwoIdenticalPages)
{
    CHostStream host;
    const std::string user = UserName();
    EXPECT_EQ(kJobStart + ReferenceComments() + ReferenceBlock(user, "STAMP") +
                  ReferenceBlock(user, "STAMP") + kJobEnd,
              PrintJob(host, 2));
}

// A block that gets 35 of its 40 rows ends with its queued rows as last bands
// of three rows each.
TEST_F(GalvorJobTest, ABlockShortOfRows)
{
    CHostStream host;
    const std::string stream = PrintJob(host, 1, 35);
    const std::string bands = PatternBands(4, 0, 32) + PatternBands(4, 32, 3);
    std::string expected = ReferenceStream(UserName(), "STAMP");
    expected.replace(expected.find(ReferenceBands()), ReferenceBands().size(), bands);
    EXPECT_EQ(expected, stream);
    const std::size_t last = stream.find(kImageStart) + kImageStart.size() + 4 * (8 + 32 * 8);
    EXPECT_EQ(Bytes({0x03, 0x01, 0, 0, 0x20, 0, 0, 0}), stream.substr(last, 8));
    EXPECT_EQ(Bytes({0x03, 0x04, 0, 0, 0x20, 0, 0, 0}), stream.substr(last + 3 * (8 + 3 * 8), 8));
}

// A page of open height on a press that allows it: the ticket's length is 0
// and the block of open height sends every row, its last band at its end.
TEST_F(GalvorJobTest, APageOfOpenHeight)
{
    TPrinter press = Press();
    press.languages.front().trueSwitches.push_back("UnknownPageHeightSupport");
    UseConfiguration({press});
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, "<PageInfo><Width>1173</Width></PageInfo>"));
    ASSERT_EQ(0,
              VANTRIX_RasterStart(hJob, HostFormat("KCMY").c_str(), nullptr, 0, 0, 44, 0, 44, 0));
    SendRows(hJob, 4, 0, 40);
    EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
    EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
    EXPECT_EQ(0, VANTRIX_JobEnd(hJob));

    std::string expected = ReferenceStream(UserName(), "STAMP");
    const struct
    {
        std::string from;
        std::string to;
    } changes[] = {
        {"<LengthInPixels>40</LengthInPixels>", "<LengthInPixels>0</LengthInPixels>"},
        {"<Length units=\"mm\">2.80</Length>", "<Length units=\"mm\">0.00</Length>"},
    };
    for (const auto& change : changes) {
        expected.replace(expected.find(change.from), change.from.size(), change.to);
    }
    EXPECT_EQ(expected, MaskTimeStamp(host.Bytes()));
}

// The whole row goes to the press language by the job's raster-language id:
// on a model whose name does not say "Galvor" the bands are the same.
TEST_F(GalvorJobTest, ThePressLanguageTakesWholeRowsOnAnyModel)
{
    const char* const model = "KT Press 1";
    UseConfiguration({Press(model, PressMode("1", "Bidir"))});
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host, model,
                                                 Request("<Passes>1</Passes>"
                                                         "<Direction>Bidir</Direction>"))
                                             .c_str()));
    PrintPage(hJob);
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
    const std::string stream = host.Bytes();
    const std::size_t image = stream.find(kImageStart);
    ASSERT_NE(std::string::npos, image);
    EXPECT_EQ(ReferenceBands() + kImageEnd + kJobEnd, stream.substr(image + kImageStart.size()));
}

} // namespace
