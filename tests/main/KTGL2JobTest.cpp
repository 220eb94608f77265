// Whole jobs in the KT-GL/2 language (raster-language id 2) through the
// exports, as a host prints, on a configuration written into a fresh folder:
// the one-page job byte for byte, two pages, the Kestrin ending, the null
// sequence and the abort, the econo-mode models, the page record's values in
// the stream, and the raster blocks the language refuses or takes open.
#include "ExportTestSupport.h"

#include "job/PageConfig.h"
#include "job/RasterJob.h"
#include "main/JobInfo.h"
#include "pdls/ktgl2/KTGL2TessarLang.h"
#include "tests/support/HostStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using testconfig::TLanguage;
using testconfig::TPrinter;
using testsupport::CHostStream;

const char* const kModel = "KT Test 100";
const std::string E = "\x1B";
const std::string kUEL = E + "%-12345X";
const std::string kEndOfJob = "@PJL EOJ \n";

// The job header of job "T1" without a title in the job line.
const std::string kJobHeader = kUEL + "@PJL JOB \n@PJL SET STRINGCODESET = UTF8 \n"
                                      "@PJL SET JOBNAME = \"T1\" \n";

// An A4 page: 2480 × 3508 dots at 300 dpi.
const char* const kA4PageXml = "<PageInfo><Width>79370</Width><Height>112252</Height></PageInfo>";

// Chunky R, G, B of 8 bits at 300 dpi, as the host describes it ...
const char* const kRGBFormatXml =
    "<RasterFormat alignment=\"1\"><Plane order=\"0\" hres=\"300\" "
    "vres=\"300\" layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>";

// ... and as the configuration holds it, with its compression.
std::string ConfiguredRGB(const std::string& method)
{
    return "<RasterFormat id=\"1\" alignment=\"1\" compressionMethodToUse=\"" + method +
           "\"><Plane order=\"0\" hres=\"300\" vres=\"300\" "
           "layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>";
}

// Two pixels a row: white, then black and white.
const unsigned char kWhiteRow[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const unsigned char kBlackWhiteRow[6] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};

const size_t kBytes = 647;
const uint32_t kCrc32 = 0xEB3E6C1F;

// A standard 300 dpi print mode that sends only the quality level 51 (and
// the media type and econo-mode texts given).
std::string KTGL2Mode(const std::string& mediaType = "", const std::string& econoMode = "")
{
    testconfig::TQuietMode mode;
    mode.pjlMediaType = mediaType;
    mode.pjlMediaTypeIndex = "1004";
    mode.pjlEconoMode = econoMode;
    return testconfig::QuietStandardMode(mode);
}

// The printer of the one-page job: family "Test", no capability, an automatic
// source without margins, the mode above and a KT-GL/2 language whose
// switches are all false but those named.
TPrinter KTGL2Printer(const std::vector<std::string>& switches = {}, unsigned nullSequence = 0)
{
    TPrinter p;
    p.name = kModel;
    p.family = "Test";
    p.mediaSources = {testconfig::MediaSource("AutoSelect", "AutoSelect", "")};
    p.printModes = {KTGL2Mode()};
    p.defaultLanguage = "RTL_TESSAR";
    TLanguage lang;
    lang.id = "RTL_TESSAR";
    lang.trueSwitches = switches;
    lang.nullSequence = nullSequence;
    lang.rasterFormats = {ConfiguredRGB("RLE")};
    p.languages = {lang};
    return p;
}

// The job info of job "T1" on the model with the standard mode "Normal".
std::string JobInfo(const CHostStream& host, const std::string& mediaTypeId = "1004",
                    const std::string& extra = "")
{
    return std::string("<JobInfo><PrinterModel>") + kModel +
           "</PrinterModel><JobTitle>T1</JobTitle>" + host.CallbackXml(32768) +
           "<PrintMode type=\"Standard\"><MediaTypeId>" + mediaTypeId +
           "</MediaTypeId><Quality>Normal</Quality></PrintMode>" + extra + "</JobInfo>";
}

const CRasterJob& JobOf(void* hJob)
{
    return dynamic_cast<const CRasterJob&>(*static_cast<CJobInfo*>(hJob)->pRasterJob);
}

CKTGL2TessarLang& LanguageOf(void* hJob)
{
    return dynamic_cast<CKTGL2TessarLang&>(*JobOf(hJob).m_pRasterLang);
}

// The page record the job fills for its current page.
CKTGL2TessarLang::_TKTGL2TessarRasterLangConfig PageRecordOf(void* hJob)
{
    CKTGL2TessarLang::_TKTGL2TessarRasterLangConfig record;
    pageconfig::FillPageRecord(RASTERLANG_RTL_TESSAR, pageconfig::TPageSource::Of(JobOf(hJob)),
                               record);
    return record;
}

// Occurrences of text in stream.
size_t Count(const std::string& stream, const std::string& text)
{
    size_t n = 0;
    for (size_t at = stream.find(text); at != std::string::npos; at = stream.find(text, at + 1)) {
        ++n;
    }
    return n;
}

// Rows carried by "\e*b#W" commands.
size_t RowCommands(const std::string& stream)
{
    size_t n = 0;
    for (size_t at = stream.find(E + "*b"); at != std::string::npos;
         at = stream.find(E + "*b", at + 1)) {
        size_t end = at + 3;
        while (end < stream.size() && stream[end] >= '0' && stream[end] <= '9') {
            ++end;
        }
        n += end < stream.size() && stream[end] == 'W' ? 1 : 0;
    }
    return n;
}

class KTGL2JobTest : public ExportTest
{
protected:
    void SetUp() override { UseConfiguration({KTGL2Printer()}); }

    // The one-block page: rows FF × 6, then 00 00 00 FF FF FF.
    void RGBPage(void* hJob)
    {
        ASSERT_EQ(0, VANTRIX_PageStart(hJob, kA4PageXml));
        ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, 2, 2, 2, 2));
        ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kWhiteRow));
        ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kBlackWhiteRow));
        ASSERT_EQ(0, VANTRIX_RasterEnd(hJob));
        ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    }

    // A job of that many such pages on the configuration in use.
    std::string Job(unsigned pages, CHostStream& host, const std::string& jobInfo = "")
    {
        void* hJob = nullptr;
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, (jobInfo.empty() ? JobInfo(host) : jobInfo).c_str()));
        for (unsigned page = 0; page < pages && hJob != nullptr; ++page) {
            RGBPage(hJob);
        }
        EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
        EXPECT_EQ(1, host.m_endCalls);
        return host.Bytes();
    }

    std::string Job(unsigned pages)
    {
        CHostStream host;
        return Job(pages, host);
    }
};

// ---------------------------------------------------------------------------
// Whole jobs
// ---------------------------------------------------------------------------

TEST_F(KTGL2JobTest, OnePageJobIsOneDataCallOfTheExpectedStream)
{
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    EXPECT_NE(nullptr, dynamic_cast<CKTGL2TessarLang*>(&LanguageOf(hJob)));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, kA4PageXml));

    // The configuration, job info and page info fill exactly this record.
    const auto record = PageRecordOf(hJob);
    EXPECT_EQ(0x10u, record.flags);
    EXPECT_EQ(0u, record.copies);
    EXPECT_EQ(300u, record.resolution);
    EXPECT_EQ(2480u, record.pageWidth);
    EXPECT_EQ(3508u, record.pageHeight);
    EXPECT_EQ(2480u, record.printableWidth);
    EXPECT_EQ(3508u, record.printableHeight);
    for (const int32_t margin :
         {record.marginLeft, record.marginTop, record.marginRight, record.marginBottom}) {
        EXPECT_EQ(0, margin);
    }
    EXPECT_EQ(51, record.ktglQualityCommandValue);
    EXPECT_EQ(0, record.mirror);
    EXPECT_EQ(2, record.marginType);
    EXPECT_EQ(0, record.renderMode);
    for (const int32_t unset : {record.mediaDestination,  record.foldingMethodType,
                                record.foldingMethodEnum, record.foldingCrossfold,
                                record.colorSpace,        record.renderIntent,
                                record.manualDuplex,      record.cutter,
                                record.userMaxDetail,     record.userEconoMode,
                                record.mismatchAction,    record.dualSide,
                                record.cropMarks,         record.marginLayout,
                                record.borderlessMethod,  record.printArea,
                                record.imageLocation,     record.swColorTransform,
                                record.jobSource,         record.privacyLevel}) {
        EXPECT_EQ(-1, unset);
    }
    EXPECT_EQ(0u, record.folderFinishingSetting);
    EXPECT_EQ(0u, record.folderOutputBin);
    EXPECT_EQ(0u, record.nullSequenceCount);
    EXPECT_EQ(-1234, record.cmykCmyFactor);
    EXPECT_EQ(-1234, record.cmykKFactor);
    for (const std::string* text :
         {&record.privacyPin, &record.pjlMediaSourceCommandValue, &record.pjlMediaTypeCommandValue,
          &record.mediaId, &record.pjlRETCommandValue, &record.pjlMaxDetailCommandValue,
          &record.pjlExtraPassesCommandValue, &record.pjlGlossEnhancerCommandValue,
          &record.pjlEconoModeCommandValue, &record.pjlUnidirectionalCommandValue,
          &record.pjlExtendedPMCommandValue}) {
        EXPECT_EQ("", *text);
    }
    EXPECT_EQ(nullptr, record.commentLines);
    EXPECT_EQ(nullptr, record.accountingInfo);
    EXPECT_EQ(nullptr, record.mediaManagementInfo);
    EXPECT_EQ(nullptr, record.foldingLengths);
    EXPECT_EQ(nullptr, record.colorLevelInfo);

    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, 2, 2, 2, 2));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kWhiteRow));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kBlackWhiteRow));
    ASSERT_EQ(0, VANTRIX_RasterEnd(hJob));
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    EXPECT_TRUE(host.Chunks().empty()) << "nothing reaches the host before the job's end";
    EXPECT_EQ(0, host.m_endCalls);
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));

    ASSERT_EQ(1u, host.Chunks().size());
    EXPECT_EQ(1, host.m_endCalls);
    const std::string stream = host.Chunks()[0];
    EXPECT_EQ(kBytes, stream.size());
    EXPECT_EQ(kCrc32, crc32(0, reinterpret_cast<const Bytef*>(stream.data()), uInt(stream.size())));
    EXPECT_EQ(0u, stream.find(kJobHeader + "@PJL SET MIRROR = OFF \n"));
}

// The job header once; every page repeats the PJL settings after a universal
// exit, and the whole KT-GL/2 frame.
TEST_F(KTGL2JobTest, TwoPagesShareTheJobHeader)
{
    const std::string one = Job(1);
    ASSERT_EQ(kBytes, one.size());
    const std::string tail = kUEL + kEndOfJob;
    const std::string page =
        one.substr(kJobHeader.size(), one.size() - kJobHeader.size() - tail.size());
    EXPECT_EQ(0u, page.find("@PJL SET MIRROR = OFF \n@PJL SET PALETTESOURCE = SOFTWARE \n"));
    const std::string pageEnd = E + "%1BPG;";
    EXPECT_EQ(pageEnd, page.substr(page.size() - pageEnd.size()));

    const std::string two = Job(2);
    EXPECT_EQ(kJobHeader + page + kUEL + page + tail, two);
    EXPECT_EQ(1u, Count(two, "@PJL JOB"));
    EXPECT_EQ(1u, Count(two, "STRINGCODESET"));
    EXPECT_EQ(1u, Count(two, "JOBNAME"));
}

// A Kestrin model's job ends with the universal exit of the switch to PJL and
// the end of job's own; nothing else differs, the paper size included.
TEST_F(KTGL2JobTest, KestrinJobEndsWithTwoUniversalExits)
{
    const std::string plain = Job(1);
    TPrinter kestrin = KTGL2Printer();
    kestrin.family = "Kestrin";
    UseConfiguration({kestrin});
    const std::string stream = Job(1);
    EXPECT_EQ(plain.substr(0, plain.size() - kEndOfJob.size()) + kUEL + kEndOfJob, stream);
    const std::string ending = E + "%1BPG;" + kUEL + kUEL + kEndOfJob;
    EXPECT_EQ(ending, stream.substr(stream.size() - ending.size()));
}

// Flag 0x40 with a count of 10: ten zero bytes before the first universal
// exit, and an abort of ten zero bytes and nothing else.
TEST_F(KTGL2JobTest, NullSequenceBeforeTheJobAndAsTheWholeAbort)
{
    const std::string plain = Job(1);
    UseConfiguration({KTGL2Printer({}, 10)});
    EXPECT_EQ(std::string(10, '\0') + plain, Job(1));

    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, kA4PageXml));
    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, 2, 2, 2, 2));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kWhiteRow));
    ASSERT_EQ(0, VANTRIX_JobFlush(hJob));
    const std::string before = host.Bytes();
    EXPECT_EQ(0u, before.find(std::string(10, '\0') + kUEL));
    EXPECT_EQ(0, VANTRIX_JobAbort(hJob));
    EXPECT_EQ(before + std::string(10, '\0'), host.Bytes());
    EXPECT_EQ(1, host.m_endCalls);

    // Without the flag the abort adds nothing.
    UseConfiguration({KTGL2Printer()});
    CHostStream quiet;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(quiet).c_str()));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, kA4PageXml));
    ASSERT_EQ(0, VANTRIX_JobFlush(hJob));
    const std::string flushed = quiet.Bytes();
    EXPECT_EQ(0, VANTRIX_JobAbort(hJob));
    EXPECT_EQ(flushed, quiet.Bytes());
    EXPECT_EQ(1, quiet.m_endCalls);
}

// "R21", "R41" or "R51" in the model's name or one of its aliases gives the
// ECONOMODE line, every other model ECONOFAST.
TEST_F(KTGL2JobTest, EconoModeForModelsOfTheEconoList)
{
    const struct
    {
        const char* name;
        std::vector<std::string> aliases;
        bool econoMode;
    } cases[] = {
        {"Plain", {}, false},
        {"R21InAnAlias", {"KT Other", "KT R21 Print"}, true},
        {"LowerCaseAlias", {"KT r21 Print"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPrinter printer = KTGL2Printer();
        printer.aliases = c.aliases;
        printer.printModes = {KTGL2Mode("", "FAST")};
        UseConfiguration({printer});
        const std::string stream = Job(1);
        EXPECT_EQ(c.econoMode ? 1u : 0u, Count(stream, "@PJL SET ECONOMODE = FAST \n"));
        EXPECT_EQ(c.econoMode ? 0u : 1u, Count(stream, "@PJL SET ECONOFAST = FAST \n"));
    }
}

// The page record the job fills reaches the stream: the job title in the job
// line, the copies in the begin plot, the media source and type, and the
// capability-gated settings only with their capability.
TEST_F(KTGL2JobTest, ThePageRecordsValuesReachTheStream)
{
    TPrinter printer = KTGL2Printer({"SendJobTitleInPJLStartOfJob", "CopiesSupport",
                                     "PJLMediaSourceSupport", "MediaTypeSendCommand"});
    printer.printModes = {KTGL2Mode("Plain")};
    UseConfiguration({printer});
    CHostStream host;
    const std::string stream = Job(1, host, JobInfo(host, "1004", "<Copies>3</Copies>"));
    EXPECT_EQ(0u, stream.find(kUEL + "@PJL JOB NAME = \"T1\" \n"));
    EXPECT_EQ(1u, Count(stream, "BP5,1,2,3"));
    EXPECT_EQ(1u, Count(stream, "@PJL SET MEDIASOURCE = AUTO \n"));
    EXPECT_EQ(1u, Count(stream, "@PJL SET MEDIATYPE = Plain \n"));
    EXPECT_EQ(1u, Count(stream, "@PJL SET MEDIAID = \"1004\" \n"));

    // Without the switches none of them is sent.
    UseConfiguration({KTGL2Printer()});
    const std::string plain = Job(1);
    EXPECT_EQ(0u, plain.find(kJobHeader));
    EXPECT_EQ(0u, Count(plain, "BP5,1,"));
    EXPECT_EQ(0u, Count(plain, "MEDIA"));
}

// The language gets the job's print-mode match state: a job that asked for
// any media type sends the media id "0".
TEST_F(KTGL2JobTest, AnyMediaTypeRequestReachesTheLanguage)
{
    TPrinter printer = KTGL2Printer({"MediaTypeSendCommand"});
    UseConfiguration({printer});
    CHostStream host;
    const std::string stream = Job(1, host, JobInfo(host, "ANY"));
    EXPECT_EQ(1u, Count(stream, "@PJL SET MEDIAID = \"0\" \n"));
    CHostStream named;
    EXPECT_EQ(1u, Count(Job(1, named), "@PJL SET MEDIAID = \"1004\" \n"));
}

// A generic-media model gets the print mode's media id, still in the line
// with the blank: the page configuration leaves the record's generic-media
// flag alone.
TEST_F(KTGL2JobTest, GenericMediaModelKeepsTheBlankInTheMediaIdLine)
{
    TPrinter printer = KTGL2Printer();
    printer.capabilities = {"HasGenericMediaSupport"};
    UseConfiguration({printer});
    const std::string stream = Job(1);
    EXPECT_EQ(1u, Count(stream, "@PJL SET MEDIAID = \"1004\" \n"));
    EXPECT_EQ(0u, Count(stream, "@PJL SET MEDIAID = \"1004\"\n"));
}

// ---------------------------------------------------------------------------
// Raster blocks
// ---------------------------------------------------------------------------

// An open page height with a block of open height: every row goes out, no
// source height is declared, and the block's end moves the pen by the rows
// received.
TEST_F(KTGL2JobTest, BlockOfOpenHeightTakesEveryRow)
{
    UseConfiguration({KTGL2Printer({"UnknownPageHeightSupport"})});
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, "<PageInfo><Width>79370</Width><Height>0</Height>"
                                         "</PageInfo>"));
    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, 2, 0, 2, 0));
    for (int row = 0; row < 5; ++row) {
        ASSERT_EQ(0, VANTRIX_RasterRow(hJob, row % 2 ? kBlackWhiteRow : kWhiteRow));
    }
    ASSERT_EQ(0, VANTRIX_RasterEnd(hJob));
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    EXPECT_EQ(5, LanguageOf(hJob).GetPenPosition()->y);
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
    const std::string stream = host.Bytes();
    EXPECT_EQ(5u, RowCommands(stream));
    EXPECT_EQ(1u, Count(stream, E + "*r2S" + E + "*r1A"));
    EXPECT_EQ(0u, Count(stream, E + "*r2s"));
    EXPECT_EQ(1u, Count(stream, E + "*rC" + E + "%1BPG;"));
}

// With one raster block per page a later block continues the open one; a
// block of another width is refused with nothing sent and leaves the open
// block as it was.
TEST_F(KTGL2JobTest, OneBlockPerPageRefusesABlockOfAnotherWidth)
{
    UseConfiguration({KTGL2Printer({"OneRasterBlockPerPage"})});
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, kA4PageXml));
    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, 2, 2, 2, 2));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kWhiteRow));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kBlackWhiteRow));
    ASSERT_EQ(0, VANTRIX_RasterEnd(hJob));
    ASSERT_EQ(0, VANTRIX_JobFlush(hJob));
    const std::string before = host.Bytes();

    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR,
              VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, 3, 2, 3, 2));
    EXPECT_TRUE(
        Logged(ktlog::level_error, "CRasterJob::RasterStart", "m_pRasterLang->StartRaster failed"));
    ASSERT_EQ(0, VANTRIX_JobFlush(hJob));
    EXPECT_EQ(before, host.Bytes());

    // The open block takes a block of its own width.
    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, 2, 2, 2, 2));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kBlackWhiteRow));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kWhiteRow));
    ASSERT_EQ(0, VANTRIX_RasterEnd(hJob));
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
    const std::string stream = host.Bytes();
    EXPECT_EQ(1u, Count(stream, E + "*r1A"));
    EXPECT_EQ(1u, Count(stream, E + "*rC"));
    EXPECT_EQ(4u, RowCommands(stream));
}

// A compressor that cannot start for the block's format: the language ends
// the raster graphics it has begun, and the page's end has no block to end.
TEST_F(KTGL2JobTest, BlockWhoseCompressorCannotStartIsClosedAtOnce)
{
    TPrinter printer = KTGL2Printer();
    // The Bert coder takes four bytes a pixel, not three.
    printer.languages.front().rasterFormats = {ConfiguredRGB("Bert")};
    UseConfiguration({printer});
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, kA4PageXml));
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR,
              VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, 2, 2, 2, 2));
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    EXPECT_EQ(0, LanguageOf(hJob).GetPenPosition()->y);
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
    const std::string stream = host.Bytes();
    EXPECT_EQ(1u, Count(stream, E + "*r1A" + E + "*rC" + E + "%1BPG;"));
    EXPECT_EQ(1u, Count(stream, E + "*rC"));
    EXPECT_EQ(0u, RowCommands(stream));
}

} // namespace
