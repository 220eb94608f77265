// RLE, TIFF and Delta compressors: their own settings, limits and seeds.
#include "CompressorSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace testcomp;
using testrows::AllDifferent;

// A one-plane format whose rows are exactly `bytes` long.
TRasterFormat FormatOfRow()
{
    // The format holds no row length. Each test sets it through the third argument of Initialize:
    // 300 units of this format give a 300-byte row.
    return Gray8();
}

// Each pair is a repeat count less one, then the value. One pair covers at most 256 bytes, so 300
// bytes need two: 0xFF stands for 256 and 0x2B (43) for 44, and 256 + 44 = 300.
TEST(RLECompressor, CodesPairsAndReportsMethod1)
{
    CRLECompressor c;
    CRLECompressor::_TRLECompressorData data;
    const TRasterFormat format = FormatOfRow();
    ASSERT_TRUE(c.Initialize(true, &format, 300, &data));
    const TCoded coded = Code(c, testrows::RunOf(300, 0x42), 0);
    EXPECT_EQ(coded.method, 1u);
    EXPECT_EQ(coded.bytes, (Bytes{0xFF, 0x42, 0x2B, 0x42}));
}

// A control byte below 0x80 announces that many plus one literal bytes, and one above 0x80 repeats
// the next byte 257 minus control times. So 0x01 carries 01 02, 0xFE gives three times 03 (257 -
// 254), and 0x00 carries the single 04.
TEST(TIFFCompressor, CodesPackBitsAndReportsMethod2)
{
    CTIFFCompressor c;
    CTIFFCompressor::_TTIFFCompressorData data;
    const TRasterFormat format = FormatOfRow();
    ASSERT_TRUE(c.Initialize(true, &format, 6, &data));
    const TCoded coded = Code(c, {0x01, 0x02, 0x03, 0x03, 0x03, 0x04}, 0);
    EXPECT_EQ(coded.method, 2u);
    EXPECT_EQ(coded.bytes, (Bytes{0x01, 0x01, 0x02, 0xFE, 0x03, 0x00, 0x04}));
    // An all-zero row codes to nothing: the printer pads the row with zeros.
    const TCoded zero = Code(c, Bytes(6, 0), 0);
    // A row of length 0 still counts as ready, which sets it apart from a refused row.
    EXPECT_EQ(zero.rowsReady, 1u);
    EXPECT_EQ(zero.length, 0u);
}

// One row with its limit. The size of row also serves as the row length given to Initialize, so
// the percentage applies to exactly these bytes.
struct TPercentCase
{
    const char* name;
    bool tiff;
    uint32_t percent;
    Bytes row;
    uint32_t result;
    uint32_t length; // when result is 0
};

// The limit compares the coded size with a percentage of the row length; 0 switches it off, so
// four different bytes may grow to 8. Reaching the limit exactly is accepted: a run of 8 codes to
// 2 bytes, just 25 %. For 7 bytes 13 % is less than one byte, so only a row that codes to nothing
// passes.
TEST(ByteRowCompressors, PercentLimit)
{
    const Bytes four = {0x01, 0x02, 0x03, 0x04};
    const TPercentCase cases[] = {
        {"RLE 25 % of 4 different bytes", false, 25, four, 1, 0},
        {"RLE no limit", false, 0, four, 0, 8},
        {"RLE 25 % of a run", false, 25, Bytes(8, 9), 0, 2},
        {"TIFF 25 % of 4 different bytes", true, 25, four, 1, 0},
        {"TIFF 13 % of 7 bytes", true, 13, {0, 0, 0, 0, 0, 0, 1}, 1, 0},
        {"TIFF 13 % of 7 zero bytes", true, 13, Bytes(7, 0), 0, 0},
        {"TIFF 13 % of a long run", true, 13, Bytes(100, 7), 0, 2},
        {"TIFF 13 % of a long literal", true, 13, AllDifferent(100), 1, 0},
    };
    for (const TPercentCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        const TRasterFormat format = FormatOfRow();
        const uint32_t n = uint32_t(pc.row.size());
        std::unique_ptr<ICompressor> c;
        if (pc.tiff) {
            // The record goes out of scope at the end of its branch, before any row is coded, so
            // the compressor must take what it needs during Initialize.
            CTIFFCompressor::_TTIFFCompressorData data;
            data.percentLimit = pc.percent;
            c = std::make_unique<CTIFFCompressor>();
            ASSERT_TRUE(c->Initialize(true, &format, n, &data));
        } else {
            CRLECompressor::_TRLECompressorData data;
            data.percentLimit = pc.percent;
            c = std::make_unique<CRLECompressor>();
            ASSERT_TRUE(c->Initialize(true, &format, n, &data));
        }
        const TCoded coded = Code(*c, pc.row, 0);
        EXPECT_EQ(coded.result, pc.result);
        if (pc.result == 1) {
            // A refused row must not stay pending, or a caller could fetch and send data over the
            // limit.
            EXPECT_EQ(coded.rowsReady, 0u);
            EXPECT_EQ(c->GetPendingRowCount(), 0u);
        } else {
            EXPECT_EQ(coded.rowsReady, 1u);
            EXPECT_EQ(coded.length, pc.length);
        }
    }
}

TEST(ByteRowCompressors, CallersOutputBufferIsUsedAndKept)
{
    const TRasterFormat format = FormatOfRow();
    CTIFFCompressor probe;
    // The size can be asked of a compressor that was never initialised, so a caller can allocate
    // the buffer first. The 0xCC fill differs from the expected output, which makes written bytes
    // visible.
    Bytes buffer(probe.GetMaxCompressedSize(64), 0xCC);
    {
        // The inner scope destroys the compressor before the buffer is looked at again.
        CGeometryView<CTIFFCompressor> c;
        CTIFFCompressor::_TTIFFCompressorData data;
        data.outputBuffer = buffer.data();
        ASSERT_TRUE(c.Initialize(true, &format, 64, &data));
        uint32_t ready, method, length;
        c.CompressRow(Bytes(64, 5).data(), 0, 64, &ready, &method);
        EXPECT_EQ(c.GetCompressedRow(&length), buffer.data());
        EXPECT_FALSE(c.GetGeometry().rowLengths.empty());
        EXPECT_TRUE(c.Release());
    }
    // Still the caller's after Release and destruction.
    EXPECT_EQ(buffer[0], 0xC1);
    EXPECT_EQ(buffer[1], 5);
}

// ---------------------------------------------------------------------------
// Delta

TEST(DeltaCompressor, EdgeCases)
{
    const TRasterFormat format = FormatOfRow();
    CDeltaCompressorView c;
    CDeltaCompressor::_TDeltaCompressorData data;
    // The seed row starts out filled with this byte, so a white first row has no differences.
    data.whiteByte = 0xFF;
    ASSERT_TRUE(c.Initialize(true, &format, 10, &data));

    // First row white throughout: nothing to send.
    TCoded coded = Code(c, Bytes(10, 0xFF), 0);
    EXPECT_EQ(coded.method, 4u);
    EXPECT_EQ(coded.rowsReady, 1u);
    EXPECT_EQ(coded.length, 0u);

    Bytes row(10, 0xFF);
    row[9] = 0x12;
    coded = Code(c, row, 0);
    // The low five bits of the command are the offset from the current position and the upper
    // three the number of replaced bytes less one. Nine unchanged bytes and one new byte give
    // 0x09, then 0x12.
    EXPECT_EQ(coded.bytes, (Bytes{0x09, 0x12}));
    // The row is now the seed: sending it again costs nothing and keeps the seed.
    coded = Code(c, row, 0);
    EXPECT_EQ(coded.length, 0u);
    EXPECT_EQ(Bytes(c.GetSeedRow(0), c.GetSeedRow(0) + 10), row);
}

TEST(DeltaCompressor, PercentLimit100)
{
    const TRasterFormat format = FormatOfRow();
    CDeltaCompressorView c;
    CDeltaCompressor::_TDeltaCompressorData data;
    data.percentLimit = 100;
    ASSERT_TRUE(c.Initialize(true, &format, 16, &data));
    // 16 differing bytes need 18: over the row's length.
    const TCoded over = Code(c, AllDifferent(16), 0);
    EXPECT_EQ(over.result, 1u);
    EXPECT_EQ(over.rowsReady, 0u);
    // The seed did not take the refused row.
    EXPECT_EQ(Bytes(c.GetSeedRow(0), c.GetSeedRow(0) + 16), Bytes(16, 0));
    Bytes few(16, 0);
    few[3] = 1;
    // One changed byte costs a command and a value, 2 bytes against a limit of 16. The earlier
    // refusal does not block later rows.
    EXPECT_EQ(Code(c, few, 0).result, 0u);
}

TEST(DeltaCompressor, PlanesKeepSeparateSeeds)
{
    const TRasterFormat format = PlanarKCM();
    CDeltaCompressor c;
    CDeltaCompressor::_TDeltaCompressorData data;
    // 128 units give plane 0 rows of 64 bytes and planes 1 and 2 rows of 32 bytes.
    ASSERT_TRUE(c.Initialize(true, &format, 4 * 32, &data));
    const Bytes a = AllDifferent(32, 10), b = AllDifferent(32, 100);
    Code(c, a, 1);
    Code(c, b, 2);
    // Plane 1 against its own previous row a (0 bytes), not plane 2's b.
    EXPECT_EQ(Code(c, a, 1).length, 0u);
    EXPECT_EQ(Code(c, b, 2).length, 0u);
    Bytes a2 = a;
    a2[31] = 0;
    // An offset of 31 fills the five-bit field, which means a further offset byte follows: 0x1F,
    // then 0x00 for 31 + 0, then the new value 0x00.
    EXPECT_EQ(Code(c, a2, 1).bytes, (Bytes{0x1F, 0x00, 0x00}));
    // Plane 0 (64-byte rows) still starts from white.
    EXPECT_EQ(Code(c, Bytes(64, 0), 0).length, 0u);
}

// The keepSeed setting matters only when the caller gives seed rows. With its own rows the
// compressor updates them in any case, since nobody else could, as the first table entry shows.
TEST(DeltaCompressor, OwnershipFlags)
{
    const TRasterFormat format = PlanarKCM();
    const uint32_t rowUnits = 4 * 16; // rows of 32, 16 and 16 bytes
    struct
    {
        const char* name;
        bool giveOutput;
        bool giveSeeds;
        bool keepSeed;
        bool ownsOutput, ownsSeeds, keepsSeeds;
    } cases[] = {
        {"all own", false, false, false, true, true, true},
        {"own seeds, keep", false, false, true, true, true, true},
        {"given output", true, false, false, false, true, true},
        {"given seeds, keep", false, true, true, true, false, true},
        {"given seeds, not kept", true, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDeltaCompressor probe;
        // 32 bytes is the longest plane row, so the buffer suits every plane.
        Bytes output(probe.GetMaxCompressedSize(32));
        std::vector<Bytes> seeds = {Bytes(32, 0x77), Bytes(16, 0x77), Bytes(16, 0x77)};
        uint8_t* seedRows[] = {seeds[0].data(), seeds[1].data(), seeds[2].data()};
        // Declared after output and seeds, so it is destroyed before the buffers it may point
        // into.
        CDeltaCompressorView delta;
        CDeltaCompressor::_TDeltaCompressorData data;
        // White differs from the 0x77 in the caller's rows, so it shows whether Initialize
        // overwrote them.
        data.whiteByte = 0x01;
        data.keepSeed = c.keepSeed;
        data.outputBuffer = c.giveOutput ? output.data() : nullptr;
        data.seedRows = c.giveSeeds ? seedRows : nullptr;
        ASSERT_TRUE(delta.Initialize(true, &format, rowUnits, &data));
        EXPECT_EQ(delta.OwnsOutput(), c.ownsOutput);
        EXPECT_EQ(delta.OwnsSeeds(), c.ownsSeeds);
        EXPECT_EQ(delta.KeepsSeeds(), c.keepsSeeds);
        // Kept seeds start white; seeds the caller maintains are left alone.
        const uint8_t expectedStart = c.keepsSeeds ? 0x01 : 0x77;
        EXPECT_EQ(delta.GetSeedRow(1)[0], expectedStart);
        if (c.giveSeeds) {
            EXPECT_EQ(delta.GetSeedRow(1), seeds[1].data());
        }

        const Bytes row = AllDifferent(16);
        uint32_t ready, method, length;
        delta.CompressRow(row.data(), 1, 16, &ready, &method);
        const uint8_t* out = delta.GetCompressedRow(&length);
        if (c.giveOutput) {
            EXPECT_EQ(out, output.data());
        }
        const Bytes seedAfter(delta.GetSeedRow(1), delta.GetSeedRow(1) + 16);
        EXPECT_EQ(seedAfter, c.keepsSeeds ? row : Bytes(16, 0x77));

        EXPECT_TRUE(delta.Release());
        // Release drops the pointer even when the rows belong to the caller.
        EXPECT_EQ(delta.GetSeedRow(1), nullptr);
        // The caller's seed rows outlive Release untouched by it.
        if (c.giveSeeds) {
            EXPECT_EQ(seeds[1], c.keepsSeeds ? row : Bytes(16, 0x77));
        }
    }
}

} // namespace
