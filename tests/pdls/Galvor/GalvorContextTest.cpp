/*
 * Checks how the raster context turns rows of plane data into band records. CRecordingContext
 * overrides WriteData, so the records land in a vector instead of going to a device. A test
 * configures the page, opens a block with StartRaster, feeds rows through SendRowPlane and, where
 * rows may remain queued, calls EndRaster. The output is compared with PatternBands, or byte by
 * byte where the header or padding matters. Further tests read captured log lines for rows beyond
 * the block and for sizes that are missing or differ from the page.
 */
#include "pdls/Galvor/GalvorContext.h"

#include "tests/pdls/Galvor/GalvorTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using galvortest::Block;
using galvortest::Bytes;
using galvortest::PatternBands;
using galvortest::PatternRow;

// The raster context on its own: every write it makes is one band record.
class CRecordingContext : public CGalvorContext
{
public:
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override
    {
        // Copies the bytes, so a record stays valid even if the context reuses its band buffer for
        // the next one.
        writes.emplace_back(reinterpret_cast<const char*>(data), length);
        kinds.push_back(kind);
        // Reports success each time, so these tests do not cover a failing write.
        return true;
    }

    std::string All() const
    {
        std::string all;
        for (const std::string& write : writes) {
            all += write;
        }
        return all;
    }

    std::vector<std::string> writes;
    std::vector<TPDLDataKind> kinds;
};

// A page of width x height dots for the context's row-size check.
CGalvorContext::_TGalvorContextConfig Page(uint32_t width, uint32_t height)
{
    CGalvorContext::_TGalvorContextConfig config;
    config.pageWidth = width;
    config.pageHeight = height;
    return config;
}

struct TPadCase
{
    uint32_t width;
    std::string row; // one plane row as received
    std::string padded;
};

// A padded row is a whole number of 4-byte words. Full words are copied as they are; the bytes of
// a last partial word move to its end, behind zero bytes, and bits beyond the width are cleared.
// For width 44 the row has 6 bytes: the first four stay, the other two follow two zeros, and the
// last, 0x11, becomes 0x10 because only its upper 4 bits lie within the width.
TEST(GalvorPadding, PadsEachPlaneRowToWholeWords)
{
    const TPadCase cases[] = {
        {20, Bytes({0xB0, 0xB1, 0xBF}), Bytes({0x00, 0xB0, 0xB1, 0xB0})},
        {32, Bytes({0xB0, 0xB1, 0xB2, 0xB3}), Bytes({0xB0, 0xB1, 0xB2, 0xB3})},
        {33, Bytes({1, 2, 3, 4, 0xFF}), Bytes({1, 2, 3, 4, 0, 0, 0, 0x80})},
        {48, Bytes({1, 2, 3, 4, 5, 6}), Bytes({1, 2, 3, 4, 0, 0, 5, 6})},
        {56, Bytes({1, 2, 3, 4, 5, 6, 7}), Bytes({1, 2, 3, 4, 0, 5, 6, 7})},
        {44, Bytes({9, 0x11, 0x11, 0x11, 0x11, 0x11}),
         Bytes({9, 0x11, 0x11, 0x11, 0, 0, 0x11, 0x10})},
        {1, Bytes({0xFF}), Bytes({0, 0, 0, 0x80})},
        {64, Bytes({1, 2, 3, 4, 5, 6, 7, 0xFF}), Bytes({1, 2, 3, 4, 5, 6, 7, 0xFF})},
    };
    for (const TPadCase& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_EQ(CGalvorContext::GetPaddedRowSize(c.width), c.padded.size());
        // The 0x55 filling exposes padding bytes that PadPlaneRow fails to write as zero.
        std::string out(c.padded.size(), '\x55');
        CGalvorContext::PadPlaneRow(reinterpret_cast<const unsigned char*>(c.row.data()), c.width,
                                    reinterpret_cast<unsigned char*>(&out[0]));
        EXPECT_EQ(out, c.padded);
    }
}

TEST(GalvorContext, SendsBandsOfThirtyTwoRowsAndTheLastOneWithTheBlocksLastRow)
{
    CRecordingContext context;
    context.Configure(Page(44, 70));
    ASSERT_TRUE(context.StartRaster(Block(4, 44, 70)));
    for (uint32_t r = 0; r < 70; ++r) {
        context.SendRowPlane(PatternRow(4, 6, r).data(), 4);
    }
    // 70 rows make bands of 32, 32 and 6 rows, each with one record per plane: 3 x 4 = 12. The
    // 6-row band is already out before EndRaster, because the block's announced last row has
    // arrived.
    ASSERT_EQ(context.writes.size(), 12u);
    EXPECT_EQ(context.All(),
              PatternBands(4, 0, 32) + PatternBands(4, 32, 32) + PatternBands(4, 64, 6));
    for (TPDLDataKind kind : context.kinds) {
        EXPECT_EQ(kind, PDL_DATA_PCL3GUI);
    }
    // Every row arrived, so the block's end has nothing left to send.
    context.EndRaster(true);
    EXPECT_EQ(context.writes.size(), 12u);

    // The next block starts again at row 0.
    context.writes.clear();
    // No Configure is needed between blocks; StartRaster resets the row count on its own.
    ASSERT_TRUE(context.StartRaster(Block(4, 44, 3)));
    for (uint32_t r = 0; r < 3; ++r) {
        context.SendRowPlane(PatternRow(4, 6, r).data(), 4);
    }
    EXPECT_EQ(context.All(), PatternBands(4, 0, 3));
}

// The 8-byte header has the row count in byte 0, the plane code in byte 1 and the first row from
// byte 4 on, low byte first. Row 320 is 0x140, stored as 0x40 0x01; a start row below 256 would
// not show the byte order.
TEST(GalvorContext, BandHeaderCarriesRowsCodeAndFirstRow)
{
    CRecordingContext context;
    context.Configure(Page(32, 352));
    ASSERT_TRUE(context.StartRaster(Block(4, 32, 352)));
    const std::vector<unsigned char> row(16, 0);
    for (uint32_t r = 0; r < 352; ++r) {
        context.SendRowPlane(row.data(), 4);
    }
    // 352 rows are 11 bands of 4 records. Index 41 is 10 x 4 + 1: the eleventh band, second plane,
    // whose code is 2.
    ASSERT_EQ(context.writes.size(), 44u);
    // Plane 1 of the band that starts at row 320.
    EXPECT_EQ(context.writes[41].substr(0, 8), Bytes({0x20, 0x02, 0, 0, 0x40, 0x01, 0, 0}));
    // A 32-dot row is exactly one word, so the record is the 8 header bytes and 32 rows of 4
    // bytes, 136 in all.
    EXPECT_EQ(context.writes[41].size(), 8u + 32 * 4);
}

TEST(GalvorContext, PlaneCodesGoByPlaneCount)
{
    struct TCase
    {
        unsigned planes;
        std::vector<unsigned> codes;
    };
    // Codes count up from 1, except that the fifth of five planes gets 7, while the fifth of six
    // gets 5. The code therefore cannot be derived from the plane index alone.
    const TCase cases[] = {{4, {1, 2, 3, 4}}, {5, {1, 2, 3, 4, 7}}, {6, {1, 2, 3, 4, 5, 6}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.planes);
        CRecordingContext context;
        context.Configure(Page(40, 1));
        ASSERT_TRUE(context.StartRaster(Block(c.planes, 40, 1)));
        std::vector<unsigned char> row;
        for (unsigned p = 0; p < c.planes; ++p) {
            // 40 dots are 5 bytes per plane, and the planes of a row lie one after another. A
            // value of its own for each plane shows a record that was filled from the wrong one.
            row.insert(row.end(), 5, static_cast<unsigned char>(0xA0 + p));
        }
        context.SendRowPlane(row.data(), c.planes);
        ASSERT_EQ(context.writes.size(), c.planes);
        for (unsigned p = 0; p < c.planes; ++p) {
            const unsigned v = 0xA0 + p;
            // One row, the plane's code, start row 0, then the padded row: four bytes fill the
            // first word and the fifth goes to the end of the second.
            EXPECT_EQ(context.writes[p],
                      Bytes({1, c.codes[p], 0, 0, 0, 0, 0, 0, v, v, v, v, 0, 0, 0, v}));
        }
    }
}

// Only 4, 5 and 6 planes have codes in the tests above; 1, 3 and 7 are refused. The caller may go
// on sending rows and end the block after the refusal, and nothing is written.
TEST(GalvorContext, RefusesOtherPlaneCountsAndDropsTheirRows)
{
    for (unsigned planes : {1u, 3u, 7u}) {
        SCOPED_TRACE(planes);
        CRecordingContext context;
        context.Configure(Page(44, 2));
        EXPECT_FALSE(context.StartRaster(Block(planes, 44, 2)));
        const std::vector<unsigned char> row(6 * planes, 0xFF);
        context.SendRowPlane(row.data(), planes);
        context.SendRowPlane(row.data(), planes);
        context.EndRaster(true);
        EXPECT_TRUE(context.writes.empty());
    }
}

// The row holds 4 planes of 6 bytes, 24 in all. Going by the argument of 9 would read 54 bytes,
// well past its end.
TEST(GalvorContext, ReadsTheRowWithTheBlocksPlaneCount)
{
    CRecordingContext context;
    context.Configure(Page(44, 1));
    ASSERT_TRUE(context.StartRaster(Block(4, 44, 1)));
    // A plane argument beyond the block's planes changes nothing.
    context.SendRowPlane(PatternRow(4, 6, 0).data(), 9);
    EXPECT_EQ(context.All(), PatternBands(4, 0, 1));
}

TEST(GalvorContext, EndRasterSendsTheRowsStillQueued)
{
    struct TCase
    {
        const char* name;
        uint32_t height; // 0: open height
        uint32_t rows;
        std::string bands;
    };
    // The first block announces 40 rows and gets 35, so its last 3 wait for EndRaster. With an
    // open height there is no last row to recognize, and the remaining 8 of 40 rows depend on
    // EndRaster too. 64 rows divide evenly, so no empty band may follow.
    const TCase cases[] = {
        {"short block", 40, 35, PatternBands(4, 0, 32) + PatternBands(4, 32, 3)},
        {"open height", 0, 40, PatternBands(4, 0, 32) + PatternBands(4, 32, 8)},
        {"open height, whole bands", 0, 64, PatternBands(4, 0, 32) + PatternBands(4, 32, 32)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingContext context;
        // The page gets the same height, so in the open-height cases it is 0 too and offers no
        // height to fall back on.
        context.Configure(Page(44, c.height));
        ASSERT_TRUE(context.StartRaster(Block(4, 44, c.height)));
        for (uint32_t r = 0; r < c.rows; ++r) {
            context.SendRowPlane(PatternRow(4, 6, r).data(), 4);
        }
        context.EndRaster(true);
        EXPECT_EQ(context.All(), c.bands);
        // A second EndRaster finds the queue empty and must not repeat the last band.
        context.EndRaster(true);
        EXPECT_EQ(context.All(), c.bands);
    }
}

TEST(GalvorContext, StartRasterDiscardsRowsOfAnEarlierBlock)
{
    CRecordingContext context;
    context.Configure(Page(44, 40));
    ASSERT_TRUE(context.StartRaster(Block(4, 44, 40)));
    for (uint32_t r = 0; r < 5; ++r) {
        // Five rows stay below a full band, so they are still queued when the next block starts.
        // Their pattern numbers begin at 100, which makes any leftover differ from rows 0 and 1.
        context.SendRowPlane(PatternRow(4, 6, 100 + r).data(), 4);
    }
    ASSERT_TRUE(context.StartRaster(Block(4, 44, 2)));
    context.SendRowPlane(PatternRow(4, 6, 0).data(), 4);
    context.SendRowPlane(PatternRow(4, 6, 1).data(), 4);
    EXPECT_EQ(context.All(), PatternBands(4, 0, 2));
}

TEST(GalvorContext, TakesThePageSizeWhenTheBlockHasNone)
{
    testsupport::CLogCapture capture;
    testsupport::CScopedThreshold threshold("vantorix_logger", ktlog::level_info);
    CRecordingContext context;
    context.Configure(Page(44, 2));
    // Width and height of 0 are replaced by the page's 44 x 2. The band goes out with the second
    // row and without EndRaster, which shows that the height was taken over as well as the width.
    TRasterInfo info = Block(4, 0, 0);
    ASSERT_TRUE(context.StartRaster(info));
    context.SendRowPlane(PatternRow(4, 6, 0).data(), 4);
    context.SendRowPlane(PatternRow(4, 6, 1).data(), 4);
    EXPECT_EQ(context.All(), PatternBands(4, 0, 2));
    EXPECT_TRUE(capture.Contains(
        "RasterRowWidth and RasterRowHeight are NULL so assigning them width and height of Page"));
}

TEST(GalvorContext, LogsRowsBeyondTheBlockOncePerBlock)
{
    testsupport::CLogCapture capture;
    testsupport::CScopedThreshold threshold("vantorix_logger", ktlog::level_info);
    const std::string line = "Number of RasterRows is less than actual PageHeight";
    // Counts the captured lines with exactly this text, and checks the level and function name of
    // each match on the way.
    auto count = [&] {
        unsigned n = 0;
        for (const testsupport::TCapturedLine& l : capture.Lines()) {
            if (l.m_text == line) {
                EXPECT_EQ(l.m_level, ktlog::level_error);
                EXPECT_EQ(l.m_function, "CGalvorContext::SendRowPlane");
                ++n;
            }
        }
        return n;
    };

    CRecordingContext context;
    context.Configure(Page(44, 2));
    ASSERT_TRUE(context.StartRaster(Block(4, 44, 2)));
    for (uint32_t r = 0; r < 6; ++r) {
        context.SendRowPlane(PatternRow(4, 6, r).data(), 4);
    }
    // Rows 2 to 5 all exceed the two-row block, yet leave one line between them.
    EXPECT_EQ(count(), 1u);
    ASSERT_TRUE(context.StartRaster(Block(4, 44, 2)));
    for (uint32_t r = 0; r < 2; ++r) {
        context.SendRowPlane(PatternRow(4, 6, r).data(), 4);
    }
    // Still 1: the new block has had just its two announced rows. The excess rows that follow log
    // once more, so StartRaster has rearmed the message.
    EXPECT_EQ(count(), 1u);
    for (uint32_t r = 2; r < 5; ++r) {
        context.SendRowPlane(PatternRow(4, 6, r).data(), 4);
    }
    EXPECT_EQ(count(), 2u);
    // Page and block are both 44 x 2, so the size mismatch message must not appear.
    EXPECT_FALSE(capture.Contains("are not same"));
}

TEST(GalvorContext, LogsARowSizeThatDiffersFromThePage)
{
    testsupport::CLogCapture capture;
    testsupport::CScopedThreshold threshold("vantorix_logger", ktlog::level_info);
    CRecordingContext context;
    context.Configure(Page(64, 40));
    ASSERT_TRUE(context.StartRaster(Block(4, 44, 1)));
    context.SendRowPlane(PatternRow(4, 6, 0).data(), 4);
    EXPECT_TRUE(capture.Contains(
        "PageWidth and RasterRowWidth/PageHeight and RasterRowHeight are not same"));
    // The mismatch is only logged. The block's own 44 x 1 governs the output: rows are padded for
    // 44 dots, not 64, and the band is sent after the single row.
    EXPECT_EQ(context.All(), PatternBands(4, 0, 1));
}

} // namespace
