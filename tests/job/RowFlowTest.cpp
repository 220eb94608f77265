// The row flow: each row cut into its transmitted planes as pointers into the
// host's row, the press language's whole rows, and the rows a block drops.
#include "StartedJobFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using RowFlowTest = StartedJobTest;
using TCalls = std::vector<std::pair<size_t, unsigned>>; // offset into the row, plane

std::string Plane(unsigned order, unsigned hres, const std::string& layout)
{
    return "<Plane order=\"" + std::to_string(order) + "\" hres=\"" + std::to_string(hres) +
           "\" vres=\"300\" layout=\"" + layout + "\"/>";
}

struct TRowCase
{
    const char* name;
    std::string xml;
    TRasterFormat format;
    uint32_t srcX;
    TCalls calls;
};

TRasterFormat Format(std::vector<TRasterPlane> planes, int32_t multiPlane, uint32_t alignment = 1)
{
    TRasterFormat format;
    format.planes = std::move(planes);
    format.multiPlane = multiPlane;
    format.alignment = alignment;
    return format;
}

// One call per transmitted plane, each pointing where the plane begins in the
// host's row: (w × bits + 8 × alignment − 1) / 8 bytes after the one before,
// w being the row's width at the plane's resolution.
TEST_F(RowFlowTest, RowsAreCutIntoTheirTransmittedPlanes)
{
    const TRowCase cases[] = {
        {"PlanarCMYKOfOneBit",
         "<RasterFormat alignment=\"1\">" + Plane(0, 300, "C") + Plane(1, 300, "M") +
             Plane(2, 300, "Y") + Plane(3, 300, "K") + "</RasterFormat>",
         Format({{'C', 1, 0, 300, 300},
                 {'M', 1, 0, 300, 300},
                 {'Y', 1, 0, 300, 300},
                 {'K', 1, 0, 300, 300}},
                1),
         1001,
         {{0, 0}, {126, 1}, {252, 2}, {378, 3}}},
        {"ChunkyRGBInOneCall",
         "<RasterFormat alignment=\"1\">" + Plane(0, 300, "RRRRRRRRGGGGGGGGBBBBBBBB") +
             "</RasterFormat>",
         Format({{'R', 8, 0, 300, 300}, {'G', 8, 0, 300, 300}, {'B', 8, 0, 300, 300}}, 0),
         7,
         {{0, 0}}},
        {"BitSplitComponent",
         "<RasterFormat alignment=\"1\">" + Plane(0, 300, "K") + "</RasterFormat>",
         Format({{'K', 1, 1, 300, 300}}, 1),
         33,
         {{0, 0}}},
        // Components continued across elements go bit by bit.
        {"ComponentsOfTwoBitsAcrossElements",
         "<RasterFormat alignment=\"1\">" + Plane(0, 300, "K") + Plane(1, 300, "K") +
             Plane(2, 300, "C") + Plane(3, 300, "C") + "</RasterFormat>",
         Format({{'K', 2, 1, 300, 300}, {'C', 2, 1, 300, 300}}, 1),
         9,
         {{0, 0}, {2, 1}, {4, 2}, {6, 3}}},
        // A plane at twice the smallest resolution is twice as wide.
        {"PlanesOfTwoResolutions",
         "<RasterFormat alignment=\"1\">" + Plane(0, 600, "KK") + Plane(1, 300, "CC") +
             "</RasterFormat>",
         Format({{'K', 2, 0, 600, 300}, {'C', 2, 0, 300, 300}}, 1),
         33,
         {{0, 0}, {17, 1}}},
        // An alignment of a adds a − 1 bytes to each plane.
        {"AlignmentFour",
         "<RasterFormat alignment=\"4\">" + Plane(0, 300, "C") + Plane(1, 300, "M") +
             "</RasterFormat>",
         Format({{'C', 1, 0, 300, 300}, {'M', 1, 0, 300, 300}}, 1, 4),
         1001,
         {{0, 0}, {129, 1}}},
    };
    int32_t id = 20;
    for (const TRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRasterLang& lang = Model().rasterLangs.front();
        lang.rasterFormats.push_back(c.format);
        lang.rasterFormatIds.push_back(id);
        Model().standardPrintModes.front().ValidRasterFormatIds.push_back(id++);
        CRasterJob& job = StartPage();
        ASSERT_EQ(0, job.RasterStart(c.xml.c_str(), nullptr, 0, 0, c.srcX, 2, c.srcX, 2))
            << ::testing::PrintToString(Errors("CRasterJob::RasterStart"));
        const std::vector<unsigned char> row(job.m_rowLayout.rowBytes);
        Lang().m_rows.clear();
        ASSERT_EQ(0, job.RasterRow(row.data()));
        TCalls calls;
        for (const auto& call : Lang().m_rows) {
            calls.emplace_back(call.first - row.data(), call.second);
        }
        EXPECT_EQ(c.calls, calls);
        // The row is what the planes take, no byte more.
        size_t rowBytes = 0;
        for (const uint32_t bytes : job.m_rowLayout.planeBytes) {
            rowBytes += bytes;
        }
        EXPECT_EQ(rowBytes, job.m_rowLayout.rowBytes);
        EXPECT_EQ(c.calls.back().first + job.m_rowLayout.planeBytes.back(), rowBytes);
        m_job.reset();
    }
}

// The press language takes each row whole with the plane count; which language
// the job has decides it, not the model's name.
TEST_F(RowFlowTest, ThePressLanguageTakesWholeRows)
{
    const std::string cmyk = "<RasterFormat alignment=\"1\">" + Plane(0, 300, "C") +
                             Plane(1, 300, "M") + Plane(2, 300, "Y") + Plane(3, 300, "K") +
                             "</RasterFormat>";
    TRasterLang& lang = Model().rasterLangs.front();
    lang.rasterFormats.push_back(Format({{'C', 1, 0, 300, 300},
                                         {'M', 1, 0, 300, 300},
                                         {'Y', 1, 0, 300, 300},
                                         {'K', 1, 0, 300, 300}},
                                        1));
    lang.rasterFormatIds.push_back(1);
    const struct
    {
        const char* name;
        const char* model;
        TRasterLangId id;
        std::vector<unsigned> planes;
    } cases[] = {
        {"PressLanguage", "KT Test 100", RASTERLANG_RASTER_GALVOR, {4}},
        {"PressModelInAnotherLanguage", "KT Galvor 3200", RASTERLANG_PCL3GUI_TESSAR, {0, 1, 2, 3}},
    };
    Model().mediaSources.front().maxWidthTenthsMm = 2540;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model().Name = c.model;
        lang.id = c.id;
        CRasterJob& job = StartPage();
        ASSERT_EQ(0, job.RasterStart(cmyk.c_str(), nullptr, 0, 0, 16, 1, 16, 1));
        const unsigned char row[8] = {};
        Lang().m_rows.clear();
        ASSERT_EQ(0, job.RasterRow(row));
        std::vector<unsigned> planes;
        for (const auto& call : Lang().m_rows) {
            planes.push_back(call.second);
        }
        EXPECT_EQ(c.planes, planes);
        EXPECT_EQ(row, Lang().m_rows.front().first);
        m_job.reset();
    }
}

// A block takes srcY rows of its own; later rows are logged, counted and
// dropped, and the call still succeeds. With a block of half the page's
// resolution the page would hold twice as many page rows, but the block has
// still srcY rows.
TEST_F(RowFlowTest, RowsBeyondTheBlocksHeightAreDropped)
{
    CRasterJob& job = StartPage();
    ASSERT_EQ(600u, job.m_rasterJobData.pageResolution);
    ASSERT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, 4, 2, 4, 2));
    const unsigned char row[4] = {};
    m_jobs.m_events.clear();
    m_capture.Clear();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0, job.RasterRow(row));
    }
    EXPECT_EQ((std::vector<std::string>{"SendRasterRow 0", "SendRasterRow 0"}), m_jobs.m_events);
    EXPECT_EQ(4u, job.m_rasterJobData.rowsInBlock);
    int skipped = 0;
    for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
        skipped += line.m_level == ktlog::level_info &&
                   line.m_function == "CRasterJob::RasterRow" &&
                   line.m_text == "Row skipped because number of expected rows for this blocks "
                                  "already received";
    }
    EXPECT_EQ(2, skipped);
    // The block's end advances by its height in page rows, whatever arrived.
    ASSERT_EQ(0, job.RasterEnd());
    EXPECT_EQ(4u, job.m_rasterJobData.currentY);

    // The next block counts anew.
    ASSERT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, 4, 1, 4, 1));
    m_jobs.m_events.clear();
    EXPECT_EQ(0, job.RasterRow(row));
    EXPECT_EQ(0, job.RasterRow(row));
    EXPECT_EQ((std::vector<std::string>{"SendRasterRow 0"}), m_jobs.m_events);
}

TEST_F(RowFlowTest, ABlockOfOpenHeightTakesEveryRow)
{
    Model().basicCaps = 0x80000;
    CRasterJob& job = StartPage(Page(9600));
    ASSERT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, 4, 0, 4, 0));
    const unsigned char row[4] = {};
    m_jobs.m_events.clear();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(0, job.RasterRow(row));
    }
    EXPECT_EQ(std::vector<std::string>(100, "SendRasterRow 0"), m_jobs.m_events);
    ASSERT_EQ(0, job.RasterEnd());
    EXPECT_EQ(100u, job.m_rasterJobData.currentY);
}

TEST_F(RowFlowTest, RowsOutsideABlockAndAfterARefusal)
{
    CRasterJob& job = StartPage();
    const unsigned char row[4] = {};
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE, job.RasterRow(row));
    EXPECT_EQ((std::vector<std::string>{"Bad call sequence"}), Errors("CRasterJob::RasterRow"));
    EXPECT_EQ(0u, job.m_rasterJobData.rowsInBlock);

    ASSERT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, 4, 1, 4, 1));
    m_host.m_refuseFrom = 0;
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.JobFlush());
    // Sent or dropped, a row answers -10 from now on.
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.RasterRow(row));
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.RasterRow(row));
    EXPECT_EQ(RASTERJOB_STATE_IN_RASTER, job.m_state);
    EXPECT_EQ(2u, job.m_rasterJobData.rowsInBlock);
}

} // namespace
