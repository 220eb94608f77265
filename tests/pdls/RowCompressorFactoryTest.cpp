/*
 * Checks that the row compressor factory gives the right class for a compression method, ready to
 * code rows, and null for methods or formats it can't serve. A table of cases drives creation, and
 * one row is then pushed through the result to show that it was initialised. The delta and
 * adaptative coders get a closer look, because the white byte passed to the factory has to arrive
 * in their seed rows. DeltaLength feeds these seed checks, and its calls build on one another
 * since a coded row becomes the seed of the next.
 */
#include "PdlsTestSupport.h"

#include "compress/AdaptativeCompressor.h"
#include "compress/BertCompressor.h"
#include "compress/DeltaCompressor.h"
#include "compress/KTA2Compressor.h"
#include "compress/KTACompressor.h"
#include "compress/RLECompressor.h"
#include "compress/TIFFCompressor.h"
#include "compress/TaosCompressor.h"
#include "pdls/RowCompressorFactory.h"
#include "tests/compress/CompressorSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace pdlstest;

namespace {

// One creation case. The expected class is held by reference because std::type_info can't be
// copied; typeid objects live until the program ends, so the reference stays valid.
struct TCase
{
    TCompressionMethod method;
    TRasterFormat format;
    // Row width in pixels: 64 for the one-bit planes, which is 8 bytes per plane, and 16 for the
    // chunky formats, coded here as 64 bytes.
    uint32_t rowUnits;
    const std::type_info& type;
};

TEST(RowCompressorFactory, CreatesTheReadyCompressorOfEachMethod)
{
    const TCase cases[] = {
        {COMPRESSION_RLE, PlanarKCMY(COMPRESSION_RLE), 64, typeid(CRLECompressor)},
        {COMPRESSION_TIFF, PlanarKCMY(COMPRESSION_TIFF), 64, typeid(CTIFFCompressor)},
        {COMPRESSION_DELTA, PlanarKCMY(COMPRESSION_DELTA), 64, typeid(CDeltaCompressor)},
        {COMPRESSION_ADAPTATIVE, PlanarKCMY(COMPRESSION_ADAPTATIVE), 64,
         typeid(CAdaptativeCompressor)},
        {COMPRESSION_BERT, Chunky("CMYK", COMPRESSION_BERT), 16, typeid(CBertCompressor)},
        {COMPRESSION_KTA, Chunky("RGB", COMPRESSION_KTA), 16, typeid(CKTACompressor)},
        {COMPRESSION_TAOS, Chunky("KCMY", COMPRESSION_TAOS), 16, typeid(CTaosCompressor)},
        {COMPRESSION_KTA2, Chunky("CMYK", COMPRESSION_KTA2), 16, typeid(CKTA2Compressor)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_TRUE(HasRowCompressor(c.method));
        std::unique_ptr<ICompressor> compressor(
            CreateRowCompressor(c.method, c.format, c.rowUnits, 0x00, 0));
        ASSERT_NE(compressor, nullptr);
        // typeid of the dereferenced pointer gives the class of the object itself, so a class
        // derived from the expected one would fail.
        EXPECT_EQ(typeid(*compressor), c.type);
        EXPECT_EQ(compressor->GetPendingRowCount(), 0u);
        // Ready: a row codes and is handed out.
        const std::vector<uint8_t> row(64, 0x11);
        uint32_t ready = 0;
        uint32_t method = 0;
        // A planar case codes 2 bytes of one plane, a chunky case 16 pixels of 4 bytes. Both stay
        // within the 64-byte row above.
        const uint32_t bytes = c.format.multiPlane != 0 ? 2 : 16 * 4;
        compressor->CompressRow(row.data(), 0, bytes, &ready, &method);
        // A coder may hand out the row at once or keep it pending until more rows arrive, so
        // either count is accepted as proof that the row was taken.
        EXPECT_GT(ready + compressor->GetPendingRowCount(), 0u);
        compressor->Release();
    }
}

TEST(RowCompressorFactory, MethodsWithoutCompressorAndRefusedFormatsGiveNone)
{
    for (int method : {0, 3, 10, 11, -1}) {
        SCOPED_TRACE(method);
        // The cast lets numbers that have no compressor, including the negative one, reach the
        // factory.
        const auto m = TCompressionMethod(method);
        EXPECT_FALSE(HasRowCompressor(m));
        EXPECT_EQ(CreateRowCompressor(m, PlanarKCMY(m), 64, 0, 0), nullptr);
    }
    // The 32-bit pixel coders take no planar format and no width of 0.
    EXPECT_EQ(CreateRowCompressor(COMPRESSION_BERT, PlanarKCMY(COMPRESSION_BERT), 64, 0, 0),
              nullptr);
    EXPECT_EQ(CreateRowCompressor(COMPRESSION_TAOS, Chunky("CMYK", COMPRESSION_TAOS), 0, 0, 0),
              nullptr);
}

// The coded length of one row of a delta coder's plane; kNoCompressedRow
// when no coded row is handed out.
uint32_t DeltaLength(ICompressor& delta, const std::vector<uint8_t>& row, uint32_t plane)
{
    uint32_t ready = 0;
    uint32_t method = 0;
    // Presetting the length to the marker keeps a call that leaves it alone from looking like a
    // row of 0 bytes. The two differ: a row equal to its seed is handed out with length 0.
    uint32_t length = kNoCompressedRow;
    delta.CompressRow(row.data(), plane, uint32_t(row.size()), &ready, &method);
    if (ready == 0 || delta.GetCompressedRow(&length) == nullptr) {
        return kNoCompressedRow;
    }
    return length;
}

TEST(RowCompressorFactory, WhiteByteReachesTheSeedRows)
{
    for (uint8_t white : {uint8_t(0x00), uint8_t(0xFF)}) {
        SCOPED_TRACE(int(white));
        std::unique_ptr<ICompressor> delta(
            CreateRowCompressor(COMPRESSION_DELTA, PlanarKCMY(COMPRESSION_DELTA), 64, white, 0));
        ASSERT_NE(delta, nullptr);
        ASSERT_NE(dynamic_cast<CDeltaCompressor*>(delta.get()), nullptr);
        // Its own seed rows start white and follow the coded rows, and its own
        // output buffer holds each coded row: a white row costs nothing, a
        // row sent again costs nothing.
        const std::vector<uint8_t> whiteRow(8, white);
        std::vector<uint8_t> other(8, white);
        // ~ works on int, so the cast back to a byte is needed. For white 0x00 the changed byte is
        // 0xFF, for 0xFF it is 0x00.
        other[1] = uint8_t(~white);
        EXPECT_EQ(DeltaLength(*delta, whiteRow, 3), 0u);
        // One byte differs from the white seed at offset 1, which costs a command byte plus the
        // replacement byte. This row is then the seed for the next call, so the order of the three
        // calls matters.
        EXPECT_EQ(DeltaLength(*delta, other, 3), 2u);
        EXPECT_EQ(DeltaLength(*delta, other, 3), 0u);

        std::unique_ptr<ICompressor> adaptative(CreateRowCompressor(
            COMPRESSION_ADAPTATIVE, PlanarKCMY(COMPRESSION_ADAPTATIVE), 64, white, 0));
        ASSERT_NE(adaptative, nullptr);
        const auto* adaptativeCompressor = dynamic_cast<CAdaptativeCompressor*>(adaptative.get());
        ASSERT_NE(adaptativeCompressor, nullptr);
        EXPECT_EQ(testcomp::CAdaptativeCompressorView::SeedRow(*adaptativeCompressor, 2)[0], white);
    }
}

} // namespace
