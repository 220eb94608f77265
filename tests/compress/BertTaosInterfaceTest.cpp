// Behaviour that the Bert and Taos coders share: accepted formats and
// settings, the row hand-over, the seed, and the decoding mode.
#include "BertTaosTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace bttest;

// Fixture whose parameter is the coder, so every TEST_P below runs once for Bert and once for
// Taos. Where the two encode differently, the test picks the expected value through coder().
class SeedRowCoderTest : public ::testing::TestWithParam<Coder>
{
protected:
    Coder coder() const { return GetParam(); }
    // Number that CompressRow stores through its last argument when encoding: 6 for Bert, 8 for
    // Taos. A decoder leaves that argument as it was, which DecodingModes checks.
    uint32_t method() const { return coder() == Coder::Bert ? 6u : 8u; }
};

// The returned string becomes the suffix of the test name, so googletest needs it to be distinct
// for each coder and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(BertTaos, SeedRowCoderTest, ::testing::Values(Coder::Bert, Coder::Taos),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// Works on a copy, so the shared rasterFormat constants stay intact for the other cases. The
// parameter is a plain function pointer, so only lambdas without captures can be passed.
TRasterFormat Modified(const TRasterFormat& base, void (*change)(TRasterFormat&))
{
    TRasterFormat f = base;
    change(f);
    return f;
}

// Has the base type that Initialize takes by pointer, but is not the record the coders expect.
// RefusesBadSettings uses it to check that such a record is turned down.
struct TOtherRecord : ICompressor::_ICompressorData
{
    uint8_t* outputBuffer = nullptr;
};

// Each format is tried for encoding and then for decoding on the same object, so the second call
// also shows that a coder can be initialized again after either a success or a refusal.
TEST_P(SeedRowCoderTest, AcceptsOnlyTheFourWorkingFormats)
{
    const struct
    {
        const char* name;
        TRasterFormat format;
        bool accepted;
    } cases[] = {
        {"BGRX", rasterFormatBGRX, true},
        {"XRGB", rasterFormatXRGB, true},
        {"CMYK", rasterFormatCMYK, true},
        {"KCMY", rasterFormatKCMY, true},
        {"BGR", rasterFormatBGR, false},
        {"RGB", rasterFormatRGB, false},
        {"planar BGRX", Modified(rasterFormatBGRX, [](TRasterFormat& f) { f.multiPlane = 1; }),
         false},
        {"alignment 2", Modified(rasterFormatCMYK, [](TRasterFormat& f) { f.alignment = 2; }),
         false},
        {"16-bit planes",
         Modified(rasterFormatCMYK,
                  [](TRasterFormat& f) {
                      for (auto& p : f.planes)
                          p.bits = 16;
                  }),
         false},
        {"other resolutions and compression",
         Modified(rasterFormatKCMY,
                  [](TRasterFormat& f) {
                      // Resolution and compression method play no part in the decision: this
                      // format is accepted by Bert too, although it names Taos as its method.
                      for (auto& p : f.planes)
                          p.hres = p.vres = 600;
                      f.compression.method = COMPRESSION_TAOS;
                  }),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto compressor = MakeCoder(coder());
        EXPECT_EQ(InitCoder(*compressor, coder(), c.format, 8), c.accepted);
        EXPECT_EQ(InitCoder(*compressor, coder(), c.format, 8, {false}), c.accepted);
    }
}

TEST_P(SeedRowCoderTest, RefusesBadSettings)
{
    auto compressor = MakeCoder(coder());
    EXPECT_FALSE(compressor->Initialize(true, &rasterFormatBGRX, 8, nullptr));
    TOtherRecord other;
    EXPECT_FALSE(compressor->Initialize(true, &rasterFormatBGRX, 8, &other));
    EXPECT_FALSE(InitCoder(*compressor, coder(), rasterFormatBGRX, 0));
    // At 4 bytes per pixel this width makes a row of exactly 2^32 bytes, which would wrap to 0 in
    // 32 bits.
    EXPECT_FALSE(InitCoder(*compressor, coder(), rasterFormatBGRX, 0, {false}));
    // A width whose worst-case row does not fit a 32-bit length.
    EXPECT_FALSE(InitCoder(*compressor, coder(), rasterFormatBGRX, 0x40000000u));
    EXPECT_FALSE(MakeCoder(coder())->Initialize(true, nullptr, 8, nullptr));

    // Decoding into a caller's seed that must stay as it is needs an output.
    Pixels seed(8);
    TCoderOptions o;
    o.enable = false;
    o.seedRow = seed.data();
    o.keepSeed = false;
    EXPECT_FALSE(InitCoder(*compressor, coder(), rasterFormatBGRX, 8, o));
    // Exactly one decoded row: 8 pixels of 4 bytes. Supplying it is the only change from the
    // refused call above.
    Bytes output(32);
    o.outputBuffer = output.data();
    EXPECT_TRUE(InitCoder(*compressor, coder(), rasterFormatBGRX, 8, o));
    // Encoding with such a seed is fine: it is read, never written.
    o.enable = true;
    // Without a caller's output the encoder must still initialize, so the refusal above depends on
    // decoding and not on the missing buffer alone.
    o.outputBuffer = nullptr;
    EXPECT_TRUE(InitCoder(*compressor, coder(), rasterFormatBGRX, 8, o));
}

// The expected values fit the input size plus 15 percent, rounded up, plus 100. For 4 bytes that
// is 4.6, rounded to 5, giving 105; for 307200 it is 353280 + 100 = 353380.
TEST_P(SeedRowCoderTest, MaxCompressedSize)
{
    auto compressor = MakeCoder(coder());
    EXPECT_EQ(compressor->GetMaxCompressedSize(0), 100u);
    EXPECT_EQ(compressor->GetMaxCompressedSize(4), 105u);
    EXPECT_EQ(compressor->GetMaxCompressedSize(100), 215u);
    EXPECT_EQ(compressor->GetMaxCompressedSize(307200), 353380u);
}

TEST_P(SeedRowCoderTest, RowHandOver)
{
    // The seed starts as zero bytes instead of white.
    auto compressor = NewCoder(coder(), Format::CMYK, 4, {true, 0x00});
    ASSERT_TRUE(compressor);
    EXPECT_EQ(compressor->GetPendingRowCount(), 0u);
    uint32_t length = 0;
    // With nothing pending the length is a special value and not 0, because 0 is a valid length
    // for a Bert row that equals its seed.
    compressor->GetCompressedRow(&length);
    EXPECT_EQ(length, kNoCompressedRow);

    const Bytes first = ToBytes({1, 2, 3, 4});
    // Differs from the first row in the last pixel only, so the expected bytes below can arise
    // only if the first row became the seed although it was never fetched.
    const Bytes second = ToBytes({1, 2, 3, 5});
    uint32_t ready = 0, used = 0;
    EXPECT_EQ(compressor->CompressRow(first.data(), 0, 16, &ready, &used), 0u);
    EXPECT_EQ(ready, 1u);
    EXPECT_EQ(used, method());
    EXPECT_EQ(compressor->GetPendingRowCount(), 1u);
    // Not fetched: replaced by the next row, coded against the first.
    compressor->CompressRow(second.data(), 0, 16, &ready, &used);
    const uint8_t* out = compressor->GetCompressedRow(&length);
    EXPECT_EQ(compressor->GetPendingRowCount(), 0u);
    // Copy 3, then C 5 over the seed's C 4 (Bert: long form, since the short
    // one would end in 0x00).
    const Bytes expected = coder() == Coder::Bert ? Bytes{0x18, 0x00, 0x02, 0x80, 0x00, 0x00}
                                                  : Bytes{0x18, 0x00, 0x00, 0x05, 0x00, 0x00};
    EXPECT_EQ(Hex(Bytes(out, out + length)), Hex(expected));
    compressor->GetCompressedRow(&length);
    EXPECT_EQ(length, kNoCompressedRow);

    EXPECT_TRUE(compressor->Release());
    EXPECT_EQ(compressor->GetPendingRowCount(), 0u);
    // A value CompressRow would not produce, so the check below proves that a released coder
    // writes 0 here and does not just leave the variable alone.
    ready = 7;
    compressor->CompressRow(first.data(), 0, 16, &ready, &used);
    EXPECT_EQ(ready, 0u);
}

// Bert codes such a row in no bytes at all, so a caller has to use the pending count, not the
// length, to tell whether a row is there. Taos spends 4 bytes on the same row.
TEST_P(SeedRowCoderTest, RowEqualToItsSeedIsPendingWithLengthZeroForBert)
{
    auto compressor = NewCoder(coder(), Format::BGRX, 3, {true, 0x00});
    ASSERT_TRUE(compressor);
    const Bytes black = ToBytes(Pixels(3, 0));
    uint32_t ready = 0, used = 0, length = 0;
    compressor->CompressRow(black.data(), 0, 12, &ready, &used);
    EXPECT_EQ(compressor->GetPendingRowCount(), 1u);
    compressor->GetCompressedRow(&length);
    EXPECT_EQ(length, coder() == Coder::Bert ? 0u : 4u);
}

TEST_P(SeedRowCoderTest, SeedCopyIsClampedToTheRow)
{
    // A caller's seed with guard pixels after the width the coder was given.
    Pixels seed(4 + 2, 0xDEADBEEFu);
    TCoderOptions o;
    o.seedRow = seed.data();
    auto compressor = NewCoder(coder(), Format::BGRX, 4, o);
    ASSERT_TRUE(compressor);
    // Eight pixels for a coder of width 4: the last four must reach neither the seed nor the guard
    // pixels behind it.
    const Pixels row{1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes bytes = ToBytes(row);
    uint32_t ready = 0, used = 0;
    compressor->CompressRow(bytes.data(), 0, static_cast<uint32_t>(bytes.size()), &ready, &used);
    EXPECT_EQ(seed, (Pixels{1, 2, 3, 4, 0xDEADBEEFu, 0xDEADBEEFu}));

    // Of a shorter row only the bytes given become the seed.
    const Bytes next = ToBytes({9, 10, 11, 12});
    // Eight bytes are two pixels, so 9 and 10 replace the front of the seed while 3 and 4 remain
    // from the previous row.
    compressor->CompressRow(next.data(), 0, 8, &ready, &used);
    EXPECT_EQ(seed, (Pixels{9, 10, 3, 4, 0xDEADBEEFu, 0xDEADBEEFu}));
}

TEST_P(SeedRowCoderTest, CallerBuffersAndSeedWithoutKeep)
{
    // Encoding into the caller's output, against a seed that is never updated.
    Pixels seed{Px(9, 9, 9, 9), Px(9, 9, 9, 9)};
    Bytes output(300, 0xCC);
    TCoderOptions o;
    o.seedRow = seed.data();
    o.outputBuffer = output.data();
    o.keepSeed = false;
    auto compressor = NewCoder(coder(), Format::KCMY, 2, o);
    ASSERT_TRUE(compressor);
    EXPECT_EQ(seed[0], Px(9, 9, 9, 9)); // not filled with white
    const Bytes row = ToBytes({Px(9, 9, 9, 9), Px(1, 2, 3, 4)});
    uint32_t ready = 0, used = 0, length = 0;
    // The same row is coded twice and must give the same length. Had the first pass updated the
    // seed, the second row would equal it and Bert's length would drop to 0.
    for (int i = 0; i < 2; ++i) {
        compressor->CompressRow(row.data(), 0, 8, &ready, &used);
        EXPECT_EQ(compressor->GetCompressedRow(&length), output.data());
        EXPECT_EQ(length, coder() == Coder::Bert ? 3u : 5u);
    }
    EXPECT_EQ(seed[1], Px(9, 9, 9, 9));
}

TEST_P(SeedRowCoderTest, DecodingModes)
{
    auto encoder = NewCoder(coder(), Format::XRGB, 3, {true, 0xFF});
    ASSERT_TRUE(encoder);
    // Only the decoded side is masked with CarriedBits in the comparisons below, so these values
    // must have no bits set outside that mask for either coder.
    const Pixels rows[] = {{Px(0, 1, 2, 4), Px(0, 1, 2, 4), Px(0, 0xFF, 0xFF, 0xFE)},
                           {Px(0, 5, 6, 8), Px(0, 1, 2, 4), Px(0, 5, 6, 8)}};
    // The second row is coded against the first, so a decoder has to take the two in order and
    // keep its seed between them.
    Bytes encoded[2];
    for (int i = 0; i < 2; ++i)
        encoded[i] = Encode(*encoder, rows[i]);

    // Own seed: the seed is handed out; methodUsed is left alone.
    {
        auto decoder = NewCoder(coder(), Format::XRGB, 3, {false, 0xFF});
        ASSERT_TRUE(decoder);
        for (int i = 0; i < 2; ++i) {
            // 1234 is an arbitrary marker that shows whether the decoder writes to the variable.
            uint32_t ready = 0, used = 1234, length = 0;
            decoder->CompressRow(encoded[i].data(), 0, static_cast<uint32_t>(encoded[i].size()),
                                 &ready, &used);
            EXPECT_EQ(ready, 1u);
            EXPECT_EQ(used, 1234u);
            EXPECT_EQ(decoder->GetPendingRowCount(), 1u);
            const uint8_t* out = decoder->GetCompressedRow(&length);
            ASSERT_EQ(length, 12u);
            const Pixels got = ToPixels(out, 3);
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(got[x] & CarriedBits(coder(), Format::XRGB), rows[i][x]);
        }
    }
    // Caller's seed kept and caller's output: both hold the decoded row.
    {
        Pixels seed(3);
        Bytes output(12);
        TCoderOptions o{false, 0xFF, seed.data(), output.data(), true};
        auto decoder = NewCoder(coder(), Format::XRGB, 3, o);
        ASSERT_TRUE(decoder);
        for (int i = 0; i < 2; ++i) {
            const Bytes out = CodeRow(*decoder, encoded[i].data(), uint32_t(encoded[i].size()));
            // Compared without a mask: the output and the seed must agree in every bit, including
            // those the coder does not carry.
            EXPECT_EQ(Hex(out), Hex(ToBytes(seed)));
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(seed[x] & CarriedBits(coder(), Format::XRGB), rows[i][x]);
            EXPECT_EQ(Hex(output), Hex(ToBytes(seed)));
        }
    }
    // Caller's seed not kept: every row is decoded against the same seed.
    {
        Pixels seed(3, Px(0, 0xFF, 0xFF, 0xFE));
        const Pixels before = seed;
        Bytes output(12);
        TCoderOptions o{false, 0xFF, seed.data(), output.data(), false};
        auto decoder = NewCoder(coder(), Format::XRGB, 3, o);
        ASSERT_TRUE(decoder);
        // Only the first encoded row is used here, since the second needs the first as its seed
        // and this decoder never stores it.
        const Pixels got = Decode(*decoder, encoded[0], 3);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(got[x] & CarriedBits(coder(), Format::XRGB), rows[0][x]);
        EXPECT_EQ(seed, before);
        // The extra decode, whose result is dropped, puts one more row between the two that are
        // compared, so state left over from earlier rows would show as a difference.
        Decode(*decoder, encoded[0], 3);
        EXPECT_EQ(Decode(*decoder, encoded[0], 3), got);
    }
}

} // namespace
