/*
 * Checks the exact KT-GL/2 text that the context writes for page setup, windows, line attributes
 * and encoded pen moves. A test subclass takes the place of the language: it collects the written
 * bytes and supplies the pen and the transparency. Most tests send commands and then compare
 * Take(), which empties the collected bytes so that the next comparison sees new output alone.
 * Much of the expected text depends on state the context keeps, namely mirrors of values already
 * sent and whether an instruction is still open. The order of calls within a test is therefore
 * part of the test.
 */
#include "pdls/ktgl2/KTGL2Context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The context with the language's slots answered by the test: every write is
// collected with its kind, and the pen and transparency are plain members.
class CTestKTGL2Context : public CKTGL2Context
{
public:
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override
    {
        kinds.push_back(kind);
        // Appending by length keeps zero bytes, which a terminated string would cut off.
        out.append(reinterpret_cast<const char*>(data), length);
        return true;
    }
    void SetPenPosition(const TPoint& point) override { pen = point; }
    // The context gets the address of the member, so a test can set pen directly and the next
    // command starts from there.
    TPoint* GetPenPosition() override { return &pen; }
    bool IsTransparent() override { return languageTransparent; }

    // The collected bytes since the last call.
    std::string Take()
    {
        // Swapping leaves `out` empty. The collected kinds are not cleared, so they cover the test
        // from its start.
        std::string taken;
        taken.swap(out);
        return taken;
    }

    using CKTGL2Context::instructionOpen;

    std::string out;
    std::vector<TPDLDataKind> kinds;
    TPoint pen = {0, 0};
    bool languageTransparent = true;
};

// A page whose printable area is the full page, so sizes and windows in the expected text follow
// from one width and one height.
IPDLContext::_IPDLContextConfig Page(uint32_t resolution, uint32_t width, uint32_t height)
{
    IPDLContext::_IPDLContextConfig config;
    config.flags = 0x10;
    config.resolution = resolution;
    config.pageWidth = config.printableWidth = width;
    config.pageHeight = config.printableHeight = height;
    return config;
}

class KTGL2Context : public ::testing::Test
{
protected:
    // Configuring writes nothing, so the first Take() of a test holds just the output of the
    // test's own calls.
    void SetUp() override { ASSERT_TRUE(context.Configure(Page(300, 2480, 3508))); }

    CTestKTGL2Context context;
};

TEST_F(KTGL2Context, PageFrameOfAnA4PageInOneRun)
{
    context.SendBeginPlot("", 1);
    context.SendQualityLevel(51);
    context.SendPlotSetup();
    // PS gives the height first. A size is the dots plus one in units of 1/1016 inch, rounded to
    // nearest: 3509 * 1016 / 300 = 11883.8 gives 11884 and 2481 * 1016 / 300 = 8402.3 gives 8402.
    // IP and SC then map one inch, 1016 units, to 300 dots, with the Y axis turned by the minus
    // sign.
    EXPECT_EQ("BP5,1INWU0NP256QL51PS11884,8402RO90SC;IP0,0,1016,-1016IR0,100SC0,300,0,300",
              context.Take());
    for (TPDLDataKind kind : context.kinds) {
        EXPECT_EQ(PDL_DATA_KTGL2, kind);
    }
}

TEST_F(KTGL2Context, ScalingPointsAndScaleAreMirroredButTheRestIsNot)
{
    context.SendPlotSetup();
    context.Take();
    context.SendPlotSetup();
    // The scaling points and the scale are unchanged and drop out, while size, rotation and IR are
    // written again.
    EXPECT_EQ("PS11884,8402RO90IR0,100", context.Take());

    // Reconfiguring forgets the mirrors.
    ASSERT_TRUE(context.Reconfigure(Page(600, 4960, 7016)));
    context.SendPlotSetup();
    EXPECT_EQ("PS11882,8401RO90SC;IP0,0,1016,-1016IR0,100SC0,600,0,600", context.Take());

    // The first two bounds are equal, an empty range, so a bare SC goes out in place of four
    // values.
    context.SendScale(5, 5, 0, 10);
    EXPECT_EQ("SC", context.Take());
}

struct TPlotCase
{
    uint32_t resolution;
    uint32_t width;
    uint32_t height;
    const char* expected;
};

class KTGL2PlotSize : public ::testing::TestWithParam<TPlotCase>
{};

TEST_P(KTGL2PlotSize, SizeInPlotterUnitsAndRotation)
{
    const TPlotCase& c = GetParam();
    CTestKTGL2Context context;
    ASSERT_TRUE(context.Configure(Page(c.resolution, c.width, c.height)));
    context.SendPlotSetup();
    // Position 0 requires the output to begin with the expected text; the scaling that follows is
    // not compared.
    EXPECT_EQ(0u, context.Take().find(c.expected));
}

// The rotation is 180 when the width exceeds the height and 90 otherwise, so the square page takes
// 90. With no dots at 300 dpi the added dot alone gives 1016 / 300 = 3.4, written as 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, KTGL2PlotSize,
    ::testing::Values(TPlotCase{300, 2480, 3508, "PS11884,8402RO90SC"},
                      TPlotCase{300, 3508, 2480, "PS8402,11884RO180SC"},
                      TPlotCase{300, 2480, 2480, "PS8402,8402RO90SC"},
                      TPlotCase{300, 0, 0, "PS3,3RO90SC"},
                      // A page height of 0 stays 0 dots, one dot of plotter units.
                      TPlotCase{1200, 9921, 0, "PS1,8401RO180SC"},
                      // A resolution of 0 must not divide: an empty plot.
                      TPlotCase{0, 2480, 3508, "PS0,0RO90SC"}));

// BP takes pairs of a kind and a value: 5,1 is fixed, 2 carries the copies and 1 the name. The
// copies pair is left out for 0 and 1 copies, the name pair for an empty name.
TEST_F(KTGL2Context, BeginPlotCopiesAndName)
{
    const struct
    {
        const char* name;
        uint32_t copies;
        const char* expected;
    } cases[] = {
        {"", 0, "BP5,1INWU0NP256"},
        {"", 1, "BP5,1INWU0NP256"},
        {"", 2, "BP5,1,2,2INWU0NP256"},
        {"", 3, "BP5,1,2,3INWU0NP256"},
        {"Plot", 3, "BP5,1,2,3,1,\"Plot\"INWU0NP256"},
    };
    for (const auto& c : cases) {
        context.SendBeginPlot(c.name, c.copies);
        EXPECT_EQ(c.expected, context.Take()) << c.name << " " << c.copies;
    }
}

TEST_F(KTGL2Context, CutterSettings)
{
    // 0 gives EC1 and 1 gives a bare EC; other values, here -1 and 2, write nothing.
    const std::pair<int32_t, const char*> cases[] = {{0, "EC1"}, {1, "EC"}, {-1, ""}, {2, ""}};
    for (const auto& c : cases) {
        context.SendEnableCutter(c.first);
        EXPECT_EQ(c.second, context.Take()) << c.first;
    }
}

TEST_F(KTGL2Context, InputWindowBeforeAndAfterPixelPlacement)
{
    const TRect window = {0, 0, 3508, 2480};
    context.SendInputWindow(window);
    // The right and bottom edges of the rectangle are exclusive, so 3508 and 2480 are written as
    // 3507 and 2479.
    EXPECT_EQ("IW0,0,3507,2479", context.Take());
    context.SendInputWindow(window);
    EXPECT_EQ("", context.Take());

    // Under placement 1 the far edges are written without subtracting one, so the current window
    // has to be sent again. The second argument asks for that; with false, as below, PP0 goes out
    // alone.
    context.SetPixelPlacement(1, true);
    EXPECT_EQ("PP1IW0,0,3508,2480", context.Take());
    context.SetPixelPlacement(1, true);
    EXPECT_EQ("", context.Take());
    context.SetPixelPlacement(0, false);
    EXPECT_EQ("PP0", context.Take());
    context.SendInputWindow(TRect{1, 2, 30, 40});
    EXPECT_EQ("IW1,2,29,39", context.Take());
}

TEST_F(KTGL2Context, LineAttributesAndTransparencyAreMirrored)
{
    // The mirrors after SetConfig: transparent, miter limit 5000, no ends or join.
    context.SetTransparencyMode(true);
    context.SetMiterLimit(5000);
    EXPECT_EQ("", context.Take());

    context.SetLineEnds(4);
    context.SetLineEnds(4);
    context.SetLineJoin(4);
    context.SetLineJoin(4);
    context.SetTransparencyMode(false);
    context.SetTransparencyMode(false);
    EXPECT_EQ("LA1,4LA2,4TR0", context.Take());

    // Configuring resets the mirrors: LA1,4 has to be written again, while transparent already
    // matches the reset state and writes nothing.
    ASSERT_TRUE(context.Configure(Page(300, 2480, 3508)));
    context.SetLineEnds(4);
    context.SetTransparencyMode(true);
    EXPECT_EQ("LA1,4", context.Take());
}

TEST_F(KTGL2Context, MiterLimitIsWrittenWithTwoDecimals)
{
    // The limit is in thousandths and is cut, not rounded, to two decimals: 12345 gives 12.34 and
    // 99 gives 0.09. -500 must keep its sign although its whole part is 0. Neighbouring values
    // differ, otherwise the mirror would suppress the output.
    const std::pair<int32_t, const char*> cases[] = {
        {500, "LA3,0.50"},   {12345, "LA3,12.34"},     {5000, "LA3,5.00"}, {0, "LA3,0.00"},
        {-500, "LA3,-0.50"}, {1000000, "LA3,1000.00"}, {99, "LA3,0.09"}};
    for (const auto& c : cases) {
        context.SetMiterLimit(c.first);
        EXPECT_EQ(c.second, context.Take()) << c.first;
    }
}

TEST_F(KTGL2Context, EncodedPenMovesAndTheClosingSemicolon)
{
    context.MovePenUp(TPoint{0, 0});
    // In the encoding a number n becomes 2n, or 2|n| + 1 when negative, and is split into base-64
    // digits, lowest first. The last digit gets 191 added and earlier ones 63, so 0 is the single
    // byte 0xBF.
    EXPECT_EQ("PE<=\xBF\xBF", context.Take());
    EXPECT_TRUE(context.instructionOpen);

    // A second move continues the open instruction.
    context.MovePenUp(TPoint{100, -3});
    // 100 becomes 200 = 8 + 3 * 64, giving 8 + 63 = 0x47 and 3 + 191 = 0xC2. -3 becomes 7, and 7 +
    // 191 = 0xC6.
    EXPECT_EQ("<=\x47\xC2\xC6", context.Take());
    EXPECT_EQ((TPoint{100, -3}), context.pen);

    context.SendAnchorCorner(TPoint{0, 0});
    EXPECT_EQ(";AC0,0", context.Take());
    context.MovePenUp(TPoint{100, -3});
    context.SendPageEnd();
    EXPECT_EQ("PE<=\x47\xC2\xC6;PG;", context.Take());
    context.SendPageEnd();
    EXPECT_EQ("PG;", context.Take());
}

TEST_F(KTGL2Context, LargeAndExtremeCoordinatesEncode)
{
    // 4096 -> 8192: two continuation digits of 0 (63) and the terminal 2 + 191.
    context.MovePenUp(TPoint{4096, 31});
    EXPECT_EQ(std::string("PE<=\x3F\x3F\xC1\xFD"), context.Take());

    // The most negative coordinate needs 33 bits: five continuation digits.
    context.MovePenUp(TPoint{INT32_MIN, 0});
    const std::string bytes = context.Take();
    // The instruction is still open from the first move, so there is no PE: 2 bytes of flags, 6
    // digits for x and 1 for y.
    ASSERT_EQ(2u + 6u + 1u, bytes.size());
    EXPECT_EQ(std::string("\x40\x3F\x3F\x3F\x3F\xC3\xBF", 7), bytes.substr(2));
}

TEST_F(KTGL2Context, RelativePolylineCoordinatesFollowThePen)
{
    context.SetRelativePE(true);
    context.pen = TPoint{10, 10};
    context.MovePenUp(TPoint{12, 7});
    // Relative moves carry no "=" and send the difference: 12 - 10 = 2 gives 4 + 191 = 0xC3, and 7
    // - 10 = -3 gives 0xC6. The pen is still stored as an absolute point.
    EXPECT_EQ("PE<\xC3\xC6", context.Take());
    EXPECT_EQ((TPoint{12, 7}), context.pen);
}

TEST_F(KTGL2Context, PolylineEndPointMovesBackTowardsThePen)
{
    // A mostly horizontal segment from (0, 0) to (10, 2): x moves back one dot.
    context.PolylineEncoded(TPoint{10, 2});
    EXPECT_EQ("PE=\xD1\xC3", context.Take());
    // The stored pen is the full end point, not the shortened x of 9 that was sent, so shortening
    // doesn't add up over a polyline.
    EXPECT_EQ((TPoint{10, 2}), context.pen);

    // A diagonal segment backwards moves both axes back.
    context.PolylineEncoded(TPoint{5, -3});
    // From (10, 2) to (5, -3) the point sent is (6, -2): 12 + 191 = 0xCB and 5 + 191 = 0xC4.
    EXPECT_EQ("=\xCB\xC4", context.Take());

    // Pixel placement 1 turns the adjustment off.
    context.SetPixelPlacement(1, false);
    context.pen = TPoint{0, 0};
    context.PolylineEncoded(TPoint{10, 2});
    EXPECT_EQ(";PP1PE=\xD3\xC3", context.Take());
}

TEST_F(KTGL2Context, EnterAndLeave)
{
    // The mirror says transparent, so entering has to write TR0 once to match the language. The
    // second entry finds them equal and sends the switch alone.
    context.languageTransparent = false;
    context.EnterKTGL2();
    EXPECT_EQ("\x1B%1BTR0", context.Take());
    context.EnterKTGL2();
    EXPECT_EQ("\x1B%1B", context.Take());

    // Leaving closes an open instruction and nothing more; the escape sequence to the next
    // language is not written here.
    context.LeaveKTGL2();
    EXPECT_EQ("", context.Take());
    context.MovePenUp(TPoint{0, 0});
    context.Take();
    context.LeaveKTGL2();
    EXPECT_EQ(";", context.Take());
    context.TerminateInstruction();
    EXPECT_EQ("", context.Take());
}

TEST_F(KTGL2Context, ReconfigureClosesNothingButForgetsTheOpenInstruction)
{
    context.MovePenUp(TPoint{0, 0});
    context.Take();
    ASSERT_TRUE(context.Reconfigure(Page(300, 2480, 3508)));
    // The context no longer counts PE as open, so PG comes without a leading semicolon.
    context.SendPageEnd();
    EXPECT_EQ("PG;", context.Take());
}

} // namespace
