// Rows encoded and decoded again by the Bert and Taos coders of every working
// format, over several rows so that seeds (and the Taos cache) carry over.
#include "BertTaosTestSupport.h"

#include "compress/BertCoding.h"
#include "compress/TaosCoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using namespace bttest;

using TParam = std::tuple<Coder, Format>;

class RoundTripTest : public ::testing::TestWithParam<TParam>
{
protected:
    Coder coder() const { return std::get<0>(GetParam()); }
    Format format() const { return std::get<1>(GetParam()); }

    // Encodes the rows in order with one coder, decodes them with one decoder,
    // and checks each decoded row and each encoded size.
    void Check(uint32_t width, const std::function<Pixels()>& next, int rows, bool normalize,
               uint8_t whiteByte = 0xFF)
    {
        auto encoder = NewCoder(coder(), format(), width, {true, whiteByte});
        auto decoder = NewCoder(coder(), format(), width, {false, whiteByte});
        ASSERT_TRUE(encoder && decoder);
        const uint32_t maxSize = encoder->GetMaxCompressedSize(width * 4);
        const uint32_t carried = CarriedBits(coder(), format());
        for (int i = 0; i < rows; ++i) {
            Pixels row = next();
            if (normalize) {
                for (auto& p : row)
                    p = Normalized(coder(), format(), p);
            }
            const Bytes encoded = Encode(*encoder, row);
            ASSERT_LE(encoded.size(), maxSize) << "row " << i;
            const Pixels decoded = Decode(*decoder, encoded, width);
            ASSERT_EQ(decoded.size(), width);
            for (uint32_t x = 0; x < width; ++x) {
                ASSERT_EQ(decoded[x] & carried, row[x] & carried)
                    << "row " << i << " pixel " << x << " of " << width;
                if (coder() == Coder::Taos && normalize) {
                    ASSERT_EQ(decoded[x], row[x]);
                }
            }
        }
    }
};

INSTANTIATE_TEST_SUITE_P(BertTaos, RoundTripTest,
                         ::testing::Combine(::testing::Values(Coder::Bert, Coder::Taos),
                                            ::testing::Values(Format::BGRX, Format::XRGB,
                                                              Format::CMYK, Format::KCMY)),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) +
                                    NameOf(std::get<1>(info.param));
                         });

const uint32_t kWidths[] = {1, 2, 3, 4, 9, 10, 17, 263, 300, 1000};

TEST_P(RoundTripTest, StructuredRows)
{
    for (bool normalize : {true, false}) {
        for (uint32_t width : kWidths) {
            SCOPED_TRACE(testing::Message() << "width " << width << " normalized " << normalize);
            CStructuredRows rows(width, width * 31 + normalize);
            Check(
                width, [&] { return rows.Next(); }, 16, normalize);
        }
    }
}

TEST_P(RoundTripTest, RandomRows)
{
    for (bool normalize : {true, false}) {
        for (uint32_t width : kWidths) {
            SCOPED_TRACE(testing::Message() << "width " << width << " normalized " << normalize);
            std::mt19937 rng(width + 100 * normalize);
            Check(
                width,
                [&] {
                    Pixels row(width);
                    for (auto& p : row)
                        p = rng();
                    return row;
                },
                6, normalize);
            // Few distinct values: many runs, copies, cache and neighbour hits.
            const uint32_t palette[] = {0,           0xFFFFFFFFu,     0x00FFFFFEu,
                                        0xFEFFFF00u, uint32_t(rng()), uint32_t(rng())};
            Check(
                width,
                [&] {
                    Pixels row(width);
                    for (auto& p : row)
                        p = palette[rng() % 6];
                    return row;
                },
                8, normalize, 0x00);
        }
    }
}

TEST_P(RoundTripTest, NearAndFarColours)
{
    // Every pixel changes a little (short forms) or a lot (long forms), with
    // odd and even third channels alike.
    for (uint32_t spread : {1u, 2u, 7u, 8u, 15u, 16u, 31u, 32u, 200u}) {
        SCOPED_TRACE(testing::Message() << "spread " << spread);
        std::mt19937 rng(spread);
        Pixels prev(64, 0x80808080u);
        Check(
            64,
            [&] {
                for (auto& p : prev) {
                    uint32_t q = 0;
                    for (int b = 0; b < 4; ++b) {
                        const uint32_t ch = (p >> (8 * b)) & 0xFF;
                        const uint32_t d = rng() % (2 * spread + 1);
                        q |= ((ch + d - spread) & 0xFFu) << (8 * b);
                    }
                    p = q;
                }
                return prev;
            },
            12, false);
    }
}

// Rows built to make the encoding as long as it gets: every pixel a far new
// colour in short commands, and the patterns that end literals early.
TEST_P(RoundTripTest, WorstCaseRowsFitTheBuffer)
{
    const uint32_t width = 1024;
    const std::function<uint32_t(uint32_t, const Pixels&)> patterns[] = {
        // alternating: differs, equals the seed
        [&](uint32_t x, const Pixels& seed) { return (x & 1) ? seed[x] : ~seed[x]; },
        // one new pixel, then a pair of a fresh value
        [&](uint32_t x, const Pixels& seed) {
            return x % 3 == 0 ? ~seed[x] : 0x01000000u * (x / 3) + 0x00808080u + (x % 3 == 2);
        },
        [&](uint32_t x, const Pixels& seed) {
            return x % 3 == 0 ? ~seed[x] : 0x01000000u * (x / 3) + 0x00808080u;
        },
        // eight far colours (a literal with its count byte), one seed pixel
        [&](uint32_t x, const Pixels& seed) {
            return x % 9 == 8 ? seed[x] : ~seed[x] ^ (x * 0x01010101u);
        },
        // far colours everywhere
        [&](uint32_t x, const Pixels& seed) { return ~seed[x] ^ (x * 0x9E3779B9u); },
    };
    for (const auto& pattern : patterns) {
        Pixels seed(width, 0);
        Check(
            width,
            [&] {
                Pixels row(width);
                for (uint32_t x = 0; x < width; ++x)
                    row[x] = pattern(x, seed);
                seed = row;
                return row;
            },
            4, false);
    }
}

// Encoders of one coder and format with the scan width and the seed update
// chosen at compile time.
template <class TFormat> struct TBertEncoder
{
    template <bool kUpdateSeed, bool kWide>
    static uint32_t Encode(const uint8_t* row, uint32_t* seed, uint32_t width, uint8_t* out,
                           uint32_t& /*cache*/)
    {
        return bert::EncodeRow<TFormat, kUpdateSeed, kWide>(row, seed, width, out);
    }
};

template <class TFormat> struct TTaosEncoder
{
    template <bool kUpdateSeed, bool kWide>
    static uint32_t Encode(const uint8_t* row, uint32_t* seed, uint32_t width, uint8_t* out,
                           uint32_t& cache)
    {
        return taos::EncodeRow<TFormat, kUpdateSeed, kWide>(row, seed, width, out, cache);
    }
};

// The encoder's four-pixels-at-a-time scans, and the seed update made while
// encoding, give the bytes of the plain scans followed by a copy of the row.
template <class TEncoder> void CompareScans()
{
    for (uint32_t width : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 33u, 263u, 1000u}) {
        for (int kind = 0; kind < 2; ++kind) {
            CStructuredRows rows(width, width + kind);
            std::mt19937 rng(width);
            Pixels seed(width, 0xFFFFFFFFu);
            const size_t size = width * 6 + 100;
            Bytes plain(size), wide(size), plainUpdate(size), wideUpdate(size);
            uint32_t cache[4] = {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu};
            for (int i = 0; i < 24; ++i) {
                Pixels row = rows.Next();
                if (kind == 1) {
                    // equal stretches of every length around the step of four
                    for (uint32_t x = 0; x < width; ++x) {
                        const uint32_t pick = uint32_t(rng() % 9);
                        row[x] = pick == 0  ? uint32_t(rng())
                                 : pick < 5 ? seed[x]
                                            : row[x > 0 ? x - 1 : 0];
                    }
                }
                const Bytes r = ToBytes(row);
                Pixels s1 = seed, s2 = seed, s3 = seed, s4 = seed;
                const uint32_t n1 = TEncoder::template Encode<false, false>(
                    r.data(), s1.data(), width, plain.data(), cache[0]);
                const uint32_t n2 = TEncoder::template Encode<false, true>(
                    r.data(), s2.data(), width, wide.data(), cache[1]);
                const uint32_t n3 = TEncoder::template Encode<true, false>(
                    r.data(), s3.data(), width, plainUpdate.data(), cache[2]);
                const uint32_t n4 = TEncoder::template Encode<true, true>(
                    r.data(), s4.data(), width, wideUpdate.data(), cache[3]);
                const std::string expected = Hex(Bytes(plain.begin(), plain.begin() + n1));
                ASSERT_EQ(Hex(Bytes(wide.begin(), wide.begin() + n2)), expected)
                    << "width " << width << " row " << i;
                ASSERT_EQ(Hex(Bytes(plainUpdate.begin(), plainUpdate.begin() + n3)), expected);
                ASSERT_EQ(Hex(Bytes(wideUpdate.begin(), wideUpdate.begin() + n4)), expected);
                ASSERT_EQ(cache[1], cache[0]);
                ASSERT_EQ(cache[2], cache[0]);
                ASSERT_EQ(cache[3], cache[0]);
                ASSERT_EQ(s1, seed);
                ASSERT_EQ(s2, seed);
                ASSERT_EQ(s3, row);
                ASSERT_EQ(s4, row);
                seed = row;
            }
        }
    }
}

TEST(SeedRowScan, WideScansAndSeedUpdateMatchPlainScans)
{
    CompareScans<TBertEncoder<bert::TBGRX>>();
    CompareScans<TBertEncoder<bert::TXRGB>>();
    CompareScans<TBertEncoder<bert::TCMYK>>();
    CompareScans<TBertEncoder<bert::TKCMY>>();
    CompareScans<TTaosEncoder<taos::TBGRX>>();
    CompareScans<TTaosEncoder<taos::TXRGB>>();
    CompareScans<TTaosEncoder<taos::TCMYK>>();
    CompareScans<TTaosEncoder<taos::TKCMY>>();
}

} // namespace
