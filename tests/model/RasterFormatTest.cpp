/*
 * Checks the rules for a raster format: which component lists are valid, how components turn into
 * transmitted planes, how colour kind is decided, and what each of the three comparisons takes
 * into account. Plane and Format build the inputs, ExpectPlanes checks the plane queries together,
 * and parameterised tables run one rule over many small variations. The built-in formats are then
 * checked against the same rules and as keys for finding a configured format. A component is an
 * entry of the planes member, while a transmitted plane is what GetNumberOfPlanes counts, and the
 * two numbers often differ.
 */
#include "model/RasterFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Defaults to an unsplit component at 600 by 600, so a case spells out only the values it is
// about.
TRasterPlane Plane(char letter, uint32_t bits, uint32_t bitSplit = 0, uint32_t hres = 600,
                   uint32_t vres = 600)
{
    return TRasterPlane{letter, bits, bitSplit, hres, vres};
}

// Overwrites a default-constructed format without checking anything, which lets the tables build
// invalid formats too. Both filter thresholds stay 0, and the alignment of 1 matches the built-in
// formats.
TRasterFormat Format(std::vector<TRasterPlane> planes, int32_t multiPlane,
                     TCompressionMethod method = COMPRESSION_UNENCODED, uint32_t alignment = 1)
{
    TRasterFormat format;
    format.planes = std::move(planes);
    format.multiPlane = multiPlane;
    format.alignment = alignment;
    format.compression = TCompression{method, 0, 0};
    return format;
}

struct ValidityCase
{
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    TRasterFormat format;
    bool valid;
};

// GoogleTest finds this through the namespace of the argument type and prints the name instead of
// the raw bytes of the case.
void PrintTo(const ValidityCase& c, std::ostream* os)
{
    *os << c.name;
}

class RasterFormatValidity : public ::testing::TestWithParam<ValidityCase>
{};

// Runs once for each row of validityCases, so a new rule needs only a new row.
TEST_P(RasterFormatValidity, FollowsTheRules)
{
    EXPECT_EQ(GetParam().format.IsValid(), GetParam().valid);
}

// The rows pin these rules. There must be a component, multiPlane must be 0 or 1, and the
// compression method must be a known one. Planar components may differ in bits and hres, but must
// agree on vres and on being split. Chunky components must share both resolutions, and those after
// the first may not be split. A first component 'I' must stand alone, though 'I' in a later place
// is accepted, as is an unknown letter.
const ValidityCase validityCases[] = {
    {"DefaultConstructed", TRasterFormat(), false},
    {"NoComponents", Format({}, 0), false},
    {"ChunkyRGB", Format({Plane('R', 8), Plane('G', 8), Plane('B', 8)}, 0), true},
    {"MultiPlaneUnset", Format({Plane('K', 1)}, -1), false},
    {"MultiPlaneTwo", Format({Plane('K', 1)}, 2), false},
    {"MethodKTA2", Format({Plane('K', 1)}, 0, COMPRESSION_KTA2), true},
    {"MethodTen", Format({Plane('K', 1)}, 0, static_cast<TCompressionMethod>(10)), false},
    {"MethodNegative", Format({Plane('K', 1)}, 0, static_cast<TCompressionMethod>(-1)), false},
    {"PlanarHresDiffers", Format({Plane('K', 1, 0, 600), Plane('C', 1, 0, 300)}, 1), true},
    {"PlanarBitsDiffer", Format({Plane('K', 1), Plane('C', 2)}, 1), true},
    {"PlanarVresDiffers", Format({Plane('K', 1, 0, 600, 600), Plane('C', 1, 0, 600, 300)}, 1),
     false},
    {"PlanarSecondSplitsFirstNot", Format({Plane('K', 2, 0), Plane('C', 2, 1)}, 1), false},
    {"PlanarFirstSplitsSecondNot", Format({Plane('K', 2, 1), Plane('C', 2, 0)}, 1), false},
    {"PlanarAllSplit", Format({Plane('K', 2, 1), Plane('C', 2, 1)}, 1), true},
    {"ChunkyHresDiffers", Format({Plane('B', 8, 0, 600), Plane('G', 8, 0, 300)}, 0), false},
    {"ChunkyVresDiffers", Format({Plane('B', 8, 0, 600, 600), Plane('G', 8, 0, 600, 300)}, 0),
     false},
    {"ChunkySecondSplits", Format({Plane('B', 8, 0), Plane('G', 8, 1)}, 0), false},
    {"ChunkyFirstSplitNotExamined", Format({Plane('B', 8, 1), Plane('G', 8, 0)}, 0), true},
    {"IndexedAloneChunky", Format({Plane('I', 8)}, 0), true},
    {"IndexedAlonePlanar", Format({Plane('I', 8)}, 1), true},
    {"IndexedWithAnother", Format({Plane('I', 8), Plane('X', 8)}, 0), false},
    {"IndexLetterNotFirst", Format({Plane('K', 8), Plane('I', 8)}, 0), true},
    {"UnknownLetter", Format({Plane('Q', 8)}, 0), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RasterFormatValidity, ::testing::ValuesIn(validityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Describes one transmitted plane, so a split component of two bits needs two of these.
struct PlaneExpectation
{
    unsigned bits;
    unsigned hres;
    unsigned vres;
};

// Checks the plane count, then the bits and resolution of each plane, then the answers just past
// the end. The expected list is in transmission order.
void ExpectPlanes(const TRasterFormat& format, const std::vector<PlaneExpectation>& expected)
{
    // Leaves only this helper on a mismatch, before the loop could use a wrong count; the calling
    // test carries on.
    ASSERT_EQ(format.GetNumberOfPlanes(), expected.size());
    for (unsigned n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE("plane " + std::to_string(n));
        // Starting from 1 instead of 0 makes an output that was never written visible, which
        // matters most for the zeros expected past the end.
        unsigned hres = 1;
        unsigned vres = 1;
        format.GetPlaneResolution(n, &hres, &vres);
        EXPECT_EQ(format.GetPlaneBits(n), expected[n].bits);
        EXPECT_EQ(hres, expected[n].hres);
        EXPECT_EQ(vres, expected[n].vres);
    }
    // Past the last plane: nothing, and nothing read outside the components.
    const unsigned past = static_cast<unsigned>(expected.size());
    unsigned hres = 1;
    unsigned vres = 1;
    format.GetPlaneResolution(past, &hres, &vres);
    EXPECT_EQ(format.GetPlaneBits(past), 0u);
    EXPECT_EQ(hres, 0u);
    EXPECT_EQ(vres, 0u);
}

// Each split component contributes as many one-bit planes as it has bits, in component order.
// Planes 0 and 1 come from K at 600 and planes 2 to 7 from C, M and Y at 300, so 4 * 2 = 8 planes
// for 8 bits per pixel.
TEST(TransmittedPlanes, BitSplitComponentsGiveOneBitPlanes)
{
    // 2-bit K at 600 and 2-bit C, M, Y at 300, every one split.
    const TRasterFormat format = Format({Plane('K', 2, 1, 600, 600), Plane('C', 2, 1, 300, 600),
                                         Plane('M', 2, 1, 300, 600), Plane('Y', 2, 1, 300, 600)},
                                        1);
    EXPECT_TRUE(format.IsValid());
    EXPECT_EQ(format.GetBitsPerPixel(), 8u);
    ExpectPlanes(format, {{1, 600, 600},
                          {1, 600, 600},
                          {1, 300, 600},
                          {1, 300, 600},
                          {1, 300, 600},
                          {1, 300, 600},
                          {1, 300, 600},
                          {1, 300, 600}});
}

// Without splitting, a component stays one plane with its full depth, so C gives one plane of 2
// bits rather than two of 1.
TEST(TransmittedPlanes, UnsplitPlanarComponentsAreOnePlaneEach)
{
    const TRasterFormat format =
        Format({Plane('K', 1, 0, 600, 600), Plane('C', 2, 0, 300, 600)}, 1);
    ExpectPlanes(format, {{1, 600, 600}, {2, 300, 600}});
}

// Uses different horizontal and vertical values, so that swapping the two outputs would be
// noticed.
TEST(TransmittedPlanes, SingleSplitComponent)
{
    const TRasterFormat format = Format({Plane('K', 2, 1, 720, 360)}, 1);
    ExpectPlanes(format, {{1, 720, 360}, {1, 720, 360}});
}

// With multiPlane 0 the components travel together: one plane of 8 + 8 + 8 = 24 bits, at the
// resolution they share.
TEST(TransmittedPlanes, ChunkyFormatIsOnePlaneOfAllBits)
{
    const TRasterFormat format = Format(
        {Plane('R', 8, 0, 300, 150), Plane('G', 8, 0, 300, 150), Plane('B', 8, 0, 300, 150)}, 0);
    EXPECT_EQ(format.GetBitsPerPixel(), 24u);
    EXPECT_TRUE(format.IsRGBOrIndexed());
    ExpectPlanes(format, {{24, 300, 150}});
}

// The letter 'X' gets no special treatment here: its 4 bits count towards the total of 8, and it
// takes up a plane of its own.
TEST(TransmittedPlanes, FillerBitsCountInBitsPerPixel)
{
    const TRasterFormat format = Format({Plane('X', 4), Plane('K', 4)}, 1);
    EXPECT_EQ(format.GetBitsPerPixel(), 8u);
    ExpectPlanes(format, {{4, 600, 600}, {4, 600, 600}});
}

// With no components, plane 0 is already past the end whatever multiPlane says, and the format
// counts as neither indexed nor direct colour.
TEST(TransmittedPlanes, FormatWithoutComponentsAnswersZero)
{
    for (int32_t multiPlane : {-1, 0, 1}) {
        SCOPED_TRACE(multiPlane);
        TRasterFormat format;
        format.multiPlane = multiPlane;
        ExpectPlanes(format, {});
        EXPECT_EQ(format.GetBitsPerPixel(), 0u);
        EXPECT_FALSE(format.IsIndexed());
        EXPECT_FALSE(format.IsDirectColor());
        EXPECT_FALSE(format.IsRGBOrIndexed());
    }
}

// K has no bits and so adds no planes. Plane 0 must then belong to C, which the differing
// resolutions prove: 300 is expected, not 600.
TEST(TransmittedPlanes, SplitComponentWithoutBitsGivesNoPlane)
{
    const TRasterFormat format = Format({Plane('K', 0, 1, 600), Plane('C', 1, 1, 300)}, 1);
    ExpectPlanes(format, {{1, 300, 600}});
}

// Sums that do not fit in 32 bits must stop at the maximum. Here 0x80000000 + 0x80000000 would
// wrap to 0, but 0xFFFFFFFF is expected.
TEST(TransmittedPlanes, HugeComponentsDoNotWrapAround)
{
    const TRasterFormat chunky = Format({Plane('K', 0x80000000u), Plane('C', 0x80000000u)}, 0);
    EXPECT_EQ(chunky.GetBitsPerPixel(), 0xFFFFFFFFu);
    EXPECT_EQ(chunky.GetPlaneBits(0), 0xFFFFFFFFu);

    const TRasterFormat planar =
        Format({Plane('K', 0xFFFFFFFFu, 1), Plane('C', 0xFFFFFFFFu, 1)}, 1);
    // The true total is twice 0xFFFFFFFF, so the count is capped. K covers indexes 0 to
    // 0xFFFFFFFE, and the next index still reaches C although it equals the capped count.
    EXPECT_EQ(planar.GetNumberOfPlanes(), 0xFFFFFFFFu);
    EXPECT_EQ(planar.GetPlaneBits(0xFFFFFFFEu), 1u);
    unsigned hres = 0;
    unsigned vres = 0;
    planar.GetPlaneResolution(0xFFFFFFFFu, &hres, &vres); // first plane of 'C'
    EXPECT_EQ(hres, 600u);
}

// An indexed format passes IsRGBOrIndexed even when planar, whereas R, G and B pass only when
// chunky. Direct colour is simply the opposite of indexed for these formats, whatever the letters.
TEST(ColourKind, IndexedDirectAndRGB)
{
    const TRasterFormat indexedPlanar = Format({Plane('I', 8)}, 1);
    EXPECT_TRUE(indexedPlanar.IsIndexed());
    EXPECT_FALSE(indexedPlanar.IsDirectColor());
    EXPECT_TRUE(indexedPlanar.IsRGBOrIndexed());

    const TRasterFormat planarRGB = Format({Plane('R', 8), Plane('G', 8), Plane('B', 8)}, 1);
    EXPECT_FALSE(planarRGB.IsIndexed());
    EXPECT_TRUE(planarRGB.IsDirectColor());
    EXPECT_FALSE(planarRGB.IsRGBOrIndexed());

    // A filler 'X' beside a single RGB letter is enough; the full set of three is not needed.
    const TRasterFormat chunkyGrey = Format({Plane('X', 8), Plane('G', 8)}, 0);
    EXPECT_TRUE(chunkyGrey.IsRGBOrIndexed());

    const TRasterFormat chunkyCMYK = Format({Plane('C', 8), Plane('M', 8)}, 0);
    EXPECT_FALSE(chunkyCMYK.IsRGBOrIndexed());
    EXPECT_TRUE(chunkyCMYK.IsDirectColor());

    // Lower-case letters are inks, not RGB.
    EXPECT_FALSE(Format({Plane('c', 8), Plane('m', 8)}, 0).IsRGBOrIndexed());
}

// The built-in formats carry resolution 0, so a configured one at 600 shares their planes but not
// their layout. Equality fails as well, being at least as strict as the layout comparison.
TEST(Comparison, ResolutionsMatterToLayoutButNotToPlanes)
{
    TRasterFormat configured =
        Format({Plane('B', 8, 0, 600, 600), Plane('G', 8, 0, 600, 600), Plane('R', 8, 0, 600, 600)},
               0, COMPRESSION_TIFF);
    EXPECT_TRUE(configured.HasSamePlanes(rasterFormatBGR));
    EXPECT_FALSE(configured.IsSameLayout(rasterFormatBGR));
    EXPECT_FALSE(configured == rasterFormatBGR);
    EXPECT_TRUE(configured != rasterFormatBGR);
}

// Thresholds and method belong to compression, which only operator== looks at.
TEST(Comparison, CompressionMattersOnlyToEquality)
{
    TRasterFormat a = Format({Plane('K', 1)}, 0, COMPRESSION_KTA);
    a.compression.filterThresholdMin = 10;
    a.compression.filterThresholdMax = 20;
    TRasterFormat b = a;
    EXPECT_TRUE(a == b);

    b.compression.filterThresholdMax = 21;
    EXPECT_TRUE(a.IsSameLayout(b));
    EXPECT_TRUE(a.HasSamePlanes(b));
    EXPECT_FALSE(a == b);

    // Undoes the threshold change, leaving the method as the sole difference.
    b = a;
    b.compression.method = COMPRESSION_KTA2;
    EXPECT_TRUE(a.IsSameLayout(b));
    EXPECT_FALSE(a == b);
}

// Each row makes one change to a common base and states which comparisons must still hold.
struct DifferenceCase
{
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(TRasterFormat&);
    bool samePlanes;
    bool sameLayout;
};

void PrintTo(const DifferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatDifference : public ::testing::TestWithParam<DifferenceCase>
{};

// Each comparison is made in both directions, since a check that walks only one side's components
// could miss an extra one on the other.
TEST_P(FormatDifference, IsSeenByTheRightComparisons)
{
    const TRasterFormat base =
        Format({Plane('K', 2, 1, 600, 600), Plane('C', 2, 1, 300, 600)}, 1, COMPRESSION_RLE);
    TRasterFormat other = base;
    GetParam().change(other);
    EXPECT_EQ(base.HasSamePlanes(other), GetParam().samePlanes);
    EXPECT_EQ(other.HasSamePlanes(base), GetParam().samePlanes);
    EXPECT_EQ(base.IsSameLayout(other), GetParam().sameLayout);
    EXPECT_EQ(other.IsSameLayout(base), GetParam().sameLayout);
    // No row touches compression, so equality must give the same answer as IsSameLayout.
    EXPECT_EQ(base == other, GetParam().sameLayout);
}

// Resolution is the only change that keeps the planes the same while altering the layout.
// Alignment and multiPlane count in both comparisons. ExtraComponent repeats the last entry, so
// only the number of components tells it apart.
const DifferenceCase differenceCases[] = {
    {"Nothing", [](TRasterFormat&) {}, true, true},
    {"Letter", [](TRasterFormat& f) { f.planes[1].letter = 'M'; }, false, false},
    {"Bits", [](TRasterFormat& f) { f.planes[0].bits = 1; }, false, false},
    {"BitSplit", [](TRasterFormat& f) { f.planes[1].bitSplit = 0; }, false, false},
    {"Hres", [](TRasterFormat& f) { f.planes[1].hres = 600; }, true, false},
    {"Vres", [](TRasterFormat& f) { f.planes[0].vres = 300; }, true, false},
    {"MultiPlane", [](TRasterFormat& f) { f.multiPlane = 0; }, false, false},
    {"Alignment", [](TRasterFormat& f) { f.alignment = 4; }, false, false},
    {"ExtraComponent", [](TRasterFormat& f) { f.planes.push_back(f.planes[1]); }, false, false},
    {"MissingComponent", [](TRasterFormat& f) { f.planes.pop_back(); }, false, false},
    {"NoComponents", [](TRasterFormat& f) { f.planes.clear(); }, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FormatDifference, ::testing::ValuesIn(differenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A default format has multiPlane -1 and is therefore not yet valid. The table constructor takes
// the component array, its length, multiPlane, alignment and compression, in that order.
TEST(Construction, DefaultAndFromTable)
{
    const TRasterFormat empty;
    EXPECT_TRUE(empty.planes.empty());
    EXPECT_EQ(empty.multiPlane, -1);
    EXPECT_EQ(empty.alignment, 0u);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    EXPECT_EQ(empty.compression, (TCompression{COMPRESSION_UNENCODED, 0, 0}));

    const TRasterPlane table[] = {Plane('K', 1, 0, 600), Plane('C', 1, 0, 300)};
    const TCompression kta{COMPRESSION_KTA, 3, 9};
    const TRasterFormat format(table, 2, 1, 1, kta);
    ASSERT_EQ(format.planes.size(), 2u);
    EXPECT_EQ(format.planes[0], table[0]);
    EXPECT_EQ(format.planes[1], table[1]);
    EXPECT_EQ(format.multiPlane, 1);
    EXPECT_EQ(format.alignment, 1u);
    EXPECT_EQ(format.compression, kta);
    EXPECT_TRUE(format.IsValid());
}

// Covers both editing a component and growing the list, neither of which may reach the original.
TEST(Construction, CopiesAreDeep)
{
    TRasterFormat original = Format({Plane('K', 1)}, 0);
    TRasterFormat copy = original;
    copy.planes[0].bits = 2;
    copy.planes.push_back(Plane('C', 1));
    EXPECT_EQ(original.planes.size(), 1u);
    EXPECT_EQ(original.planes[0].bits, 1u);
}

struct BuiltinCase
{
    const char* name;
    // Holds only the address, so filling the table does not read the built-in format or depend on
    // it being constructed yet.
    const TRasterFormat* format;
    // Gives the components in order, and its length gives their number.
    const char* letters;
    bool rgb;
};

void PrintTo(const BuiltinCase& c, std::ostream* os)
{
    *os << c.name;
}

class BuiltinRasterFormat : public ::testing::TestWithParam<BuiltinCase>
{};

// The expected values follow from the letters alone: three letters give 24 bits and four give 32,
// in one chunky plane. The zero resolutions are valid because the components agree on them.
TEST_P(BuiltinRasterFormat, IsChunkyUnencodedEightBitsPerLetter)
{
    const TRasterFormat& format = *GetParam().format;
    const std::string letters = GetParam().letters;
    ASSERT_EQ(format.planes.size(), letters.size());
    for (size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(format.planes[i], (TRasterPlane{letters[i], 8, 0, 0, 0})) << i;
    }
    EXPECT_EQ(format.multiPlane, 0);
    EXPECT_EQ(format.alignment, 1u);
    EXPECT_EQ(format.compression, (TCompression{COMPRESSION_UNENCODED, 0, 0}));
    EXPECT_TRUE(format.IsValid());
    EXPECT_EQ(format.GetNumberOfPlanes(), 1u);
    EXPECT_EQ(format.GetBitsPerPixel(), 8u * letters.size());
    EXPECT_EQ(format.GetPlaneBits(0), 8u * letters.size());
    EXPECT_EQ(format.IsRGBOrIndexed(), GetParam().rgb);
    EXPECT_TRUE(format.IsDirectColor());
}

const BuiltinCase builtinCases[] = {
    {"BGR", &rasterFormatBGR, "BGR", true},     {"RGB", &rasterFormatRGB, "RGB", true},
    {"BGRX", &rasterFormatBGRX, "BGRX", true},  {"XRGB", &rasterFormatXRGB, "XRGB", true},
    {"CMYK", &rasterFormatCMYK, "CMYK", false}, {"KCMY", &rasterFormatKCMY, "KCMY", false},
};

INSTANTIATE_TEST_SUITE_P(All, BuiltinRasterFormat, ::testing::ValuesIn(builtinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares each format with all six, itself included, and expects a match only where both pointers
// are the same. BGR and RGB therefore have to differ by order alone.
TEST(BuiltinRasterFormats, AreDistinctTableKeys)
{
    const TRasterFormat* formats[] = {&rasterFormatBGR,  &rasterFormatRGB,  &rasterFormatBGRX,
                                      &rasterFormatXRGB, &rasterFormatCMYK, &rasterFormatKCMY};
    for (const TRasterFormat* a : formats) {
        for (const TRasterFormat* b : formats) {
            EXPECT_EQ(a->HasSamePlanes(*b), a == b);
        }
    }
}

// A format at 1200 with delta compression still matches the built-in BGRX at resolution 0. XRGB
// has the same letters in another order and BGR is one component short, so neither may match.
TEST(BuiltinRasterFormats, FindAConfiguredFormatWhateverItsResolution)
{
    const TRasterPlane table[] = {{'B', 8, 0, 1200, 1200},
                                  {'G', 8, 0, 1200, 1200},
                                  {'R', 8, 0, 1200, 1200},
                                  {'X', 8, 0, 1200, 1200}};
    // The chunky layout and the alignment of 1 must equal those of the built-in format, because
    // HasSamePlanes compares them too.
    const TRasterFormat configured(table, 4, 0, 1, TCompression{COMPRESSION_DELTA, 0, 0});
    EXPECT_TRUE(configured.HasSamePlanes(rasterFormatBGRX));
    EXPECT_FALSE(configured.HasSamePlanes(rasterFormatXRGB));
    EXPECT_FALSE(configured.HasSamePlanes(rasterFormatBGR));
}

} // namespace
