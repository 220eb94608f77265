#include "CompressorSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace testcomp;
using testrows::AllDifferent;

std::unique_ptr<CAdaptativeCompressor> StartAdaptative(const TRasterFormat& format,
                                                       uint32_t rowUnits, uint8_t white = 0)
{
    auto c = std::make_unique<CAdaptativeCompressor>();
    auto data = std::make_unique<CAdaptativeCompressor::_TAdaptativeCompressorData>();
    data->whiteByte = white;
    if (!c->Initialize(true, &format, rowUnits, data.get()))
        return nullptr;
    return c;
}

// Bytes with no runs and no byte equal to 0x00 or to its neighbours.
Bytes Noise(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes row(n);
    uint8_t prev = 0;
    for (uint8_t& b : row) {
        do {
            b = uint8_t(rng());
        } while (b == 0 || b == prev);
        prev = b;
    }
    return row;
}

Bytes Seed(const CAdaptativeCompressor& c, uint32_t plane, size_t n)
{
    const uint8_t* seed = CAdaptativeCompressorView::SeedRow(c, plane);
    return Bytes(seed, seed + n);
}

TEST(AdaptativeCompressor, ChoosesTheCodingPerRow)
{
    const uint32_t n = 256;
    const Bytes noise = Noise(n, 1);
    Bytes runsOf10(n);
    for (uint32_t i = 0; i < n; ++i)
        runsOf10[i] = uint8_t(1 + (i / 10) % 2);
    Bytes nearNoise = noise;
    nearNoise[20] ^= 0xFF;

    struct
    {
        const char* name;
        Bytes row;
        uint32_t method;
        int length; // -1: not checked
    } steps[] = {
        {"all zero: TIFF, nothing", Bytes(n, 0), 2, 0},
        {"long run: TIFF", Bytes(n, 0x5A), 2, 4},
        {"runs of 10: RLE", runsOf10, 1, -1},
        {"noise: unencoded", noise, 0, int(n)},
        {"noise again: Delta, nothing", noise, 4, 0},
        {"one byte changed: Delta", nearNoise, 4, 2},
    };
    const TRasterFormat format = Gray8();
    auto c = StartAdaptative(format, n);
    ASSERT_NE(c, nullptr);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const TCoded coded = Code(*c, step.row, 0);
        EXPECT_EQ(coded.result, 0u);
        EXPECT_EQ(coded.rowsReady, 1u);
        EXPECT_EQ(coded.method, step.method);
        if (step.length >= 0) {
            EXPECT_EQ(coded.length, uint32_t(step.length));
        }
        if (step.method == 0) {
            EXPECT_EQ(coded.bytes, step.row);
        }
        // The seed row holds the row just sent.
        EXPECT_EQ(Seed(*c, 0, n), step.row);
    }
}

TEST(AdaptativeCompressor, UnencodedRowComesFromTheSeedRow)
{
    const TRasterFormat format = Gray8();
    auto c = StartAdaptative(format, 64);
    ASSERT_NE(c, nullptr);
    const Bytes noise = Noise(64, 2);
    uint32_t ready, method, length;
    c->CompressRow(noise.data(), 0, 64, &ready, &method);
    ASSERT_EQ(method, 0u);
    EXPECT_EQ(c->GetCompressedRow(&length), CAdaptativeCompressorView::SeedRow(*c, 0));
    EXPECT_EQ(length, 64u);
    // Nothing waiting: a null row and no length.
    EXPECT_EQ(c->GetCompressedRow(&length), nullptr);
    EXPECT_EQ(length, kNoCompressedRow);
}

TEST(AdaptativeCompressor, OneByteRows)
{
    const TRasterFormat format = Gray8();
    auto c = StartAdaptative(format, 1);
    ASSERT_NE(c, nullptr);
    // Differs from the white seed: every trial reaches its limit.
    TCoded coded = Code(*c, {0x42}, 0);
    EXPECT_EQ(coded.method, 0u);
    EXPECT_EQ(coded.bytes, Bytes{0x42});
    // Equal to its seed: Delta, nothing.
    coded = Code(*c, {0x42}, 0);
    EXPECT_EQ(coded.method, 4u);
    EXPECT_EQ(coded.length, 0u);
    // Zero: TIFF, nothing.
    coded = Code(*c, {0x00}, 0);
    EXPECT_EQ(coded.method, 2u);
    EXPECT_EQ(coded.length, 0u);
}

// After an all-zero row coded by TIFF to nothing, the printer's seed is the zero
// row; the compressor's seed must be too, or the next row can go out as "equal
// to seed" and the printer repeats the zero row.
TEST(AdaptativeCompressor, SeedFollowsAnAllZeroRow)
{
    const uint32_t n = 128;
    const TRasterFormat format = Gray8();
    auto c = StartAdaptative(format, n);
    ASSERT_NE(c, nullptr);
    testdecode::CPlaneDecoder printer(n, 0);
    const Bytes noise = Noise(n, 3);
    const std::vector<Bytes> rows = {noise, Bytes(n, 0), noise, Bytes(n, 0), Bytes(n, 0), noise};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const TCoded coded = Code(*c, rows[i], 0);
        Bytes decoded;
        ASSERT_TRUE(printer.Decode(coded.method, coded.bytes.data(), coded.length, &decoded));
        EXPECT_EQ(decoded, rows[i]);
        EXPECT_EQ(Seed(*c, 0, n), printer.Seed());
    }
}

TEST(AdaptativeCompressor, PlanesKeepSeparateSeeds)
{
    const TRasterFormat format = PlanarKCM();
    auto c = StartAdaptative(format, 4 * 64, 0xFF);
    ASSERT_NE(c, nullptr);
    const Bytes k = Noise(128, 4), cyan = Noise(64, 5), magenta = Noise(64, 6);
    EXPECT_EQ(Code(*c, k, 0).method, 0u);
    EXPECT_EQ(Code(*c, cyan, 1).method, 0u);
    EXPECT_EQ(Code(*c, magenta, 2).method, 0u);
    // Each plane against its own previous row.
    EXPECT_EQ(Code(*c, cyan, 1).method, 4u);
    EXPECT_EQ(Code(*c, magenta, 2).method, 4u);
    EXPECT_EQ(Code(*c, k, 0).method, 4u);
    EXPECT_EQ(Code(*c, cyan, 2).method, 0u);
    EXPECT_EQ(Seed(*c, 1, 64), cyan);
    EXPECT_EQ(Seed(*c, 2, 64), cyan);
    // Seeds start at the white byte.
    auto fresh = StartAdaptative(format, 4 * 64, 0xFF);
    EXPECT_EQ(Seed(*fresh, 0, 128), Bytes(128, 0xFF));
}

} // namespace
