// The raster job's state machine, on real job starts with a recording language
// and a host that notes its calls: which calls each state accepts, where raster
// blocks are closed, how an abort unwinds, what a host refusal does, and how a
// job holds its database in the job memory map.
#include "job/RasterJob.h"
#include "common/LibraryData.h"
#include "config/ConfigInfoEncodedXML.h"
#include "model/Capabilities.h"
#include "model/PrinterModel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingRasterJob.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::CHostStream;
using testsupport::CRecordingJobs;
using testsupport::PageInfo;
using Events = std::vector<std::string>;

const char* Format()
{
    return testsupport::RasterFormat().c_str();
}

// A database that counts its destruction.
class CCountedDatabase : public CConfigInfoEncodedXML
{
public:
    explicit CCountedDatabase(int& deleted) : m_deleted(deleted) {}
    ~CCountedDatabase() override { ++m_deleted; }

private:
    int& m_deleted;
};

class RasterJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        ASSERT_EQ(nullptr, libraryData.m_pConfigInfo);
        libraryData.m_pConfigInfo = new CCountedDatabase(m_deleted);
        libraryData.m_pConfigInfo->m_printerModels.push_back(testsupport::RecordingModel());
        libraryData.m_bInitialised = true;
        m_host.m_events = &m_jobs.m_events;
    }
    void TearDown() override
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
        delete libraryData.m_pConfigInfo;
        libraryData.m_pConfigInfo = nullptr;
        libraryData.m_bInitialised = false;
    }

    // The database's model, which the test may change before a job starts.
    CPrinterModel& Model() { return libraryData.m_pConfigInfo->m_printerModels.front(); }
    // The job-info document of a job of the model.
    std::string JobInfo() { return m_jobs.JobInfo(Model().Name); }

    // Brings a started job into the state, through the calls a host makes.
    void Drive(CRasterJob& job, TRasterJobState state)
    {
        if (state >= RASTERJOB_STATE_IN_JOB) {
            ASSERT_EQ(0, job.JobStart(JobInfo().c_str()));
        }
        if (state >= RASTERJOB_STATE_IN_PAGE) {
            ASSERT_EQ(0, job.PageStart(PageInfo()));
        }
        if (state >= RASTERJOB_STATE_IN_RASTER) {
            ASSERT_EQ(0, job.RasterStart(Format(), nullptr, 0, 0, 10, 20, 10, 20));
        }
        ASSERT_EQ(state, job.m_state);
    }

    bool Logged(ktlog::level level, const std::string& function, const std::string& text) const
    {
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            if (line.m_level == level && line.m_function == function && line.m_text == text) {
                return true;
            }
        }
        return false;
    }

    testsupport::CScopedThreshold m_verbose{"vantorix_logger", ktlog::level_verbose};
    testsupport::CLogCapture m_capture;
    CHostStream m_host;
    CRecordingJobs m_jobs{m_host};
    int m_deleted = 0;
};

// ---------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------

struct TCall
{
    const char* name;
    std::function<VANTRIX_RESULTCODE(CRasterJob&)> call;
    std::set<TRasterJobState> accepted;
};

const unsigned char kRow[16] = {};

std::vector<TCall> JobCalls()
{
    const auto job = RASTERJOB_STATE_IN_JOB;
    const auto page = RASTERJOB_STATE_IN_PAGE;
    const auto raster = RASTERJOB_STATE_IN_RASTER;
    return {
        {"PageStart", [](CRasterJob& j) { return j.PageStart(PageInfo()); }, {job}},
        {"RasterStart",
         [](CRasterJob& j) { return j.RasterStart(Format(), nullptr, 0, 0, 1, 1, 1, 1); },
         {page}},
        {"RasterRow", [](CRasterJob& j) { return j.RasterRow(kRow); }, {raster}},
        {"RasterEnd", [](CRasterJob& j) { return j.RasterEnd(); }, {raster}},
        {"PageEnd", [](CRasterJob& j) { return j.PageEnd(); }, {page}},
        {"JobEnd", [](CRasterJob& j) { return j.JobEnd(); }, {job}},
        {"JobAbort", [](CRasterJob& j) { return j.JobAbort(); }, {job, page, raster}},
        {"JobFlush", [](CRasterJob& j) { return j.JobFlush(); }, {job, page, raster}},
        {"EmbedPrintPreview", [](CRasterJob& j) { return j.EmbedPrintPreview(kRow, 16); }, {page}},
    };
}

// Every call in every state that does not accept it: -8 with the method's name,
// no language call, no state change, and only the page and block counters move.
TEST_F(RasterJobTest, OutOfOrderCallsAreRefusedAndChangeNothingButTheirCounters)
{
    for (const TRasterJobState state : {RASTERJOB_STATE_IDLE, RASTERJOB_STATE_IN_JOB,
                                        RASTERJOB_STATE_IN_PAGE, RASTERJOB_STATE_IN_RASTER}) {
        for (const TCall& call : JobCalls()) {
            if (call.accepted.count(state) != 0) {
                continue;
            }
            SCOPED_TRACE(std::string(call.name) + " in state " + std::to_string(state));
            CRasterJob job;
            Drive(job, state);
            job.m_rasterJobData.rowsInBlock = 5;
            job.m_rasterJobData.currentY = 7;
            const TRasterJobData before = job.m_rasterJobData;
            const uint32_t pageNumber = job.m_jobSettings.pageNumber;
            const size_t events = m_jobs.m_events.size();
            m_capture.Clear();

            EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, call.call(job));
            EXPECT_TRUE(Logged(ktlog::level_error, std::string("CRasterJob::") + call.name,
                               "Bad call sequence"));
            EXPECT_EQ(state, job.m_state);
            EXPECT_EQ(events, m_jobs.m_events.size());
            const bool pageStart = std::string(call.name) == "PageStart";
            const bool rasterStart = std::string(call.name) == "RasterStart";
            EXPECT_EQ(pageNumber + (pageStart ? 1 : 0), job.m_jobSettings.pageNumber);
            EXPECT_EQ(before.blockCount + (rasterStart ? 1 : 0), job.m_rasterJobData.blockCount);
            EXPECT_EQ(before.rowsInBlock, job.m_rasterJobData.rowsInBlock);
            EXPECT_EQ(before.currentY, job.m_rasterJobData.currentY);
            if (state != RASTERJOB_STATE_IDLE) {
                EXPECT_EQ(0, job.JobAbort());
            }
        }
    }
}

TEST_F(RasterJobTest, AJobRunsThroughItsStatesAndReachesTheHost)
{
    CRasterJob job;
    EXPECT_TRUE(job.IsValid());
    m_jobs.m_compressionControl = 40;
    ASSERT_EQ(0, job.JobStart(JobInfo().c_str()));
    EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
    EXPECT_EQ(0u, job.m_jobSettings.pageNumber);
    ASSERT_EQ(0, job.PageStart(PageInfo()));
    EXPECT_EQ(1u, job.m_jobSettings.pageNumber);
    ASSERT_EQ(0, job.RasterStart(Format(), nullptr, 1, 2, 3, 4, 3, 4));
    EXPECT_EQ(RASTERJOB_STATE_IN_RASTER, job.m_state);
    EXPECT_EQ(0, job.RasterRow(kRow));
    EXPECT_EQ(1u, job.m_rasterJobData.rowsInBlock);
    EXPECT_EQ(0, job.RasterEnd());
    // A flush hands the bytes the sink holds to the host.
    ASSERT_TRUE(job.m_pDataDump->Write(reinterpret_cast<const unsigned char*>("r"), 1));
    EXPECT_EQ(0, job.JobFlush());
    EXPECT_EQ(0, job.PageEnd());
    EXPECT_EQ(0u, job.m_rasterJobData.blockCount);
    EXPECT_EQ(0, job.Reserved(nullptr));
    EXPECT_EQ(0, job.JobEnd());
    EXPECT_EQ(RASTERJOB_STATE_IDLE, job.m_state);
    EXPECT_EQ(nullptr, job.m_pRasterLang);
    EXPECT_EQ(nullptr, job.m_pDataDump);

    EXPECT_EQ((Events{"StartJob Job", "StartPage", "StartRaster 1 2 3 4 3 4 level 40",
                      "SendRasterRow 0", "Host r", "EndRaster(true)", "EndPage", "EndJob",
                      "Host <EOP><EOJ>", "EndOfData", "~Lang"}),
              m_jobs.m_events);
    EXPECT_EQ("r<EOP><EOJ>", m_host.Bytes());
    EXPECT_EQ(1, m_host.m_endCalls);
}

TEST_F(RasterJobTest, IsValidTellsALiveJobBySize)
{
    CRasterJob job;
    EXPECT_TRUE(job.IsValid());
    job.m_size = 0;
    EXPECT_FALSE(job.IsValid());
    job.Init();
    EXPECT_TRUE(job.IsValid());
}

// ---------------------------------------------------------------------------
// Raster blocks
// ---------------------------------------------------------------------------

// Every raster start after the first of a page closes a block, even when the
// start before it was refused or failed, and the page end closes the last one
// whenever a block was started: the language decides what an open block is.
TEST_F(RasterJobTest, BlocksAreClosedAtEveryLaterBlockStartAndAtPageEnd)
{
    CRasterJob job;
    Drive(job, RASTERJOB_STATE_IN_PAGE);
    m_jobs.m_events.clear();

    EXPECT_EQ(0, job.RasterStart(Format(), nullptr, 0, 0, 8, 2, 8, 2));
    EXPECT_EQ(0, job.RasterEnd());
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              job.RasterStart("<RasterFormat/>", nullptr, 0, 0, 8, 2, 8, 2));
    m_jobs.m_lang->m_startRasterResult = false;
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR, job.RasterStart(Format(), nullptr, 0, 0, 8, 2, 8, 2));
    EXPECT_TRUE(
        Logged(ktlog::level_error, "CRasterJob::RasterStart", "m_pRasterLang->StartRaster failed"));
    EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
    EXPECT_EQ(3u, job.m_rasterJobData.blockCount);
    EXPECT_EQ(0, job.PageEnd());
    EXPECT_EQ((Events{"StartRaster 0 0 8 2 8 2 level 0", "EndRaster(false)", "EndRaster(false)",
                      "StartRaster 0 0 8 2 8 2 level 0", "EndRaster(true)", "EndPage"}),
              m_jobs.m_events);

    // A page without blocks closes none; a page whose only block was refused
    // closes one.
    m_jobs.m_events.clear();
    ASSERT_EQ(0, job.PageStart(PageInfo()));
    EXPECT_EQ(0, job.PageEnd());
    ASSERT_EQ(0, job.PageStart(PageInfo()));
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              job.RasterStart("<RasterFormat/>", nullptr, 0, 0, 8, 2, 8, 2));
    EXPECT_EQ(0, job.PageEnd());
    EXPECT_EQ((Events{"StartPage", "EndPage", "StartPage", "EndRaster(true)", "EndPage"}),
              m_jobs.m_events);
    EXPECT_EQ(0, job.JobEnd());
}

TEST_F(RasterJobTest, AFailedPageStartLeavesTheJobInJob)
{
    CRasterJob job;
    Drive(job, RASTERJOB_STATE_IN_JOB);
    m_jobs.m_lang->m_startPageResult = false;
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR, job.PageStart(PageInfo()));
    EXPECT_TRUE(
        Logged(ktlog::level_error, "CRasterJob::PageStart", "m_pRasterLang->StartPage failed"));
    EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, job.PageStart("<PageInfo/>"));
    EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
    EXPECT_EQ(2u, job.m_jobSettings.pageNumber);
    EXPECT_EQ(0, job.JobEnd());
}

// The raster end and the row flow divide by the smallest plane resolutions, so
// a block without them is refused before the language sees it, even when the
// configuration holds such a format and the print mode lets it through.
TEST_F(RasterJobTest, ABlockWithoutAPlaneResolutionIsRefused)
{
    Model().standardPrintModes.front().minRasterResolution = 0;
    TRasterLang& lang = Model().rasterLangs.front();
    lang.rasterFormats.push_back(testsupport::GrayFormat(0, 300));
    lang.rasterFormatIds.push_back(5);
    lang.rasterFormats.push_back(testsupport::GrayFormat(300, 0));
    lang.rasterFormatIds.push_back(6);
    for (const auto& resolutions : {std::pair<unsigned, unsigned>{0, 300}, {300, 0}}) {
        CRasterJob job;
        Drive(job, RASTERJOB_STATE_IN_PAGE);
        const size_t events = m_jobs.m_events.size();
        m_capture.Clear();
        const std::string format =
            testsupport::GrayFormatXml(resolutions.first, resolutions.second);
        EXPECT_EQ(VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED,
                  job.RasterStart(format.c_str(), nullptr, 0, 0, 8, 2, 8, 2));
        EXPECT_TRUE(
            Logged(ktlog::level_error, "CRasterJob::RasterStart", "Raster format not supported"));
        EXPECT_EQ(events, m_jobs.m_events.size());
        EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
        EXPECT_EQ(0, job.JobAbort());
    }
}

struct TRasterEndCase
{
    uint32_t dstY;
    uint32_t pageResolution;
    uint32_t vres;
    uint32_t rows;
    uint32_t advance;
};

// A block of open height advances by its rows, any other by its height in page
// rows, the product taken in 64 bits.
TEST_F(RasterJobTest, RasterEndAdvancesTheCurrentRow)
{
    const TRasterEndCase cases[] = {
        {0, 600, 300, 37, 37},
        {300, 600, 300, 5, 600},
        {300, 300, 600, 0, 150},
        {3000000, 2400, 1200, 0, 6000000}, // 7.2e9 before the division
    };
    Model().basicCaps = 0x80000; // pages of open height
    for (const TRasterEndCase& c : cases) {
        SCOPED_TRACE(c.dstY);
        Model().standardPrintModes.front().printerResolution = c.pageResolution;
        CRasterJob job;
        ASSERT_EQ(0, job.JobStart(JobInfo().c_str()));
        ASSERT_EQ(0, job.PageStart(c.dstY == 0 ? "<PageInfo><Width>9600</Width></PageInfo>"
                                               : PageInfo()));
        job.m_rasterJobData.currentY = 11;
        const std::string format = testsupport::GrayFormatXml(c.vres == 1200 ? 1200 : 300, c.vres);
        ASSERT_EQ(0, job.RasterStart(format.c_str(), nullptr, 0, 0, 1, c.dstY, 1, c.dstY));
        for (uint32_t i = 0; i < c.rows; ++i) {
            ASSERT_EQ(0, job.RasterRow(kRow));
        }
        EXPECT_EQ(0, job.RasterEnd());
        EXPECT_EQ(11 + c.advance, job.m_rasterJobData.currentY);
        EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
        EXPECT_EQ(0, job.JobAbort());
    }
}

// ---------------------------------------------------------------------------
// Abort, refusal, preview
// ---------------------------------------------------------------------------

struct TAbortCase
{
    TRasterJobState state;
    Events events;
};

// The abort bytes are the last data the host receives, then the end of data;
// the unwinding runs through raster, page and job end and sends nothing more.
TEST_F(RasterJobTest, AbortUnwindsFromEveryState)
{
    const TAbortCase cases[] = {
        {RASTERJOB_STATE_IN_RASTER,
         {"AbortJob", "Host <ABORT>", "EndRaster(true)", "EndPage", "EndJob", "EndOfData",
          "~Lang"}},
        {RASTERJOB_STATE_IN_PAGE,
         {"AbortJob", "Host <ABORT>", "EndPage", "EndJob", "EndOfData", "~Lang"}},
        {RASTERJOB_STATE_IN_JOB, {"AbortJob", "Host <ABORT>", "EndJob", "EndOfData", "~Lang"}},
    };
    for (const TAbortCase& c : cases) {
        SCOPED_TRACE(c.state);
        CHostStream host;
        CRecordingJobs jobs(host);
        host.m_events = &jobs.m_events;
        CRasterJob job;
        if (c.state >= RASTERJOB_STATE_IN_JOB) {
            ASSERT_EQ(0, job.JobStart(jobs.JobInfo(Model().Name).c_str()));
        }
        if (c.state >= RASTERJOB_STATE_IN_PAGE) {
            ASSERT_EQ(0, job.PageStart(PageInfo()));
        }
        if (c.state >= RASTERJOB_STATE_IN_RASTER) {
            ASSERT_EQ(0, job.RasterStart(Format(), nullptr, 0, 0, 10, 20, 10, 20));
        }
        jobs.m_events.clear();
        EXPECT_EQ(0, job.JobAbort());
        EXPECT_EQ(RASTERJOB_STATE_IDLE, job.m_state);
        EXPECT_EQ(c.events, jobs.m_events);
        EXPECT_EQ("<ABORT>", host.Bytes());
        EXPECT_EQ(1, host.m_endCalls);
    }
}

TEST_F(RasterJobTest, GalvorModelsGetNoAbortBytesButUnwindTheSameWay)
{
    Model().Name = "KT Galvor 3200";
    CRasterJob job;
    Drive(job, RASTERJOB_STATE_IN_PAGE);
    // The flush still hands over what the sink holds.
    ASSERT_TRUE(job.m_pDataDump->Write(reinterpret_cast<const unsigned char*>("x"), 1));
    m_jobs.m_events.clear();
    EXPECT_EQ(0, job.JobAbort());
    EXPECT_EQ((Events{"Host x", "EndPage", "EndJob", "EndOfData", "~Lang"}), m_jobs.m_events);
    EXPECT_EQ("x", m_host.Bytes());
    EXPECT_EQ(1, m_host.m_endCalls);
}

// After the host refused data every checking call answers -10 and keeps its
// state change; the others answer as usual; neither the abort bytes nor the end
// of data reach the host any more.
TEST_F(RasterJobTest, AfterAHostRefusalEveryCheckingCallAnswersCancelled)
{
    const VANTRIX_RESULTCODE cancelled = VANTRIX_RESULTCODE_JOB_CANCELLED;
    Model().basicCaps2 = 0x40000;
    CRasterJob job;
    Drive(job, RASTERJOB_STATE_IN_JOB);
    m_host.m_refuseFrom = 0;
    EXPECT_EQ(cancelled, job.JobFlush());
    EXPECT_EQ(cancelled, job.PageStart(PageInfo()));
    EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
    EXPECT_EQ(0, job.EmbedPrintPreview(kRow, 3));
    EXPECT_EQ(cancelled, job.RasterStart(Format(), nullptr, 0, 0, 8, 2, 8, 2));
    EXPECT_EQ(RASTERJOB_STATE_IN_RASTER, job.m_state);
    EXPECT_EQ(cancelled, job.RasterRow(kRow));
    EXPECT_EQ(0, job.RasterEnd());
    // A second block: the first is closed, the cancellation seen at the end.
    EXPECT_EQ(cancelled, job.RasterStart(Format(), nullptr, 0, 0, 8, 2, 8, 2));
    EXPECT_EQ(0, job.RasterEnd());
    EXPECT_EQ(cancelled, job.PageEnd());
    EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
    EXPECT_EQ(cancelled, job.JobFlush());
    EXPECT_EQ(0, job.JobEnd());
    EXPECT_EQ(0, m_host.m_endCalls);
    EXPECT_EQ("", m_host.Bytes());

    // An abort after a refusal: still 0, and nothing reaches the host.
    CRasterJob aborted;
    m_host.m_refuseFrom = -1;
    Drive(aborted, RASTERJOB_STATE_IN_PAGE);
    m_host.m_refuseFrom = 0;
    EXPECT_EQ(cancelled, aborted.JobFlush());
    EXPECT_EQ(0, aborted.JobAbort());
    EXPECT_EQ(0, m_host.m_endCalls);
    EXPECT_EQ("", m_host.Bytes());
}

TEST_F(RasterJobTest, AJobRefusedAtItsStartIsStartedAndCancelled)
{
    m_jobs.m_refuseAtStart = true;
    CRasterJob job;
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.JobStart(JobInfo().c_str()));
    EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.PageStart(PageInfo()));
    EXPECT_EQ(0, job.JobAbort());
}

TEST_F(RasterJobTest, PreviewNeedsTheFrontPanelCapability)
{
    Model().basicCaps2 = 0x40000;
    CRasterJob job;
    Drive(job, RASTERJOB_STATE_IN_PAGE);
    m_jobs.m_events.clear();
    EXPECT_EQ(0, job.EmbedPrintPreview(kRow, 12345));
    EXPECT_EQ(Events{"EmbedPrintPreview 12345"}, m_jobs.m_events);
    EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
    EXPECT_EQ(0, job.JobAbort());

    // Without it the job is released: the host gets its bytes and the end of
    // data, the job leaves the map and ends idle.
    // Every other bit but the extended print mode, for which the search would
    // ask a print mode "XPM0".
    Model().basicCaps2 = ~(kCap2FrontPanelPrintPreviewSupport | kCap2ExtendedPM);
    CRasterJob other;
    Drive(other, RASTERJOB_STATE_IN_PAGE);
    m_jobs.m_events.clear();
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_FRONT_PANEL_PRINT_PREVIEW_NOT_SUPPORTED,
              other.EmbedPrintPreview(kRow, 1));
    EXPECT_TRUE(Logged(ktlog::level_error, "CRasterJob::EmbedPrintPreview",
                       "Front Panel Print Preview feature not supported"));
    EXPECT_EQ((Events{"~Lang", "EndOfData"}), m_jobs.m_events);
    EXPECT_EQ(RASTERJOB_STATE_IDLE, other.m_state);
    EXPECT_EQ(nullptr, other.m_pRasterLang);
    EXPECT_EQ(2, m_host.m_endCalls);
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, other.JobEnd());
}

// ---------------------------------------------------------------------------
// The job memory map
// ---------------------------------------------------------------------------

TEST_F(RasterJobTest, AStartedJobIsRegisteredUnderItselfWithItsJobUUID)
{
    m_jobs.m_jobUUID = "3f2c";
    Model().basicCaps = kCapAccountingInfo;
    CRasterJob job;
    EXPECT_EQ(libraryData.m_pConfigInfo, job.m_pConfigInfo);
    m_capture.Clear();
    ASSERT_EQ(0, job.JobStart(JobInfo().c_str()));
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::JobStart",
                       "size of Job Memory Map Aftr Adding = 1"));
    ASSERT_EQ(1u, libraryData.m_JobMemoryMap.count(&job));
    EXPECT_EQ("3f2c", libraryData.m_JobMemoryMap.at(&job).jobUUID);
    EXPECT_EQ(libraryData.m_pConfigInfo, libraryData.m_JobMemoryMap.at(&job).pConfigInfo);
    EXPECT_EQ(0, job.JobEnd());
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
}

// Jobs without a JobUUID each hold the database: after an invalidation the
// first to end keeps it, the last deletes it, once.
TEST_F(RasterJobTest, JobsWithoutAJobUUIDEachKeepTheirDatabase)
{
    IConfigInfo* const database = libraryData.m_pConfigInfo;
    CRasterJob first;
    CRasterJob second;
    Drive(first, RASTERJOB_STATE_IN_JOB);
    Drive(second, RASTERJOB_STATE_IN_PAGE);
    EXPECT_EQ(2u, libraryData.m_JobMemoryMap.size());
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        libraryData.InvalidateDatabase("test");
        EXPECT_EQ(database, libraryData.m_pConfigInfo);
        // The next initialisation puts a new database in place.
        libraryData.m_pConfigInfo = new CConfigInfoEncodedXML();
        libraryData.m_bInitialised = true;
    }
    m_capture.Clear();
    EXPECT_EQ(0, first.JobEnd());
    EXPECT_EQ(0, m_deleted);
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::CleanUpJobMemory", "size of MAP = 2"));
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::CleanUpJobMemory",
                       "No of references to Ptr is = 2"));
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::CleanUpJobMemory",
                       "Removed element from MAP. Size of Map = 1"));
    m_capture.Clear();
    EXPECT_EQ(0, second.JobAbort());
    EXPECT_EQ(1, m_deleted);
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::CleanUpJobMemory",
                       "No of references to Ptr is = 1"));
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::CleanUpJobMemory",
                       "Only 1 instance and is not the common DB, so delete"));
}

TEST_F(RasterJobTest, TheCurrentDatabaseIsNeverDeletedByAJob)
{
    CRasterJob job;
    Drive(job, RASTERJOB_STATE_IN_JOB);
    EXPECT_EQ(0, job.JobEnd());
    EXPECT_EQ(0, m_deleted);
}

// The entry goes with the job whatever ends it: a destroyed job that never got
// to its end, one whose start failed, one released by the preview.
TEST_F(RasterJobTest, EveryWayOutRemovesTheEntry)
{
    {
        CRasterJob job;
        Drive(job, RASTERJOB_STATE_IN_PAGE);
        EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, job.JobEnd());
        EXPECT_EQ(1u, libraryData.m_JobMemoryMap.size());
    }
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    {
        // A language that refuses the job, after its sink was opened.
        m_jobs.m_startJobResult = false;
        const int ends = m_host.m_endCalls;
        CRasterJob job;
        EXPECT_EQ(VANTRIX_RESULTCODE_ERROR, job.JobStart(JobInfo().c_str()));
        EXPECT_EQ(RASTERJOB_STATE_IDLE, job.m_state);
        EXPECT_EQ(nullptr, job.m_pDataDump);
        // The sink that was opened still ended its data.
        EXPECT_EQ(ends + 1, m_host.m_endCalls);
        EXPECT_TRUE(job.CleanUpJobMemory());
        EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
        m_jobs.m_startJobResult = true;
    }
    {
        CRasterJob job;
        EXPECT_EQ(0, job.JobStart(JobInfo().c_str()));
        EXPECT_EQ(0, job.PageStart(PageInfo()));
        job.EmbedPrintPreview(kRow, 1);
        EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    }
}

TEST_F(RasterJobTest, CleanUpOfAJobThatNeverRegisteredDoesNothing)
{
    int otherDeleted = 0;
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        // A superseded database of no job, which a cleanup must not touch.
        libraryData.m_JobMemoryMap[nullptr] = {"", new CCountedDatabase(otherDeleted)};
    }
    CRasterJob job;
    m_capture.Clear();
    EXPECT_TRUE(job.CleanUpJobMemory());
    EXPECT_EQ(0, otherDeleted);
    EXPECT_EQ(1u, libraryData.m_JobMemoryMap.size());
    EXPECT_FALSE(Logged(ktlog::level_info, "CRasterJob::CleanUpJobMemory",
                        "Removed element from MAP. Size of Map = 0"));
    platform::CriticalSectionLock lock(libraryData.m_cs);
    delete libraryData.m_JobMemoryMap[nullptr].pConfigInfo;
    libraryData.m_JobMemoryMap.clear();
}

TEST_F(RasterJobTest, AStartThatCannotInitialiseTheLibraryFailsWithItsCode)
{
    testsupport::CTempFolder empty;
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        libraryData.InvalidateDatabase("test");
        libraryData.m_rasterFileDataFolderPath = empty.Path().string() + "/";
    }
    EXPECT_EQ(1, m_deleted);
    CRasterJob job;
    EXPECT_EQ(VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE, job.JobStart("<JobInfo/>"));
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    EXPECT_EQ(RASTERJOB_STATE_IDLE, job.m_state);
    platform::CriticalSectionLock lock(libraryData.m_cs);
    libraryData.m_rasterFileDataFolderPath.clear();
}

// The job reads the job info itself: one without a model is refused by the
// model check.
TEST_F(RasterJobTest, AJobInfoWithoutAModelIsRefused)
{
    CRasterJob job;
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, job.JobStart("<JobInfo/>"));
    EXPECT_EQ(RASTERJOB_STATE_IDLE, job.m_state);
    EXPECT_TRUE(job.CleanUpJobMemory());
}

// ---------------------------------------------------------------------------
// Factory and print-mode copies
// ---------------------------------------------------------------------------

TEST(RasterJobFactory, MakesAndDestroysJobs)
{
    IRasterJobFactory* factory = CreateRasterJobFactory(nullptr);
    ASSERT_NE(nullptr, factory);
    IRasterJob* job = factory->CreateRasterJob("<JobInfo/>");
    ASSERT_NE(nullptr, job);
    EXPECT_TRUE(job->IsValid());
    factory->DestroyRasterJob(job);
    factory->DestroyRasterJob(nullptr);
    DestroyRasterJobFactory(factory);
    DestroyRasterJobFactory(nullptr);
}

template <typename TMode> class CCountedMode : public TMode
{
public:
    explicit CCountedMode(int& deleted) : m_deleted(deleted) {}
    ~CCountedMode() override { ++m_deleted; }

private:
    int& m_deleted;
};

TEST(RasterJobPrintModes, OnlyCopiesOfTheirOwnKindAreDeleted)
{
    int deleted = 0;
    CRasterJob job;
    EXPECT_TRUE(job.DeletePrintModes(new CCountedMode<CPrintModeStandard>(deleted),
                                     new CCountedMode<CPrintModeHalftone>(deleted),
                                     new CCountedMode<CPrintModeContone>(deleted)));
    EXPECT_EQ(3, deleted);
    EXPECT_TRUE(job.DeletePrintModes(nullptr, nullptr, nullptr));
    // A contone mode in the standard slot is not the caller's standard copy.
    std::unique_ptr<CPrintMode> contone(new CCountedMode<CPrintModeContone>(deleted));
    EXPECT_TRUE(job.DeletePrintModes(contone.get(), nullptr, nullptr));
    EXPECT_EQ(3, deleted);
}

} // namespace
