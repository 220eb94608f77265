// Whole jobs through the exports, as a host prints, on a configuration written
// into a fresh folder: the smallest PCL3GUI Tessar job byte for byte with its
// variants, every result of the page, raster and row exports with its log
// line, a page's own print mode, the abort, and two jobs on two threads.
#include "ExportTestSupport.h"

#include "common/LibraryData.h"
#include "config/IConfigInfo.h"
#include "job/RasterJob.h"
#include "main/JobInfo.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/PDLTestHelper.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"
#include "tests/support/HostStream.h"
#include "tests/support/PCL3GUIStreamReader.h"
#include "tests/support/SmallestTessarJob.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace smallestjob;
using testconfig::TLanguage;
using testconfig::TPrinter;
using testsupport::CHostStream;

const char* const kModel = "KT Test 100";

const char* const kGrayFormatXml = "<RasterFormat alignment=\"1\"><Plane order=\"0\" hres=\"300\" "
                                   "vres=\"300\" layout=\"KKKKKKKK\"/></RasterFormat>";

// The printer of the smallest job: an automatic source without a PCL value or
// margins, the 300 dpi mode "Normal" and the 600 dpi mode "Best", and a
// PCL3GUI Tessar language with the smallest job's format (id 1) and an 8-bit
// grey one (id 2). The switches named are true.
TPrinter SmallestJobPrinter(const std::vector<const char*>& switches = {})
{
    TPrinter p;
    p.name = kModel;
    p.family = "Test";
    std::string source = testconfig::MediaSource("AutoSelect", "AutoSelect", "");
    const std::string pcl = "pclMediaSourceCommandValue=\"7\"";
    source.replace(source.find(pcl), pcl.size(), "pclMediaSourceCommandValue=\"-1234\"");
    p.mediaSources = {source};
    p.printModes = {testconfig::QuietStandardMode({"Normal", 300, "1,2", "", "", ""}),
                    testconfig::QuietStandardMode({"Best", 600, "1,2", "", "", ""})};
    p.defaultLanguage = "PCL3GUI_TESSAR";
    TLanguage lang;
    lang.id = "PCL3GUI_TESSAR";
    for (const char* name : switches) {
        lang.trueSwitches.push_back(name);
    }
    lang.rasterFormats = {ConfiguredFormatXml(1),
                          "<RasterFormat id=\"2\" alignment=\"1\" compressionMethodToUse=\"RLE\">"
                          "<Plane order=\"0\" hres=\"300\" vres=\"300\" layout=\"KKKKKKKK\"/>"
                          "</RasterFormat>"};
    p.languages = {lang};
    return p;
}

// The job info of the smallest job: the model, the title "T1", the host's
// callback and the "Normal" standard mode.
std::string JobInfo(const CHostStream& host, uint32_t cadence = 32768,
                    const std::string& extra = "")
{
    return std::string("<JobInfo><PrinterModel>") + kModel +
           "</PrinterModel><JobTitle>T1</JobTitle>" + host.CallbackXml(cadence) +
           "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>Normal</Quality>"
           "</PrintMode>" +
           extra + "</JobInfo>";
}

const CRasterJob& JobOf(void* hJob)
{
    return dynamic_cast<const CRasterJob&>(*static_cast<CJobInfo*>(hJob)->pRasterJob);
}

class TessarJobTest : public ExportTest
{
protected:
    void SetUp() override { UseConfiguration({SmallestJobPrinter()}); }
    void TearDown() override { EXPECT_TRUE(libraryData.m_JobMemoryMap.empty()); }

    // The job of that shape through the exports, with its own configuration.
    std::string Run(const TShape& shape, CHostStream& host)
    {
        UseConfiguration({SmallestJobPrinter(shape.switches)});
        void* hJob = nullptr;
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host, shape.cadence).c_str()));
        for (unsigned page = 0; page < shape.pages; ++page) {
            EXPECT_EQ(0, VANTRIX_PageStart(hJob, kPageInfoXml));
            for (unsigned block = 0; block < shape.blocks; ++block) {
                EXPECT_EQ(0, VANTRIX_RasterStart(hJob, kRasterFormatXml, nullptr, 0, 0, 16,
                                                 shape.srcY, 16, shape.srcY));
                EXPECT_EQ(0, VANTRIX_RasterRow(hJob, kRow1));
                EXPECT_EQ(0, VANTRIX_RasterRow(hJob, kRow2));
                EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
            }
            EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
        }
        EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
        EXPECT_EQ(1, host.m_endCalls);
        return host.Bytes();
    }

    const CPrinterModel& Model()
    {
        const CPrinterModel* model =
            libraryData.m_pConfigInfo->FindPrinterModel(kModel, true, false);
        EXPECT_NE(nullptr, model);
        return *model;
    }

    // A started job in page state.
    void* StartPage(CHostStream& host)
    {
        void* hJob = nullptr;
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
        EXPECT_EQ(0, VANTRIX_PageStart(hJob, kPageInfoXml));
        return hJob;
    }
};

// ---------------------------------------------------------------------------
// The smallest job
// ---------------------------------------------------------------------------

TEST_F(TessarJobTest, TheSmallestJobByteForByte)
{
    CHostStream host;
    const std::string stream = Run(TShape(), host);
    EXPECT_EQ(kBytes, stream.size());
    EXPECT_EQ(kCrc32, crc32(0, reinterpret_cast<const Bytef*>(stream.data()), uInt(stream.size())));
    EXPECT_EQ(1u, host.Chunks().size());

    CHostStream cadenced;
    TShape shape;
    shape.cadence = 100;
    EXPECT_EQ(stream, Run(shape, cadenced));
    std::vector<size_t> sizes;
    for (const std::string& chunk : cadenced.Chunks()) {
        sizes.push_back(chunk.size());
    }
    EXPECT_EQ((std::vector<size_t>{100, 100, 100, 32}), sizes);
}

TEST_F(TessarJobTest, VariantsOfTheSmallestJob)
{
    for (const TShape& shape : Variants()) {
        SCOPED_TRACE(shape.name);
        CHostStream host;
        const std::string stream = Run(shape, host);
        EXPECT_EQ(ByHand(shape, Model()), stream);
    }
}

// ---------------------------------------------------------------------------
// Results and their log lines
// ---------------------------------------------------------------------------

// A language that refuses pages or blocks when told to; the rest it takes.
class CRefusingLang : public IRasterLang
{
public:
    explicit CRefusingLang(CDataDump* dump) : m_dump(dump) {}
    bool StartJob(const std::string&) override { return true; }
    bool EndJob() override { return true; }
    bool StartPage(const _IRasterLangConfig&) override { return !refusePages; }
    bool EndPage() override { return true; }
    bool StartRaster(const TRasterInfo&) override { return !refuseBlocks; }
    void SendRasterRow(const unsigned char*, unsigned) override {}
    bool EndRaster(bool) override { return true; }
    void AbortJob() override {}
    bool IsCancelled() override { return m_dump->IsCancelled(); }
    bool EmbedPrintPreview(const unsigned char*, unsigned) override { return true; }

    static IRasterLang* Create(int32_t, CDataDump* dump, const CPrinterModel*,
                               const TPrintModeMatchContext*)
    {
        return new CRefusingLang(dump);
    }

    static bool refusePages;
    static bool refuseBlocks;

private:
    CDataDump* m_dump;
};

bool CRefusingLang::refusePages = false;
bool CRefusingLang::refuseBlocks = false;

struct TResult
{
    const char* name;
    const char* exportName;
    VANTRIX_RESULTCODE rc;
    const char* function; // where the line is logged; NULL: no error line
    std::string message;
    std::function<VANTRIX_RESULTCODE(void* hJob, CHostStream& host)> call;
};

TEST_F(TessarJobTest, EveryResultReachesTheHostWithItsLogLine)
{
    const char* page = "VANTRIX_PageStart";
    const char* raster = "VANTRIX_RasterStart";
    const char* row = "VANTRIX_RasterRow";
    const std::string sizes =
        "srcX==0 or dstX==0 or srcY==dstY==0 but unknown page height not supported or "
        "srcY==0/dstY==0 but not the other or srcY!=0 but page height not provided or "
        "srcX!=dstX or srcY!=dstY";
    const auto refuse = [](CHostStream& host) { host.m_refuseFrom = 0; };
    const std::vector<TResult> results = {
        {"PageAccepted", page, 0, nullptr, "",
         [](void* h, CHostStream&) { return VANTRIX_PageStart(h, kPageInfoXml); }},
        {"PageOutOfOrder", page, VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, "CRasterJob::PageStart",
         "Bad call sequence",
         [](void* h, CHostStream&) {
             VANTRIX_PageStart(h, kPageInfoXml);
             return VANTRIX_PageStart(h, kPageInfoXml);
         }},
        {"PageWithoutSize", page, VANTRIX_RESULTCODE_INVALID_PARAMETERS, "CRasterJob::PageStart",
         "Invalid parameters. Bad Page Info XML contents or page width/height is 0",
         [](void* h, CHostStream&) { return VANTRIX_PageStart(h, "<PageInfo/>"); }},
        {"PageOfAnotherSize", page, VANTRIX_RESULTCODE_DIFFERENT_PAGE_DIMENSIONS_NOT_SUPPORTED,
         "CRasterJob::PageStart", "Different page dimensions not supported (Page: 2 [1-N])",
         [](void* h, CHostStream&) {
             VANTRIX_PageStart(h, kPageInfoXml);
             VANTRIX_PageEnd(h);
             return VANTRIX_PageStart(h, "<PageInfo><Width>9600</Width><Height>9600</Height>"
                                         "</PageInfo>");
         }},
        {"PageRefusedByTheLanguage", page, VANTRIX_RESULTCODE_ERROR, "CRasterJob::PageStart",
         "m_pRasterLang->StartPage failed",
         [](void* h, CHostStream&) {
             CRefusingLang::refusePages = true;
             return VANTRIX_PageStart(h, kPageInfoXml);
         }},
        {"PageWithABadPrintMode", page, VANTRIX_RESULTCODE_INVALID_PARAMETERS,
         "CRasterJob::PageStart", "Print mode specification incorrect",
         [](void* h, CHostStream&) {
             return VANTRIX_PageStart(h, "<PageInfo><Width>79370</Width><Height>112252</Height>"
                                         "<PrintMode type=\"Glossy\"/></PageInfo>");
         }},
        {"PageAfterARefusal", page, VANTRIX_RESULTCODE_JOB_CANCELLED, nullptr, "",
         [refuse](void* h, CHostStream& host) {
             refuse(host);
             VANTRIX_JobFlush(h);
             return VANTRIX_PageStart(h, kPageInfoXml);
         }},
        {"BlockAccepted", raster, 0, nullptr, "",
         [](void* h, CHostStream&) {
             VANTRIX_PageStart(h, kPageInfoXml);
             return VANTRIX_RasterStart(h, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2);
         }},
        {"BlockOutOfOrder", raster, VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, "CRasterJob::RasterStart",
         "Bad call sequence",
         [](void* h, CHostStream&) {
             return VANTRIX_RasterStart(h, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2);
         }},
        {"BlockOfUnequalSizes", raster, VANTRIX_RESULTCODE_INVALID_PARAMETERS,
         "CRasterJob::RasterStart", sizes,
         [](void* h, CHostStream&) {
             VANTRIX_PageStart(h, kPageInfoXml);
             return VANTRIX_RasterStart(h, kRasterFormatXml, nullptr, 0, 0, 16, 2, 17, 2);
         }},
        {"BlockOfAnUnknownFormat", raster, VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED,
         "CRasterJob::RasterStart", "Raster format not supported",
         [](void* h, CHostStream&) {
             VANTRIX_PageStart(h, kPageInfoXml);
             return VANTRIX_RasterStart(h,
                                        "<RasterFormat alignment=\"2\"><Plane order=\"0\" "
                                        "hres=\"300\" vres=\"300\" layout=\"K\"/></RasterFormat>",
                                        nullptr, 0, 0, 16, 2, 16, 2);
         }},
        {"BlockRefusedByTheLanguage", raster, VANTRIX_RESULTCODE_ERROR, "CRasterJob::RasterStart",
         "m_pRasterLang->StartRaster failed",
         [](void* h, CHostStream&) {
             VANTRIX_PageStart(h, kPageInfoXml);
             CRefusingLang::refuseBlocks = true;
             return VANTRIX_RasterStart(h, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2);
         }},
        {"BlockAfterARefusal", raster, VANTRIX_RESULTCODE_JOB_CANCELLED, nullptr, "",
         [refuse](void* h, CHostStream& host) {
             VANTRIX_PageStart(h, kPageInfoXml);
             refuse(host);
             VANTRIX_JobFlush(h);
             return VANTRIX_RasterStart(h, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2);
         }},
        {"RowAccepted", row, 0, nullptr, "",
         [](void* h, CHostStream&) {
             VANTRIX_PageStart(h, kPageInfoXml);
             VANTRIX_RasterStart(h, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2);
             return VANTRIX_RasterRow(h, kRow1);
         }},
        {"RowOutOfOrder", row, VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, "CRasterJob::RasterRow",
         "Bad call sequence", [](void* h, CHostStream&) { return VANTRIX_RasterRow(h, kRow1); }},
        {"RowAfterARefusal", row, VANTRIX_RESULTCODE_JOB_CANCELLED, nullptr, "",
         [refuse](void* h, CHostStream& host) {
             VANTRIX_PageStart(h, kPageInfoXml);
             VANTRIX_RasterStart(h, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2);
             refuse(host);
             VANTRIX_JobFlush(h);
             return VANTRIX_RasterRow(h, kRow1);
         }},
    };
    const CPDLTestHelper::TRasterLangCreator creator =
        CPDLTestHelper::SetRasterLangCreator(&CRefusingLang::Create);
    for (const TResult& r : results) {
        SCOPED_TRACE(r.name);
        CRefusingLang::refusePages = CRefusingLang::refuseBlocks = false;
        CHostStream host;
        void* hJob = nullptr;
        ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
        m_capture.Clear();
        EXPECT_EQ(r.rc, r.call(hJob, host));
        EXPECT_TRUE(Logged(ktlog::level_info, r.exportName, "resCode=" + std::to_string(r.rc)));
        if (r.function != nullptr) {
            EXPECT_TRUE(Logged(ktlog::level_error, r.function, r.message));
        }
        // A job that its page released is ended all the same.
        VANTRIX_JobAbort(hJob);
    }
    CPDLTestHelper::SetRasterLangCreator(creator);
}

// ---------------------------------------------------------------------------
// A page's own print mode
// ---------------------------------------------------------------------------

std::string PageWithMode(const std::string& quality, const std::string& extra = "")
{
    return "<PageInfo><Width>79370</Width><Height>112252</Height>"
           "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>" +
           quality + "</Quality></PrintMode>" + extra + "</PageInfo>";
}

// The page's resolution is the one of the print mode the search chose for
// the page, and that mode stays for the later pages; the request parsed from
// the page does not carry it.
TEST_F(TessarJobTest, APagesPrintModeIsSearchedAndStays)
{
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
    const CRasterJob& job = JobOf(hJob);
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, PageWithMode("Best").c_str()));
    EXPECT_EQ(600u, job.m_rasterJobData.pageResolution);
    EXPECT_EQ("Best",
              dynamic_cast<const CPrintModeStandard&>(*job.m_jobSettings.pPrintMode).qualityId);
    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2));
    ASSERT_EQ(0, VANTRIX_RasterEnd(hJob));
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    // Without a PrintMode the page keeps the mode, and its other elements are
    // not read.
    m_capture.Clear();
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, "<PageInfo><Width>79370</Width><Height>112252</Height>"
                                         "<MediaSource>Nowhere</MediaSource><Copies>0</Copies>"
                                         "</PageInfo>"));
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::PageStart", "Print modes are not provided"));
    EXPECT_EQ(600u, job.m_rasterJobData.pageResolution);
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, PageWithMode("Normal").c_str()));
    EXPECT_EQ(300u, job.m_rasterJobData.pageResolution);
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
    EXPECT_EQ(1, host.m_endCalls);
}

// A page whose print mode the printer lacks, or whose settings are bad, ends
// the job: it is released and every later call but its end is refused.
TEST_F(TessarJobTest, APagesPrintModeThatFailsReleasesTheJob)
{
    const struct
    {
        const char* name;
        std::string page;
        std::string message;
    } cases[] = {
        {"NoSuchMode", PageWithMode("Draft"), ""},
        {"NoType", "<PageInfo><Width>79370</Width><Height>112252</Height><PrintMode/></PageInfo>",
         "Print mode type not provided"},
        {"BadSetting", PageWithMode("Normal", "<Copies>0</Copies>"), "Bad number of copies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHostStream host;
        void* hJob = nullptr;
        ASSERT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
        m_capture.Clear();
        const VANTRIX_RESULTCODE rc = VANTRIX_PageStart(hJob, c.page.c_str());
        EXPECT_LT(rc, 0);
        EXPECT_NE(VANTRIX_RESULTCODE_JOB_CANCELLED, rc);
        if (!c.message.empty()) {
            EXPECT_TRUE(LoggedText(c.message));
        }
        EXPECT_EQ(RASTERJOB_STATE_IDLE, JobOf(hJob).m_state);
        EXPECT_EQ(1, host.m_endCalls);
        EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE,
                  VANTRIX_RasterStart(hJob, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2));
        EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, VANTRIX_JobEnd(hJob));
    }
}

// ---------------------------------------------------------------------------
// The page's size and a block that cannot be coded
// ---------------------------------------------------------------------------

const std::string E = "\x1B";

// How often `what` occurs in the stream.
size_t Count(const std::string& stream, const std::string& what)
{
    size_t count = 0;
    for (size_t at = stream.find(what); at != std::string::npos;
         at = stream.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

// The value of the PJL line that starts with `name`, or "" without one.
std::string PJLValue(const std::string& stream, const std::string& name)
{
    const size_t at = stream.find(name + " = ");
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + name.size() + 3;
    return stream.substr(start, stream.find(' ', start) - start);
}

// A page of the Kestrin family goes out with its custom page size in
// hundredths of an inch with the model's overspray, and NoMargins with Crop
// changes nothing to it; other families send the page in dots without
// overspray, NoMargins with Crop included. At 300 and 600 dpi.
TEST_F(TessarJobTest, PageSizeWithTheModelsOversprayUnderNoMarginsAndCrop)
{
    const std::string noMarginsCrop =
        "<MarginType method=\"Crop\" oversprayLeft=\"0\" oversprayTop=\"0\" "
        "oversprayRight=\"0\" oversprayBottom=\"0\">NoMargins</MarginType>";
    // Half an inch, an inch, half an inch and an inch and a half.
    const std::string overspray =
        "<Overspray left=\"127\" top=\"127\" right=\"254\" bottom=\"381\"/>";
    // The A4 page of 79370 x 112252 plus 14400 and 19200 units: 976 x 1369.
    const std::string kestrinPageSize = E + "&u100D" + E + "*o5W\x0E\x05" +
                                        std::string("\x00\x03\xD0", 3) + E + "*o5W\x0E\x06" +
                                        std::string("\x00\x05\x59", 3);
    for (const char* family : {"Kestrin", "Test"}) {
        for (const char* quality : {"Normal", "Best"}) {
            SCOPED_TRACE(std::string(family) + " " + quality);
            TPrinter printer =
                SmallestJobPrinter({"MarginTypeNoMarginsSupport", "BorderlessMethodCommandSupport",
                                    "BorderlessMethodCommandCropSupport"});
            printer.family = family;
            printer.overspray = overspray;
            UseConfiguration({printer});
            const auto print = [&](const std::string& margins) {
                CHostStream host;
                void* hJob = nullptr;
                EXPECT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host, 32768, margins).c_str()));
                EXPECT_EQ(0, VANTRIX_PageStart(hJob, PageWithMode(quality).c_str()));
                EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
                EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
                return host.Bytes();
            };
            const std::string crop = print(noMarginsCrop);
            const std::string normal = print("");
            EXPECT_NE(std::string::npos, crop.find("@PJL SET BORDERLESSMETHOD = CROP"));
            EXPECT_EQ(PJLValue(normal, "@PJL SET PAPERWIDTH"),
                      PJLValue(crop, "@PJL SET PAPERWIDTH"));
            EXPECT_EQ(PJLValue(normal, "@PJL SET PAPERLENGTH"),
                      PJLValue(crop, "@PJL SET PAPERLENGTH"));
            if (std::string(family) == "Kestrin") {
                EXPECT_EQ(1u, Count(crop, kestrinPageSize));
                EXPECT_EQ(1u, Count(normal, kestrinPageSize));
            } else {
                // 2480 x 3508 dots at 300 dpi, 4961 x 7016 at 600, in 1/720 inch.
                const bool dpi300 = std::string(quality) == "Normal";
                EXPECT_EQ(dpi300 ? "5957" : "5956", PJLValue(crop, "@PJL SET PAPERWIDTH"));
                EXPECT_EQ(dpi300 ? "8425" : "8422", PJLValue(crop, "@PJL SET PAPERLENGTH"));
                EXPECT_EQ(0u, Count(crop, E + "*o5W\x0E\x05"));
            }
        }
    }
}

// With one block per page, a block whose configured method cannot code its
// format is refused and closed at once: the page's next block of the same
// layout is a new start, refused again, never a continuation that would
// carry rows uncoded.
TEST_F(TessarJobTest, ABlockWhoseCompressorCannotStartIsNeverContinued)
{
    TPrinter printer = SmallestJobPrinter({"OneRasterBlockPerPage"});
    // The Bert coder takes no planar format.
    std::string& format = printer.languages.front().rasterFormats.front();
    format.replace(format.find("\"RLE\""), 5, "\"Bert\"");
    UseConfiguration({printer});
    CHostStream host;
    void* hJob = StartPage(host);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        m_capture.Clear();
        EXPECT_EQ(VANTRIX_RESULTCODE_ERROR,
                  VANTRIX_RasterStart(hJob, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2));
        EXPECT_TRUE(Logged(ktlog::level_error, "CRasterJob::RasterStart",
                           "m_pRasterLang->StartRaster failed"));
        EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, VANTRIX_RasterRow(hJob, kRow1));
    }
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));

    const std::string stream = host.Bytes();
    streamreader::TReadOptions options;
    options.rowWidths = {16};
    streamreader::CPCL3GUIStreamReader reader(options);
    ASSERT_TRUE(reader.Read(stream)) << reader.Error();
    EXPECT_EQ(0u, reader.Stream().unendedSequences);
    const std::vector<const streamreader::TBlock*> blocks = reader.Blocks();
    ASSERT_EQ(2u, blocks.size());
    for (const streamreader::TBlock* block : blocks) {
        EXPECT_TRUE(block->closed);
        EXPECT_EQ(0u, block->RowCount());
    }
    EXPECT_EQ(2u, Count(stream, E + "*r1A" + E + "*b0Y" + E + "*rC"));
}

// The KTA filter threshold of a format whose range runs downwards starts at
// its first bound: at control 1 the rows are smoothed as with 40 throughout,
// not as hard as a threshold wrapped past 32 bits would have them.
TEST_F(TessarJobTest, AFilterThresholdRangeRunningDownwardsSmoothsFromItsFirstBound)
{
    const char* const rgb = "<Plane order=\"0\" hres=\"300\" vres=\"300\" "
                            "layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>";
    const auto print = [&](const std::string& min, const std::string& max) {
        TPrinter printer = SmallestJobPrinter();
        printer.languages.front().rasterFormats.front() =
            "<RasterFormat id=\"1\" alignment=\"1\" compressionMethodToUse=\"KTA\" "
            "filterThresholdMin=\"" +
            min + "\" filterThresholdMax=\"" + max + "\">" + rgb;
        UseConfiguration({printer});
        CHostStream host;
        void* hJob = nullptr;
        EXPECT_EQ(
            0,
            VANTRIX_JobStart(
                &hJob, JobInfo(host, 32768, "<CompressionControl>1</CompressionControl>").c_str()));
        EXPECT_EQ(0, VANTRIX_PageStart(hJob, kPageInfoXml));
        const std::string format = std::string("<RasterFormat alignment=\"1\">") + rgb;
        EXPECT_EQ(0, VANTRIX_RasterStart(hJob, format.c_str(), nullptr, 0, 0, 8, 4, 8, 4));
        for (unsigned r = 0; r < 4; ++r) {
            unsigned char row[24];
            for (unsigned i = 0; i < sizeof row; ++i) {
                row[i] = static_cast<unsigned char>((r * 53 + i * 97) % 256);
            }
            EXPECT_EQ(0, VANTRIX_RasterRow(hJob, row));
        }
        EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
        EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
        EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
        return host.Bytes();
    };
    const std::string fixed = print("40", "40");
    EXPECT_EQ(fixed, print("40", "4"));
    // A threshold that large smooths these rows otherwise.
    EXPECT_NE(fixed, print("42949712", "42949712"));
}

// ---------------------------------------------------------------------------
// The abort
// ---------------------------------------------------------------------------

// The bytes buffered when the host aborts, then the language's abort bytes,
// are the last data the host receives, then the end of data: nothing the
// unwinding writes gets through.
TEST_F(TessarJobTest, TheAbortReachesTheHostThroughFlushAndThenNothingMore)
{
    TPrinter withNulls = SmallestJobPrinter({"PCLCancelDriverwareSupport"});
    withNulls.languages.front().nullSequence = 8;
    UseConfiguration({withNulls});

    CHostStream reference;
    void* hJob = StartPage(reference);
    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kRow1));
    ASSERT_EQ(0, VANTRIX_JobFlush(hJob));
    const std::string before = reference.Bytes();
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(0, VANTRIX_JobAbort(hJob));

    std::vector<unsigned char> sequence(64);
    unsigned length = static_cast<unsigned>(sequence.size());
    ASSERT_TRUE(CPCL3GUITessarLang::BuildCancelSequence(sequence.data(), &length, 0xC0, 8));
    // The language's abort bytes: the printer's abort sequence without its
    // closing universal exit.
    const std::string abort(reinterpret_cast<const char*>(sequence.data()), length - 9);
    EXPECT_EQ(before + abort, reference.Bytes());
    EXPECT_EQ(1, reference.m_endCalls);

    // Aborted without a flush, the buffered bytes go in the same call.
    CHostStream host;
    hJob = StartPage(host);
    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, kRasterFormatXml, nullptr, 0, 0, 16, 2, 16, 2));
    ASSERT_EQ(0, VANTRIX_RasterRow(hJob, kRow1));
    EXPECT_EQ(0, VANTRIX_JobAbort(hJob));
    EXPECT_EQ(std::vector<std::string>{before + abort}, host.Chunks());
    EXPECT_EQ(1, host.m_endCalls);
}

// ---------------------------------------------------------------------------
// Two jobs on two threads
// ---------------------------------------------------------------------------

// A grey job of two pages with two blocks each, rows of graphics and noise.
std::string GrayJob(uint32_t seed, const std::string& jobInfo, CHostStream& host)
{
    void* hJob = nullptr;
    EXPECT_EQ(0, VANTRIX_JobStart(&hJob, jobInfo.c_str()));
    const uint32_t width = 1001;
    std::vector<unsigned char> row(width);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(0, VANTRIX_PageStart(hJob, kPageInfoXml));
        for (int block = 0; block < 2; ++block) {
            EXPECT_EQ(
                0, VANTRIX_RasterStart(hJob, kGrayFormatXml, nullptr, 0, 0, width, 60, width, 60));
            for (int r = 0; r < 60; ++r) {
                for (uint32_t i = 0; i < width; ++i) {
                    seed = seed * 1103515245u + 12345u;
                    row[i] = r % 3 == 0 ? static_cast<unsigned char>(seed >> 24)
                                        : static_cast<unsigned char>((i / (r + 3)) % 2 ? 0xFF : 0);
                }
                EXPECT_EQ(0, VANTRIX_RasterRow(hJob, row.data()));
            }
            EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
        }
        EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
    }
    EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
    return host.Bytes();
}

TEST_F(TessarJobTest, TwoJobsOnTwoThreadsPrintAsTheyDoAlone)
{
    WriteLogging("Error");
    Configure();
    CHostStream firstAlone;
    CHostStream secondAlone;
    const std::string first = GrayJob(1, JobInfo(firstAlone, 4096), firstAlone);
    const std::string second = GrayJob(2, JobInfo(secondAlone, 1000), secondAlone);
    ASSERT_NE(first, second);
    for (int round = 0; round < 3; ++round) {
        CHostStream a;
        CHostStream b;
        std::string streamA;
        std::string streamB;
        std::thread one([&] { streamA = GrayJob(1, JobInfo(a, 4096), a); });
        std::thread two([&] { streamB = GrayJob(2, JobInfo(b, 1000), b); });
        one.join();
        two.join();
        EXPECT_EQ(first, streamA);
        EXPECT_EQ(second, streamB);
    }
}

} // namespace
