// Rows of every kind through each compressor and back through the printer-side
// decoders, plane by plane, as a context sends them.
#include "CompressorSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace testcomp;

// The next row of a plane: random, structured, the previous row changed a
// little or not at all, all zero, all white, or a single run.
Bytes NextRow(std::mt19937& rng, const Bytes& previous, uint8_t white)
{
    // The new row takes its length from the previous one, so the caller's starting row fixes the
    // length for the whole plane.
    const size_t n = previous.size();
    // Of the nine outcomes, structured and mutated rows take two each, so they come up about twice
    // as often as any other kind.
    switch (rng() % 9) {
    case 0:
        return testrows::Random(rng, n);
    case 1:
    case 2:
        return testrows::Structured(rng, n);
    case 3:
    case 4:
        return testrows::Mutated(rng, previous);
    case 5:
        return previous;
    case 6:
        return Bytes(n, 0);
    case 7:
        return Bytes(n, white);
    default:
        return Bytes(n, uint8_t(rng()));
    }
}

struct TFormatCase
{
    const char* name;
    TRasterFormat format;
    uint32_t rowUnits;
};

// Runs each compressor over each format with both white bytes. One compressor handles all planes
// of a page, while each plane has its own decoder, so state that leaks from one plane into another
// shows up as a wrong decoded row.
TEST(RoundTrip, EveryCompressorDecodesBackPlaneByPlane)
{
    const TFormatCase formats[] = {
        {"gray 8-bit", Gray8(), 333},
        {"RGB chunky", RGB24(), 200},
        {"planar 600/300", PlanarKCM(), 4 * 150},
        {"tiny rows", PlanarKCM(), 4 * 3},
    };
    // One generator runs through all the combinations, so adding or reordering a case changes the
    // rows that later cases receive.
    std::mt19937 rng(4242);
    for (const TKind& kind : Kinds()) {
        for (const TFormatCase& fc : formats) {
            for (uint8_t white : {uint8_t(0x00), uint8_t(0xFF)}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + fc.name + ", white " +
                             std::to_string(white));
                std::unique_ptr<ICompressor> c = Start(kind, fc.format, fc.rowUnits, white);
                ASSERT_NE(c, nullptr);
                TPlaneGeometry geometry;
                ASSERT_TRUE(geometry.Compute(fc.format, fc.rowUnits));
                std::vector<testdecode::CPlaneDecoder> printer;
                std::vector<Bytes> previous;
                for (uint32_t length : geometry.rowLengths) {
                    printer.emplace_back(length, white);
                    // The row before the first one counts as all white, so a repeat or a mutation
                    // drawn for the first row starts from white.
                    previous.emplace_back(length, white);
                }
                for (int rowIndex = 0; rowIndex < 80; ++rowIndex) {
                    // Planes take turns within each row, so the compressor has to switch planes
                    // between any two calls when there are several.
                    for (uint32_t plane = 0; plane < geometry.GetPlaneCount(); ++plane) {
                        const Bytes row = NextRow(rng, previous[plane], white);
                        const TCoded coded = Code(*c, row, plane);
                        ASSERT_EQ(coded.result, 0u);
                        // Each call must deliver its row at once, because the decoder below is
                        // given the result before the next row is coded.
                        ASSERT_EQ(coded.rowsReady, 1u);
                        // The adaptative compressor may choose another method for each row, so its
                        // reported method is only passed on to the decoder.
                        if (kind.method != COMPRESSION_ADAPTATIVE) {
                            ASSERT_EQ(coded.method, kind.method);
                        }
                        // The promised maximum must hold for each row, random ones included, since
                        // these are the hardest to shrink.
                        ASSERT_LE(coded.length, c->GetMaxCompressedSize(uint32_t(row.size())));
                        Bytes decoded;
                        ASSERT_TRUE(printer[plane].Decode(coded.method, coded.bytes.data(),
                                                          coded.length, &decoded))
                            << "row " << rowIndex << " plane " << plane;
                        ASSERT_EQ(decoded, row) << "row " << rowIndex << " plane " << plane;
                        previous[plane] = row;
                    }
                }
                // Every row was delivered as it was coded, so nothing may be left waiting at the
                // end.
                EXPECT_EQ(c->GetPendingRowCount(), 0u);
                EXPECT_TRUE(c->Release());
            }
        }
    }
}

// Each of the 40 sequences starts with a new compressor and new decoders but continues the same
// random stream, so the sequences differ while the whole run stays repeatable.
TEST(RoundTrip, AdaptativeSequencesWithAllZeroRows)
{
    // Rows alternate between noise-like data, zero rows and repeats: the
    // sequences where the compressor's seed and the printer's must agree.
    const TRasterFormat format = PlanarKCM();
    const uint32_t rowUnits = 4 * 96;
    std::mt19937 rng(77);
    for (int sequence = 0; sequence < 40; ++sequence) {
        auto c = std::make_unique<CAdaptativeCompressor>();
        CAdaptativeCompressor::_TAdaptativeCompressorData data;
        // Must match the white byte given to the decoders below, as both sides have to start from
        // the same state.
        data.whiteByte = 0;
        ASSERT_TRUE(c->Initialize(true, &format, rowUnits, &data));
        TPlaneGeometry geometry;
        ASSERT_TRUE(geometry.Compute(format, rowUnits));
        std::vector<testdecode::CPlaneDecoder> printer;
        std::vector<Bytes> last;
        for (uint32_t length : geometry.rowLengths) {
            printer.emplace_back(length, 0);
            // This random row is not sent. If the first draw asks for a repeat, the row is
            // therefore new to both sides.
            last.push_back(testrows::Random(rng, length));
        }
        for (int rowIndex = 0; rowIndex < 30; ++rowIndex) {
            for (uint32_t plane = 0; plane < 3; ++plane) {
                const size_t n = geometry.rowLengths[plane];
                Bytes row;
                switch (rng() % 4) {
                case 0:
                    row = Bytes(n, 0);
                    break;
                case 1:
                    row = last[plane]; // the last non-zero row again
                    break;
                case 2:
                    row = testrows::Mutated(rng, last[plane]);
                    break;
                default:
                    row = testrows::Random(rng, n);
                    break;
                }
                // Zero rows are not remembered, so a later repeat or mutation reaches back past
                // them. A sequence such as A, zero, zero, A tests which row each side kept as its
                // seed.
                if (row != Bytes(n, 0))
                    last[plane] = row;
                const TCoded coded = Code(*c, row, plane);
                Bytes decoded;
                ASSERT_TRUE(printer[plane].Decode(coded.method, coded.bytes.data(), coded.length,
                                                  &decoded));
                ASSERT_EQ(decoded, row) << "sequence " << sequence << " row " << rowIndex;
                // Comparing the seeds after every row catches a disagreement at the row that
                // causes it, even when that row itself decodes correctly and only a later one
                // would fail.
                const uint8_t* seed = CAdaptativeCompressorView::SeedRow(*c, plane);
                ASSERT_EQ(Bytes(seed, seed + n), printer[plane].Seed());
            }
        }
    }
}

} // namespace
