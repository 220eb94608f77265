/*
 * Checks a colour table with 256 fixed slots and a separate count. The count is set by the caller
 * and does not follow from the entries written, and indexes or counts beyond the table are
 * absorbed without an error.
 */
#include "model/Palette.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Palette, NewPaletteIsEmptyWithRoomFor256)
{
    const TPalette palette;
    EXPECT_EQ(palette.GetCount(), 0u);
    EXPECT_EQ(palette.GetMaxEntries(), 256u);
    EXPECT_EQ(palette.GetEntry(0), 0u);
    EXPECT_EQ(palette.GetEntry(255), 0u);
}

TEST(Palette, StoresEntriesAndCount)
{
    TPalette palette;
    palette.SetEntry(0, 0x0000FF);
    palette.SetEntry(255, 0xFFFFFF);
    palette.SetCount(256);
    EXPECT_EQ(palette.GetEntry(0), 0x0000FFu);
    EXPECT_EQ(palette.GetEntry(255), 0xFFFFFFu);
    EXPECT_EQ(palette.GetCount(), 256u);

    const TPalette copy = palette;
    EXPECT_EQ(copy.GetEntry(255), 0xFFFFFFu);
    EXPECT_EQ(copy.GetCount(), 256u);
}

TEST(Palette, OutOfRangeIndexesAndCountsStayInside)
{
    // The palette sits between guard words, so a write past its entries shows.
    struct TGuarded
    {
        // Members are laid out in declaration order, so the two guards lie on either side of the
        // palette.
        uint32_t before = 0xA5A5A5A5;
        TPalette palette;
        uint32_t after = 0x5A5A5A5A;
    };
    auto guarded = std::make_unique<TGuarded>();
    TPalette& palette = guarded->palette;
    palette.SetEntry(7, 0x123456);
    // 256 is the first index past the end. The two large values would turn negative if the index
    // were handled as signed, and could then reach the memory before the table.
    for (uint32_t index : {256u, 257u, 0x80000000u, 0xFFFFFFFFu}) {
        palette.SetEntry(index, 0xDEADBEEF);
        EXPECT_EQ(palette.GetEntry(index), 0u) << index;
    }
    EXPECT_EQ(guarded->before, 0xA5A5A5A5u);
    EXPECT_EQ(guarded->after, 0x5A5A5A5Au);
    // Writing entry 7 did not raise the count, and neither did the rejected writes.
    EXPECT_EQ(palette.GetCount(), 0u);
    EXPECT_EQ(palette.GetEntry(7), 0x123456u);

    palette.SetCount(257);
    EXPECT_EQ(palette.GetCount(), 256u);
    palette.SetCount(0xFFFFFFFFu);
    EXPECT_EQ(palette.GetCount(), 256u);
}

TEST(Palette, ClearDropsTheCountOnly)
{
    TPalette palette;
    palette.SetEntry(3, 0xABCDEF);
    palette.SetCount(4);
    palette.Clear();
    EXPECT_EQ(palette.GetCount(), 0u);
    // Colours survive Clear, so code that reads entries has to respect the count to avoid stale
    // ones.
    EXPECT_EQ(palette.GetEntry(3), 0xABCDEFu);
}

} // namespace
