// The job exports as a host drives them: the argument and handle checks, the log
// lines, the job handle's life, the job memory map seen through the exports, and
// jobs handed to an interceptor plug-in.
#include "ExportTestSupport.h"

#include "common/Library.h"
#include "common/LibraryData.h"
#include "job/RasterJob.h"
#include "main/JobInfo.h"
#include "main/LoggedXml.h"
#include "pdls/PDLTestHelper.h"
#include "tests/common/LibraryView.h"
#include "tests/support/HostStream.h"
#include "tests/support/RecordingRasterJob.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testconfig;
using testsupport::CHostStream;
using testsupport::CRecordingJobs;

// The same eight zero bytes serve as raster row and as preview buffer. Tests compare the address
// of this array, not its content, with what the exports log or hand on.
const uint8_t kRow[8] = {};

// Builds a pointer's text the way the expected log lines need it: the cast keeps the low 32 bits,
// so on a 64-bit build 0x7FFF12345678 becomes "0x12345678". NULL gives "0x0", which is what the
// palette shows in the RasterStart line. At most 2 + 8 characters and the terminator are written,
// so 16 bytes are enough.
std::string Hex(const void* p)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

// The path goes into the attribute as it stands, with no XML escaping, so a path holding a quote,
// an ampersand or an angle bracket would give a broken document.
std::string PluginJobInfo(const std::string& path)
{
    return "<JobInfo><InterceptorPlugin fullPath=\"" + path + "\"/></JobInfo>";
}

// The printer of the built-in jobs: the recording model's grey format in the
// simple printer's print mode, with the privacy capability; a second one also
// embeds print previews.
TPrinter JobPrinter(const std::string& name, bool preview)
{
    TPrinter p = SimplePrinter(name);
    // Replaces the formats of the first language, so SimplePrinter has to supply at least one
    // language: front() of an empty vector is undefined.
    p.languages.front().rasterFormats = {
        "<RasterFormat id=\"1\" alignment=\"1\" compressionMethodToUse=\"RLE\">"
        "<Plane order=\"0\" hres=\"300\" vres=\"300\" layout=\"KKKKKKKK\"/></RasterFormat>"};
    // This is an assignment, so capabilities that SimplePrinter may have set are dropped. The
    // preview capability has to be appended after it or it would be lost too.
    p.capabilities = {"HasPrivacyPrintingSupport"};
    if (preview) {
        p.capabilities.push_back("HasFPPrintPreviewSupport");
    }
    return p;
}

// Base of the job tests: it configures the two printers, records what the jobs do, and demands at
// the end of each test that no built-in job is left in the memory map. A test that starts such a
// job must therefore end or abort it, also when it expects an error on the way.
class JobExportTest : public ExportTest
{
protected:
    void SetUp() override
    {
        // The two models differ in the preview capability alone, so a test picks the answer of
        // EmbedPrintPreview by the model it names in the job info.
        UseConfiguration({JobPrinter("KT One", false), JobPrinter("KT One Preview", true)});
        // Sink events and language events go into one list, which lets a test check their order
        // relative to each other, such as the language's destruction before the end of the data.
        m_host.m_events = &m_jobs.m_events;
        m_jobs.m_printMode = "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId>"
                             "<Quality>Normal</Quality></PrintMode>";
    }
    void TearDown() override { EXPECT_TRUE(libraryData.m_JobMemoryMap.empty()); }

    // Lines of the function that begin with text.
    int LinesStartingWith(const std::string& function, const std::string& text) const
    {
        // The function name must match exactly, the text as a prefix: rfind with position 0 can
        // match at the very start of the line and nowhere else. Each comparison adds 0 or 1.
        int count = 0;
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            count += line.m_function == function && line.m_text.rfind(text, 0) == 0;
        }
        return count;
    }

    // A started built-in job, of "KT One" unless the document says otherwise.
    void* Start() { return Start(m_jobs.JobInfo("KT One").c_str()); }
    // Uses EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed start the test therefore goes on with whatever handle came back.
    void* Start(const char* jobInfo)
    {
        void* hJob = nullptr;
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, jobInfo));
        EXPECT_NE(nullptr, hJob);
        return hJob;
    }

    // Must stay declared before m_jobs, which is constructed from it: members are initialised in
    // the order of declaration.
    CHostStream m_host;
    CRecordingJobs m_jobs{m_host};
};

// ---------------------------------------------------------------------------
// Argument checks
// ---------------------------------------------------------------------------

TEST_F(JobExportTest, JobStartRefusesMissingArgumentsAndBadJobInfo)
{
    // A value that is compared but not followed. It tells two outcomes apart: the NULL argument
    // checks leave the caller's variable untouched, while a bad document sets it to NULL.
    void* sentinel = reinterpret_cast<void*>(0x1234);
    void* hJob = sentinel;
    const char* name = "VANTRIX_JobStart";
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, VANTRIX_JobStart(nullptr, "<JobInfo/>"));
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, VANTRIX_JobStart(&hJob, nullptr));
    EXPECT_EQ(sentinel, hJob);
    EXPECT_TRUE(
        Logged(ktlog::level_error, name, "Invalid parameters. 'phJob' or 'pJobInfoXML' is NULL"));

    const std::string badRoot =
        "Error parsing pJobInfoXML or TAG_JOBINFOXML_JOBINFO_ROOT element not found";
    const std::string badPath = "'fullPath' attribute not provided or invalid in "
                                "'InterceptorPlugin' element in 'pJobInfoXML'";
    // Each case expects its own cause in the log, followed by the common "Bad JobInfo XML
    // contents" line. The last path is "/" and 2047 letters, 2048 characters in all, which is one
    // more than the longest path accepted.
    const struct
    {
        std::string jobInfo;
        std::string message;
    } cases[] = {
        {"not xml", badRoot},
        {"<PageInfo/>", badRoot},
        {"<JobInfo><InterceptorPlugin/></JobInfo>", badPath},
        {"<JobInfo><InterceptorPlugin fullPath=\"\"/></JobInfo>", badPath},
        // A path that its room would cut names another file: never loaded.
        {PluginJobInfo(std::string(VANTRIX_TEST_PLUGIN) + std::string(2048, '/')), badPath},
        {PluginJobInfo("/" + std::string(2047, 'a')), badPath},
    };
    for (const auto& c : cases) {
        // Shortened to 60 characters so that the paths of over 2000 characters do not flood a
        // failure report.
        SCOPED_TRACE(c.jobInfo.substr(0, 60));
        // Without this, lines left by the previous case could satisfy the checks of this one, as
        // several cases share a message.
        m_capture.Clear();
        // Put back for every case, or the NULL written by the previous one would pass for the
        // result of this call.
        hJob = sentinel;
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
                  VANTRIX_JobStart(&hJob, c.jobInfo.c_str()));
        EXPECT_EQ(nullptr, hJob);
        EXPECT_TRUE(Logged(ktlog::level_error, name, c.message));
        EXPECT_TRUE(
            Logged(ktlog::level_error, name, "Invalid parameters. Bad JobInfo XML contents"));
        // The refusal comes before any attempt to load a library, and a start refused this way
        // writes no result line.
        EXPECT_EQ(0, LinesStartingWith(name, "Unable to load"));
        EXPECT_EQ(0, LinesStartingWith(name, "resCode="));
    }

    // 2047 characters still fit: that path is tried.
    const std::string longest = "/" + std::string(2046, 'a');
    // The result code is the same as for a path that is too long, so the log has to tell them
    // apart: "Unable to load" with the whole path shows that the 1 + 2046 characters got through
    // uncut to the loader.
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              VANTRIX_JobStart(&hJob, PluginJobInfo(longest).c_str()));
    EXPECT_TRUE(
        Logged(ktlog::level_error, name, "Unable to load interceptor plugin ( " + longest + " )"));
}

// One row for each export that takes a job handle, so that the handle tests can put all of them
// through the same checks. The message is the one the export logs for a bad handle as well as for
// a missing argument.
struct TPerJobExport
{
    const char* name;
    std::function<VANTRIX_RESULTCODE(void*)> call;            // with every argument given
    std::function<VANTRIX_RESULTCODE(void*)> withoutArgument; // NULL where one is needed
    const char* message;
};

// JobEnd and JobAbort are among the rows, so a caller may pass "call" a live handle only while
// something else makes the export refuse it. Otherwise the job would be gone for the rows that
// follow.
std::vector<TPerJobExport> PerJobExports()
{
    // Shared by the five exports whose one argument is the handle; they have no withoutArgument
    // function.
    const char* handleOnly = "Invalid parameters. 'hJob' is NULL or invalid";
    return {
        {"VANTRIX_PageStart", [](void* h) { return VANTRIX_PageStart(h, testsupport::PageInfo()); },
         [](void* h) { return VANTRIX_PageStart(h, nullptr); },
         "Invalid parameters. 'hJob' or 'pPageInfoXML' is NULL or invalid"},
        {"VANTRIX_RasterStart",
         [](void* h) {
             // The palette is optional and the format is not: this call passes a NULL palette,
             // while the refused variant below has a palette but no format.
             return VANTRIX_RasterStart(h, testsupport::RasterFormat().c_str(), nullptr, 0, 0, 1, 1,
                                        1, 1);
         },
         [](void* h) { return VANTRIX_RasterStart(h, nullptr, "<Palette/>", 0, 0, 1, 1, 1, 1); },
         "Invalid parameters. 'hJob' or 'pRasterFormatXML' is NULL or invalid"},
        {"VANTRIX_RasterRow", [](void* h) { return VANTRIX_RasterRow(h, kRow); },
         [](void* h) { return VANTRIX_RasterRow(h, nullptr); },
         "Invalid parameters. 'hJob' or 'pRowData' is NULL or invalid"},
        {"VANTRIX_RasterEnd", [](void* h) { return VANTRIX_RasterEnd(h); }, nullptr, handleOnly},
        {"VANTRIX_PageEnd", [](void* h) { return VANTRIX_PageEnd(h); }, nullptr, handleOnly},
        {"VANTRIX_JobEnd", [](void* h) { return VANTRIX_JobEnd(h); }, nullptr, handleOnly},
        {"VANTRIX_JobAbort", [](void* h) { return VANTRIX_JobAbort(h); }, nullptr, handleOnly},
        {"VANTRIX_JobFlush", [](void* h) { return VANTRIX_JobFlush(h); }, nullptr, handleOnly},
        {"VANTRIX_EmbedPrintPreview", [](void* h) { return VANTRIX_EmbedPrintPreview(h, kRow, 8); },
         [](void* h) { return VANTRIX_EmbedPrintPreview(h, nullptr, 8); },
         "Invalid parameters. 'hJob' or 'pPrintPreviewBuffer' is NULL or invalid"},
    };
}

// A NULL handle, a handle without a job, a job that is not valid, a missing
// argument, and for the two ending exports a handle that cannot destroy its job:
// -2 with the export's message, no call of the job, no result line.
TEST_F(JobExportTest, PerJobExportsCheckTheHandleAndTheirArguments)
{
    void* hJob = Start();
    // The handle is the address of a CJobInfo, which lets the test reach behind the export and
    // spoil one field at a time.
    CJobInfo* const info = static_cast<CJobInfo*>(hJob);
    CRasterJob* const job = static_cast<CRasterJob*>(info->pRasterJob);
    // A handle object without a job behind it, unlike the NULL handle, which has no object at all.
    CJobInfo empty;
    for (const TPerJobExport& e : PerJobExports()) {
        SCOPED_TRACE(e.name);
        // The number of events before the refused calls. An unchanged number afterwards shows that
        // none of them got as far as the recording language or the sink.
        const size_t events = m_jobs.m_events.size();
        m_capture.Clear();
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, e.call(nullptr));
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, e.call(&empty));
        // The job's own size field is part of its validity check: with 0 in it the exports refuse
        // the job although the handle and the pointer are good.
        job->m_size = 0;
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, e.call(hJob));
        // Restored before the next call, so that the call without its argument fails because of
        // the argument and not because of the job.
        job->m_size = sizeof(CRasterJob);
        // A std::function made from nullptr tests false; calling it would throw
        // std::bad_function_call.
        if (e.withoutArgument) {
            EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, e.withoutArgument(hJob));
        }
        EXPECT_TRUE(Logged(ktlog::level_error, e.name, e.message));
        EXPECT_TRUE(Logged(ktlog::level_info, e.name, std::string("Entry point: ") + e.name));
        EXPECT_EQ(0, LinesStartingWith(e.name, "resCode="));
        EXPECT_EQ(events, m_jobs.m_events.size());
        // JobEnd and JobAbort are in the loop too, so the unchanged state also shows that a
        // refused ending does not begin to end the job.
        EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job->m_state);
    }
    // The ending exports also need the means to destroy the job.
    IRasterJobFactory* const factory = info->m_pRasterJobFactory;
    // Removes the factory and then the function that destroys the factory, one at a time, putting
    // each back before the next call. That way each refusal can be traced to a single missing
    // field.
    for (const char* name : {"VANTRIX_JobEnd", "VANTRIX_JobAbort"}) {
        info->m_pRasterJobFactory = nullptr;
        const auto call = std::string(name) == "VANTRIX_JobEnd" ? VANTRIX_JobEnd : VANTRIX_JobAbort;
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, call(hJob));
        info->m_pRasterJobFactory = factory;
        const auto destroy = info->m_pfnDestroyRasterJobFactory;
        info->m_pfnDestroyRasterJobFactory = nullptr;
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, call(hJob));
        info->m_pfnDestroyRasterJobFactory = destroy;
    }
    // Succeeds because the refusals above left the job whole and every field was restored. It also
    // empties the memory map for TearDown.
    EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
}

// Handles that no live job stands behind: one ended, one whose end was refused
// inside a page (which destroys it all the same), one aborted, and a pointer to
// bytes that never were a handle. Every per-job export answers -2 with its
// message and reads nothing behind the handle.
TEST_F(JobExportTest, HandlesOfEndedJobsAndJunkAreRefusedUnread)
{
    // Three ways for a handle to die. The pointers are kept on purpose after their jobs are gone
    // and are passed on below as plain values.
    void* ended = Start();
    EXPECT_EQ(0, VANTRIX_JobEnd(ended));
    void* refused = Start();
    EXPECT_EQ(0, VANTRIX_PageStart(refused, testsupport::PageInfo()));
    EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, VANTRIX_JobEnd(refused));
    void* aborted = Start();
    EXPECT_EQ(0, VANTRIX_JobAbort(aborted));
    // Read as a handle, these bytes would name a job at an address that does
    // not exist.
    std::vector<unsigned char> junk(256, 0xA5);

    // Four handles times nine exports gives 36 calls. They use the variant with every argument
    // given, so the handle is the one thing left to refuse.
    const struct
    {
        const char* what;
        void* handle;
    } handles[] = {
        {"ended", ended}, {"refused end", refused}, {"aborted", aborted}, {"junk", junk.data()}};
    for (const auto& h : handles) {
        for (const TPerJobExport& e : PerJobExports()) {
            SCOPED_TRACE(std::string(h.what) + " " + e.name);
            const size_t events = m_jobs.m_events.size();
            m_capture.Clear();
            EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, e.call(h.handle));
            EXPECT_TRUE(Logged(ktlog::level_error, e.name, e.message));
            EXPECT_EQ(0, LinesStartingWith(e.name, "resCode="));
            EXPECT_EQ(events, m_jobs.m_events.size());
        }
    }
    // A job started afterwards is served as usual.
    void* live = Start();
    // A flush and a normal end, both answered with 0, show that the 36 refusals did not disturb
    // the bookkeeping for live handles.
    EXPECT_EQ(0, VANTRIX_JobFlush(live));
    EXPECT_EQ(0, VANTRIX_JobEnd(live));
}

// ---------------------------------------------------------------------------
// A job's life through the exports
// ---------------------------------------------------------------------------

TEST_F(JobExportTest, AJobRunsThroughTheExportsWithItsLogLines)
{
    // Held in a named string because both its address and its text are compared with the log after
    // the call. A temporary would be gone by then.
    const std::string document = m_jobs.JobInfo("KT One Preview");
    const char* jobInfo = document.c_str();
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, jobInfo));
    ASSERT_NE(nullptr, hJob);
    const char* start = "VANTRIX_JobStart";
    EXPECT_TRUE(Logged(ktlog::level_info, start, "Entry point: VANTRIX_JobStart"));
    // phJob is logged as the address of the caller's variable, not as the handle stored in it,
    // hence Hex(&hJob).
    EXPECT_TRUE(Logged(ktlog::level_info, start,
                       "Parameters: phJob=" + Hex(&hJob) + " pJobInfoXML=" + Hex(jobInfo)));
    EXPECT_TRUE(Logged(ktlog::level_info, start, "Parameters: pJobInfoXML=" + document));
    const char* pageInfo = testsupport::PageInfo();
    const char* format = testsupport::RasterFormat().c_str();
    // The nesting the job expects: page inside job, raster inside page, rows inside raster. The
    // preview comes between the end of the raster and the end of the page.
    EXPECT_EQ(0, VANTRIX_PageStart(hJob, pageInfo));
    // Source and destination sizes are equal here, so this log line would not reveal the two pairs
    // being swapped. The plug-in test passes six different numbers for that.
    EXPECT_EQ(0, VANTRIX_RasterStart(hJob, format, nullptr, 1, 2, 3, 4, 3, 4));
    EXPECT_EQ(0, VANTRIX_RasterRow(hJob, kRow));
    EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
    EXPECT_EQ(0, VANTRIX_EmbedPrintPreview(hJob, kRow, 8));
    EXPECT_EQ(0, VANTRIX_JobFlush(hJob));
    EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
    EXPECT_EQ(0, VANTRIX_JobEnd(hJob));

    // The job has ended by now; the handle's value is merely printed, nothing behind it is read.
    const std::string h = Hex(hJob);
    const struct
    {
        const char* function;
        std::string parameters;
    } lines[] = {
        {"VANTRIX_PageStart", "Parameters: hJob=" + h + " pPageInfoXML=" + Hex(pageInfo)},
        {"VANTRIX_RasterStart", "Parameters: hJob=" + h + " pRasterFormatXML=" + Hex(format) +
                                    " pPaletteXML=0x0 offX=1 offY=2 srcX=3 srcY=4 dstX=3 dstY=4"},
        {"VANTRIX_RasterRow", "Parameters: hJob=" + h + " pRowData=" + Hex(kRow)},
        {"VANTRIX_RasterEnd", "Parameters: hJob=" + h},
        {"VANTRIX_EmbedPrintPreview",
         "Parameters: hJob=" + h + " pPrintPreviewBuffer=" + Hex(kRow)},
        {"VANTRIX_JobFlush", "Parameters: hJob=" + h},
        {"VANTRIX_PageEnd", "Parameters: hJob=" + h},
        {"VANTRIX_JobEnd", "Parameters: hJob=" + h},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.function);
        EXPECT_TRUE(
            Logged(ktlog::level_info, line.function, std::string("Entry point: ") + line.function));
        EXPECT_TRUE(Logged(ktlog::level_info, line.function, line.parameters));
        // The preview export answers 0 like the others but writes no result line, so it expects a
        // count of 0 where the rest expect exactly 1.
        const bool preview = std::string(line.function) == "VANTRIX_EmbedPrintPreview";
        EXPECT_EQ(preview ? 0 : 1, LinesStartingWith(line.function, "resCode="));
        if (!preview) {
            EXPECT_TRUE(Logged(ktlog::level_info, line.function, "resCode=0"));
        }
    }
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_PageStart",
                       std::string("Parameters: pPageInfoXML=") + pageInfo));
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_RasterStart",
                       std::string("Parameters: pRasterFormatXML=") + format));
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_JobStart", "resCode=0"));
    // Everything the host received for the job: the end mark of the page, then that of the job,
    // and after them a single call that closes the stream.
    EXPECT_EQ("<EOP><EOJ>", m_host.Bytes());
    EXPECT_EQ(1, m_host.m_endCalls);
}

TEST_F(JobExportTest, ThePrivacyPinIsLeftOutOfTheLoggedTexts)
{
    // Has to be set before JobInfo composes the document, or the pin would be missing from it and
    // the search for its digits below would find nothing.
    m_jobs.m_extra = "<PrivacyLevel>Pin</PrivacyLevel><PrivacyPin>8231</PrivacyPin>";
    const std::string jobInfo = m_jobs.JobInfo("KT One");
    void* hJob = Start(jobInfo.c_str());
    // The expected text is the document with the four digits cut out and both tags kept. Should
    // the digits be absent, find gives npos and replace throws std::out_of_range, so the test
    // cannot pass by accident.
    std::string logged = jobInfo;
    logged.replace(logged.find("8231"), 4, "");
    EXPECT_EQ(0, VANTRIX_PageStart(hJob, "<PageInfo><Width>9600</Width><Height>9600</Height>"
                                         "<PrivacyPin>4477</PrivacyPin></PageInfo>"));
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_JobStart", "Parameters: pJobInfoXML=" + logged));
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_PageStart",
                       "Parameters: pPageInfoXML=<PageInfo><Width>9600</Width><Height>9600</Height>"
                       "<PrivacyPin></PrivacyPin></PageInfo>"));
    // Looks through every captured line, whichever function wrote it, so a pin that slips out in
    // some other message is caught too.
    for (const std::string& text : m_capture.Texts()) {
        EXPECT_EQ(std::string::npos, text.find("8231")) << text;
        EXPECT_EQ(std::string::npos, text.find("4477")) << text;
    }
    // The page is still open. Unlike JobEnd, an abort is accepted there and answers 0.
    EXPECT_EQ(0, VANTRIX_JobAbort(hJob));
}

TEST(LoggedXml, WithoutPrivacyPinDropsTheElementsContentOnly)
{
    // The cases fix how tags are matched. A ">" inside a quoted attribute does not close the tag,
    // an empty element has no content to drop, nested elements go with the content, and
    // PrivacyPinCode is a different name. Where the true end tag is missing, the text after the
    // start tag is dropped to its end: "6</PrivacyPinX>7</J>" vanishes whole. A start tag that is
    // itself cut off stays as it is.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"<J><PrivacyPin>1</PrivacyPin></J>", "<J><PrivacyPin></PrivacyPin></J>"},
        {"<J><PrivacyPin a=\"x>y\">12</PrivacyPin ><B>b</B></J>",
         "<J><PrivacyPin a=\"x>y\"></PrivacyPin ><B>b</B></J>"},
        {"<PrivacyPin/><PrivacyPin>3</PrivacyPin>", "<PrivacyPin/><PrivacyPin></PrivacyPin>"},
        {"<a><PrivacyPin><x>1</x>2</PrivacyPin>t<PrivacyPin>4</PrivacyPin></a>",
         "<a><PrivacyPin></PrivacyPin>t<PrivacyPin></PrivacyPin></a>"},
        {"<PrivacyPinCode>5</PrivacyPinCode>", "<PrivacyPinCode>5</PrivacyPinCode>"},
        {"<J><PrivacyPin>6</PrivacyPinX>7</J>", "<J><PrivacyPin>"},
        {"<J><PrivacyPin\n>8", "<J><PrivacyPin\n>"},
        {"<J><PrivacyPin", "<J><PrivacyPin"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, WithoutPrivacyPin(c.in)) << c.in;
    }
}

// The job reads the job info itself: one without a model is refused by the
// model check.
TEST_F(JobExportTest, AJobInfoWithoutAModelIsRefused)
{
    // Not NULL beforehand, so the NULL found afterwards must have been written by the export.
    void* hJob = reinterpret_cast<void*>(1);
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, VANTRIX_JobStart(&hJob, "<JobInfo/>"));
    EXPECT_EQ(nullptr, hJob);
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "pJob->pRasterJob->JobStart failed. resCode=-2"));
    // The refused job had already been entered in the memory map. This line shows its entry being
    // taken out again, leaving 0.
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::CleanUpJobMemory",
                       "Removed element from MAP. Size of Map = 0"));
}

// A start that the job refuses hands no handle back; a cancelled one does.
TEST_F(JobExportTest, ARefusedStartLeavesNoHandleACancelledOneDoes)
{
    // A language that refuses the job, after its sink was opened.
    m_jobs.m_startJobResult = false;
    void* hJob = reinterpret_cast<void*>(1);
    // The sink is open when the language says no, so the failure path has to close it: the host
    // must see exactly one end call even though it gets no handle.
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR, VANTRIX_JobStart(&hJob, m_jobs.JobInfo("KT One").c_str()));
    EXPECT_EQ(nullptr, hJob);
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "pJob->pRasterJob->JobStart failed. resCode=-1"));
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    EXPECT_EQ(1, m_host.m_endCalls);

    // The language accepts again, and now the job is cancelled during the start. The host gets -10
    // together with a live handle, logged as an ordinary result line rather than as a failure, and
    // has to release that handle itself.
    m_jobs.m_startJobResult = true;
    m_jobs.m_refuseAtStart = true;
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED,
              VANTRIX_JobStart(&hJob, m_jobs.JobInfo("KT One").c_str()));
    ASSERT_NE(nullptr, hJob);
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_JobStart", "resCode=-10"));
    // Cancellation sticks to the job: later calls repeat -10 until the abort releases it.
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, VANTRIX_PageStart(hJob, testsupport::PageInfo()));
    EXPECT_EQ(0, VANTRIX_JobAbort(hJob));
}

// JobEnd inside a page is refused but releases the handle all the same; so does
// the preview without its capability, after which only JobEnd is left to call.
TEST_F(JobExportTest, EndingExportsReleaseTheHandleWhateverTheyAnswer)
{
    void* hJob = Start();
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, testsupport::PageInfo()));
    // Drops the events of the start and of the page, so the list compared below holds just what
    // the refused end caused.
    m_jobs.m_events.clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, VANTRIX_JobEnd(hJob));
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_JobEnd", "resCode=-8"));
    // The order matters: the language is destroyed before the stream is closed, so the sink is
    // still there while the language goes away.
    EXPECT_EQ((std::vector<std::string>{"~Lang", "EndOfData"}), m_jobs.m_events);
    EXPECT_EQ(1, m_host.m_endCalls);
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());

    // Start uses "KT One", the model without the preview capability, which is what makes the
    // preview call fail.
    hJob = Start();
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, testsupport::PageInfo()));
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_FRONT_PANEL_PRINT_PREVIEW_NOT_SUPPORTED,
              VANTRIX_EmbedPrintPreview(hJob, kRow, 8));
    EXPECT_EQ(0, LinesStartingWith("VANTRIX_EmbedPrintPreview", "resCode="));
    // The failed preview has already cleaned up the job's memory and closed its stream, the second
    // end call in this test, although the handle has not been released yet.
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    EXPECT_EQ(2, m_host.m_endCalls);
    // The answer is "bad call sequence" and not "invalid parameters": the handle is still known,
    // but its job can do no more. The JobEnd that follows gives the same answer and releases the
    // handle, as shown for a refused end above.
    EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, VANTRIX_PageEnd(hJob));
    EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, VANTRIX_JobEnd(hJob));
}

// Two jobs without a JobUUID on one database, the host naming the folder again
// between their ends: the database lives until the second ends, then goes once.
TEST_F(JobExportTest, JobsWithoutAJobUUIDOutliveAFolderChange)
{
    // Remembered for comparison only. Both jobs keep using this database after the library has
    // turned to another one.
    IConfigInfo* const database = libraryData.m_pConfigInfo;
    void* first = Start();
    void* second = Start();
    ASSERT_EQ(0, VANTRIX_PageStart(second, testsupport::PageInfo()));
    EXPECT_EQ(2u, libraryData.m_JobMemoryMap.size());

    m_capture.Clear();
    // Naming the folder while two jobs share the database finds two users of the same pointer,
    // which is the 2 in the log line.
    EXPECT_EQ(VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE, Configure());
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_ConfigureRasterFileDataFolderPath",
                       "NoOfSamePtrs = (2)."));
    uint32_t count = 0;
    // Asking for the printers makes the library load a database anew. The old one is still alive
    // then, so the new one cannot have the same address and the comparison below is sound.
    ASSERT_EQ(0, VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr));
    EXPECT_NE(database, libraryData.m_pConfigInfo);

    m_capture.Clear();
    EXPECT_EQ(0, VANTRIX_JobEnd(first));
    // The first job to end still finds another user of the old database and has to leave it alone.
    // Deleting it here would pull it away from under the second job.
    EXPECT_FALSE(LoggedText("Only 1 instance and is not the common DB, so delete"));
    // A call that works after the first job's end, on the job that still depends on the old
    // database. The abort then makes it the last user and triggers the deletion.
    EXPECT_EQ(0, VANTRIX_RasterStart(second, testsupport::RasterFormat().c_str(), nullptr, 0, 0, 4,
                                     4, 4, 4));
    EXPECT_EQ(0, VANTRIX_JobAbort(second));
    EXPECT_TRUE(Logged(ktlog::level_info, "CRasterJob::CleanUpJobMemory",
                       "Only 1 instance and is not the common DB, so delete"));
}

// Job starts and page starts of several threads never overlap: the job start
// here (where it creates the job's language) and the language's page start,
// which runs inside the page start.
class CSerialCheck
{
public:
    // A language that accepts everything and records nothing, so that the threads do not meet in a
    // shared event list. Its page start is the one method that does any measuring.
    class CQuietLang : public IRasterLang
    {
    public:
        explicit CQuietLang(CSerialCheck& check) : m_check(check) {}
        bool StartJob(const std::string&) override { return true; }
        bool EndJob() override { return true; }
        bool StartPage(const _IRasterLangConfig&) override
        {
            // Entered and left at once: the waiting is inside Enter, so the span in which another
            // thread could be noticed is already covered.
            m_check.Enter();
            m_check.Leave();
            return true;
        }
        bool EndPage() override { return true; }
        bool StartRaster(const TRasterInfo&) override { return true; }
        void SendRasterRow(const unsigned char*, unsigned) override {}
        bool EndRaster(bool) override { return true; }
        void AbortJob() override {}
        bool IsCancelled() override { return false; }
        bool EmbedPrintPreview(const unsigned char*, unsigned) override { return true; }

    private:
        CSerialCheck& m_check;
    };

    // Installs the creator first and then sets the pointer that Create follows, so no job may be
    // started while this runs. Create reaches the object through one static pointer, which allows
    // one CSerialCheck at a time.
    CSerialCheck() : m_previous(CPDLTestHelper::SetRasterLangCreator(&Create)) { Current() = this; }
    ~CSerialCheck()
    {
        // The creator is put back before the pointer is cleared; the other way round, a job start
        // in between would follow a null pointer.
        CPDLTestHelper::SetRasterLangCreator(m_previous);
        Current() = nullptr;
    }

    // A job of "KT One" on an unbuffered sink whose bytes go to the host: each
    // thread has its own.
    static std::string JobInfo(const std::string& printMode, const CHostStream& host)
    {
        return "<JobInfo><PrinterModel>KT One</PrinterModel>" + host.CallbackXml(0) + printMode +
               "</JobInfo>";
    }

    // How many threads are inside a job start or a page start at this moment. Both kinds count in
    // the same number, so a page start overlapping a job start is an error as well.
    std::atomic<int> m_inside{0};
    std::atomic<int> m_overlaps{0};

private:
    static CSerialCheck*& Current()
    {
        // Create is a plain function without a context argument, so it finds the running check
        // through this static.
        static CSerialCheck* current = nullptr;
        return current;
    }
    static IRasterLang* Create(int32_t, CDataDump*, const CPrinterModel*,
                               const TPrintModeMatchContext*)
    {
        CSerialCheck& check = *Current();
        check.Enter();
        // Made between Enter and Leave, so the count covers the creation. Nothing here deletes the
        // language; the job that asked for it takes the pointer.
        IRasterLang* const lang = new CQuietLang(check);
        check.Leave();
        return lang;
    }
    void Enter()
    {
        // The increment gives back the new count in one atomic step: a thread that is alone gets
        // 1, while one that comes in beside another gets 2 and records an overlap.
        if (++m_inside != 1) {
            ++m_overlaps;
        }
        // Offers the processor to the other threads 200 times while this one counts as inside.
        // Without the delay the span would be so short that a missing lock could easily go
        // unnoticed.
        for (int i = 0; i < 200; ++i) {
            std::this_thread::yield();
        }
    }
    void Leave() { --m_inside; }

    CPDLTestHelper::TRasterLangCreator m_previous;
};

TEST_F(JobExportTest, JobAndPageStartsOfSeveralThreadsAreSerialised)
{
    // Takes the place of the fixture's recording language for the length of this test. Declared
    // before the threads, it is destroyed after they have been joined.
    CSerialCheck check;
    const std::string printMode = m_jobs.m_printMode;
    testsupport::CScopedThreshold quiet("vantorix_logger", 7);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The references stay good because the threads are joined before the function returns. The
        // host lives inside the thread and outlasts its 25 jobs, whose job info names the host's
        // callbacks.
        threads.emplace_back([&failures, &printMode] {
            CHostStream host;
            const std::string jobInfo = CSerialCheck::JobInfo(printMode, host);
            for (int i = 0; i < 25; ++i) {
                void* hJob = nullptr;
                // Each comparison adds 0 or 1. A failed start does not stop the loop: the NULL
                // handle makes the next three calls fail too, so one bad start counts as 4.
                failures += VANTRIX_JobStart(&hJob, jobInfo.c_str()) != 0;
                failures += VANTRIX_PageStart(hJob, testsupport::PageInfo()) != 0;
                failures += VANTRIX_PageEnd(hJob) != 0;
                failures += VANTRIX_JobEnd(hJob) != 0;
            }
        });
    }
    // Both counters are read after the last thread has finished, and so cover all 4 x 25 jobs.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, check.m_overlaps.load());
}

// ---------------------------------------------------------------------------
// Interceptor plug-ins
// ---------------------------------------------------------------------------

class PluginTest : public JobExportTest
{
protected:
    void SetUp() override
    {
        JobExportTest::SetUp();
        // The test's own load keeps the plug-in's notes across the jobs.
        ASSERT_TRUE(m_plugin.Load(VANTRIX_TEST_PLUGIN)) << m_plugin.LastError();
        // The plug-in's own control functions, looked up by name: they read its list of calls,
        // preset its answers, make its creation functions fail and count its living objects.
        m_calls = Function<const char* (*)()>("TestPlugin_Calls");
        m_setResult = Function<void (*)(int, VANTRIX_RESULTCODE)>("TestPlugin_SetResult");
        m_setFailures = Function<void (*)(bool, bool)>("TestPlugin_SetFailures");
        m_live = Function<int (*)()>("TestPlugin_LiveObjects");
        // Empties the plug-in's notes so that Calls() begins with the test's own first job.
        Function<void (*)()>("TestPlugin_Reset")();
    }
    void TearDown() override
    {
        // Every factory and job the plug-in made must have been destroyed by now. The memory map
        // cannot show such a leak, as plug-in jobs are not entered in it.
        EXPECT_EQ(0, m_live());
        JobExportTest::TearDown();
    }
    // T has to be the exact pointer type of the plug-in's function: the cast from the looked-up
    // address is not checked by anything.
    template <typename T> T Function(const char* name)
    {
        T f = reinterpret_cast<T>(m_plugin.GetFunction(name));
        EXPECT_NE(nullptr, f) << name;
        return f;
    }
    std::string Calls() const { return m_calls(); }

    // The function pointers below lead into this library and are good only while it stays loaded.
    CLibraryView m_plugin;
    const char* (*m_calls)() = nullptr;
    void (*m_setResult)(int, VANTRIX_RESULTCODE) = nullptr;
    void (*m_setFailures)(bool, bool) = nullptr;
    int (*m_live)() = nullptr;
    const std::string m_jobInfo = PluginJobInfo(VANTRIX_TEST_PLUGIN);
};

// Every call reaches the plug-in's job with its arguments, after the job was
// asked whether it is valid, and the plug-in's answers reach the host.
TEST_F(PluginTest, EveryCallIsForwardedAndEveryAnswerComesBack)
{
    // Gives each method an answer of its own, from -22 for slot 2 to -31 for slot 11, so an export
    // that called the wrong method would return the wrong number. Slot 1, the job start, is left
    // alone because the start has to succeed.
    for (int slot = 2; slot <= 11; ++slot) {
        m_setResult(slot, -20 - slot);
    }
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, m_jobInfo.c_str()));
    // The path of the plug-in in use is also kept in a global, outside the job.
    EXPECT_EQ(VANTRIX_TEST_PLUGIN, interceptorPluginPath);
    // Plug-in jobs take no part in the job memory map.
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    // Negative answers do not end the job: the exports pass them on and still forward the next
    // call, leaving the call sequence to the plug-in.
    EXPECT_EQ(-22, VANTRIX_PageStart(hJob, "<PageInfo/>"));
    EXPECT_EQ(-23, VANTRIX_RasterStart(hJob, "<RasterFormat/>", nullptr, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(-24, VANTRIX_RasterRow(hJob, kRow));
    EXPECT_EQ(-25, VANTRIX_RasterEnd(hJob));
    EXPECT_EQ(-26, VANTRIX_PageEnd(hJob));
    EXPECT_EQ(-29, VANTRIX_JobFlush(hJob));
    // The 77 is not the size of kRow; it is a number easily found again in the plug-in's notes,
    // showing that the size is forwarded unchanged.
    EXPECT_EQ(-31, VANTRIX_EmbedPrintPreview(hJob, kRow, 77));
    EXPECT_EQ(-27, VANTRIX_JobEnd(hJob));
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_JobEnd", "resCode=-27"));

    char row[32];
    // The text that %p gives depends on the C library, so the expected address is formatted here
    // instead of being written out.
    std::snprintf(row, sizeof(row), "%p", static_cast<const void*>(kRow));
    const std::string j = m_jobInfo;
    // The whole life of a plug-in job in order: factory, job, start, then IsValid ahead of each
    // forwarded call. At the end the job is destroyed before the factory that made it, even though
    // JobEnd itself answered -27.
    EXPECT_EQ("CreateRasterJobFactory " + j + ";CreateRasterJob " + j + ";JobStart " + j +
                  ";IsValid;PageStart <PageInfo/>;IsValid;RasterStart <RasterFormat/> NULL 1 2 3 4 "
                  "5 6;IsValid;RasterRow " +
                  row +
                  ";IsValid;RasterEnd;IsValid;PageEnd;IsValid;JobFlush;IsValid;"
                  "EmbedPrintPreview " +
                  row + " 77;IsValid;JobEnd;DestroyRasterJob;DestroyRasterJobFactory;",
              Calls());
}

TEST_F(PluginTest, AbortAndFailedStartsTearThePlugInJobDown)
{
    // Slot 8 is the abort. Its error reaches the host, and the job and factory are destroyed all
    // the same.
    m_setResult(8, -28);
    void* hJob = Start(m_jobInfo.c_str());
    EXPECT_EQ(-28, VANTRIX_JobAbort(hJob));
    EXPECT_NE(std::string::npos,
              Calls().find(";IsValid;JobAbort;DestroyRasterJob;DestroyRasterJobFactory;"));

    Function<void (*)()>("TestPlugin_Reset")();
    // Slot 1 is the job start. After a refusal the export has the job clean up its memory before
    // destroying it and then its factory, a step that a normal end or abort does not show.
    m_setResult(1, VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED);
    hJob = reinterpret_cast<void*>(1);
    EXPECT_EQ(VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED,
              VANTRIX_JobStart(&hJob, m_jobInfo.c_str()));
    EXPECT_EQ(nullptr, hJob);
    EXPECT_NE(std::string::npos,
              Calls().find(";CleanUpJobMemory;DestroyRasterJob;DestroyRasterJobFactory;"));
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "pJob->pRasterJob->JobStart failed. resCode=-4"));

    // A plug-in that yields no factory or no job: -3 with the allocation messages.
    m_setFailures(true, false);
    EXPECT_EQ(VANTRIX_RESULTCODE_OUT_OF_MEMORY, VANTRIX_JobStart(&hJob, m_jobInfo.c_str()));
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "Unable to allocate memory space for 'pJob->m_pRasterJobFactory'"));
    Function<void (*)()>("TestPlugin_Reset")();
    m_setFailures(false, true);
    EXPECT_EQ(VANTRIX_RESULTCODE_OUT_OF_MEMORY, VANTRIX_JobStart(&hJob, m_jobInfo.c_str()));
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "Unable to allocate memory space for 'pJob->pRasterJob'"));
    // With no job made, just the factory is destroyed: a DestroyRasterJob in this list would be a
    // call for a job that does not exist.
    EXPECT_EQ("CreateRasterJobFactory " + m_jobInfo + ";CreateRasterJob " + m_jobInfo +
                  ";DestroyRasterJobFactory;",
              Calls());
    EXPECT_EQ(nullptr, hJob);
}

TEST_F(PluginTest, UnusablePlugInsAreRefused)
{
    void* hJob = nullptr;
    // Fails at the load itself, unlike the next case, where the library loads and then lacks a
    // function.
    const std::string missing = "/nonexistent/vantrix_plugin.so";
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              VANTRIX_JobStart(&hJob, PluginJobInfo(missing).c_str()));
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "Unable to load interceptor plugin ( " + missing + " )"));
    EXPECT_EQ(nullptr, hJob);

    // Loaded, so the path is kept, but without its second entry point.
    const std::string createOnly = VANTRIX_TEST_PLUGIN_CREATE_ONLY;
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              VANTRIX_JobStart(&hJob, PluginJobInfo(createOnly).c_str()));
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "Required entry points not available in provided interceptor plugin ( " +
                           createOnly + " )"));
    // The path is stored once the library is loaded, before its entry points are checked, so it
    // stays behind although the start was refused.
    EXPECT_EQ(createOnly, interceptorPluginPath);
    EXPECT_EQ(nullptr, hJob);

    // A later built-in job still sees the path.
    void* builtIn = Start();
    EXPECT_EQ(createOnly, interceptorPluginPath);
    EXPECT_EQ(0, VANTRIX_JobEnd(builtIn));
    // Neither refusal nor the built-in job touched the good plug-in that the fixture holds loaded.
    EXPECT_EQ("", Calls());
}

TEST_F(PluginTest, TwoJobsOfOnePlugInEachHoldTheirOwnLoad)
{
    void* first = Start(m_jobInfo.c_str());
    void* second = Start(m_jobInfo.c_str());
    // Two jobs with a factory and a job object each make 4. Ending the first takes away its own
    // pair and leaves the 2 of the second, which goes on answering.
    EXPECT_EQ(4, m_live());
    EXPECT_EQ(0, VANTRIX_JobEnd(first));
    EXPECT_EQ(2, m_live());
    EXPECT_EQ(0, VANTRIX_PageStart(second, testsupport::PageInfo()));
    EXPECT_EQ(0, VANTRIX_JobEnd(second));
}

} // namespace
