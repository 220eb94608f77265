/*
 * Checks the two normalizers, which turn a row of raster pixels into four-byte pixels of a working
 * format, by comparing whole output rows with expected bytes. A table of cases feeds one
 * parameterized test that calls Initialize, NormalizeRow, the output queries and Release in that
 * order. The plain tests after it drive the classes directly for long rows, refused formats,
 * ignored fields, the limit on the row size and a repeated Initialize. In the expected bytes both
 * normalizers zero the X byte, and only the Bert one also clears the lowest bit of the blue or
 * yellow sample.
 */
#include "compress/Normalizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "KTATestSupport.h"

using ktatest::Bytes;

namespace {

enum TNormalizerKind
{
    BERT,
    TAOS
};

// Returns the object through the shared interface, so that one test body can drive both classes.
// Any kind other than BERT gives the Taos normalizer.
std::unique_ptr<INormalizer> MakeNormalizer(TNormalizerKind kind)
{
    if (kind == BERT) {
        return std::make_unique<CBertNormalizer>();
    }
    return std::make_unique<CTaosNormalizer>();
}

// One input row with the row it must become. The two byte vectors must describe the same number of
// pixels: nine BGR source bytes go with twelve expected bytes, three pixels each.
struct TConversionCase
{
    const char* name;
    TNormalizerKind kind;
    // Both format pointers refer to objects kept elsewhere, which must outlive the case; copying a
    // case copies only the pointers.
    const TRasterFormat* input;
    const TRasterFormat* working;
    std::vector<uint8_t> source; // exactly the row's bytes, so that a read past them is caught
    // Its size also sets the width of the row, so it must be a multiple of four.
    std::vector<uint8_t> expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of a dump of the struct's raw bytes.
void PrintTo(const TConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class NormalizerConversion : public ::testing::TestWithParam<TConversionCase>
{};

TEST_P(NormalizerConversion, GivesTheWorkingFormatsBytes)
{
    const TConversionCase& c = GetParam();
    // Working pixels take four bytes in each of the formats used here, so twelve expected bytes
    // mean a width of 3.
    const uint32_t width = static_cast<uint32_t>(c.expected.size() / 4);
    auto normalizer = MakeNormalizer(c.kind);
    // The same settings object goes to both kinds, so the Taos normalizer has to accept it as
    // well.
    const CBertNormalizer::_TBertNormalizerData settings;
    // A fatal check, because the steps below need an initialized normalizer.
    ASSERT_TRUE(normalizer->Initialize(c.input, width, &settings));

    // A heap copy of exactly the row's size lets the sanitizer see any read
    // before or after it.
    std::unique_ptr<uint8_t[]> source(new uint8_t[c.source.size()]);
    std::copy(c.source.begin(), c.source.end(), source.get());
    // The filler differs from 0, so an X byte that the normalizer leaves unwritten shows up as
    // 0xAA where 0 is expected.
    std::vector<uint8_t> out(c.expected.size(), 0xAA);
    normalizer->NormalizeRow(source.get(), out.data());
    EXPECT_EQ(out, c.expected);

    EXPECT_EQ(normalizer->GetOutputRowBytes(), width * 4);
    TRasterFormat output;
    normalizer->GetOutputFormat(&output);
    // Compares the formats by value: the normalizer fills in a copy, so the addresses say nothing.
    EXPECT_EQ(output, *c.working);
    EXPECT_TRUE(normalizer->Release());
}

// The three-byte rows end (BGR) or start (RGB) with the pixel that a whole-word
// read would take from outside the row.
const TConversionCase conversionCases[] = {
    {"BertBGR", BERT, &rasterFormatBGR, &rasterFormatBGRX,
     Bytes({10, 20, 30, 11, 21, 31, 255, 255, 255}),
     Bytes({0x0A, 0x14, 0x1E, 0, 0x0A, 0x15, 0x1F, 0, 0xFE, 0xFF, 0xFF, 0})},
    {"TaosBGR", TAOS, &rasterFormatBGR, &rasterFormatBGRX,
     Bytes({10, 20, 30, 11, 21, 31, 255, 255, 255}),
     Bytes({0x0A, 0x14, 0x1E, 0, 0x0B, 0x15, 0x1F, 0, 0xFF, 0xFF, 0xFF, 0})},
    {"BertBGROnePixel", BERT, &rasterFormatBGR, &rasterFormatBGRX, Bytes({0x81, 0x82, 0x83}),
     Bytes({0x80, 0x82, 0x83, 0})},
    {"BertRGB", BERT, &rasterFormatRGB, &rasterFormatXRGB,
     Bytes({1, 2, 3, 0x40, 0x50, 0x61, 9, 8, 7}),
     Bytes({0, 1, 2, 2, 0, 0x40, 0x50, 0x60, 0, 9, 8, 6})},
    {"TaosRGB", TAOS, &rasterFormatRGB, &rasterFormatXRGB,
     Bytes({1, 2, 3, 0x40, 0x50, 0x61, 9, 8, 7}),
     Bytes({0, 1, 2, 3, 0, 0x40, 0x50, 0x61, 0, 9, 8, 7})},
    {"TaosRGBOnePixel", TAOS, &rasterFormatRGB, &rasterFormatXRGB, Bytes({0xF1, 0xF2, 0xF3}),
     Bytes({0, 0xF1, 0xF2, 0xF3})},
    {"BertBGRX", BERT, &rasterFormatBGRX, &rasterFormatBGRX,
     Bytes({0x11, 0x22, 0x33, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}),
     Bytes({0x10, 0x22, 0x33, 0, 0xFE, 0xFF, 0xFF, 0})},
    {"TaosBGRX", TAOS, &rasterFormatBGRX, &rasterFormatBGRX,
     Bytes({0x11, 0x22, 0x33, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}),
     Bytes({0x11, 0x22, 0x33, 0, 0xFF, 0xFF, 0xFF, 0})},
    {"BertXRGB", BERT, &rasterFormatXRGB, &rasterFormatXRGB,
     Bytes({0x7F, 0x11, 0x22, 0x33, 0xFF, 1, 1, 1}), Bytes({0, 0x11, 0x22, 0x32, 0, 1, 1, 0})},
    {"TaosXRGB", TAOS, &rasterFormatXRGB, &rasterFormatXRGB,
     Bytes({0x7F, 0x11, 0x22, 0x33, 0xFF, 1, 1, 1}), Bytes({0, 0x11, 0x22, 0x33, 0, 1, 1, 1})},
    {"BertCMYK", BERT, &rasterFormatCMYK, &rasterFormatCMYK,
     Bytes({1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes({1, 2, 2, 4, 0xFF, 0xFF, 0xFE, 0xFF})},
    {"TaosCMYK", TAOS, &rasterFormatCMYK, &rasterFormatCMYK,
     Bytes({1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes({1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"BertKCMY", BERT, &rasterFormatKCMY, &rasterFormatKCMY,
     Bytes({4, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes({4, 1, 2, 2, 0xFF, 0xFF, 0xFF, 0xFE})},
    {"TaosKCMY", TAOS, &rasterFormatKCMY, &rasterFormatKCMY,
     Bytes({4, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes({4, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF})},
};

// The last argument names each instance after its case instead of its index. GoogleTest requires
// these names to be unique and made of letters, digits or underscores, so a new case needs a name
// of that kind.
INSTANTIATE_TEST_SUITE_P(AllBuiltinFormats, NormalizerConversion,
                         ::testing::ValuesIn(conversionCases),
                         [](const ::testing::TestParamInfo<TConversionCase>& info) {
                             return std::string(info.param.name);
                         });

// Feeds the same 111 random bytes to both normalizers, read as RGB by one and as BGR by the other,
// and recomputes each output pixel from its three source bytes.
TEST(Normalizer, LongThreeByteRowsMatchThePerPixelRule)
{
    // Every pixel of a longer row, the edge ones included, follows the same rule.
    const uint32_t width = 37;
    // The fixed seed makes a failing pixel reproducible.
    ktatest::CRandom random(7);
    std::vector<uint8_t> source(width * 3);
    for (auto& b : source) {
        b = static_cast<uint8_t>(random.Next());
    }
    CBertNormalizer bert;
    CTaosNormalizer taos;
    ASSERT_TRUE(bert.Initialize(&rasterFormatRGB, width, nullptr));
    ASSERT_TRUE(taos.Initialize(&rasterFormatBGR, width, nullptr));
    std::vector<uint8_t> xrgb(width * 4), bgrx(width * 4);
    bert.NormalizeRow(source.data(), xrgb.data());
    taos.NormalizeRow(source.data(), bgrx.data());
    for (uint32_t i = 0; i < width; ++i) {
        const uint8_t* p = &source[i * 3];
        // The XRGB pixel starts with the zero byte, and only the last sample loses its lowest bit:
        // a source byte of 0x61 comes out as 0x60.
        EXPECT_EQ(Bytes({xrgb[i * 4], xrgb[i * 4 + 1], xrgb[i * 4 + 2], xrgb[i * 4 + 3]}),
                  Bytes({0, p[0], p[1], p[2] & 0xFE}))
            << "pixel " << i;
        // In BGRX the zero byte comes last, and the Taos normalizer keeps all three samples
        // unchanged.
        EXPECT_EQ(Bytes({bgrx[i * 4], bgrx[i * 4 + 1], bgrx[i * 4 + 2], bgrx[i * 4 + 3]}),
                  Bytes({p[0], p[1], p[2], 0}))
            << "pixel " << i;
    }
}

TEST(Normalizer, RefusesFormatsOfNoTableRow)
{
    // The first three differ from a built-in format only in a header field, so the samples
    // themselves cannot be the cause of the refusal.
    const TRasterFormat refused[] = {
        ktatest::Variant(rasterFormatBGR, 1, 1),  // planar
        ktatest::Variant(rasterFormatBGR, 0, 2),  // aligned to 2 bytes
        ktatest::Variant(rasterFormatBGRX, 0, 0), // alignment 0
        TRasterFormat(),
    };
    for (const TRasterFormat& format : refused) {
        // Fresh objects for each format keep one refusal from influencing the next.
        CBertNormalizer bert;
        CTaosNormalizer taos;
        EXPECT_FALSE(bert.Initialize(&format, 8, nullptr));
        EXPECT_FALSE(taos.Initialize(&format, 8, nullptr));
    }
    CBertNormalizer bert;
    EXPECT_FALSE(bert.Initialize(nullptr, 8, nullptr));
}

TEST(Normalizer, IgnoresResolutionsAndCompressionSettings)
{
    TRasterFormat format = rasterFormatBGRX;
    for (auto& plane : format.planes) {
        plane.hres = 600;
        plane.vres = 300;
    }
    format.compression = TCompression{COMPRESSION_KTA, 5, 40};
    CTaosNormalizer taos;
    ASSERT_TRUE(taos.Initialize(&format, 1, nullptr));
    const std::vector<uint8_t> source = Bytes({1, 2, 3, 4});
    std::vector<uint8_t> out(4);
    taos.NormalizeRow(source.data(), out.data());
    EXPECT_EQ(out, Bytes({1, 2, 3, 0}));
    TRasterFormat output;
    taos.GetOutputFormat(&output);
    EXPECT_EQ(output, rasterFormatBGRX); // the built-in working format, not the input's copy
}

// Four bytes per pixel make 0x40000000 pixels exactly 2^32 bytes, which would wrap to 0. One pixel
// less gives 0xFFFFFFFC, which still fits. No row is normalized, so no buffer of that size is
// needed.
TEST(Normalizer, RefusesAWidthWhoseRowBytesDoNotFit32Bits)
{
    CBertNormalizer bert;
    EXPECT_FALSE(bert.Initialize(&rasterFormatCMYK, 0x40000000u, nullptr));
    ASSERT_TRUE(bert.Initialize(&rasterFormatCMYK, 0x3FFFFFFFu, nullptr));
    EXPECT_EQ(bert.GetOutputRowBytes(), 0xFFFFFFFCu);
}

// There is no Release between the two calls. Results left over from the first would show as 8
// bytes and CMYK instead of 4 bytes and XRGB.
TEST(Normalizer, ANewInitializeReplacesTheSelectedRow)
{
    CBertNormalizer bert;
    ASSERT_TRUE(bert.Initialize(&rasterFormatCMYK, 2, nullptr));
    ASSERT_TRUE(bert.Initialize(&rasterFormatRGB, 1, nullptr));
    EXPECT_EQ(bert.GetOutputRowBytes(), 4u);
    TRasterFormat output;
    bert.GetOutputFormat(&output);
    EXPECT_EQ(output, rasterFormatXRGB);
}

} // namespace
