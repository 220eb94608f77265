#include "compress/ErnieKernels.h"
#include "compress/ErnieFilter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "KTATestSupport.h"

using ktatest::Pixel;

namespace {

using TRow = std::vector<uint32_t>;

// A filter that only serves as the kernels' source of threshold, coder kind,
// width and flag rows.
class CKernelBench
{
public:
    CKernelBench(unsigned formatIndex, uint32_t width, uint32_t threshold, uint32_t coderKind)
        : m_kernels(ErnieKernelTable()[formatIndex]), m_window(4, TRow(width))
    {
        uint32_t* window[4] = {m_window[0].data(), m_window[1].data(), m_window[2].data(),
                               m_window[3].data()};
        CErnieFilter::_TErnieFilterData settings;
        settings.threshold = threshold;
        settings.coderKind = coderKind;
        m_ready = m_filter.Initialize(m_kernels.format, width, window, &settings);
    }

    bool Ready() const { return m_ready; }

    // Runs the pair kernel over whole rows; returns the flag words.
    TRow Pair(TRow& upper, TRow& lower)
    {
        TRow flags(upper.size(), 0xFFFFFFFFu);
        m_kernels.mergeRowPair(m_filter, upper.data(), lower.data(), flags.data(),
                               static_cast<uint32_t>(upper.size()));
        return flags;
    }

    // Runs both pair kernels into the filter's flag rows, then the quad kernel.
    void PairsAndQuad(std::vector<TRow>& rows)
    {
        const uint32_t width = static_cast<uint32_t>(rows[0].size());
        m_kernels.mergeRowPair(m_filter, rows[0].data(), rows[1].data(), m_filter.GetMergeFlags(0),
                               width);
        m_kernels.mergeRowPair(m_filter, rows[2].data(), rows[3].data(), m_filter.GetMergeFlags(1),
                               width);
        uint32_t* pointers[4] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data()};
        m_kernels.mergeRowQuad(m_filter, pointers);
    }

    TRow Flags(unsigned flagRow, uint32_t width) const
    {
        const uint32_t* flags = m_filter.GetMergeFlags(flagRow);
        return TRow(flags, flags + width);
    }

private:
    TErnieKernels m_kernels;
    std::vector<TRow> m_window;
    CErnieFilter m_filter;
    bool m_ready = false;
};

enum TFormatIndex : unsigned
{
    BGRX = 0,
    XRGB = 1,
    CMYK = 2,
    KCMY = 3
};

TEST(ErnieKernels, TableListsTheFourWorkingFormatsInOrder)
{
    const TErnieKernels* table = ErnieKernelTable();
    EXPECT_EQ(*table[BGRX].format, rasterFormatBGRX);
    EXPECT_EQ(*table[XRGB].format, rasterFormatXRGB);
    EXPECT_EQ(*table[CMYK].format, rasterFormatCMYK);
    EXPECT_EQ(*table[KCMY].format, rasterFormatKCMY);
    EXPECT_EQ(table[BGRX].mergeRowPair, &MergeRowPairBGRX);
    EXPECT_EQ(table[KCMY].mergeRowQuad, &MergeRowQuadKCMY);
}

// One channel byte of a pixel changed by two amounts: the smaller gives a
// distance of 0, the larger a distance of 1 (weights R 3, G 4, B 2 over 8;
// C 3, M 6, Y 1, K 6 over 16).
struct TWeightCase
{
    const char* name;
    unsigned format;
    unsigned byteIndex;
    int distanceZero;
    int distanceOne;
};

void PrintTo(const TWeightCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErnieDistance : public ::testing::TestWithParam<TWeightCase>
{};

uint32_t WithByte(uint32_t pixel, unsigned byteIndex, int delta)
{
    const unsigned shift = byteIndex * 8;
    const uint32_t byte = ((pixel >> shift) & 0xFF) + static_cast<uint32_t>(delta);
    return (pixel & ~(0xFFu << shift)) | ((byte & 0xFF) << shift);
}

TEST_P(ErnieDistance, WeighsEachChannelOfTheFormat)
{
    const TWeightCase& c = GetParam();
    // Mid-grey colour bytes, pad bytes 0.
    const uint32_t base = c.format == BGRX   ? Pixel(0x40, 0x40, 0x40, 0)
                          : c.format == XRGB ? Pixel(0, 0x40, 0x40, 0x40)
                                             : Pixel(0x40, 0x40, 0x40, 0x40);
    // At threshold 1 a vertical pair merges exactly when its distance is 0.
    CKernelBench bench(c.format, 1, 1, 2);
    ASSERT_TRUE(bench.Ready());
    TRow upper{base}, lower{WithByte(base, c.byteIndex, c.distanceZero)};
    EXPECT_EQ(bench.Pair(upper, lower), TRow{ERNIE_V2});
    upper = {base};
    lower = {WithByte(base, c.byteIndex, c.distanceOne)};
    EXPECT_EQ(bench.Pair(upper, lower), TRow{ERNIE_UPPER_INK | ERNIE_LOWER_INK});
    // At threshold 2 the larger difference merges too.
    CKernelBench wider(c.format, 1, 2, 2);
    upper = {base};
    EXPECT_EQ(wider.Pair(upper, lower), TRow{ERNIE_V2});
}

const TWeightCase weightCases[] = {
    {"BGRX_B", BGRX, 0, 3, 4}, {"BGRX_G", BGRX, 1, 1, 2},   {"BGRX_R", BGRX, 2, 2, 3},
    {"XRGB_R", XRGB, 1, 2, 3}, {"XRGB_G", XRGB, 2, 1, 2},   {"XRGB_B", XRGB, 3, 3, 4},
    {"CMYK_C", CMYK, 0, 5, 6}, {"CMYK_M", CMYK, 1, 2, 3},   {"CMYK_Y", CMYK, 2, 15, 16},
    {"CMYK_K", CMYK, 3, 2, 3}, {"KCMY_K", KCMY, 0, 2, 3},   {"KCMY_C", KCMY, 1, 5, 6},
    {"KCMY_M", KCMY, 2, 2, 3}, {"KCMY_Y", KCMY, 3, 15, 16}, {"BGRX_NegativeR", BGRX, 2, -2, -3},
};

INSTANTIATE_TEST_SUITE_P(AllFormats, ErnieDistance, ::testing::ValuesIn(weightCases),
                         [](const ::testing::TestParamInfo<TWeightCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ErnieKernels, CMYKPixelsThatDifferOnlyInYByFifteenMergeAtThresholdOne)
{
    CKernelBench bench(CMYK, 1, 1, 2);
    TRow upper{Pixel(10, 20, 30, 40)}, lower{Pixel(10, 20, 45, 40)};
    EXPECT_EQ(bench.Pair(upper, lower), TRow{ERNIE_V2});
    EXPECT_EQ(upper, TRow{Pixel(10, 20, 37, 40)});
}

// The pad byte has no weight: the larger "difference" there merges as well.
TEST(ErnieKernels, PadBytesDoNotCount)
{
    CKernelBench bench(XRGB, 1, 1, 2);
    TRow upper{Pixel(0, 1, 2, 3)}, lower{Pixel(0x80, 1, 2, 3)};
    EXPECT_EQ(bench.Pair(upper, lower), TRow{ERNIE_V2});
    EXPECT_EQ(upper, TRow{Pixel(0, 1, 2, 3)}); // the average's pad byte is 0
}

// The white pixel of each format and coder kind is never merged; the white of
// the other coder kind is an ordinary colour.
struct TWhiteCase
{
    const char* name;
    unsigned format;
    uint32_t coderKind;
    uint32_t white;
    uint32_t otherWhite;
};

void PrintTo(const TWhiteCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErnieWhite : public ::testing::TestWithParam<TWhiteCase>
{};

TEST_P(ErnieWhite, IsNeverMergedVertically)
{
    const TWhiteCase& c = GetParam();
    CKernelBench bench(c.format, 2, 8, c.coderKind);
    ASSERT_TRUE(bench.Ready());
    // Column 0: both white. Column 1: white above a close colour.
    const uint32_t close = c.white ^ 0x04040404u;
    TRow upper{c.white, c.white}, lower{c.white, close};
    EXPECT_EQ(bench.Pair(upper, lower), (TRow{0, ERNIE_LOWER_INK}));
    EXPECT_EQ(upper, (TRow{c.white, c.white}));
    if (c.otherWhite != c.white) {
        upper = {c.otherWhite, 0};
        lower = {c.otherWhite, 0};
        EXPECT_EQ(bench.Pair(upper, lower)[0], ERNIE_V2);
    }
}

const TWhiteCase whiteCases[] = {
    {"BGRX_Bert", BGRX, 1, Pixel(0xFE, 0xFF, 0xFF, 0), Pixel(0xFF, 0xFF, 0xFF, 0)},
    {"BGRX_Taos", BGRX, 2, Pixel(0xFF, 0xFF, 0xFF, 0), Pixel(0xFE, 0xFF, 0xFF, 0)},
    {"BGRX_OtherKind", BGRX, 7, Pixel(0xFF, 0xFF, 0xFF, 0), Pixel(0xFE, 0xFF, 0xFF, 0)},
    {"XRGB_Bert", XRGB, 1, Pixel(0, 0xFF, 0xFF, 0xFE), Pixel(0, 0xFF, 0xFF, 0xFF)},
    {"XRGB_Taos", XRGB, 2, Pixel(0, 0xFF, 0xFF, 0xFF), Pixel(0, 0xFF, 0xFF, 0xFE)},
    {"CMYK_Bert", CMYK, 1, 0, 0},
    {"CMYK_Taos", CMYK, 2, 0, 0},
    {"KCMY_Bert", KCMY, 1, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(AllFormats, ErnieWhite, ::testing::ValuesIn(whiteCases),
                         [](const ::testing::TestParamInfo<TWhiteCase>& info) {
                             return std::string(info.param.name);
                         });

// Averages drop the remainder per channel and, for the Bert coder, clear the
// lowest bit of B (or Y).
struct TAverageCase
{
    const char* name;
    unsigned format;
    uint32_t coderKind;
    uint32_t upper;
    uint32_t lower;
    uint32_t average;
};

void PrintTo(const TAverageCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErnieAverage : public ::testing::TestWithParam<TAverageCase>
{};

TEST_P(ErnieAverage, IsStoredInTheUpperPixel)
{
    const TAverageCase& c = GetParam();
    CKernelBench bench(c.format, 1, 2, c.coderKind);
    TRow upper{c.upper}, lower{c.lower};
    EXPECT_EQ(bench.Pair(upper, lower), TRow{ERNIE_V2});
    EXPECT_EQ(upper, TRow{c.average});
    EXPECT_EQ(lower, TRow{c.lower});
}

const TAverageCase averageCases[] = {
    {"BGRX_Taos", BGRX, 2, Pixel(0x10, 3, 0x20, 0), Pixel(0x12, 4, 0x21, 0),
     Pixel(0x11, 3, 0x20, 0)},
    {"BGRX_Bert", BGRX, 1, Pixel(0x10, 3, 0x20, 0), Pixel(0x12, 4, 0x21, 0),
     Pixel(0x10, 3, 0x20, 0)},
    {"XRGB_Taos", XRGB, 2, Pixel(0, 0x20, 3, 0x10), Pixel(0, 0x21, 4, 0x12),
     Pixel(0, 0x20, 3, 0x11)},
    {"XRGB_Bert", XRGB, 1, Pixel(0, 0x20, 3, 0x10), Pixel(0, 0x21, 4, 0x12),
     Pixel(0, 0x20, 3, 0x10)},
    {"CMYK_Taos", CMYK, 2, Pixel(3, 20, 30, 40), Pixel(4, 20, 45, 40), Pixel(3, 20, 37, 40)},
    {"CMYK_Bert", CMYK, 1, Pixel(3, 20, 30, 40), Pixel(4, 20, 45, 40), Pixel(3, 20, 36, 40)},
    {"KCMY_Taos", KCMY, 2, Pixel(40, 3, 20, 30), Pixel(40, 4, 20, 45), Pixel(40, 3, 20, 37)},
    {"KCMY_Bert", KCMY, 1, Pixel(40, 3, 20, 30), Pixel(40, 4, 20, 45), Pixel(40, 3, 20, 36)},
};

INSTANTIATE_TEST_SUITE_P(AllFormats, ErnieAverage, ::testing::ValuesIn(averageCases),
                         [](const ::testing::TestParamInfo<TAverageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ErnieKernels, AnOddColumnPairsHorizontallyEvenWithAWhiteLeftNeighbour)
{
    // Column 1's pixels are far apart, so the column is no vertical block; its
    // upper pixel is close to the white one at its left.
    const uint32_t white = Pixel(0xFF, 0xFF, 0xFF, 0);
    const uint32_t nearWhite = Pixel(0xFD, 0xFF, 0xFF, 0);
    const uint32_t dark = Pixel(0x10, 0x10, 0x10, 0);
    const uint32_t other = Pixel(0x90, 0x10, 0x10, 0);
    CKernelBench bench(BGRX, 2, 4, 2);
    TRow upper{white, nearWhite}, lower{dark, other};
    EXPECT_EQ(bench.Pair(upper, lower),
              (TRow{ERNIE_LOWER_INK | ERNIE_H2_UP, ERNIE_LOWER_INK | ERNIE_H2_UP_NEXT}));
    EXPECT_EQ(upper, (TRow{Pixel(0xFE, 0xFF, 0xFF, 0), nearWhite}));
    EXPECT_EQ(lower, (TRow{dark, other}));
}

TEST(ErnieKernels, AColumnNextToAVerticalBlockDoesNotPairWithIt)
{
    const uint32_t c = Pixel(0x40, 0x40, 0x40, 0);
    const uint32_t far = Pixel(0x40, 0x40, 0xC0, 0);
    CKernelBench bench(BGRX, 2, 4, 2);
    // Column 0 is a vertical block; column 1 is close to it in the upper row
    // but not a vertical block itself.
    TRow upper{c, c}, lower{c, far};
    EXPECT_EQ(bench.Pair(upper, lower), (TRow{ERNIE_V2, ERNIE_UPPER_INK | ERNIE_LOWER_INK}));
}

TEST(ErnieKernels, HorizontalPairsJoinIntoFourColumnRuns)
{
    // Row pairs whose columns are far apart vertically but alike horizontally.
    const uint32_t a = Pixel(0x40, 0x40, 0x40, 0);
    const uint32_t b = Pixel(0x40, 0x40, 0xC0, 0);
    CKernelBench bench(BGRX, 6, 4, 2);
    TRow upper(6, a), lower(6, b);
    const TRow flags = bench.Pair(upper, lower);
    const uint32_t run4 = ERNIE_H4_UP | ERNIE_H4_LOW;
    const uint32_t run4Next = ERNIE_H4_UP_NEXT | ERNIE_H4_LOW_NEXT;
    const uint32_t run2 = ERNIE_H2_UP | ERNIE_H2_LOW;
    const uint32_t run2Next = ERNIE_H2_UP_NEXT | ERNIE_H2_LOW_NEXT;
    EXPECT_EQ(flags, (TRow{run4, run4Next, run4Next, run4Next, run2, run2Next}));
}

TEST(ErnieKernels, QuadKernelWritesTheEightByFourFlags)
{
    const uint32_t c = Pixel(0x20, 0x30, 0x40, 0);
    std::vector<TRow> rows(4, TRow(8, c));
    CKernelBench bench(BGRX, 8, 16, 2);
    ASSERT_TRUE(bench.Ready());
    bench.PairsAndQuad(rows);
    TRow expected0(8, ERNIE_8X4_NEXT), expected1(8, ERNIE_8X4_LOW_NEXT);
    expected0[0] = ERNIE_8X4;
    expected1[0] = ERNIE_8X4_LOW;
    EXPECT_EQ(bench.Flags(0, 8), expected0);
    EXPECT_EQ(bench.Flags(1, 8), expected1);
}

TEST(ErnieKernels, QuadKernelJoinsTwoRowBlocksAtItsThresholds)
{
    // Rows 0/1 and rows 2/3 are vertical pairs; the two pairs differ by a
    // distance of 1 (G by 2).
    const uint32_t top = Pixel(0x20, 0x30, 0x40, 0);
    const uint32_t bottom = Pixel(0x20, 0x32, 0x40, 0);
    const uint32_t white = Pixel(0xFF, 0xFF, 0xFF, 0);
    auto run = [&](uint32_t threshold, std::vector<TRow>& rows) {
        CKernelBench bench(BGRX, 4, threshold, 2);
        bench.PairsAndQuad(rows);
        return std::vector<TRow>{bench.Flags(0, 4), bench.Flags(1, 4)};
    };
    // A single vertical column (the others white): V4 when t2 > 1.
    std::vector<TRow> rows = {TRow{top, white, white, white}, TRow{top, white, white, white},
                              TRow{bottom, white, white, white}, TRow{bottom, white, white, white}};
    auto flags = run(4, rows);
    EXPECT_EQ(flags[0][0], ERNIE_V4);
    EXPECT_EQ(flags[1][0], ERNIE_V4_LOW);
    EXPECT_EQ(rows[0][0], Pixel(0x20, 0x31, 0x40, 0));
    rows = {TRow{top, white, white, white}, TRow{top, white, white, white},
            TRow{bottom, white, white, white}, TRow{bottom, white, white, white}};
    flags = run(3, rows); // t2 = 1: no join
    EXPECT_EQ(flags[0][0], ERNIE_V2);
    EXPECT_EQ(flags[1][0], ERNIE_V2);

    // Two vertical columns: 2×2 blocks in both pairs, 2×4 when t4 > 1.
    rows = {TRow{top, top, white, white}, TRow{top, top, white, white},
            TRow{bottom, bottom, white, white}, TRow{bottom, bottom, white, white}};
    flags = run(8, rows);
    EXPECT_EQ(flags[0], (TRow{ERNIE_2X4, ERNIE_2X4_NEXT, 0, 0}));
    EXPECT_EQ(flags[1], (TRow{ERNIE_2X4_LOW, ERNIE_2X4_LOW_NEXT, 0, 0}));
    rows = {TRow{top, top, white, white}, TRow{top, top, white, white},
            TRow{bottom, bottom, white, white}, TRow{bottom, bottom, white, white}};
    flags = run(7, rows); // t4 = 1
    EXPECT_EQ(flags[0], (TRow{ERNIE_2X2, ERNIE_2X2_NEXT, 0, 0}));

    // Four vertical columns: 4×2 blocks in both pairs, 4×4 when t8 > 1.
    rows = {TRow(4, top), TRow(4, top), TRow(4, bottom), TRow(4, bottom)};
    flags = run(16, rows);
    EXPECT_EQ(flags[0], (TRow{ERNIE_4X4, ERNIE_4X4_NEXT, ERNIE_4X4_NEXT, ERNIE_4X4_NEXT}));
    EXPECT_EQ(flags[1],
              (TRow{ERNIE_4X4_LOW, ERNIE_4X4_LOW_NEXT, ERNIE_4X4_LOW_NEXT, ERNIE_4X4_LOW_NEXT}));
    rows = {TRow(4, top), TRow(4, top), TRow(4, bottom), TRow(4, bottom)};
    flags = run(15, rows); // t8 = 1
    EXPECT_EQ(flags[0], (TRow{ERNIE_4X2, ERNIE_4X2_NEXT, ERNIE_4X2_NEXT, ERNIE_4X2_NEXT}));
}

TEST(ErnieKernels, QuadKernelExaminesNoColumnOfANarrowRow)
{
    const uint32_t c = Pixel(0x20, 0x30, 0x40, 0);
    std::vector<TRow> rows(4, TRow(3, c));
    CKernelBench bench(CMYK, 3, 64, 2);
    bench.PairsAndQuad(rows);
    EXPECT_EQ(bench.Flags(0, 3), (TRow{ERNIE_2X2, ERNIE_2X2_NEXT, ERNIE_V2}));
    EXPECT_EQ(bench.Flags(1, 3), (TRow{ERNIE_2X2, ERNIE_2X2_NEXT, ERNIE_V2}));
}

} // namespace
