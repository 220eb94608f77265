#include "compress/ErnieFilter.h"
#include "compress/ErnieKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "KTATestSupport.h"

using ktatest::Pixel;

namespace {

using TRow = std::vector<uint32_t>;

// Plays the pipeline's part: owns the window, writes each new row into the slot
// after the held ones and takes the oldest row out.
class CFilterHarness
{
public:
    CFilterHarness(const TRasterFormat& format, uint32_t width, uint32_t threshold,
                   uint32_t coderKind = 2)
        : m_width(width)
    {
        for (uint32_t i = 0; i < 4; ++i) {
            m_rows[i].assign(width, 0xDEADBEEFu);
            m_pointers[i] = m_rows[i].data();
        }
        CErnieFilter::_TErnieFilterData settings;
        settings.threshold = threshold;
        settings.coderKind = coderKind;
        m_ready = m_filter.Initialize(&format, width, m_pointers, &settings);
    }

    bool Ready() const { return m_ready; }
    CErnieFilter& Filter() { return m_filter; }

    uint32_t Add(const TRow& row)
    {
        std::copy(row.begin(), row.end(), m_rows[(m_start + m_held) % 4].begin());
        ++m_held;
        return m_filter.AddRow();
    }

    // AddRow's results for four rows.
    std::vector<uint32_t> AddGroup(const std::array<TRow, 4>& group)
    {
        std::vector<uint32_t> results;
        for (const TRow& row : group) {
            results.push_back(Add(row));
        }
        return results;
    }

    TRow Take()
    {
        TRow row = m_rows[m_start];
        m_start = (m_start + 1) % 4;
        --m_held;
        m_filter.RowConsumed();
        return row;
    }

    std::array<TRow, 4> TakeGroup() { return {Take(), Take(), Take(), Take()}; }

    std::vector<uint32_t> Flags(unsigned flagRow) const
    {
        const uint32_t* flags = m_filter.GetMergeFlags(flagRow);
        return std::vector<uint32_t>(flags, flags + m_width);
    }

private:
    uint32_t m_width;
    std::array<TRow, 4> m_rows;
    uint32_t* m_pointers[4];
    CErnieFilter m_filter;
    bool m_ready = false;
    uint32_t m_start = 0;
    uint32_t m_held = 0;
};

const std::vector<uint32_t> kGroupDone = {0, 0, 0, 4};

// Near-equal BGRX pixels: B differs by 3, a distance of 0. Their average has B 0x11.
const uint32_t kUpper = Pixel(0x10, 0x40, 0x80, 0);
const uint32_t kLower = Pixel(0x13, 0x40, 0x80, 0);
const uint32_t kMerged = Pixel(0x11, 0x40, 0x80, 0);

std::array<TRow, 4> MergeableGroup(uint32_t width)
{
    return {TRow(width, kUpper), TRow(width, kLower), TRow(width, kUpper), TRow(width, kLower)};
}

TEST(ErnieFilter, HoldsAWindowOfFourRows)
{
    CErnieFilter filter;
    EXPECT_EQ(filter.GetWindowRows(), 4u);
}

TEST(ErnieFilter, ThresholdZeroReportsEveryFourthRowAndChangesNothing)
{
    CFilterHarness harness(rasterFormatBGRX, 8, 0);
    ASSERT_TRUE(harness.Ready());
    for (int group = 0; group < 3; ++group) {
        const auto rows = MergeableGroup(8);
        EXPECT_EQ(harness.AddGroup(rows), kGroupDone);
        EXPECT_EQ(harness.TakeGroup(), rows);
    }
}

TEST(ErnieFilter, ThresholdOneRunsOnlyTheFirstPairKernelAtColumnZero)
{
    // At threshold 1 only equal-distance pairs merge vertically; the value stays
    // in the upper pixel, nothing completes the blocks and the phase never moves.
    CFilterHarness harness(rasterFormatBGRX, 8, 1);
    ASSERT_TRUE(harness.Ready());
    for (int group = 0; group < 3; ++group) {
        EXPECT_EQ(harness.AddGroup(MergeableGroup(8)), kGroupDone);
        const auto rows = harness.TakeGroup();
        EXPECT_EQ(rows[0], TRow(8, kMerged)) << "group " << group;
        EXPECT_EQ(rows[1], TRow(8, kLower));
        EXPECT_EQ(rows[2], TRow(8, kUpper));
        EXPECT_EQ(rows[3], TRow(8, kLower));
    }
}

TEST(ErnieFilter, ThresholdTwoMovesTheStartColumnFromGroupToGroup)
{
    // Every column from the start column on becomes part of a block of the
    // merged value; the columns before it keep their pixels.
    const uint32_t width = 12;
    const uint32_t expectedStarts[9] = {0, 5, 2, 7, 1, 4, 6, 3, 0};
    CFilterHarness harness(rasterFormatBGRX, width, 2);
    ASSERT_TRUE(harness.Ready());
    for (int group = 0; group < 9; ++group) {
        const auto input = MergeableGroup(width);
        EXPECT_EQ(harness.AddGroup(input), kGroupDone);
        const auto rows = harness.TakeGroup();
        const uint32_t s = expectedStarts[group];
        for (int r = 0; r < 4; ++r) {
            TRow expected = input[r];
            std::fill(expected.begin() + s, expected.end(), kMerged);
            EXPECT_EQ(rows[r], expected) << "group " << group << ", row " << r;
        }
    }
}

TEST(ErnieFilter, AtWidthFourGroupsStartingPastTheRowChangeNothing)
{
    // Start columns 0, 5, 2, 7, 1, 4, 6, 3: groups 1, 3, 5 and 6 start past the
    // row's end, so they get no merges and no merge flags.
    CFilterHarness harness(rasterFormatBGRX, 4, 2);
    ASSERT_TRUE(harness.Ready());
    for (int group = 0; group < 8; ++group) {
        const auto input = MergeableGroup(4);
        EXPECT_EQ(harness.AddGroup(input), kGroupDone);
        const bool pastEnd = group == 1 || group == 3 || group == 5 || group == 6;
        if (pastEnd) {
            EXPECT_EQ(harness.Flags(0), TRow(4, 0)) << "group " << group;
            EXPECT_EQ(harness.Flags(1), TRow(4, 0)) << "group " << group;
        }
        const auto rows = harness.TakeGroup();
        if (pastEnd) {
            EXPECT_EQ(rows, input) << "group " << group;
        } else {
            EXPECT_NE(rows, input) << "group " << group;
            EXPECT_EQ(rows[0][3], kMerged) << "group " << group;
            EXPECT_EQ(rows[3][3], kMerged) << "group " << group;
        }
    }
}

TEST(ErnieFilter, ASixRowBlockFiltersItsFirstGroupAndPairsTheTail)
{
    const uint32_t width = 12;
    CFilterHarness harness(rasterFormatBGRX, width, 2);
    ASSERT_TRUE(harness.Ready());
    EXPECT_EQ(harness.AddGroup(MergeableGroup(width)), kGroupDone);
    for (const TRow& row : harness.TakeGroup()) {
        EXPECT_EQ(row, TRow(width, kMerged));
    }
    // The second group starts at column 5. Its two rows get the first pair
    // kernel only: each 2×2 block's value sits in its first pixel, the block is
    // not completed.
    EXPECT_EQ(harness.Add(TRow(width, kUpper)), 0u);
    EXPECT_EQ(harness.Add(TRow(width, kLower)), 0u);
    TRow expectedUpper(width, kUpper);
    for (uint32_t x = 5; x < width; x += 2) {
        expectedUpper[x] = kMerged;
    }
    EXPECT_EQ(harness.Take(), expectedUpper);
    EXPECT_EQ(harness.Take(), TRow(width, kLower));
}

TEST(ErnieFilter, ANearEqualVerticalPairMergesBelowTheThresholdOnly)
{
    // R differs by 4: distance 12 / 8 = 1.
    const uint32_t upper = Pixel(0x10, 0x10, 0x10, 0);
    const uint32_t lower = Pixel(0x10, 0x10, 0x14, 0);
    const std::array<TRow, 4> group = {TRow{upper}, TRow{lower}, TRow{upper}, TRow{lower}};

    CFilterHarness merging(rasterFormatBGRX, 1, 2);
    ASSERT_TRUE(merging.Ready());
    merging.AddGroup(group);
    for (const TRow& row : merging.TakeGroup()) {
        EXPECT_EQ(row, TRow{Pixel(0x10, 0x10, 0x12, 0)});
    }

    CFilterHarness notMerging(rasterFormatBGRX, 1, 1);
    ASSERT_TRUE(notMerging.Ready());
    notMerging.AddGroup(group);
    EXPECT_EQ(notMerging.TakeGroup(), group);
}

TEST(ErnieFilter, EightColumnsOfOneColourBecomeOneEightByFourBlock)
{
    // Rows 0 and 2 have B 0x40, rows 1 and 3 B 0x42; the right half has G two
    // higher, a distance of 1 from the left half.
    auto makeRow = [](uint8_t b) {
        TRow row;
        for (int x = 0; x < 8; ++x) {
            row.push_back(Pixel(b, x < 4 ? 0x60 : 0x62, 0x90, 0));
        }
        return row;
    };
    const std::array<TRow, 4> group = {makeRow(0x40), makeRow(0x42), makeRow(0x40), makeRow(0x42)};

    // t = 16: the two 4×4 blocks are at distance 1 = t16 and join.
    CFilterHarness joined(rasterFormatBGRX, 8, 16);
    ASSERT_TRUE(joined.Ready());
    joined.AddGroup(group);
    for (const TRow& row : joined.TakeGroup()) {
        EXPECT_EQ(row, TRow(8, Pixel(0x41, 0x61, 0x90, 0)));
    }

    // t = 15: t16 is 0, so only equal 4×4 blocks would join.
    CFilterHarness apart(rasterFormatBGRX, 8, 15);
    ASSERT_TRUE(apart.Ready());
    apart.AddGroup(group);
    TRow halves;
    for (int x = 0; x < 8; ++x) {
        halves.push_back(Pixel(0x41, x < 4 ? 0x60 : 0x62, 0x90, 0));
    }
    for (const TRow& row : apart.TakeGroup()) {
        EXPECT_EQ(row, halves);
    }
}

TEST(ErnieFilter, MiddleRowPairsJoinIntoOneBlock)
{
    // Rows 1 and 2 pair horizontally over columns 0 and 1; the two pairs are
    // close, so all four pixels take their average, which the completion pass
    // then leaves alone.
    const uint32_t W = Pixel(0xFF, 0xFF, 0xFF, 0);
    const uint32_t K = Pixel(0x00, 0x00, 0x00, 0);
    const uint32_t C = Pixel(0x40, 0x50, 0x60, 0);
    const uint32_t C2 = Pixel(0x42, 0x50, 0x60, 0);
    const uint32_t D = Pixel(0x44, 0x50, 0x60, 0);
    const std::array<TRow, 4> group = {TRow{W, K, W, W}, TRow{C, C2, W, W}, TRow{D, D, W, W},
                                       TRow{W, K, W, W}};
    CFilterHarness harness(rasterFormatBGRX, 4, 4);
    ASSERT_TRUE(harness.Ready());
    harness.AddGroup(group);
    const auto rows = harness.TakeGroup();
    // Row 1's pair value is avg(C, C2) = B 0x41; with D (B 0x44) it gives B 0x42.
    const uint32_t S = Pixel(0x42, 0x50, 0x60, 0);
    EXPECT_EQ(rows[0], group[0]);
    EXPECT_EQ(rows[1], (TRow{S, S, W, W}));
    EXPECT_EQ(rows[2], (TRow{S, S, W, W}));
    EXPECT_EQ(rows[3], group[3]);
}

TEST(ErnieFilter, RefusesFormatsThatAreNotWorkingFormats)
{
    uint32_t row[4][2];
    uint32_t* window[4] = {row[0], row[1], row[2], row[3]};
    const CErnieFilter::_TErnieFilterData settings;
    const TRasterFormat refused[] = {rasterFormatBGR, rasterFormatRGB,
                                     ktatest::Variant(rasterFormatCMYK, 1, 1),
                                     ktatest::Variant(rasterFormatKCMY, 0, 4), TRasterFormat()};
    for (const TRasterFormat& format : refused) {
        CErnieFilter filter;
        EXPECT_FALSE(filter.Initialize(&format, 2, window, &settings));
        EXPECT_EQ(filter.GetMergeFlags(0), nullptr);
        EXPECT_EQ(filter.GetMergeFlags(1), nullptr);
    }
}

TEST(ErnieFilter, ReleaseFreesTheFlagRows)
{
    CFilterHarness harness(rasterFormatKCMY, 3, 2);
    ASSERT_TRUE(harness.Ready());
    EXPECT_NE(harness.Filter().GetMergeFlags(0), nullptr);
    EXPECT_TRUE(harness.Filter().Release());
    EXPECT_EQ(harness.Filter().GetMergeFlags(0), nullptr);
    EXPECT_EQ(harness.Filter().GetMergeFlags(1), nullptr);
}

} // namespace
