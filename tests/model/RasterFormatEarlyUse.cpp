// A global of another translation unit that reads the built-in formats while
// the program's globals are still being constructed.
#include "model/RasterFormat.h"

#include <gtest/gtest.h>

namespace {

struct TEarlyReader
{
    unsigned bgrBits;
    unsigned kcmyBits;
    bool xrgbMatchesBGRX;
    char kcmyFirst;

    TEarlyReader()
        : bgrBits(rasterFormatBGR.GetBitsPerPixel()), kcmyBits(rasterFormatKCMY.GetBitsPerPixel()),
          xrgbMatchesBGRX(rasterFormatXRGB.HasSamePlanes(rasterFormatBGRX)),
          kcmyFirst(rasterFormatKCMY.planes.empty() ? '\0' : rasterFormatKCMY.planes[0].letter)
    {}
};

const TEarlyReader earlyReader;

TEST(BuiltinRasterFormats, ReadableFromAnotherUnitsGlobalConstructor)
{
    EXPECT_EQ(earlyReader.bgrBits, 24u);
    EXPECT_EQ(earlyReader.kcmyBits, 32u);
    EXPECT_FALSE(earlyReader.xrgbMatchesBGRX);
    EXPECT_EQ(earlyReader.kcmyFirst, 'K');
}

} // namespace
