/*
 * Drives CRTLContext through a subclass that collects the bytes it writes, and compares them with
 * exact escape sequences. The fixture starts a page and discards those bytes; a test then
 * typically runs StartRaster, Rows and EndRaster and reads the output with Take, which also
 * empties it, so each expectation covers just the bytes since the last Take. The context remembers
 * what it last sent, so expected bytes depend on the calls before them. The pen, transparency flag
 * and allocation threshold are set directly by tests.
 */
#include "pdls/rtl/RTLContext.h"

#include "tests/support/AllocationFailures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReplaceAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Answers the allocation hook by size alone, so a test can make just the large buffers fail. Tests
// set failAllocationsFrom right before the call under test and put it back to 0 right after it.
bool testsupport::ShouldFailAllocation(std::size_t size)
{
    return testsupport::FailsFromSize(size);
}

namespace {

// Held as a std::string rather than a literal so that E + "*r1A" concatenates instead of adding
// pointers.
const std::string E = "\x1B";

// Builds binary command data value by value. Zero bytes survive, whereas a plain string literal
// converted to std::string would stop at the first one.
std::string Bytes(std::initializer_list<unsigned> bytes)
{
    std::string s;
    for (unsigned b : bytes) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

// The context with the language's slots answered by the test.
class CTestRTLContext : public CRTLContext
{
public:
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override
    {
        // Everything the context emits must be tagged as RTL data, so this check runs on each
        // write of each test.
        EXPECT_EQ(PDL_DATA_RTL, kind);
        // Appends by length because raster rows and configuration blocks contain zero bytes.
        out.append(reinterpret_cast<const char*>(data), length);
        return true;
    }
    void SetPenPosition(const TPoint& point) override { pen = point; }
    // Returns the address of the member itself, so a test that assigns pen changes the position
    // the context works from next.
    TPoint* GetPenPosition() override { return &pen; }
    void SetInputWindow(const TRect& rect) override { windows.push_back(rect); }
    bool IsTransparent() override { return transparent; }

    // Swapping with an empty string hands over the bytes and clears the capture in one step. A
    // second Take with no write between returns "".
    std::string Take()
    {
        std::string taken;
        taken.swap(out);
        return taken;
    }

    using CRTLContext::blockCount;
    using CRTLContext::m_rasterTransferInfo;
    using CRTLContext::maxCoordinate;
    using CRTLContext::paletteCache;
    using CRTLContext::palettePushed;
    using CRTLContext::relativeMoves;
    using CRTLContext::rowsInBlock;

    std::string out;
    TPoint pen = {0, 0};
    std::vector<TRect> windows;
    bool transparent = true;
};

// Each plane lists its letter, bits, a third value, then horizontal and vertical resolution. A
// multiPlane of 1 sends each plane as its own row, 0 packs the planes into one chunky row.
TRasterFormat Format(std::vector<TRasterPlane> planes, int32_t multiPlane,
                     TCompressionMethod method)
{
    return TRasterFormat(planes.data(), static_cast<unsigned>(planes.size()),
                         static_cast<unsigned>(multiPlane), 1, TCompression{method, 0, 0});
}

// Four planes of one bit each, so one pixel row takes four plane rows, and 8 pixels fill one byte
// of a plane.
TRasterFormat PlanarKCMY1()
{
    return Format({{'K', 1, 0, 300, 300},
                   {'C', 1, 0, 300, 300},
                   {'M', 1, 0, 300, 300},
                   {'Y', 1, 0, 300, 300}},
                  1, COMPRESSION_RLE);
}

// The fixture configures the page with these three planes in the order B, G, R, yet a block in
// this format counts as the same image configuration and sends no new one.
TRasterFormat ChunkyRGB(TCompressionMethod method = COMPRESSION_RLE)
{
    return Format({{'R', 8, 0, 300, 300}, {'G', 8, 0, 300, 300}, {'B', 8, 0, 300, 300}}, 0, method);
}

// One plane of palette indexes, bits wide. It is left uncompressed so that row bytes show up
// unchanged in the output.
TRasterFormat Indexed(uint32_t bits)
{
    return Format({{'I', bits, 0, 300, 300}}, 0, COMPRESSION_UNENCODED);
}

// Entries keep red in the low byte: 0x0000FF goes out as 255a0b0c. The count is set first so that
// the indexes written below are in range.
TPalette Palette(std::initializer_list<uint32_t> entries)
{
    TPalette palette;
    palette.SetCount(static_cast<uint32_t>(entries.size()));
    uint32_t i = 0;
    for (uint32_t e : entries) {
        palette.SetEntry(i++, e);
    }
    return palette;
}

// Source and destination sizes are equal, which makes the block unscaled. Offsets stay at zero and
// completeWithBlanks stays on unless a test changes them.
TRasterInfo Block(const TRasterFormat& format, uint32_t width, uint32_t height)
{
    TRasterInfo info;
    info.format = format;
    info.srcX = info.dstX = width;
    info.srcY = info.dstY = height;
    return info;
}

// Adding 0x2000 to the flags gives the page that keeps a single raster block open, used by the
// OneRasterBlockPerPage tests.
IPDLContext::_IPDLContextConfig Page(uint32_t flags = 0x10, uint32_t resolution = 300)
{
    IPDLContext::_IPDLContextConfig config;
    config.flags = flags;
    config.resolution = resolution;
    return config;
}

// The RTL side of the page frame the language sends: the state every block of
// a page starts from.
class RTLContext : public ::testing::Test
{
protected:
    void SetUp() override { StartPage(Page()); }

    // Can be called again inside a test to restart the page with other flags or another
    // resolution. It returns void because ASSERT_TRUE may only be used in such functions.
    void StartPage(const IPDLContext::_IPDLContextConfig& page)
    {
        ASSERT_TRUE(context.Reconfigure(page));
        // Large enough that ordinary moves stay absolute. Tests of the coordinate range lower it
        // themselves.
        context.SetMaxCoordinate(4192000);
        context.pen = TPoint{0, 0};
        context.SetPatternReferencePoint(TPoint{0, 0});
        const TRasterPlane bgr[] = {{'B', 8, 0, page.resolution, page.resolution},
                                    {'G', 8, 0, page.resolution, page.resolution},
                                    {'R', 8, 0, page.resolution, page.resolution}};
        // The final true makes this the page's own configuration: no palette push goes with it,
        // and later blocks are compared with it to decide whether they need their own.
        context.SendConfigureImageData(
            TRasterFormat(bgr, 3, 0, 1, TCompression{COMPRESSION_DELTA, 0, 0}), true);
        context.SetPatternTransparency(false);
        context.SendLogicalOperation(240);
        context.SendNoNegativeMotion();
        context.transparent = false;
        context.SetForegroundColor(0);
        // Drops the bytes of the page start, so the first Take of a test holds only what that test
        // caused.
        context.Take();
    }

    // Sends one pixel row, with the position in the list as the plane number. No length is passed,
    // so each string must hold a full plane row: 16 pixels of one bit need 2 bytes, 2 RGB pixels
    // need 6.
    void Rows(const std::vector<std::string>& planes)
    {
        for (size_t p = 0; p < planes.size(); ++p) {
            context.SendRasterRow(reinterpret_cast<const unsigned char*>(planes[p].data()),
                                  static_cast<unsigned>(p));
        }
    }

    CTestRTLContext context;
};

// Makes the fixture's page-start calls on a fresh context, with EnterRTL and SelectPattern added,
// because the fixture throws its own bytes away unchecked.
TEST_F(RTLContext, PageFrameSideOfTheStream)
{
    CTestRTLContext fresh;
    ASSERT_TRUE(fresh.Reconfigure(Page()));
    fresh.SetMaxCoordinate(4192000);
    fresh.SetPatternReferencePoint(TPoint{0, 0});
    const TRasterPlane bgr[] = {
        {'B', 8, 0, 300, 300}, {'G', 8, 0, 300, 300}, {'R', 8, 0, 300, 300}};
    fresh.SendConfigureImageData(TRasterFormat(bgr, 3, 0, 1, TCompression{COMPRESSION_DELTA, 0, 0}),
                                 true);
    fresh.SetPatternTransparency(false);
    fresh.SendLogicalOperation(240);
    fresh.SendNoNegativeMotion();
    fresh.transparent = false;
    fresh.EnterRTL();
    fresh.SelectPattern(0);
    fresh.SetForegroundColor(0);
    // SelectPattern(0) and SetForegroundColor both need pattern 0, but "*v0T" appears once because
    // the second finds it already selected. The colour is written to palette entry 0 between a
    // push and a pop, so the page's palette is left as it was.
    EXPECT_EQ(E + "*p0x0Y" + E + "*pR" + E + "*v6W" + Bytes({0, 3, 8, 8, 8, 8}) + E + "*v1N" + E +
                  "*l240O" + E + "&a1N" + E + "%1A" + E + "*v1O" + E + "*v0T" + E + "*p0P" + E +
                  "*v0a0b0c0I" + E + "*v0S" + E + "*p1P",
              fresh.Take());
}

TEST_F(RTLContext, PlanarBlockConfiguresRasterDataAndSendsPlaneRows)
{
    ASSERT_TRUE(context.StartRaster(Block(PlanarKCMY1(), 16, 2)));
    // The first seven bytes of a plane's entry: 300 (0x012C) for each direction, 2 levels for one
    // bit, then the plane's third value. The colour code follows as the eighth byte, so four
    // planes and the 4-byte head make the 36 in "*g36W".
    const std::string plane = Bytes({0x01, 0x2C, 0x01, 0x2C, 0x00, 0x02, 0x00});
    EXPECT_EQ(E + "*p0x0Y" + E + "*g36W" + Bytes({7, 4, 1, 0}) + plane + Bytes({0}) + plane +
                  Bytes({1}) + plane + Bytes({2}) + plane + Bytes({3}) + E + "*r16s2T" + E + "*r1A",
              context.Take());

    // RLE writes pairs of repeat count minus one and value: two zero bytes become 1, 0, while F0
    // 0F has no run and becomes 0, F0, 0, 0F. Planes before the last end with "V", and the last
    // ends with "W", which completes the row.
    Rows({Bytes({0, 0}), Bytes({0xF0, 0x0F}), Bytes({0, 0}), Bytes({0xFF, 0xFF})});
    EXPECT_EQ(E + "*b1m" + E + "*b2V" + Bytes({1, 0}) + E + "*b4V" + Bytes({0, 0xF0, 0, 0x0F}) + E +
                  "*b2V" + Bytes({1, 0}) + E + "*b2W" + Bytes({1, 0xFF}),
              context.Take());
    // The method goes out once per block.
    Rows({Bytes({0, 0}), Bytes({0, 0}), Bytes({0, 0}), Bytes({0, 0})});
    EXPECT_EQ(std::string::npos, context.Take().find(E + "*b1m"));

    ASSERT_TRUE(context.EndRaster(true));
    EXPECT_EQ(E + "*rC", context.Take());
    // Two rows at 300 per inch on a page of 300 per inch move the pen down by two dots.
    EXPECT_EQ((TPoint{0, 2}), context.pen);
}

TEST_F(RTLContext, ColourCodesOfRasterDataPlanes)
{
    // Planar formats take the code from the plane's letter.
    const TRasterFormat planar = Format({{'c', 2, 1, 600, 300},
                                         {'m', 2, 0, 600, 300},
                                         {'W', 1, 0, 300, 300},
                                         {'Y', 1, 0, 300, 300}},
                                        1, COMPRESSION_UNENCODED);
    // Called directly, with no block open. The first plane shows the encoding: 600 is 0x0258, 300
    // is 0x012C, two bits give 4 levels, then its third value 1 and the code 0x34.
    context.SendConfigureRasterData(planar);
    EXPECT_EQ(E + "*g36W" + Bytes({7, 4, 1, 0}) + Bytes({2, 0x58, 1, 0x2C, 0, 4, 1, 0x34}) +
                  Bytes({2, 0x58, 1, 0x2C, 0, 4, 0, 0x35}) + Bytes({1, 0x2C, 1, 0x2C, 0, 2, 0, 0}) +
                  Bytes({1, 0x2C, 1, 0x2C, 0, 2, 0, 3}),
              context.Take());
    // The same format again matches what was last sent, so nothing goes out.
    context.SendConfigureRasterData(planar);
    EXPECT_EQ("", context.Take());

    // A chunky format takes "KCMY" by position; a fifth plane gets code 0.
    const TRasterFormat chunky = Format({{'C', 8, 0, 300, 300},
                                         {'M', 8, 0, 300, 300},
                                         {'Y', 8, 0, 300, 300},
                                         {'K', 8, 0, 300, 300},
                                         {'c', 8, 0, 300, 300}},
                                        0, COMPRESSION_UNENCODED);
    context.SendConfigureRasterData(chunky);
    // Eight bits give 256 levels, which is the pair 1, 0. Five planes of 8 bytes after the 4-byte
    // head make 44.
    const std::string head = Bytes({1, 0x2C, 1, 0x2C, 1, 0, 0});
    // Position decides, not the letter: the first plane is 'C' but gets code 0, the one 'K' has in
    // a planar format.
    EXPECT_EQ(E + "*g44W" + Bytes({7, 5, 0, 0}) + head + Bytes({0}) + head + Bytes({1}) + head +
                  Bytes({2}) + head + Bytes({3}) + head + Bytes({0}),
              context.Take());
}

TEST_F(RTLContext, IndexedBlocksDownloadOnlyTheChangedPaletteEntries)
{
    TRasterInfo block = Block(Indexed(1), 16, 2);
    block.palette = Palette({0x000000, 0xFFFFFF});
    ASSERT_TRUE(context.StartRaster(block));
    // An index of one bit needs a palette of its own, so the page's palette is pushed with "*p0P"
    // before the new configuration. Each entry is closed by "i" and the last by "I", which ends
    // the command.
    EXPECT_EQ(E + "*p0x0Y" + E + "*t300R" + E + "*r16s2T" + E + "*p0P" + E + "*v6W" +
                  Bytes({0, 1, 1, 8, 8, 8}) + E + "*v0a0b0c0i255a255b255c1I" + E + "*r1A",
              context.Take());
    Rows({Bytes({0x00, 0xFF})});
    Rows({Bytes({0xFF, 0x00})});
    EXPECT_EQ(E + "*b0m" + E + "*b2W" + Bytes({0, 0xFF}) + E + "*b2W" + Bytes({0xFF, 0}),
              context.Take());
    ASSERT_TRUE(context.EndRaster(false));
    EXPECT_EQ(E + "*rC", context.Take());

    // Only the first entry differs; the last one always closes the command.
    block.palette = Palette({0x0000FF, 0xFFFFFF});
    ASSERT_TRUE(context.StartRaster(block));
    // As a later block on the page, it starts without the "*p" move of the first one. The indexed
    // configuration and the push still stand, so neither is repeated.
    EXPECT_EQ(E + "*t300R" + E + "*r16s2T" + E + "*v255a0b0c0i255a255b255c1I" + E + "*r1A",
              context.Take());
    Rows({Bytes({0, 0})});
    Rows({Bytes({0, 0})});
    ASSERT_TRUE(context.EndRaster(false));
    context.Take();

    ASSERT_TRUE(context.StartRaster(block));
    // With format and palette both unchanged, only the resolution, size and start commands remain.
    EXPECT_EQ(E + "*t300R" + E + "*r16s2T" + E + "*r1A", context.Take());
    Rows({Bytes({0, 0})});
    Rows({Bytes({0, 0})});
    context.Take();
    ASSERT_TRUE(context.EndRaster(true));
    // Leaving with true pops the palette pushed by the first indexed block, although three blocks
    // have used it since.
    context.LeaveRTL(true);
    EXPECT_EQ(E + "*rC" + E + "*p1P", context.Take());
    EXPECT_FALSE(context.palettePushed);
}

TEST_F(RTLContext, ReturningToThePageConfigurationPopsThePalette)
{
    TRasterInfo indexed = Block(Indexed(8), 4, 1);
    indexed.palette = Palette({0xFFFFFF});
    // The push made here is what gives the RGB block below something to pop.
    ASSERT_TRUE(context.StartRaster(indexed));
    Rows({Bytes({0, 0, 0, 0})});
    ASSERT_TRUE(context.EndRaster(false));
    context.Take();

    // An RGB block has the page's configuration: the pop replaces "\e*v6W".
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(COMPRESSION_UNENCODED), 1, 1)));
    EXPECT_EQ(E + "*t300R" + E + "*r1s1T" + E + "*p1P" + E + "*r1A", context.Take());
    EXPECT_FALSE(context.palettePushed);
}

TEST_F(RTLContext, PaletteMirrorHoldsAtMostItsCapacity)
{
    // An indexed configuration of more than 8 bits per index cannot be mirrored.
    context.SendConfigureImageData(Indexed(16), false);
    EXPECT_EQ(256u, context.paletteCache.GetCount());
    // Two to the power 40 does not fit in 32 bits, so this covers widths for which a plain 32-bit
    // shift has no valid result.
    context.SendConfigureImageData(Indexed(40), false);
    EXPECT_EQ(256u, context.paletteCache.GetCount());
    // A width within range sizes the mirror exactly: two bits give 4 entries, and the earlier cap
    // leaves no trace.
    context.SendConfigureImageData(Indexed(2), false);
    EXPECT_EQ(4u, context.paletteCache.GetCount());
}

TEST_F(RTLContext, BlocksItCannotDescribeAreRefusedBeforeAnythingIsSent)
{
    TRasterFormat noResolution = ChunkyRGB();
    // Only one of the three planes lacks its resolution, so looking at the first plane alone would
    // let this format through.
    noResolution.planes[1].hres = 0;
    TRasterFormat noVerticalResolution = PlanarKCMY1();
    noVerticalResolution.planes[3].vres = 0;
    // Index widths above 8 and of zero, a default format with nothing filled in, and formats with
    // a single bad plane.
    const TRasterInfo cases[] = {
        Block(Indexed(9), 16, 2),   Block(Indexed(16), 16, 2),
        Block(Indexed(0), 16, 2),   Block(TRasterFormat(), 16, 2),
        Block(noResolution, 16, 2), Block(noVerticalResolution, 16, 2),
    };
    for (const TRasterInfo& info : cases) {
        // The refusal must come before the first byte: there would otherwise be a half-started
        // block in the stream that nobody ends.
        EXPECT_FALSE(context.StartRaster(info));
        EXPECT_EQ("", context.Take());
        EXPECT_EQ(0u, context.blockCount);
        // Nothing is open, so the page end sends nothing either.
        EXPECT_TRUE(context.EndRaster(true));
        EXPECT_EQ("", context.Take());
    }
    // The next good block is still the page's first: it moves to its offset.
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(), 1, 1)));
    EXPECT_EQ(0u, context.Take().find(E + "*p0x0Y"));
}

TEST_F(RTLContext, EndRasterWithoutAnOpenBlockDoesNothing)
{
    // A position away from the origin, so that either a move or a reset to zero would show.
    context.pen = TPoint{5, 7};
    EXPECT_TRUE(context.EndRaster(false));
    EXPECT_TRUE(context.EndRaster(true));
    EXPECT_EQ("", context.Take());
    EXPECT_EQ((TPoint{5, 7}), context.pen);

    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(), 1, 3)));
    ASSERT_TRUE(context.EndRaster(true));
    context.Take();
    // Taken after a real end, which has filled the three missing rows and moved the pen. The
    // repeated end is measured against it.
    const TPoint afterBlock = context.pen;
    // A second end of the same block neither fills, nor ends, nor moves.
    EXPECT_TRUE(context.EndRaster(true));
    EXPECT_EQ("", context.Take());
    EXPECT_EQ(afterBlock, context.pen);
}

TEST_F(RTLContext, CompressorThatCannotStartEndsRasterGraphicsItself)
{
    // A row is 40000 pixels of 3 bytes, 120000 bytes, so a buffer for it passes the threshold of
    // 100000 while small allocations still succeed.
    TRasterInfo wide = Block(ChunkyRGB(COMPRESSION_RLE), 40000, 2);
    testsupport::CLogCapture capture;
    context.pen = TPoint{0, 0};
    testsupport::failAllocationsFrom = 100000; // the compressor's output buffer
    // The result is stored and checked later, so that the threshold is back to 0 before any
    // assertion allocates or returns early.
    const bool started = context.StartRaster(wide);
    testsupport::failAllocationsFrom = 0;
    EXPECT_FALSE(started);
    // Raster graphics were already started with "*r1A" when the compressor failed, so StartRaster
    // has to send "*rC" itself to keep the stream balanced.
    EXPECT_EQ(E + "*p0x0Y" + E + "*t300R" + E + "*r40000s2T" + E + "*r1A" + E + "*rC",
              context.Take());
    EXPECT_EQ((TPoint{0, 0}), context.pen);
    // No row was received, but a block that failed to start must not be treated as a short one and
    // filled with blanks.
    EXPECT_FALSE(capture.Contains("Raster block incomplete"));

    // Nothing is left open.
    EXPECT_TRUE(context.EndRaster(true));
    EXPECT_EQ("", context.Take());
    EXPECT_EQ((TPoint{0, 0}), context.pen);
}

TEST_F(RTLContext, OpenHeightHasNoRowLimit)
{
    // A source height of 0 leaves the height open; it is still sent as the 0 in "*r1s0T".
    TRasterInfo open = Block(ChunkyRGB(COMPRESSION_UNENCODED), 1, 0);
    ASSERT_TRUE(context.StartRaster(open));
    EXPECT_EQ(E + "*p0x0Y" + E + "*t300R" + E + "*r1s0T" + E + "*r1A", context.Take());
    for (int i = 0; i < 5; ++i) {
        Rows({Bytes({1, 2, 3})});
    }
    EXPECT_EQ(E + "*b0m" + E + "*b3W" + Bytes({1, 2, 3}) + E + "*b3W" + Bytes({1, 2, 3}) + E +
                  "*b3W" + Bytes({1, 2, 3}) + E + "*b3W" + Bytes({1, 2, 3}) + E + "*b3W" +
                  Bytes({1, 2, 3}),
              context.Take());
    testsupport::CLogCapture capture;
    ASSERT_TRUE(context.EndRaster(true));
    EXPECT_EQ(E + "*rC", context.Take());
    // An open block has no row count to fall short of, so its end adds no blanks and logs nothing.
    EXPECT_FALSE(capture.Contains("Raster block incomplete"));
    // The pen moves by the rows received.
    EXPECT_EQ((TPoint{0, 5}), context.pen);
}

TEST_F(RTLContext, PenMovesByTheBlockHeightInPageDots)
{
    // The page has twice the block's horizontal resolution and four times its vertical one, so
    // mixing up the directions would give wrong numbers.
    StartPage(Page(0x10, 600));
    const TRasterFormat format =
        Format({{'R', 8, 0, 300, 150}, {'G', 8, 0, 300, 150}, {'B', 8, 0, 300, 150}}, 0,
               COMPRESSION_UNENCODED);
    TRasterInfo block = Block(format, 2, 3);
    block.offX = 5;
    block.offY = 10;
    ASSERT_TRUE(context.StartRaster(block));
    // The offset converts from the block's smallest resolutions to page dots.
    EXPECT_EQ(0u, context.Take().find(E + "*p10x40Y"));
    for (int i = 0; i < 3; ++i) {
        Rows({Bytes({0, 0, 0, 0, 0, 0})});
    }
    ASSERT_TRUE(context.EndRaster(true));
    // The block began at y 40, and its 3 rows at 150 per inch cover 3 * 600 / 150 = 12 page dots.
    // The x stays at the block's left edge.
    EXPECT_EQ((TPoint{10, 40 + 12}), context.pen);
}

TEST_F(RTLContext, RowsPastTheHeightAreDroppedAndShortBlocksFilled)
{
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(COMPRESSION_UNENCODED), 1, 2)));
    context.Take();
    for (int i = 0; i < 4; ++i) {
        Rows({Bytes({1, 2, 3})});
    }
    EXPECT_EQ(E + "*b0m" + E + "*b3W" + Bytes({1, 2, 3}) + E + "*b3W" + Bytes({1, 2, 3}),
              context.Take());
    // Rows past the height are dropped from the output but still counted. The count is then not
    // below the height, so the end fills nothing.
    EXPECT_EQ(4u, context.rowsInBlock);
    ASSERT_TRUE(context.EndRaster(false));
    EXPECT_EQ(E + "*rC", context.Take());

    // RGB blanks are 0xFF; a block of CMYK planes is blank with 0x00.
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(COMPRESSION_UNENCODED), 2, 2)));
    context.Take();
    testsupport::CLogCapture capture;
    // The message about filling is logged at info level, so the logger has to let that level
    // through while this object lives.
    testsupport::CScopedThreshold verbose("vantorix_logger", ktlog::level_verbose);
    ASSERT_TRUE(context.EndRaster(false));
    EXPECT_EQ(E + "*b0m" + E + "*b6W" + std::string(6, '\xFF') + E + "*b6W" +
                  std::string(6, '\xFF') + E + "*rC",
              context.Take());
    EXPECT_TRUE(capture.Contains("Raster block incomplete. Trying to fill 2 rows with blanks"));

    ASSERT_TRUE(context.StartRaster(Block(PlanarKCMY1(), 8, 1)));
    context.Take();
    ASSERT_TRUE(context.EndRaster(false));
    // The blank row goes through the block's compressor like a received one: a zero byte per plane
    // becomes the RLE pair 0, 0. The method goes out first because no row had sent it yet.
    EXPECT_EQ(E + "*b1m" + E + "*b2V" + Bytes({0, 0}) + E + "*b2V" + Bytes({0, 0}) + E + "*b2V" +
                  Bytes({0, 0}) + E + "*b2W" + Bytes({0, 0}) + E + "*rC",
              context.Take());

    // Without completeWithBlanks a short block only ends.
    TRasterInfo noFill = Block(ChunkyRGB(COMPRESSION_UNENCODED), 2, 2);
    noFill.completeWithBlanks = false;
    ASSERT_TRUE(context.StartRaster(noFill));
    // A block that may end short does not promise its height either: the size command gives the
    // width alone, "*r2S" instead of "*r2s2T".
    EXPECT_EQ(E + "*t300R" + E + "*r2S" + E + "*r1A", context.Take());
    ASSERT_TRUE(context.EndRaster(false));
    EXPECT_EQ(E + "*rC", context.Take());
}

TEST_F(RTLContext, IndexedBlankRowsUseTheWhiteIndex)
{
    // The fill byte is the index of white repeated across the byte. Two bits with index 2 give
    // 10101010, 0xAA; the white at index 3 would give 0xFF, so this case also shows that the first
    // white entry wins. Four bits with index 1 give 0x11.
    const struct
    {
        uint32_t bits;
        TPalette palette;
        unsigned char fill;
    } cases[] = {
        {1, Palette({0x000000, 0xFFFFFF}), 0xFF},
        {2, Palette({0x000000, 0x00FF00, 0xFFFFFF, 0xFFFFFF}), 0xAA},
        {4, Palette({0x123456, 0xFFFFFF}), 0x11},
        {8, Palette({0, 0, 0, 0xFFFFFF}), 0x03},
    };
    for (const auto& c : cases) {
        TRasterInfo block = Block(Indexed(c.bits), 8, 1);
        block.palette = c.palette;
        ASSERT_TRUE(context.StartRaster(block));
        context.Take();
        ASSERT_TRUE(context.EndRaster(false));
        const std::string out = context.Take();
        // Eight pixels take 1, 2, 4 and 8 bytes for the four widths, rounded up to whole bytes.
        const size_t bytes = (8 * c.bits + 7) / 8;
        EXPECT_EQ(E + "*b0m" + E + "*b" + std::to_string(bytes) + "W" +
                      std::string(bytes, static_cast<char>(c.fill)) + E + "*rC",
                  out)
            << c.bits;
    }
}

TEST_F(RTLContext, BlankRowsThatCannotBeBuiltAreLoggedAndTheBlockStillEnds)
{
    testsupport::CLogCapture capture;
    testsupport::CScopedThreshold verbose("vantorix_logger", ktlog::level_verbose);
    TRasterInfo noWhite = Block(Indexed(1), 8, 2);
    // Without a white entry there is no index that stands for blank.
    noWhite.palette = Palette({0x000000, 0x00FF00});
    ASSERT_TRUE(context.StartRaster(noWhite));
    context.Take();
    ASSERT_TRUE(context.EndRaster(false));
    EXPECT_EQ(E + "*rC", context.Take());
    const std::vector<testsupport::TCapturedLine> lines = capture.Lines();
    // Exactly two lines for two missing rows: the first failure stops the filling, so the error is
    // not repeated for each row.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Raster block incomplete. Trying to fill 2 rows with blanks", lines[0].m_text);
    EXPECT_EQ("CRTLContext::EndRaster", lines[0].m_function);
    EXPECT_EQ(ktlog::level_info, lines[0].m_level);
    EXPECT_EQ("Unable to build a blank row", lines[1].m_text);
    EXPECT_EQ("CRTLContext::SendBlankBlockRows", lines[1].m_function);
    EXPECT_EQ(ktlog::level_error, lines[1].m_level);

    capture.Clear();
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(COMPRESSION_UNENCODED), 40000, 2)));
    context.Take();
    // Set after StartRaster has succeeded, so that only the 120000-byte blank row fails to
    // allocate.
    testsupport::failAllocationsFrom = 100000;
    const bool ended = context.EndRaster(true);
    testsupport::failAllocationsFrom = 0;
    // A failed fill does not fail the end: the block is closed and the call still returns true.
    EXPECT_TRUE(ended);
    EXPECT_EQ(E + "*rC", context.Take());
    EXPECT_TRUE(capture.Contains("Unable to allocate memory for blank row"));
}

TEST_F(RTLContext, OneRasterBlockPerPageKeepsTheFirstBlockOpen)
{
    StartPage(Page(0x10 | 0x2000));
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(), 2, 1)));
    context.Take();
    Rows({std::string(6, '\xFF')});
    ASSERT_TRUE(context.EndRaster(false));
    // Six equal bytes become the pair 5, 0xFF. There is no "*rC", because on such a page an end
    // with false leaves raster graphics running.
    EXPECT_EQ(E + "*b1m" + E + "*b2W" + Bytes({5, 0xFF}), context.Take());

    // A later block of the same geometry continues the raster silently.
    TRasterInfo next = Block(ChunkyRGB(), 2, 2);
    next.offY = 0;
    ASSERT_TRUE(context.StartRaster(next));
    EXPECT_EQ("", context.Take());
    Rows({std::string(6, '\0')});
    ASSERT_TRUE(context.EndRaster(false));
    // One row is missing: it is filled; the method is still the block's.
    EXPECT_EQ(E + "*b2W" + Bytes({5, 0}) + E + "*b2W" + Bytes({5, 0xFF}), context.Take());

    ASSERT_TRUE(context.StartRaster(next));
    context.Take();
    Rows({std::string(6, '\0')});
    Rows({std::string(6, '\0')});
    ASSERT_TRUE(context.EndRaster(true));
    // Only the end with true closes the raster. Both rows arrived, so no blank is added.
    EXPECT_EQ(E + "*b2W" + Bytes({5, 0}) + E + "*b2W" + Bytes({5, 0}) + E + "*rC", context.Take());
    EXPECT_EQ((TPoint{0, 2}), context.pen);
}

TEST_F(RTLContext, OneRasterBlockPerPageRefusesABlockOfAnotherGeometry)
{
    StartPage(Page(0x10 | 0x2000));
    // Three rows tall with one row sent, so the refused blocks below arrive in the middle of an
    // open block.
    TRasterInfo first = Block(ChunkyRGB(), 2, 3);
    first.offX = 4;
    ASSERT_TRUE(context.StartRaster(first));
    Rows({std::string(6, '\xFF')});
    context.Take();

    // Each variant changes one thing the open raster has already fixed: its width, horizontal
    // offset, compression method or format.
    TRasterInfo wider = first;
    wider.srcX = wider.dstX = 3;
    TRasterInfo shifted = first;
    shifted.offX = 5;
    TRasterInfo otherMethod = first;
    otherMethod.format.compression.method = COMPRESSION_TIFF;
    TRasterInfo otherFormat = first;
    otherFormat.format = PlanarKCMY1();
    for (const TRasterInfo& info : {wider, shifted, otherMethod, otherFormat}) {
        EXPECT_FALSE(context.StartRaster(info));
        EXPECT_EQ("", context.Take());
        // A refusal must leave the count, the rows received and the stored block as they were,
        // because the end uses them to work out the missing rows.
        EXPECT_EQ(1u, context.blockCount);
        EXPECT_EQ(1u, context.rowsInBlock);
        EXPECT_EQ(first.srcX, context.m_rasterTransferInfo.srcX);
        EXPECT_EQ(first.offX, context.m_rasterTransferInfo.offX);
        EXPECT_TRUE(context.m_rasterTransferInfo.format == first.format);
    }
    // The open block still ends as the first one: two rows filled.
    ASSERT_TRUE(context.EndRaster(true));
    // Three rows less the one received leaves two. The method is not repeated, since the first row
    // already announced it.
    EXPECT_EQ(E + "*b2W" + Bytes({5, 0xFF}) + E + "*b2W" + Bytes({5, 0xFF}) + E + "*rC",
              context.Take());
}

TEST_F(RTLContext, ScaledBlockSendsItsDestinationSize)
{
    TRasterInfo block = Block(ChunkyRGB(), 300, 150);
    block.dstX = 600;
    block.dstY = 300;
    ASSERT_TRUE(context.StartRaster(block));
    // The destination is in decipoints, 720 to the inch: 600 dots at 300 per inch are 1440, and
    // 300 are 720. A scaled block starts with "*r3A" instead of "*r1A".
    EXPECT_EQ(E + "*p0x0Y" + E + "*t300R" + E + "*r300s150T" + E + "*t1440h720V" + E + "*r3A",
              context.Take());
}

TEST_F(RTLContext, SourceSizeLeavesOutHeightsBeyondTheCoordinateRange)
{
    context.SetMaxCoordinate(100);
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(), 1, 200)));
    // A height of 200 is above the limit of 100, so only the width is sent, as for a block that
    // may end short.
    EXPECT_NE(std::string::npos, context.Take().find(E + "*r1S" + E + "*r1A"));
}

TEST_F(RTLContext, MoveToOutOfRangeStepsRelativelyAndRestoresTheMode)
{
    context.SetMaxCoordinate(32767);
    context.MoveTo(TPoint{40000, 70000});
    // Out of range targets are reached from the origin in steps of at most 32767 for each
    // direction: 40000 is 32767 + 7233, and 70000 is twice 32767 plus 4466. The last step leaves x
    // out because it is already done.
    EXPECT_EQ(E + "*p0x0Y" + E + "*p+32767x+32767Y" + E + "*p+7233x+32767Y" + E + "*p+4466Y",
              context.Take());
    EXPECT_EQ((TPoint{40000, 70000}), context.pen);
    // The relative mode was used only for the steps, so the move that follows is absolute again.
    EXPECT_FALSE(context.relativeMoves);
    context.MoveTo(TPoint{10, 20});
    EXPECT_EQ(E + "*p10x20Y", context.Take());

    // A negative target is out of range too.
    context.MoveTo(TPoint{-5, 3});
    EXPECT_EQ(E + "*p0x0Y" + E + "*p-5x+3Y", context.Take());
}

TEST_F(RTLContext, RelativeMovesFollowThePen)
{
    context.SetRelativeMoves(true);
    context.pen = TPoint{100, 100};
    context.MoveTo(TPoint{90, 150});
    // Each value is the target less the pen, 90 - 100 and 150 - 100. The plus sign is written out
    // because it marks a move as relative.
    EXPECT_EQ(E + "*p-10x+50Y", context.Take());
    context.MoveTo(TPoint{95, 150});
    // A direction that does not change is left out, and a move to the current position sends
    // nothing.
    EXPECT_EQ(E + "*p+5X", context.Take());
    context.MoveTo(TPoint{95, 140});
    EXPECT_EQ(E + "*p-10Y", context.Take());
    context.MoveTo(TPoint{95, 140});
    EXPECT_EQ("", context.Take());
    EXPECT_TRUE(context.relativeMoves);
}

TEST_F(RTLContext, PatternReferencePointFarOffThePageGoesToTheOrigin)
{
    context.pen = TPoint{0, 0};
    context.SetPatternReferencePoint(TPoint{2 * 2480, 2 * 3508});
    // The limits are inclusive: a point exactly on both is used as given.
    EXPECT_EQ(E + "*p4960x7016Y" + E + "*pR", context.Take());
    // One dot beyond the limit in x is enough to replace the point by the origin.
    context.SetPatternReferencePoint(TPoint{2 * 2480 + 1, 0});
    EXPECT_EQ(E + "*p0x0Y" + E + "*pR", context.Take());
}

TEST_F(RTLContext, StateCommandsAreSentOnlyWhenTheMirrorDiffers)
{
    CTestRTLContext fresh;
    ASSERT_TRUE(fresh.Configure(Page()));
    // The rows share one context and run in order, so each starts from the state left by those
    // before. The foreground colour sends "*v0T" because the first row selected pattern 3.
    const struct
    {
        std::function<void(CTestRTLContext&)> call;
        std::string first;
    } cases[] = {
        {[](CTestRTLContext& c) { c.SelectPattern(3); }, E + "*v3T"},
        {[](CTestRTLContext& c) { c.SetPatternTransparency(false); }, E + "*v1N"},
        {[](CTestRTLContext& c) { c.SetPatternTransparency(true); }, E + "*v0N"},
        {[](CTestRTLContext& c) { c.SetSourceTransparency(false); }, E + "*v1O"},
        {[](CTestRTLContext& c) { c.SetSourceTransparency(true); }, E + "*v0O"},
        {[](CTestRTLContext& c) { c.SetForegroundColor(0x332211); },
         E + "*v0T" + E + "*p0P" + E + "*v17a34b51c0I" + E + "*v0S" + E + "*p1P"},
        {[](CTestRTLContext& c) { c.SendConfigureImageData(Indexed(4), false); },
         E + "*p0P" + E + "*v6W" + Bytes({0, 1, 4, 8, 8, 8})},
        {[](CTestRTLContext& c) { c.SendConfigureRasterData(PlanarKCMY1()); },
         E + "*g36W" + Bytes({7, 4, 1, 0}) + Bytes({1, 0x2C, 1, 0x2C, 0, 2, 0, 0}) +
             Bytes({1, 0x2C, 1, 0x2C, 0, 2, 0, 1}) + Bytes({1, 0x2C, 1, 0x2C, 0, 2, 0, 2}) +
             Bytes({1, 0x2C, 1, 0x2C, 0, 2, 0, 3})},
    };
    for (const auto& c : cases) {
        c.call(fresh);
        EXPECT_EQ(c.first, fresh.Take());
        // Repeating the same call finds the remembered state equal and must write nothing.
        c.call(fresh);
        EXPECT_EQ("", fresh.Take()) << c.first;
    }
    // Configure forgets every mirror.
    ASSERT_TRUE(fresh.Configure(Page()));
    fresh.SelectPattern(3);
    EXPECT_EQ(E + "*v3T", fresh.Take());
    // The logical operation has no mirror here.
    fresh.SendLogicalOperation(240);
    fresh.SendLogicalOperation(240);
    EXPECT_EQ(E + "*l240O" + E + "*l240O", fresh.Take());
}

TEST_F(RTLContext, PaletteSwapsRedAndBlueAndStartsAtTheFirstIndex)
{
    // The second argument is the first index to write and the third swaps red and blue: 0x0000FF
    // goes out as 0a0b255c at index 4, and the second entry at index 5.
    context.SendPalette(Palette({0x0000FF, 0x00FF00}), 4, true);
    EXPECT_EQ(E + "*p0P" + E + "*v0a0b255c4i0a255b0c5I", context.Take());
    // An unchanged palette sends nothing, not even a push (one is outstanding).
    context.SendPalette(Palette({0xFF0000, 0x00FF00}), 4, false);
    EXPECT_EQ("", context.Take());
}

TEST_F(RTLContext, LeaveRTLRestoresThePageConfiguration)
{
    // No palette has been pushed yet, so there is nothing to pop.
    context.LeaveRTL(true);
    EXPECT_EQ("", context.Take());
    context.SendConfigureImageData(Indexed(8), false);
    context.Take();
    // Leaving with false keeps the pushed palette for later indexed blocks. Only true pops it.
    context.LeaveRTL(false);
    EXPECT_EQ("", context.Take());
    EXPECT_TRUE(context.palettePushed);
    context.LeaveRTL(true);
    EXPECT_EQ(E + "*p1P", context.Take());
    // The mirror is the page's again: an RGB block needs no configuration.
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(), 1, 1)));
    EXPECT_EQ(E + "*p0x0Y" + E + "*t300R" + E + "*r1s1T" + E + "*r1A", context.Take());
}

TEST_F(RTLContext, EnterRTLSetsTheSourceTransparencyOfTheLanguage)
{
    CTestRTLContext fresh;
    ASSERT_TRUE(fresh.Configure(Page()));
    fresh.EnterRTL();
    // The slot reports transparent, which already matches the state after Configure, so only the
    // mode switch is sent.
    EXPECT_EQ(E + "%1A", fresh.Take());
    fresh.transparent = false;
    fresh.EnterRTL();
    // The mode switch is sent on each entry, while the transparency follows only when it changes.
    // The number is inverted: 1 turns transparency off.
    EXPECT_EQ(E + "%1A" + E + "*v1O", fresh.Take());
}

} // namespace

namespace {

// Used where a test runs through all methods, because some compressors accept RGB or CMYK pixels
// but not indexes.
TRasterFormat ChunkyCMYK(TCompressionMethod method)
{
    return Format({{'C', 8, 0, 300, 300},
                   {'M', 8, 0, 300, 300},
                   {'Y', 8, 0, 300, 300},
                   {'K', 8, 0, 300, 300}},
                  0, method);
}

TEST_F(RTLContext, EveryMethodAnnouncesItsPrinterNumber)
{
    // Several methods share a number, so the announced number alone does not tell which compressor
    // produced the rows.
    const std::pair<TCompressionMethod, unsigned> cases[] = {
        {COMPRESSION_UNENCODED, 0}, {COMPRESSION_RLE, 1},   {COMPRESSION_TIFF, 2},
        {COMPRESSION_GALVOR, 0},    {COMPRESSION_DELTA, 3}, {COMPRESSION_BERT, 10},
        {COMPRESSION_KTA, 10},      {COMPRESSION_TAOS, 12}, {COMPRESSION_KTA2, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(context.StartRaster(Block(ChunkyCMYK(c.first), 4, 2)));
        // A row is 4 pixels of 4 bytes. Both rows of the block are sent, so no blank rows mix into
        // the output.
        Rows({std::string(16, '\x10')});
        Rows({std::string(16, '\x20')});
        ASSERT_TRUE(context.EndRaster(false));
        const std::string out = context.Take();
        const std::string method = E + "*b" + std::to_string(c.second) + "m";
        EXPECT_NE(std::string::npos, out.find(method));
        // Once per block, and both rows end with "W".
        EXPECT_EQ(out.find(method), out.rfind(method));
        EXPECT_EQ(std::string::npos, out.find("V"));
        // "*rC" with its escape is 4 bytes long, so this places it at the very end of the output.
        EXPECT_EQ(out.size() - 4, out.rfind(E + "*rC"));
    }
}

TEST_F(RTLContext, SeedsStartWhite0ForEveryFormat)
{
    // An RGB row of zeros equals a seed of white byte 0: Delta sends no change.
    ASSERT_TRUE(context.StartRaster(Block(ChunkyRGB(COMPRESSION_DELTA), 2, 1)));
    context.Take();
    Rows({std::string(6, '\0')});
    // The seed is zero even though a blank RGB row is 0xFF. An unchanged row still needs its
    // command, with a length of 0, so that the printer counts it.
    EXPECT_EQ(E + "*b3m" + E + "*b0W", context.Take());
}

TEST_F(RTLContext, CompressorRefusingTheFormatEndsRasterGraphicsItself)
{
    // The KTA pipeline takes RGB and CMYK pixels only.
    TRasterFormat format = Indexed(8);
    format.compression.method = COMPRESSION_KTA;
    TRasterInfo block = Block(format, 2, 2);
    block.palette = Palette({0xFFFFFF});
    EXPECT_FALSE(context.StartRaster(block));
    // The configuration and palette have gone out by the time the compressor refuses the format,
    // so the refusal shows only as "*rC" directly after "*r1A".
    EXPECT_EQ(E + "*p0x0Y" + E + "*t300R" + E + "*r2s2T" + E + "*p0P" + E + "*v6W" +
                  Bytes({0, 1, 8, 8, 8, 8}) + E + "*v255a255b255c0I" + E + "*r1A" + E + "*rC",
              context.Take());
    EXPECT_TRUE(context.EndRaster(true));
    EXPECT_EQ("", context.Take());
    EXPECT_EQ((TPoint{0, 0}), context.pen);

    // With one block per page the refused block is not open either: the same
    // block again is a new start, refused again, not a continuation.
    StartPage(Page(0x10 | 0x2000));
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(context.StartRaster(block));
        const std::string sent = context.Take();
        const std::string end = E + "*r1A" + E + "*rC";
        // Keeps the subtraction below from wrapping around when too little was sent, which would
        // make substr throw.
        ASSERT_GE(sent.size(), end.size());
        // Only the tail is compared, because the second attempt can leave out configuration and
        // palette commands that the first one already sent.
        EXPECT_EQ(end, sent.substr(sent.size() - end.size()));
        EXPECT_TRUE(context.EndRaster(false));
        EXPECT_EQ("", context.Take());
    }
}

// A block whose destination differs from its source in either direction
// sends the destination in decipoints, rounded, after the source size, on
// the image-data path (the image configuration and palette follow) and on
// the raster-data path (the configuration goes first), and starts raster
// graphics scaled; its end moves the pen by the destination height.
TEST_F(RTLContext, ScaledBlocksOfEveryPathSendTheirDestinationSize)
{
    const std::string plane = Bytes({0x01, 0x2C, 0x01, 0x2C, 0x00, 0x02, 0x00});
    TRasterInfo indexed = Block(Indexed(8), 4, 2);
    indexed.dstX = 8;
    indexed.dstY = 6;
    indexed.palette = Palette({0xFFFFFF});
    TRasterInfo planar = Block(PlanarKCMY1(), 16, 2);
    planar.dstY = 4;
    TRasterInfo wider = Block(ChunkyRGB(), 2, 2);
    wider.dstX = 3;
    // At 300 per inch one dot is 2.4 decipoints: 8 by 6 gives 19.2 and 14.4, sent as 19 and 14,
    // while a height of 4 gives 9.6 and is sent as 10. Both values are sent even if only one
    // direction is scaled.
    const struct
    {
        const char* name;
        TRasterInfo block;
        std::string start;
        int32_t penY;
    } cases[] = {
        {"Indexed", indexed,
         E + "*p0x0Y" + E + "*t300R" + E + "*r4s2T" + E + "*t19h14V" + E + "*p0P" + E + "*v6W" +
             Bytes({0, 1, 8, 8, 8, 8}) + E + "*v255a255b255c0I" + E + "*r3A",
         6},
        {"PlanarHeightOnly", planar,
         E + "*p0x0Y" + E + "*g36W" + Bytes({7, 4, 1, 0}) + plane + Bytes({0}) + plane +
             Bytes({1}) + plane + Bytes({2}) + plane + Bytes({3}) + E + "*r16s2T" + E + "*t38h10V" +
             E + "*r3A",
         4},
        {"RGBWidthOnly", wider,
         E + "*p0x0Y" + E + "*t300R" + E + "*r2s2T" + E + "*t7h5V" + E + "*r3A", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting the page clears the remembered configuration and puts the pen back at the
        // origin, so each case starts as a first block.
        StartPage(Page());
        ASSERT_TRUE(context.StartRaster(c.block));
        EXPECT_EQ(c.start, context.Take());
        ASSERT_TRUE(context.EndRaster(true));
        // No rows were sent, so the end fills the block itself. The pen still moves by the
        // destination height: the indexed block has 2 source rows but moves it by 6.
        EXPECT_EQ(c.penY, context.pen.y);
    }
}

} // namespace
