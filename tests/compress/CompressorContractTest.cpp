// The interface contract that RLE, TIFF, Delta and Adaptative share.
#include "CompressorSupport.h"

#include "compress/CompressorMethods.h"

#include <gtest/gtest.h>

namespace {

using namespace testcomp;
using testrows::AllDifferent;

// A disabled compressor acts as one that was never set up: rows are refused with result 1 and
// there is nothing to fetch. The outputs start at nonzero values, so the checks on ready and
// length prove that they are written on failure too.
TEST(CompressorContract, EnableFalseHoldsNothing)
{
    const TRasterFormat format = Gray8();
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<ICompressor> c = kind.make();
        auto settings = kind.settings(0);
        EXPECT_FALSE(c->Initialize(false, &format, 64, settings.get()));
        EXPECT_EQ(c->GetPendingRowCount(), 0u);
        uint32_t length = 0;
        EXPECT_EQ(c->GetCompressedRow(&length), nullptr);
        EXPECT_EQ(length, kNoCompressedRow);
        const Bytes row(64, 1);
        uint32_t ready = 7, method = 7;
        EXPECT_EQ(c->CompressRow(row.data(), 0, 64, &ready, &method), 1u);
        EXPECT_EQ(ready, 0u);
        EXPECT_EQ(c->GetPendingRowCount(), 0u);
    }
}

TEST(CompressorContract, InitializeRefusesWhatItCannotServe)
{
    const TRasterFormat gray = Gray8();
    // An RLE settings record, used as the wrong type for the other kinds.
    const CRLECompressor::_TRLECompressorData otherRecord;
    struct
    {
        const char* name;
        const TRasterFormat* format;
        uint32_t rowUnits;
        bool wrongRecord;
    } cases[] = {
        {"no format", nullptr, 64, false},
        {"smallest resolution 0", &rasterFormatCMYK, 64, false},
        {"record of another class", &gray, 64, true},
        // 3 000 000 000 bytes fit 32 bits, their worst case does not.
        {"worst case over 32 bits", &gray, 3000000000u, false},
    };
    for (const TKind& kind : Kinds()) {
        for (const auto& c : cases) {
            // For RLE this record is the right one and Initialize would accept it. The test goes
            // by the kind's name, so renaming that kind must be followed here.
            if (c.wrongRecord && std::string(kind.name) == "RLE")
                continue;
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            // A fresh object for each case, so that no refusal depends on what an earlier attempt
            // left behind.
            std::unique_ptr<ICompressor> comp = kind.make();
            auto settings = kind.settings(0);
            const ICompressor::_ICompressorData* record =
                c.wrongRecord ? &otherRecord : settings.get();
            EXPECT_FALSE(comp->Initialize(true, c.format, c.rowUnits, record));
            EXPECT_EQ(comp->GetPendingRowCount(), 0u);
        }
        std::unique_ptr<ICompressor> comp = kind.make();
        // The format and width are valid here, so the null record alone causes the refusal.
        EXPECT_FALSE(comp->Initialize(true, &gray, 64, nullptr)) << kind.name;
    }
}

// Follows one row through its life: CompressRow makes it pending, the first GetCompressedRow hands
// it over and clears the count, and a second fetch reports kNoCompressedRow. Then come replacement
// of an unfetched row and the state after Release.
TEST(CompressorContract, PendingRowsAndFetching)
{
    const TRasterFormat format = Gray8();
    const Bytes row = AllDifferent(64);
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // The record is deleted inside Start, right after Initialize.
        std::unique_ptr<ICompressor> c = Start(kind, format, 64);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetPendingRowCount(), 0u);
        uint32_t ready = 0, method = 99;
        ASSERT_EQ(c->CompressRow(row.data(), 0, 64, &ready, &method), 0u);
        EXPECT_EQ(ready, 1u);
        EXPECT_EQ(c->GetPendingRowCount(), 1u);
        uint32_t length = 0;
        EXPECT_NE(c->GetCompressedRow(&length), nullptr);
        EXPECT_NE(length, kNoCompressedRow);
        EXPECT_EQ(c->GetPendingRowCount(), 0u);
        c->GetCompressedRow(&length);
        EXPECT_EQ(length, kNoCompressedRow);

        // A row that is not fetched is replaced by the next one.
        const Bytes first(64, 0x11), second(64, 0x22);
        // The first row is never fetched, yet Delta has already taken it as its seed. A caller
        // that drops a row this way can decode the next one only if it knows the dropped row.
        c->CompressRow(first.data(), 0, 64, &ready, &method);
        c->CompressRow(second.data(), 0, 64, &ready, &method);
        EXPECT_EQ(c->GetPendingRowCount(), 1u);
        const uint8_t* data = c->GetCompressedRow(&length);
        ASSERT_NE(length, kNoCompressedRow);
        testdecode::CPlaneDecoder decoder(64, 0);
        Bytes decoded;
        if (kind.method == COMPRESSION_DELTA) {
            // Against the seed the first row left.
            decoder.Decode(0, first.data(), 64, &decoded);
        }
        ASSERT_TRUE(decoder.Decode(method, data, length, &decoded));
        EXPECT_EQ(decoded, second);

        EXPECT_TRUE(c->Release());
        EXPECT_EQ(c->GetPendingRowCount(), 0u);
        // After Release rows are refused in the same way as before a successful Initialize.
        EXPECT_EQ(c->CompressRow(row.data(), 0, 64, &ready, &method), 1u);
        EXPECT_EQ(ready, 0u);
    }
}

// The format has planes 0 to 2, so 3 is the first index past the end. The largest 32-bit value
// catches index arithmetic that wraps around to a small number.
TEST(CompressorContract, PlaneIndexOutOfRangeLeavesNothingWaiting)
{
    const TRasterFormat format = PlanarKCM();
    const Bytes row(256, 3);
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<ICompressor> c = Start(kind, format, 4 * 64);
        ASSERT_NE(c, nullptr);
        for (uint32_t plane : {3u, 4u, 0xFFFFFFFFu}) {
            // Starts nonzero, so a refusal that forgot to write ready would show.
            uint32_t ready = 5, method = 5;
            EXPECT_EQ(c->CompressRow(row.data(), plane, 64, &ready, &method), 1u);
            EXPECT_EQ(ready, 0u);
            EXPECT_EQ(c->GetPendingRowCount(), 0u);
        }
        // The planes that exist still code.
        EXPECT_EQ(Code(*c, Bytes(128, 3), 0).result, 0u);
    }
}

TEST(CompressorContract, BytesAreCutToThePlaneRowLength)
{
    // Plane 1 of the planar format has 64-byte rows; the caller says 128.
    const TRasterFormat format = PlanarKCM();
    Bytes row = AllDifferent(128);
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<ICompressor> c = Start(kind, format, 4 * 64);
        ASSERT_NE(c, nullptr);
        // The excess is cut off and does not make the call fail: of the 128 bytes offered, the
        // first 64 are coded and the rest never reach the output.
        const TCoded coded = Code(*c, row, 1, 128);
        ASSERT_EQ(coded.result, 0u);
        testdecode::CPlaneDecoder decoder(64, 0);
        Bytes decoded;
        ASSERT_TRUE(decoder.Decode(coded.method, coded.bytes.data(), coded.length, &decoded));
        EXPECT_EQ(decoded, Bytes(row.begin(), row.begin() + 64));
    }
}

// With a count of 0 the data pointer may be null. The result is a ready row of length 0, which is
// not the same as kNoCompressedRow.
TEST(CompressorContract, ZeroBytesGiveAnEmptyRow)
{
    const TRasterFormat format = Gray8();
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<ICompressor> c = Start(kind, format, 64);
        ASSERT_NE(c, nullptr);
        uint32_t ready = 0, method = 0;
        EXPECT_EQ(c->CompressRow(nullptr, 0, 0, &ready, &method), 0u);
        EXPECT_EQ(ready, 1u);
        uint32_t length = 1;
        c->GetCompressedRow(&length);
        EXPECT_EQ(length, 0u);
    }
}

TEST(CompressorContract, MaxCompressedSize)
{
    // The TIFF and Delta figures agree with n plus half of n rounded up plus 100: 199 + 100 + 100
    // = 399. RLE and Adaptative take 2n where that is larger, so 1000 gives 2000 in place of 1600.
    // The two meet at 200, and the last case shows the result stopping at the 32-bit maximum
    // without wrapping.
    struct
    {
        uint32_t n;
        uint32_t rle, tiff, delta, adaptative;
    } cases[] = {
        {0, 100, 100, 100, 100},
        {1, 102, 102, 102, 102},
        {100, 250, 250, 250, 250},
        {199, 399, 399, 399, 399},
        {200, 400, 400, 400, 400},
        {1000, 2000, 1600, 1600, 2000},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    // None of these is initialised: the bound depends on the length alone.
    CRLECompressor rle;
    CTIFFCompressor tiff;
    CDeltaCompressor delta;
    CAdaptativeCompressor adaptative;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(rle.GetMaxCompressedSize(c.n), c.rle);
        EXPECT_EQ(tiff.GetMaxCompressedSize(c.n), c.tiff);
        EXPECT_EQ(delta.GetMaxCompressedSize(c.n), c.delta);
        EXPECT_EQ(adaptative.GetMaxCompressedSize(c.n), c.adaptative);
    }
}

// Feeds each kind rows that strain its coding and checks every coded length against
// GetMaxCompressedSize, the size a caller's output buffer is allocated with. Exceeding it would
// mean writing past such a buffer.
TEST(CompressorContract, WorstCaseRowsStayWithinTheBound)
{
    using testrows::Cat;
    using testrows::RunOf;
    const uint32_t width = 1200;
    const TRasterFormat format = Gray8();
    std::vector<Bytes> rows = {AllDifferent(width), Bytes(width, 0), Bytes(width, 0xFF)};
    // The lengths lie around the longest repeat of each coding, 128 bytes for TIFF and 256 for
    // RLE, where a run has to be split.
    for (size_t run : {127, 128, 129, 256, 257}) {
        Bytes row;
        while (row.size() < width)
            row = Cat({row, RunOf(run, uint8_t(row.size() / run % 2 ? 0x55 : 0xAA)), {1}});
        // Each piece is a run plus a single byte 1, so the loop usually overshoots. With runs of
        // 127 it adds ten pieces of 128, 1280 bytes, which are cut to 1200.
        row.resize(width);
        rows.push_back(row);
    }
    // Values go 1, 1, 2, 2 up to 200, 200 and start over, so no run is longer than two bytes and
    // no byte is zero.
    Bytes pairs(width);
    for (size_t i = 0; i < width; ++i)
        pairs[i] = uint8_t((i / 2) % 200 + 1);
    rows.push_back(pairs);
    // Changes after 30, 31, 285, 286 and 287 bytes left as in a zero seed.
    std::vector<Bytes> offsetRows;
    for (size_t offset : {30, 31, 285, 286, 287}) {
        Bytes row(width, 0);
        // The step of offset + 1 leaves exactly offset zeros between changes. In Delta coding 30
        // fits the command byte, 31 needs one extra byte (31 + 0), 285 is the last that manages
        // with one (31 + 254), and 286 needs a second because an extra byte of 255 announces
        // another.
        for (size_t i = offset; i < width; i += offset + 1)
            row[i] = 0x5A;
        offsetRows.push_back(row);
    }
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<ICompressor> c = Start(kind, format, width, 0);
        ASSERT_NE(c, nullptr);
        const uint32_t bound = c->GetMaxCompressedSize(width);
        for (const Bytes& row : rows) {
            for (int repeat = 0; repeat < 2; ++repeat) { // the second time equal to its seed
                const TCoded coded = Code(*c, row, 0);
                ASSERT_EQ(coded.rowsReady, 1u);
                EXPECT_LE(coded.length, bound);
            }
            // Each byte differs from the row just coded, so Delta finds nothing to skip: 1200 data
            // bytes plus 150 commands make 1350, against a bound of 1900.
            const Bytes inverted = [&] {
                Bytes v(row);
                for (uint8_t& b : v)
                    b = uint8_t(~b);
                return v;
            }();
            EXPECT_LE(Code(*c, inverted, 0).length, bound);
        }
        for (const Bytes& row : offsetRows) {
            // Coding a zero row first returns Delta's seed to zeros, as the offsets above and the
            // decoding below assume.
            Code(*c, Bytes(width, 0), 0);
            const TCoded coded = Code(*c, row, 0);
            ASSERT_EQ(coded.rowsReady, 1u);
            EXPECT_LE(coded.length, bound);
            if (kind.method == COMPRESSION_DELTA) {
                Bytes decoded;
                ASSERT_TRUE(testdecode::DecodeDelta(coded.bytes.data(), coded.length,
                                                    Bytes(width, 0), &decoded));
                EXPECT_EQ(decoded, row);
            }
        }
    }
}

// The reported method can differ from the requested one: KTA rows go out as Bert and KTA2 rows as
// Taos, although each has its own class.
TEST(CompressorMethods, ClassOfEachMethod)
{
    struct
    {
        TCompressionMethod method;
        const char* className;
        TCompressionMethod reported;
    } cases[] = {
        {COMPRESSION_RLE, "CRLECompressor", COMPRESSION_RLE},
        {COMPRESSION_TIFF, "CTIFFCompressor", COMPRESSION_TIFF},
        {COMPRESSION_DELTA, "CDeltaCompressor", COMPRESSION_DELTA},
        {COMPRESSION_BERT, "CBertCompressor", COMPRESSION_BERT},
        {COMPRESSION_KTA, "CKTACompressor", COMPRESSION_BERT},
        {COMPRESSION_TAOS, "CTaosCompressor", COMPRESSION_TAOS},
        {COMPRESSION_KTA2, "CKTA2Compressor", COMPRESSION_TAOS},
    };
    for (const auto& c : cases) {
        const TCompressorMethod* entry = FindCompressorMethod(c.method);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->className, c.className);
        EXPECT_EQ(entry->reported, c.reported);
        EXPECT_FALSE(entry->choosesPerRow);
    }
    const TCompressorMethod* adaptative = FindCompressorMethod(COMPRESSION_ADAPTATIVE);
    ASSERT_NE(adaptative, nullptr);
    EXPECT_STREQ(adaptative->className, "CAdaptativeCompressor");
    // This entry picks a method for each row, so no fixed reported value is checked.
    EXPECT_TRUE(adaptative->choosesPerRow);
    // Numbers without a class give null, including 3, which lies between the 2 that TIFF reports
    // and the 4 that Delta reports. Callers must test the pointer before using it.
    for (int method : {0, 3, 10, 11, -1})
        EXPECT_EQ(FindCompressorMethod(TCompressionMethod(method)), nullptr) << method;
}

} // namespace
