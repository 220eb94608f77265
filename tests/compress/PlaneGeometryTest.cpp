/*
 * Checks how a raster format and a count of row units become a width, one byte length per
 * transmitted plane and the widest of those lengths. One test compares the results for formats
 * that can be measured; the other requires Compute to fail and to leave no planes behind.
 */
#include "compress/PlaneGeometry.h"

#include "CompressorSupport.h"

#include <gtest/gtest.h>

namespace {

using testcomp::MakeFormat;

struct TGeometryCase
{
    const char* name;
    TRasterFormat format;
    uint32_t rowUnits;
    uint32_t width;
    std::vector<uint32_t> rowLengths;
    uint32_t widest;
};

TEST(PlaneGeometry, RowLengthsOfEachTransmittedPlane)
{
    // In the 600/300 case a pixel of width costs 2 + 1 + 1 + 1 units, so 500 units give a width of
    // 100. The first plane then has 200 bits, or 25 bytes, and the others 100 bits, rounded up to
    // 13 bytes. With bit-splitting, each two-bit plane is sent as two one-bit planes, hence four
    // lengths from two planes.
    const TGeometryCase cases[] = {
        {"chunky, one resolution", testcomp::RGB24(), 100, 100, {300}, 300},
        {"chunky, odd bits", MakeFormat({{'I', 4, 0, 300, 300}}, 0), 101, 101, {51}, 51},
        {"planar 600 and 300, one bit each",
         MakeFormat({{'K', 1, 0, 600, 300},
                     {'C', 1, 0, 300, 300},
                     {'M', 1, 0, 300, 300},
                     {'Y', 1, 0, 300, 300}},
                    1),
         5 * 100,
         100,
         {25, 13, 13, 13},
         25},
        {"planar bit-split",
         MakeFormat({{'K', 2, 1, 600, 600}, {'C', 2, 1, 300, 600}}, 1),
         6 * 64,
         64,
         {16, 16, 8, 8},
         16},
        {"alignment 2", MakeFormat({{'K', 8, 0, 300, 300}}, 0, 2), 10, 10, {11}, 11},
        {"alignment 0 keeps an empty row empty",
         MakeFormat({{'K', 8, 0, 300, 300}}, 0, 0),
         0,
         0,
         {0},
         0},
        {"rowUnits below the plane count", testcomp::PlanarKCM(), 3, 0, {0, 0, 0}, 0},
    };
    for (const TGeometryCase& gc : cases) {
        SCOPED_TRACE(gc.name);
        TPlaneGeometry g;
        ASSERT_TRUE(g.Compute(gc.format, gc.rowUnits));
        EXPECT_EQ(g.width, gc.width);
        EXPECT_EQ(g.rowLengths, gc.rowLengths);
        EXPECT_EQ(g.widestRow, gc.widest);
    }
}

TEST(PlaneGeometry, RefusesFormatsItCannotMeasure)
{
    struct
    {
        const char* name;
        TRasterFormat format;
        uint32_t rowUnits;
    } cases[] = {
        {"no planes", TRasterFormat(), 100},
        {"smallest resolution 0 (built-in format)", rasterFormatRGB, 100},
        {"one plane at resolution 0", MakeFormat({{'K', 8, 0, 300, 300}, {'C', 8, 0, 0, 300}}, 1),
         100},
        {"row length over 32 bits", MakeFormat({{'K', 32, 0, 300, 300}}, 0), 0xFFFFFFFFu},
        {"huge bits per sample",
         MakeFormat({{'K', 0xFFFFFFFFu, 0, 0x80000000u, 300}, {'C', 8, 0, 1, 300}}, 1),
         0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPlaneGeometry g;
        EXPECT_FALSE(g.Compute(c.format, c.rowUnits));
        // A failed Compute must report no planes, so a caller looping over the count does nothing.
        EXPECT_EQ(g.GetPlaneCount(), 0u);
    }
}

} // namespace
