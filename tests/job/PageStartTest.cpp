// The page start: the page-info document, the checks of the page's size, its
// resolution and printable area, the page record of the job's language, and
// each result with its log line.
#include "StartedJobFixture.h"

#include "pdls/Galvor/Galvorlang.h"
#include "pdls/ktgl2/KTGL2TessarLang.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

const char* const kFunction = "CRasterJob::PageStart";
const char* const kSizeMessage =
    "Invalid parameters. Bad Page Info XML contents or page width/height is 0";
const char* const kParseMessage =
    "Error parsing pPageInfoXML or TAG_PAGEINFOXML_PAGEINFO_ROOT element not found";
constexpr uint32_t kUnknownPageHeight = 0x80000;
constexpr uint32_t kDifferentPageDimensions = 0x10000000;

using PageStartTest = StartedJobTest;

struct TRefusedPage
{
    const char* name;
    std::string pageInfo;
    uint32_t basicCaps;
    std::vector<std::string> errors;
};

// Every page that the checks refuse gets -2 with its messages and leaves the
// job in job state, counted as a page but not as the first page.
TEST_F(PageStartTest, PagesTheChecksRefuseGetInvalidParameters)
{
    const std::vector<std::string> size{kSizeMessage};
    const std::vector<std::string> parse{kParseMessage, kSizeMessage};
    const TRefusedPage cases[] = {
        {"NotXml", "PageInfo", 0, parse},
        {"OtherRoot", "<JobInfo><Width>9600</Width><Height>9600</Height></JobInfo>", 0, parse},
        {"NoWidth", "<PageInfo><Height>9600</Height></PageInfo>", 0, size},
        {"EmptyWidth", "<PageInfo><Width></Width><Height>9600</Height></PageInfo>", 0, size},
        {"WidthNotANumber", "<PageInfo><Width>wide</Width><Height>9600</Height></PageInfo>", 0,
         size},
        {"NoHeightWithoutOpenHeights", Page(9600), 0, size},
        {"ZeroHeightWithoutOpenHeights", Page(9600, 0), 0, size},
        // Negative sizes are no sizes, also where open heights are allowed.
        {"NegativeWidth", Page(-9600, 9600), kUnknownPageHeight, size},
        {"NegativeHeight", Page(9600, -2), kUnknownPageHeight, size},
        {"WidthBeyond32Bits", Page(-5000000000LL, 9600), 0, size},
    };
    for (const TRefusedPage& c : cases) {
        SCOPED_TRACE(c.name);
        Model().basicCaps = c.basicCaps;
        CRasterJob& job = Start();
        m_capture.Clear();
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, job.PageStart(c.pageInfo.c_str()));
        EXPECT_EQ(c.errors, Errors(kFunction));
        EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
        EXPECT_EQ(1u, job.m_jobSettings.pageNumber);
        EXPECT_EQ(0u, job.m_jobSettings.firstPageWidth);
        EXPECT_EQ((std::vector<std::string>{"StartJob Job"}), m_jobs.m_events);
        m_jobs.m_events.clear();
        EXPECT_EQ(0, job.JobAbort());
        m_jobs.m_events.clear();
    }
}

TEST_F(PageStartTest, AnAcceptedPageOpensThePageAndLogsWithoutPrintMode)
{
    CRasterJob& job = Start();
    m_capture.Clear();
    ASSERT_EQ(0, job.PageStart(Page(96000, 48000).c_str()));
    EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
    EXPECT_TRUE(Logged(ktlog::level_info, kFunction, "Print modes are not provided"));
    EXPECT_TRUE(Errors(kFunction).empty());
    const TRasterJobData& page = job.m_rasterJobData;
    EXPECT_EQ(96000u, page.pageWidth);
    EXPECT_EQ(48000u, page.pageHeight);
    EXPECT_EQ(96000u, page.printableWidth);
    EXPECT_EQ(48000u, page.printableHeight);
    EXPECT_EQ(600u, page.pageResolution);
    EXPECT_EQ(0u, page.blockCount);
    EXPECT_EQ(96000u, job.m_jobSettings.firstPageWidth);
    EXPECT_EQ(48000u, job.m_jobSettings.firstPageHeight);
    ASSERT_NE(nullptr, Lang().m_tessarPage);
    EXPECT_EQ(6000u, Lang().m_tessarPage->pageWidth);
    EXPECT_EQ(3000u, Lang().m_tessarPage->pageHeight);
    EXPECT_EQ(600u, Lang().m_tessarPage->resolution);
}

TEST_F(PageStartTest, APageOfOpenHeightNeedsTheCapability)
{
    Model().basicCaps = kUnknownPageHeight;
    CRasterJob& job = Start();
    ASSERT_EQ(0, job.PageStart(Page(9600).c_str()));
    EXPECT_EQ(0u, job.m_rasterJobData.pageHeight);
    EXPECT_EQ(0u, job.m_rasterJobData.printableHeight);
    ASSERT_NE(nullptr, Lang().m_tessarPage);
    EXPECT_EQ(0u, Lang().m_tessarPage->pageHeight);
    EXPECT_EQ(0u, Lang().m_tessarPage->printableHeight);
}

// Every page has the first accepted page's size, unless the model prints pages
// of different sizes. A refused page is no first page: a job whose first page
// start failed still prints pages of another size, and the counter counts every
// call.
TEST_F(PageStartTest, LaterPagesKeepTheFirstAcceptedPagesSize)
{
    CRasterJob& job = Start();
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, job.PageStart(Page(0, 9600).c_str()));
    Lang().m_startPageResult = false;
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR, job.PageStart(Page(4800, 9600).c_str()));
    Lang().m_startPageResult = true;
    ASSERT_EQ(0, job.PageStart(Page(9600, 9600).c_str()));
    EXPECT_EQ(3u, job.m_jobSettings.pageNumber);
    ASSERT_EQ(0, job.PageEnd());

    for (const std::string& other : {Page(9601, 9600), Page(9600, 9599)}) {
        m_capture.Clear();
        EXPECT_EQ(VANTRIX_RESULTCODE_DIFFERENT_PAGE_DIMENSIONS_NOT_SUPPORTED,
                  job.PageStart(other.c_str()));
        EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
        EXPECT_EQ(
            (std::vector<std::string>{"Different page dimensions not supported (Page: " +
                                      std::to_string(job.m_jobSettings.pageNumber) + " [1-N])"}),
            Errors(kFunction));
    }
    ASSERT_EQ(0, job.PageStart(Page(9600, 9600).c_str()));
    ASSERT_EQ(0, job.PageEnd());
    EXPECT_EQ(6u, job.m_jobSettings.pageNumber);
    EXPECT_EQ(9600u, job.m_jobSettings.firstPageWidth);

    // With the capability any size goes.
    Model().basicCaps = kDifferentPageDimensions;
    CRasterJob& free = Start();
    ASSERT_EQ(0, free.PageStart(Page(9600, 9600).c_str()));
    ASSERT_EQ(0, free.PageEnd());
    EXPECT_EQ(0, free.PageStart(Page(19200, 4800).c_str()));
}

TEST_F(PageStartTest, ARefusingLanguageLeavesTheJobInJob)
{
    CRasterJob& job = Start();
    Lang().m_startPageResult = false;
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR, job.PageStart(testsupport::PageInfo()));
    EXPECT_EQ((std::vector<std::string>{"m_pRasterLang->StartPage failed"}), Errors(kFunction));
    EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
    EXPECT_EQ(0u, job.m_jobSettings.firstPageWidth);
    Lang().m_startPageResult = true;
    EXPECT_EQ(0, job.PageStart(testsupport::PageInfo()));
}

// After the host refused data an accepted page is open and answers -10; a page
// text that does not parse answers -10 too, and leaves the job in job state.
TEST_F(PageStartTest, AfterAHostRefusalPagesAnswerCancelled)
{
    CRasterJob& job = Start();
    m_host.m_refuseFrom = 0;
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.JobFlush());
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.PageStart("no page"));
    EXPECT_EQ((std::vector<std::string>{kParseMessage}), Errors(kFunction));
    EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
    // A readable page that the checks refuse is refused as usual.
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, job.PageStart("<PageInfo/>"));
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.PageStart(testsupport::PageInfo()));
    EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
}

struct TResolutionCase
{
    const char* name;
    std::unique_ptr<CPrintMode> (*make)();
    uint32_t resolution;
};

template <typename TMode> std::unique_ptr<CPrintMode> Mode(uint32_t printer, uint32_t vert)
{
    auto mode = std::make_unique<TMode>();
    mode->printerResolution = printer;
    if constexpr (!std::is_same<TMode, CPrintModeStandard>::value) {
        mode->VertResolution = vert;
    }
    return mode;
}

// The page resolution is the selected print mode's: the printer resolution of
// a standard or contone mode, the larger of the two resolutions of a halftone
// mode. A mode without one refuses the page, before its size is kept.
TEST_F(PageStartTest, ThePageResolutionIsTheSelectedPrintModes)
{
    const TResolutionCase cases[] = {
        {"Standard", [] { return Mode<CPrintModeStandard>(720, 0); }, 720},
        {"Contone", [] { return Mode<CPrintModeContone>(300, 1200); }, 300},
        {"HalftoneHorizontal", [] { return Mode<CPrintModeHalftone>(1200, 600); }, 1200},
        {"HalftoneVertical", [] { return Mode<CPrintModeHalftone>(600, 2400); }, 2400},
        {"StandardWithout", [] { return Mode<CPrintModeStandard>(0, 0); }, 0},
        {"HalftoneWithout", [] { return Mode<CPrintModeHalftone>(0, 0); }, 0},
    };
    for (const TResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CPrintMode> mode = c.make();
        m_pPrintMode = mode.get();
        CRasterJob& job = Start();
        m_capture.Clear();
        if (c.resolution == 0) {
            EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
                      job.PageStart(testsupport::PageInfo()));
            EXPECT_EQ((std::vector<std::string>{kSizeMessage}), Errors(kFunction));
            EXPECT_EQ(0u, job.m_jobSettings.firstPageWidth);
            EXPECT_EQ(RASTERJOB_STATE_IN_JOB, job.m_state);
        } else {
            ASSERT_EQ(0, job.PageStart(testsupport::PageInfo()));
            EXPECT_EQ(c.resolution, job.m_rasterJobData.pageResolution);
            ASSERT_NE(nullptr, Lang().m_tessarPage);
            EXPECT_EQ(c.resolution, Lang().m_tessarPage->resolution);
            EXPECT_EQ(c.resolution, Lang().m_tessarPage->pageWidth);
        }
        m_job.reset();
    }
    m_pPrintMode = nullptr;
}

struct TPrintableCase
{
    const char* name;
    int32_t marginType;
    int32_t layoutMethod;
    int64_t height; // -1: open height
    uint32_t printableWidth;
    uint32_t printableHeight;
};

// Margin types with margins shrink the printable area by the job's margins;
// NoMargins with Crop enlarges it by the job's overspray; anything else prints
// the page. An open height stays open.
TEST_F(PageStartTest, ThePrintableAreaFollowsTheMarginType)
{
    const TPrintableCase cases[] = {
        {"Small", 1, 0, 48000, 96000 - 300, 48000 - 700},
        {"Normal", 2, 0, 48000, 96000 - 300, 48000 - 700},
        {"UserDefined", 4, 1, 48000, 96000 - 300, 48000 - 700},
        {"NormalOpenHeight", 2, 0, -1, 96000 - 300, 0},
        {"NoMarginsCrop", 0, 4, 48000, 96000 + 11 + 22, 48000 + 33 + 44},
        {"NoMarginsCropOpenHeight", 0, 4, -1, 96000 + 11 + 22, 0},
        {"NoMarginsAutofit", 0, 3, 48000, 96000, 48000},
        {"OutOfRangeAutofit", 7, 3, 48000, 96000, 48000},
    };
    Model().basicCaps = kUnknownPageHeight;
    for (const TPrintableCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings = [&c](TJobSettings& settings) {
            settings.marginType = c.marginType;
            settings.marginLayoutMethod = c.layoutMethod;
            settings.userMarginLeft = 100;
            settings.userMarginRight = 200;
            settings.userMarginTop = 300;
            settings.userMarginBottom = 400;
            settings.oversprayLeft = 11;
            settings.oversprayRight = 22;
            settings.oversprayTop = 33;
            settings.oversprayBottom = 44;
        };
        CRasterJob& job = Start();
        ASSERT_EQ(0, job.PageStart(Page(96000, c.height).c_str()));
        EXPECT_EQ(c.printableWidth, job.m_rasterJobData.printableWidth);
        EXPECT_EQ(c.printableHeight, job.m_rasterJobData.printableHeight);
        m_job.reset();
    }
}

// A printable area below zero or beyond 32 bits, computed in 64 bits, refuses
// the page with the size message.
TEST_F(PageStartTest, APrintableAreaOutsideItsFieldRefusesThePage)
{
    const struct
    {
        const char* name;
        int32_t left;
        int32_t top;
        int64_t width;
    } cases[] = {
        {"MarginsWiderThanThePage", 5000, 0, 9600},
        {"MarginsTallerThanThePage", 0, 9601, 9600},
        {"NegativeMarginsBeyond32Bits", INT32_MIN, 0, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings = [&c](TJobSettings& settings) {
            settings.marginType = 2;
            settings.userMarginLeft = c.left;
            settings.userMarginRight = c.left;
            settings.userMarginTop = c.top;
        };
        CRasterJob& job = Start();
        m_capture.Clear();
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
                  job.PageStart(Page(c.width, 9600).c_str()));
        EXPECT_EQ((std::vector<std::string>{kSizeMessage}), Errors(kFunction));
        EXPECT_EQ(0u, job.m_jobSettings.firstPageWidth);
        m_job.reset();
    }
    // Exactly the page less its margins still fits.
    m_settings = [](TJobSettings& settings) {
        settings.userMarginLeft = 4800;
        settings.userMarginRight = 4800;
    };
    CRasterJob& job = Start();
    ASSERT_EQ(0, job.PageStart(Page(9600, 9600).c_str()));
    EXPECT_EQ(0u, job.m_rasterJobData.printableWidth);
}

// The record is the one of the job's raster-language id; an id without a
// language of its own gets the PCL3GUI Tessar record.
TEST_F(PageStartTest, TheRecordIsTheRasterLanguagesOwn)
{
    const struct
    {
        TRasterLangId id;
        const std::type_info& type;
    } cases[] = {
        {RASTERLANG_PCL3GUI_TESSAR, typeid(CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig)},
        {RASTERLANG_RTL_TESSAR, typeid(CKTGL2TessarLang::_TKTGL2TessarRasterLangConfig)},
        {RASTERLANG_RASTER_GALVOR, typeid(CGalvorlang::_TGalvorRasterLangConfig)},
        {static_cast<TRasterLangId>(7),
         typeid(CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Model().rasterLangs.front().id = c.id;
        StartPage();
        ASSERT_NE(nullptr, Lang().m_pageRecordType);
        EXPECT_TRUE(*Lang().m_pageRecordType == c.type);
        m_job.reset();
    }
}

// A page start made outside a job page is refused before anything is read.
TEST_F(PageStartTest, OnlyAJobInJobStateStartsAPage)
{
    CRasterJob idle;
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, idle.PageStart(testsupport::PageInfo()));
    EXPECT_EQ((std::vector<std::string>{"Bad call sequence"}), Errors(kFunction));
    EXPECT_EQ(1u, idle.m_jobSettings.pageNumber);
    CRasterJob& job = StartPage();
    EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, job.PageStart(testsupport::PageInfo()));
    EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
    EXPECT_EQ(2u, job.m_jobSettings.pageNumber);
}

} // namespace
