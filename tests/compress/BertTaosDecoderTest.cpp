// The Bert and Taos decoders on malformed, truncated and random input: every
// read stays inside the input and the row, a command that cannot be completed
// stops the row, and the pixels not reached keep their seed values.
#include "BertTaosTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace bttest;

using TParam = std::tuple<Coder, Format>;

class DecoderTest : public ::testing::TestWithParam<TParam>
{
protected:
    Coder coder() const { return std::get<0>(GetParam()); }
    Format format() const { return std::get<1>(GetParam()); }
    // Bytes of one new colour in long or full form (first byte below 0x80).
    size_t ColourBytes() const
    {
        const bool cmyk = format() == Format::CMYK || format() == Format::KCMY;
        return cmyk ? 4 : 3;
    }
    Bytes Colour(uint8_t v) const { return Bytes(ColourBytes(), v); }

    // Decodes one row over the given seed; returns the row.
    Pixels DecodeOver(const Pixels& seed, const Bytes& input)
    {
        Pixels pixels = seed;
        Bytes output(seed.size() * 4);
        TCoderOptions o{false, 0xFF, pixels.data(), output.data(), true};
        auto decoder = NewCoder(coder(), format(), static_cast<uint32_t>(seed.size()), o);
        EXPECT_TRUE(decoder);
        if (!decoder)
            return {};
        pixels = seed; // the kept seed starts white; start from the given one
        const Bytes out = CodeRow(*decoder, input.data(), static_cast<uint32_t>(input.size()));
        EXPECT_EQ(out.size(), seed.size() * 4);
        EXPECT_EQ(out, ToBytes(pixels));
        return pixels;
    }

    static Pixels SeedOf(uint32_t width)
    {
        Pixels seed(width);
        for (uint32_t x = 0; x < width; ++x)
            seed[x] = 0x11111111u * (x + 1) & 0x7F7F7F7Fu;
        return seed;
    }
};

INSTANTIATE_TEST_SUITE_P(BertTaos, DecoderTest,
                         ::testing::Combine(::testing::Values(Coder::Bert, Coder::Taos),
                                            ::testing::Values(Format::BGRX, Format::XRGB,
                                                              Format::CMYK, Format::KCMY)),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) +
                                    NameOf(std::get<1>(info.param));
                         });

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_P(DecoderTest, MalformedCommandsKeepTheSeed)
{
    const Pixels seed = SeedOf(4);
    const Bytes colour = Colour(0x08);
    const struct
    {
        const char* name;
        Bytes input;
        size_t decoded; // pixels changed from the front
    } cases[] = {
        {"empty", {}, 0},
        {"west at the first pixel", {0x20}, 0},
        {"west run at the first pixel", {0xA0}, 0},
        {"north-east at the last pixel", {0x58}, 0},
        {"north-east run at the last pixel after a copy", {0xD8, 0x00}, 0},
        {"colour cut", Bytes{0x00, 0x08}, 0},
        {"copy count cut", {0x18, 0xFF}, 0},
        {"copy past the row", {0x18, 0xFF, 0xFF, 0x00, 0x00}, 0},
        {"literal colour cut after its first pixel", Cat({{0x01}, colour, {0x08}}), 1},
        {"a good run, then north-east at the last pixel", Cat({{0x81}, colour, {0x40}}), 3},
        {"a good literal, then west of nothing left", Cat({{0x00}, colour, {0x18, 0x00, 0x20}}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels got = DecodeOver(seed, c.input);
        ASSERT_EQ(got.size(), seed.size());
        for (size_t x = 0; x < seed.size(); ++x) {
            if (x < c.decoded)
                EXPECT_NE(got[x], seed[x]) << "pixel " << x;
            else
                EXPECT_EQ(got[x], seed[x]) << "pixel " << x;
        }
    }
}

TEST_P(DecoderTest, CountsThatReachTheRowEndAreCut)
{
    const Pixels seed = SeedOf(5);
    // A run of field 7 with more count bytes than the row has room for: the
    // row fills up and the rest of the input is never read.
    Pixels got = DecodeOver(seed, Cat({{0x87}, Colour(0x08), {0xFF, 0xFF}}));
    for (size_t x = 1; x < 5; ++x)
        EXPECT_EQ(got[x], got[0]);
    EXPECT_NE(got[0], seed[0]);
    // A literal of field 7 over a row of 5: five colours, no count byte.
    Bytes literal{0x07};
    for (int i = 0; i < 5; ++i) {
        const Bytes c = Colour(static_cast<uint8_t>(0x10 + i));
        literal.insert(literal.end(), c.begin(), c.end());
    }
    got = DecodeOver(seed, literal);
    for (size_t x = 0; x < 5; ++x)
        EXPECT_NE(got[x], seed[x]);
    // A run whose count byte is missing keeps what it wrote.
    got = DecodeOver(SeedOf(12), Cat({{0x87}, Colour(0x08)}));
    EXPECT_EQ(got[8], got[0]);
    EXPECT_EQ(got[9], SeedOf(12)[9]);
}

// Property of a truncated row: a prefix of pixels is decoded as in the whole
// row, the rest keeps the seed (pixels equal in both count as either).
void ExpectPrefixOf(const Pixels& got, const Pixels& whole, const Pixels& seed)
{
    bool inSeed = false;
    for (size_t x = 0; x < got.size(); ++x) {
        if (got[x] == whole[x] && !inSeed)
            continue;
        inSeed = true;
        ASSERT_EQ(got[x], seed[x]) << "pixel " << x;
    }
}

TEST_P(DecoderTest, TruncatedRowsDecodeAPrefix)
{
    for (uint32_t width : {1u, 3u, 17u, 300u}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        CStructuredRows rows(width, 5 + width);
        auto encoder = NewCoder(coder(), format(), width);
        auto reference = NewCoder(coder(), format(), width, {false});
        ASSERT_TRUE(encoder && reference);
        for (int i = 0; i < 6; ++i) {
            const Bytes encoded = Encode(*encoder, rows.Next());
            // Decoders that start from the reference's seed (and, for Taos,
            // the cache that the reference had before this row).
            const Pixels before = ToPixels(CodeRow(*reference, nullptr, 0).data(), width);
            const Pixels whole = Decode(*reference, encoded, width);
            for (size_t cut = 0; cut < encoded.size(); cut += 1 + encoded.size() / 40) {
                if (coder() == Coder::Taos && i > 0)
                    break; // the reference's cache cannot be rewound
                Pixels seed = before;
                TCoderOptions o{false, 0xFF, seed.data(), nullptr, true};
                auto decoder = NewCoder(coder(), format(), width, o);
                ASSERT_TRUE(decoder);
                seed = before;
                const Bytes part(encoded.begin(), encoded.begin() + cut);
                const Pixels got = Decode(*decoder, part, width);
                ExpectPrefixOf(got, whole, before);
            }
        }
    }
}

TEST_P(DecoderTest, SurvivesRandomInput)
{
    std::mt19937 rng(12345);
    for (uint32_t width : {1u, 2u, 5u, 64u}) {
        Pixels seed = SeedOf(width);
        Bytes output(width * 4);
        TCoderOptions o{false, 0xFF, seed.data(), output.data(), true};
        auto decoder = NewCoder(coder(), format(), width, o);
        ASSERT_TRUE(decoder);
        Bytes input;
        for (int trial = 0; trial < 3000; ++trial) {
            input.resize(rng() % 80);
            const bool commandLike = trial % 2 == 0;
            for (auto& b : input) {
                b = static_cast<uint8_t>(rng());
                // Bias towards count bytes of 255 and small copies.
                if (commandLike && rng() % 4 == 0)
                    b = 0xFF;
            }
            // A heap copy of exactly the input, so any read past it is caught.
            std::unique_ptr<uint8_t[]> exact(new uint8_t[input.size() + 1]);
            std::copy(input.begin(), input.end(), exact.get());
            uint32_t ready = 0, used = 0, length = 0;
            decoder->CompressRow(exact.get(), 0, static_cast<uint32_t>(input.size()), &ready,
                                 &used);
            ASSERT_EQ(ready, 1u);
            decoder->GetCompressedRow(&length);
            ASSERT_EQ(length, width * 4);
        }
    }
}

} // namespace
