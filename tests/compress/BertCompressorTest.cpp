// Bert row coder: command bytes, colour forms, the rebuilt lowest bit, decoding
// mode and the settings the coder accepts.
#include "BertTaosTestSupport.h"

#include "compress/BertCoding.h"

#include <gtest/gtest.h>

namespace {

using namespace bttest;

const uint32_t W = Px(0xFE, 0xFF, 0xFF, 0x00); // BGRX white as the Bert seed holds it
const uint32_t P30 = Px(0x30, 0x20, 0x10, 0x00);
const uint32_t P60 = Px(0x60, 0x50, 0x40, 0x00);

// One BGRX row encoded by a fresh coder over a white seed, or over the seed given.
Bytes EncodeBGRX(const Pixels& row, Pixels seed = {})
{
    TCoderOptions o;
    if (!seed.empty())
        o.seedRow = seed.data();
    o.keepSeed = seed.empty();
    auto coder = NewCoder(Coder::Bert, Format::BGRX, static_cast<uint32_t>(row.size()), o);
    EXPECT_TRUE(coder);
    return coder ? Encode(*coder, row) : Bytes{};
}

struct TEdgeCase
{
    const char* name;
    Pixels seed; // empty: white
    Pixels row;
    Bytes expected;
};

Pixels Repeat(uint32_t value, size_t n)
{
    return Pixels(n, value);
}

Pixels Concat(std::initializer_list<Pixels> parts)
{
    Pixels out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Distinct pixels, none equal to white, none equal to a neighbour.
Pixels Distinct(size_t n)
{
    Pixels out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(Px(0x10 + (i % 200), 0x20 + (i / 200), 0x30, 0));
    return out;
}

Bytes LongForm(uint32_t bgrx)
{
    const uint32_t v = (seedrow::GetByte(bgrx, 2) << 16 | seedrow::GetByte(bgrx, 1) << 8 |
                        seedrow::GetByte(bgrx, 0)) >>
                       1;
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

Bytes LiteralBytes(uint8_t command, const Pixels& colours, bool countBytes)
{
    Bytes out{command};
    for (size_t i = 0; i < colours.size(); ++i) {
        const Bytes c = LongForm(colours[i]);
        out.insert(out.end(), c.begin(), c.end());
        const size_t n = i + 1;
        if (countBytes && n >= 8 && (n - 8) % 255 == 0) {
            const size_t rest = colours.size() - n;
            out.push_back(static_cast<uint8_t>(rest < 255 ? rest : 255));
            if (rest < 255)
                countBytes = false;
        }
    }
    return out;
}

TEST(BertCompressor, EdgeCasesByteForByte)
{
    const Pixels lit8 = Distinct(8);
    const Pixels lit263 = Distinct(263);
    const TEdgeCase cases[] = {
        {"white row over the fresh seed", {}, Repeat(W, 9), {}},
        {"width 1, pixel differs", {}, {P30}, {0x00, 0x08, 0x10, 0x18}},
        {"last pixel after a copy of 5 is always a new colour",
         Concat({Repeat(W, 5), {Px(0, 0, 0, 0)}}),
         Repeat(W, 6),
         {0x18, 0x02, 0x7F, 0xFF, 0xFF}},
        {"two equal pixels at the end are a literal of two",
         {},
         Concat({Repeat(W, 4), {P30, P30}}),
         {0x19, 0x01, 0x08, 0x10, 0x18, 0x08, 0x10, 0x18}},
        {"a run reaching the last pixel takes it", {}, Repeat(P30, 4), {0x82, 0x08, 0x10, 0x18}},
        {"copy of exactly 3", {}, {W, W, W, P30}, {0x18, 0x00, 0x08, 0x10, 0x18}},
        {"copy of 258", {}, Concat({Repeat(W, 258), {P30}}), {0x18, 0xFF, 0x00, 0x08, 0x10, 0x18}},
        {"run of 9", {}, Concat({Repeat(P30, 9), {W}}), {0x87, 0x08, 0x10, 0x18, 0x00}},
        {"run of 264", {}, Concat({Repeat(P30, 264), {W}}), {0x87, 0x08, 0x10, 0x18, 0xFF, 0x00}},
        {"literal of 8", {}, Concat({lit8, {W, W}}), LiteralBytes(0x07, lit8, true)},
        {"literal of 263", {}, Concat({lit263, {W, W}}), LiteralBytes(0x07, lit263, true)},
        {"run after a copy of 2", {}, Concat({{W, W}, Repeat(P30, 4)}), {0x92, 0x08, 0x10, 0x18}},
        {"literal to the end takes a last pixel equal to its seed",
         {},
         {W, W, W, P30, P60, W},
         {0x1A, 0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x7F, 0xFF, 0xFF}},
        {"short form with the largest differences",
         {Px(0x40, 0x40, 0x40, 0)},
         {Px(0x40 + 30, 0x40 - 16, 0x40 + 15, 0)},
         {0x00, 0xBE, 0x0F}},
        {"short form ending in 0x00 is sent long",
         {Px(0x40, 0x40, 0x40, 0)},
         {Px(0x40, 0x40, 0x40 - 16, 0)},
         {0x00, 0x18, 0x20, 0x20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(EncodeBGRX(c.row, c.seed)), Hex(c.expected));
    }
}

TEST(BertCompressor, PixelSources)
{
    const TEdgeCase cases[] = {
        // The cache starts every row at white; a run of it needs no colour.
        {"cache", Repeat(P30, 3), {W, W, P60}, {0xE0, 0x00, 0x20, 0x28, 0x30}},
        {"north-east", {P60, P30, P60, W}, {P30, W, W, W}, {0x40, 0xE1}},
        // West after a copy; the literal's second pixel equals its seed but
        // is the last pixel, so it is sent, in long form.
        {"west", {P30, W, P60}, {P30, P30, P60}, {0x29, 0x20, 0x28, 0x30}},
        {"a new colour becomes the cache",
         Repeat(P60, 5),
         {P30, W, P30, P30, P60},
         {0x01, 0x08, 0x10, 0x18, 0x7F, 0xFF, 0xFF, 0xE0}},
        {"cache before north-east",
         {P30, W, P30},
         {W, P60, P60},
         {0x62, 0x20, 0x28, 0x30, 0x20, 0x28, 0x30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(EncodeBGRX(c.row, c.seed)), Hex(c.expected));
    }
}

Bytes EncodeOne(Format f, uint32_t seedPixel, uint32_t pixel)
{
    Pixels seed{seedPixel};
    TCoderOptions o;
    o.seedRow = seed.data();
    o.keepSeed = false;
    auto coder = NewCoder(Coder::Bert, f, 1, o);
    return Encode(*coder, {pixel});
}

TEST(BertCompressor, ColourFormsOfEachFormat)
{
    // The same colour gives the same bytes in both byte orders of a family.
    const uint32_t rgbSeed[] = {0x40, 0x40, 0x40}; // R, G, B
    const uint32_t rgbNew[] = {0x4F, 0x30, 0x5E};
    EXPECT_EQ(Hex(EncodeOne(Format::BGRX, Px(rgbSeed[2], rgbSeed[1], rgbSeed[0], 0),
                            Px(rgbNew[2], rgbNew[1], rgbNew[0], 0))),
              "00 BE 0F ");
    EXPECT_EQ(Hex(EncodeOne(Format::XRGB, Px(0, rgbSeed[0], rgbSeed[1], rgbSeed[2]),
                            Px(0, rgbNew[0], rgbNew[1], rgbNew[2]))),
              "00 BE 0F ");
    EXPECT_EQ(Hex(EncodeOne(Format::XRGB, Px(0, 0, 0, 0), Px(0, 0x10, 0x20, 0x30))),
              "00 08 10 18 ");

    // CMYK short form with C +7, M -8, Y +6, K -8, and in KCMY byte order.
    EXPECT_EQ(Hex(EncodeOne(Format::CMYK, Px(0x40, 0x40, 0x40, 0x40), Px(0x47, 0x38, 0x46, 0x38))),
              "00 BC 38 ");
    EXPECT_EQ(Hex(EncodeOne(Format::KCMY, Px(0x40, 0x40, 0x40, 0x40), Px(0x38, 0x47, 0x38, 0x46))),
              "00 BC 38 ");
    // C +1 alone would give the short form 88 00: sent long, K last.
    EXPECT_EQ(Hex(EncodeOne(Format::CMYK, Px(0x10, 0x20, 0x30, 0x40), Px(0x11, 0x20, 0x30, 0x40))),
              "00 08 90 18 40 ");
    EXPECT_EQ(Hex(EncodeOne(Format::KCMY, Px(0x40, 0x10, 0x20, 0x30), Px(0x40, 0x11, 0x20, 0x30))),
              "00 08 90 18 40 ");
    // Y +8 is out of the short range.
    EXPECT_EQ(Hex(EncodeOne(Format::CMYK, Px(0x40, 0x40, 0x40, 0x40), Px(0x41, 0x40, 0x48, 0x40))),
              "00 20 A0 24 40 ");

    // Small differences from the black seed are short; a last pixel equal to
    // its seed taken into a literal has all differences 0, so the long form.
    Pixels row{Px(1, 2, 3, 4), Px(5, 6, 7, 8), Px(0, 0, 0, 0)};
    auto coder = NewCoder(Coder::Bert, Format::CMYK, 3, {true, 0x00});
    EXPECT_EQ(Hex(Encode(*coder, row)), "02 89 14 02 83 03 08 00 00 00 00 ");
}

TEST(BertCompressor, FreshSeedIsWhiteWithoutTheLowestThirdChannelBit)
{
    const struct
    {
        Format format;
        uint32_t white;
    } cases[] = {
        {Format::BGRX, Px(0xFE, 0xFF, 0xFF, 0x00)},
        {Format::XRGB, Px(0x00, 0xFF, 0xFF, 0xFE)},
        {Format::CMYK, Px(0xFF, 0xFF, 0xFE, 0xFF)},
        {Format::KCMY, Px(0xFF, 0xFF, 0xFF, 0xFE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.format));
        Pixels seed(4, 0x12345678u);
        TCoderOptions o;
        o.seedRow = seed.data();
        o.keepSeed = true;
        auto coder = NewCoder(Coder::Bert, c.format, 4, o);
        ASSERT_TRUE(coder);
        EXPECT_EQ(seed, Pixels(4, c.white));
        EXPECT_EQ(Encode(*coder, Pixels(4, c.white)).size(), 0u);
    }
}

TEST(BertCompressor, DecodingRebuildsTheLowestBit)
{
    const struct
    {
        Format format;
        Bytes encoded;
        uint32_t expected;
    } cases[] = {
        // a and b agree, b and c agree: the bit of b.
        {Format::BGRX, {0x00, 0x7F, 0xFF, 0xFF}, Px(0xFF, 0xFF, 0xFF, 0x00)},
        // Otherwise the highest bit of c.
        {Format::BGRX, {0x00, 0x08, 0x08, 0x40}, Px(0x81, 0x10, 0x10, 0x00)},
        {Format::XRGB, {0x00, 0x08, 0x08, 0x40}, Px(0x00, 0x10, 0x10, 0x81)},
        {Format::XRGB, {0x00, 0x08, 0x08, 0x08}, Px(0x00, 0x10, 0x10, 0x10)},
        {Format::CMYK, {0x00, 0x7F, 0xFF, 0xFF, 0x12}, Px(0xFF, 0xFF, 0xFF, 0x12)},
        {Format::KCMY, {0x00, 0x08, 0x08, 0x40, 0x12}, Px(0x12, 0x10, 0x10, 0x81)},
        // Short form over the white seed, R -1 and B -2: c takes its highest bit.
        {Format::BGRX, {0x00, 0xFC, 0x1F}, Px(0xFD, 0xFF, 0xFE, 0x00)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.format));
        auto decoder = NewCoder(Coder::Bert, c.format, 1, {false});
        ASSERT_TRUE(decoder);
        EXPECT_EQ(Decode(*decoder, c.encoded, 1), Pixels{c.expected});
    }
}

// Raw host rows (the contexts code them without a normalizer) may carry an odd
// third channel in the row and in the seed. The short form codes the halved
// channels, so the decoded pixel lands on the target but for the lowest bit.
TEST(BertCompressor, OddThirdChannelDecodesToItsTarget)
{
    for (uint32_t seedC = 0; seedC < 256; ++seedC) {
        for (uint32_t newC = 0; newC < 256; ++newC) {
            const uint32_t seedPixel = Px(seedC, 0x40, 0x41, 0);
            const uint32_t pixel = Px(newC, 0x41, 0x40, 0);
            uint8_t out[8];
            Pixels seed{seedPixel};
            const uint32_t n = bert::EncodeRow<bert::TBGRX>(
                reinterpret_cast<const uint8_t*>(&pixel), seed.data(), 1, out);
            Pixels decoded{seedPixel & 0xFFFFFFFEu};
            bert::DecodeRow<bert::TBGRX>(out, n, reinterpret_cast<uint8_t*>(decoded.data()), 1);
            ASSERT_EQ(decoded[0] & 0xFFFFFFFEu, pixel & 0xFFFFFFFEu)
                << "seed B " << seedC << " new B " << newC;
        }
    }

    // The cases that went wrong: blue 0x00 over an odd seed, and an odd rise.
    const struct
    {
        uint32_t seedB, newB;
    } cases[] = {{0x01, 0x00}, {0x41, 0x46}, {0xFF, 0xF0}};
    for (const auto& c : cases) {
        Pixels seed{Px(c.seedB, 0x40, 0x40, 0)};
        Pixels decodedSeed{Px(c.seedB, 0x40, 0x40, 0)};
        auto coder = NewCoder(Coder::Bert, Format::BGRX, 1, {true, 0xFF, seed.data()});
        TCoderOptions d;
        d.enable = false;
        d.seedRow = decodedSeed.data();
        d.keepSeed = false;
        Pixels out(1);
        d.outputBuffer = reinterpret_cast<uint8_t*>(out.data());
        auto decoder = NewCoder(Coder::Bert, Format::BGRX, 1, d);
        const Pixels row{Px(c.newB, 0x40, 0x40, 0)};
        const Pixels got = Decode(*decoder, Encode(*coder, row), 1);
        EXPECT_EQ(seedrow::GetByte(got[0], 0) & 0xFE, c.newB & 0xFE) << std::hex << c.seedB;
    }
}

// Reference for the colour forms on normalized data, where the third channel is
// even in both pixels: its difference is even, range -32..30, field = dc / 2.
Bytes ReferenceRgbColour(uint32_t a, uint32_t b, uint32_t c, uint32_t sa, uint32_t sb, uint32_t sc)
{
    const int da = int(a) - int(sa), db = int(b) - int(sb), dc = int(c) - int(sc);
    if (da >= -16 && da <= 15 && db >= -16 && db <= 15 && dc >= -32 && dc <= 30) {
        const uint32_t v = 0x8000u | (uint32_t(da) & 31u) << 10 | (uint32_t(db) & 31u) << 5 |
                           (uint32_t(dc >> 1) & 31u);
        if ((v & 0xFF) != 0)
            return {uint8_t(v >> 8), uint8_t(v)};
    }
    const uint32_t v = (a << 16 | b << 8 | c) >> 1;
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

Bytes ReferenceCmykColour(uint32_t a, uint32_t b, uint32_t c, uint32_t k, uint32_t sa, uint32_t sb,
                          uint32_t sc, uint32_t sk)
{
    const int da = int(a) - int(sa), db = int(b) - int(sb), dc = int(c) - int(sc),
              dk = int(k) - int(sk);
    if (da >= -8 && da <= 7 && db >= -8 && db <= 7 && dc >= -8 && dc <= 6 && dk >= -8 && dk <= 7) {
        const uint32_t v = 0x8000u | (uint32_t(da) & 15u) << 11 | (uint32_t(db) & 15u) << 7 |
                           (uint32_t(dc >> 1) & 7u) << 4 | (uint32_t(dk) & 15u);
        if ((v & 0xFF) != 0)
            return {uint8_t(v >> 8), uint8_t(v)};
    }
    const uint32_t v = (a << 16 | b << 8 | c) >> 1;
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(k)};
}

TEST(BertCompressor, NormalizedColoursKeepTheirBytes)
{
    std::mt19937 rng(7);
    for (uint32_t sc = 0; sc < 256; sc += 2) {
        for (uint32_t c = 0; c < 256; c += 2) {
            for (int trial = 0; trial < 4; ++trial) {
                const uint32_t sa = rng() & 0xFF, sb = rng() & 0xFF, sk = rng() & 0xFF;
                const uint32_t a = (sa + rng() % 40 - 20) & 0xFF, b = (sb + rng() % 40 - 20) & 0xFF;
                const uint32_t k = (sk + rng() % 20 - 10) & 0xFF;
                uint8_t out[4];
                uint8_t* end = bert::TBGRX::Put(out, Px(c, b, a, 0), Px(sc, sb, sa, 0));
                ASSERT_EQ(Hex(Bytes(out, end)), Hex(ReferenceRgbColour(a, b, c, sa, sb, sc)));
                end = bert::TKCMY::Put(out, Px(k, a, b, c), Px(sk, sa, sb, sc));
                ASSERT_EQ(Hex(Bytes(out, end)),
                          Hex(ReferenceCmykColour(a, b, c, k, sa, sb, sc, sk)));
            }
        }
    }
}

} // namespace
