// Taos row coder: full colours, the block-long cache and the always-sent last
// pixel.
#include "BertTaosTestSupport.h"

#include "compress/TaosCoding.h"

#include <gtest/gtest.h>

namespace {

using namespace bttest;

const uint32_t W = Px(0xFF, 0xFF, 0xFF, 0x00); // BGRX white, all bits kept
const uint32_t P30 = Px(0x30, 0x20, 0x10, 0x00);
const uint32_t P60 = Px(0x60, 0x50, 0x40, 0x00);

TEST(TaosCompressor, LastPixelIsAlwaysSent)
{
    Pixels seed{P30};
    TCoderOptions o;
    o.seedRow = seed.data();
    o.keepSeed = false;
    auto one = NewCoder(Coder::Taos, Format::BGRX, 1, o);
    ASSERT_TRUE(one);
    EXPECT_EQ(Hex(Encode(*one, {P30})), "00 10 20 30 ");

    auto six = NewCoder(Coder::Taos, Format::BGRX, 6);
    ASSERT_TRUE(six);
    EXPECT_EQ(Hex(Encode(*six, Pixels(6, W))), "18 02 FF FF FF ");
    EXPECT_EQ(six->GetPendingRowCount(), 0u);
}

TEST(TaosCompressor, CacheCarriesIntoTheNextRow)
{
    auto coder = NewCoder(Coder::Taos, Format::BGRX, 6);
    ASSERT_TRUE(coder);
    EXPECT_EQ(Hex(Encode(*coder, {W, W, P30, P30, P30, P30})), "92 10 20 30 ");
    EXPECT_EQ(Hex(Encode(*coder, {P30, P30, W, W, W, W})), "E0 82 FF FF FF ");
}

TEST(TaosCompressor, FullColourOrder)
{
    const struct
    {
        Format format;
        uint32_t pixel;
        const char* expected;
    } cases[] = {
        {Format::BGRX, Px(0x03, 0x02, 0x01, 0x7F), "00 01 02 03 "},
        {Format::XRGB, Px(0x7F, 0x01, 0x02, 0x03), "00 01 02 03 "},
        {Format::CMYK, Px(1, 2, 3, 4), "00 04 01 02 03 "},
        {Format::KCMY, Px(4, 1, 2, 3), "00 04 01 02 03 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.format));
        auto coder = NewCoder(Coder::Taos, c.format, 1);
        ASSERT_TRUE(coder);
        EXPECT_EQ(Hex(Encode(*coder, {c.pixel})), c.expected);
    }
}

TEST(TaosCompressor, FreshSeedAndCacheOfEachFormat)
{
    const struct
    {
        Format format;
        uint8_t whiteByte;
        uint32_t white;
        uint32_t cache;
    } cases[] = {
        {Format::BGRX, 0xFF, Px(0xFF, 0xFF, 0xFF, 0x00), Px(0xFF, 0xFF, 0xFF, 0x00)},
        {Format::XRGB, 0xFF, Px(0x00, 0xFF, 0xFF, 0xFF), Px(0x00, 0xFF, 0xFF, 0xFF)},
        {Format::CMYK, 0x00, Px(0, 0, 0, 0), 0},
        {Format::KCMY, 0x11, Px(0x11, 0x11, 0x11, 0x11), 0},
        // The cache does not follow the white byte.
        {Format::BGRX, 0x00, Px(0, 0, 0, 0), Px(0xFF, 0xFF, 0xFF, 0x00)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.format));
        Pixels seed(3, 0xA5A5A5A5u);
        TCoderOptions o;
        o.seedRow = seed.data();
        o.whiteByte = c.whiteByte;
        auto coder = NewCoder(Coder::Taos, c.format, 3, o);
        ASSERT_TRUE(coder);
        EXPECT_EQ(seed, Pixels(3, c.white));
        // Two pixels of the cache's value then anything: a run from the cache.
        const Bytes out = Encode(*coder, {c.cache, c.cache, 0x01020304u});
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], c.cache == c.white ? 0x10 : 0xE0) << Hex(out);
    }
}

TEST(TaosCompressor, LiteralLeavesTheCacheAtItsLastPixel)
{
    const uint32_t G = Px(0x11, 0x22, 0x33, 0), Y = Px(0x44, 0x55, 0x66, 0),
                   Z = Px(0x77, 0x88, 0x99, 0), T = Px(0xAA, 0xBB, 0xCC, 0);
    Pixels seed{G, Px(1, 1, 1, 0), Px(2, 2, 2, 0), Px(3, 3, 3, 0), Px(4, 4, 4, 0)};
    TCoderOptions o;
    o.seedRow = seed.data();
    o.keepSeed = false;
    auto coder = NewCoder(Coder::Taos, Format::BGRX, 5, o);
    ASSERT_TRUE(coder);
    // Copy 1, then a literal of four whose first pixel comes from the west.
    EXPECT_EQ(Hex(Encode(*coder, {G, G, Y, Z, T})), "2B 66 55 44 99 88 77 CC BB AA ");
    // T is now the cache: a literal starting with T needs no colour.
    EXPECT_EQ(Hex(Encode(*coder, {T, P60, P30, P60, P30})),
              "64 40 50 60 10 20 30 40 50 60 10 20 30 ");
}

TEST(TaosCompressor, DecoderNeedsTheSameFirstCache)
{
    // Over a black seed the first run comes from the cache, which starts white;
    // a decoder whose cache starts elsewhere gets it wrong.
    const Pixels row{W, W, P30, P30, P30, P30};
    auto coder = NewCoder(Coder::Taos, Format::BGRX, 6, {true, 0x00});
    auto decoder = NewCoder(Coder::Taos, Format::BGRX, 6, {false, 0x00});
    ASSERT_TRUE(coder && decoder);
    const Bytes encoded = Encode(*coder, row);
    EXPECT_EQ(Hex(encoded), "E0 82 10 20 30 ");
    EXPECT_EQ(Decode(*decoder, encoded, 6), row);

    Pixels other(6, 0);
    uint32_t wrongCache = 0;
    taos::DecodeRow<taos::TBGRX>(encoded.data(), static_cast<uint32_t>(encoded.size()),
                                 reinterpret_cast<uint8_t*>(other.data()), 6, wrongCache);
    EXPECT_EQ(other, (Pixels{0, 0, P30, P30, P30, P30}));
}

} // namespace
