// CKTACompressor and CKTA2Compressor with their real parts: what they code is
// what the Bert or Taos coder codes from the normalized, filtered rows.
#include "compress/KTACompressor.h"
#include "compress/KTA2Compressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "KTATestSupport.h"

namespace {

using TBytes = std::vector<uint8_t>;
using TRow = std::vector<uint32_t>;

// The kind selects a matched set: KTA goes with CKTACompressor, CBertNormalizer, CBertCompressor,
// filter coder kind 1 and method 6, KTA2 with CKTA2Compressor, CTaosNormalizer, CTaosCompressor,
// coder kind 2 and method 8. The helpers below must agree on these pairs, or the expected rows no
// longer belong to the pipeline under test.
enum TPipelineKind
{
    KTA,
    KTA2
};

const char* NameOf(TPipelineKind kind)
{
    return kind == KTA ? "KTA" : "KTA2";
}

struct TInputFormat
{
    const char* name;
    const TRasterFormat* format;
    uint32_t bytesPerPixel;
    uint8_t white; // the byte value of a white sample
};

// White is 0xFF in the light formats and 0x00 in the ink formats, where it means no ink. The order
// matters: ASecondInitializeStartsANewBlock picks CMYK by its index 4, so a new entry belongs at
// the end.
const TInputFormat inputFormats[] = {
    {"BGR", &rasterFormatBGR, 3, 0xFF},   {"RGB", &rasterFormatRGB, 3, 0xFF},
    {"BGRX", &rasterFormatBGRX, 4, 0xFF}, {"XRGB", &rasterFormatXRGB, 4, 0xFF},
    {"CMYK", &rasterFormatCMYK, 4, 0x00}, {"KCMY", &rasterFormatKCMY, 4, 0x00},
};

// Gives null when Initialize refuses, so the tests for refused formats can simply compare the
// result with nullptr. With enable false the pipeline is set up to decode instead of encode.
std::unique_ptr<ICompressor> NewPipeline(TPipelineKind kind, const TRasterFormat& format,
                                         uint32_t width, uint8_t white, uint32_t threshold,
                                         bool enable = true)
{
    std::unique_ptr<ICompressor> pipeline;
    ICompressor::_ICompressorData* settings = nullptr;
    if (kind == KTA) {
        pipeline = std::make_unique<CKTACompressor>();
        auto* data = new CKTACompressor::_TKTACompressorData;
        data->whiteByte = white;
        data->filterThreshold = threshold;
        settings = data;
    } else {
        pipeline = std::make_unique<CKTA2Compressor>();
        auto* data = new CKTA2Compressor::_TKTA2CompressorData;
        data->whiteByte = white;
        data->filterThreshold = threshold;
        settings = data;
    }
    const bool ok = pipeline->Initialize(enable, &format, width, settings);
    // The record is gone before the first row is coded, so a pipeline has to copy what it needs
    // from it during Initialize.
    delete settings;
    // The move must be written out: inside a conditional expression the local is not moved
    // implicitly, and a unique_ptr cannot be copied.
    return ok ? std::move(pipeline) : nullptr;
}

std::unique_ptr<INormalizer> NewNormalizer(TPipelineKind kind)
{
    if (kind == KTA) {
        return std::make_unique<CBertNormalizer>();
    }
    return std::make_unique<CTaosNormalizer>();
}

// The inner coder alone, as the pipeline sets it up.
std::unique_ptr<ICompressor> NewCoder(TPipelineKind kind, const TRasterFormat& working,
                                      uint32_t width, uint8_t white, bool enable)
{
    std::unique_ptr<ICompressor> coder;
    ICompressor::_ICompressorData* settings = nullptr;
    if (kind == KTA) {
        coder = std::make_unique<CBertCompressor>();
        auto* data = new CBertCompressor::_TBertCompressorData;
        data->whiteByte = white;
        settings = data;
    } else {
        coder = std::make_unique<CTaosCompressor>();
        auto* data = new CTaosCompressor::_TTaosCompressorData;
        data->whiteByte = white;
        settings = data;
    }
    const bool ok = coder->Initialize(enable, &working, width, settings);
    delete settings;
    return ok ? std::move(coder) : nullptr;
}

// Rows of the input format: smooth colour with a little noise, flat stretches,
// white stretches and random pad bytes, so that the filter finds blocks of
// every size and leaves others alone.
std::vector<TBytes> InputRows(const TInputFormat& input, uint32_t width, uint32_t count,
                              uint32_t seed)
{
    // A fixed seed makes the rows repeatable, so the same arguments give the same input to the
    // pipeline and to the reference path.
    ktatest::CRandom random(seed);
    std::vector<TBytes> rows;
    for (uint32_t y = 0; y < count; ++y) {
        TBytes row(static_cast<size_t>(width) * input.bytesPerPixel);
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &row[static_cast<size_t>(x) * input.bytesPerPixel];
            // Zones are 6 pixels wide and shift every 3 rows: pixel 13 of row 4 gives 13 / 6 + 4 /
            // 3 = 2 + 1 = 3, a wave zone. As 3 is less than the group size of 4, each complete
            // group of rows crosses a zone border.
            const uint32_t zone = (x / 6 + y / 3) % 5;
            for (uint32_t b = 0; b < input.bytesPerPixel; ++b) {
                uint32_t v;
                if (zone == 0) {
                    v = input.white; // white paper
                } else if (zone == 1) {
                    // The channels get 0x30, 0x50, 0x70 and, in a four-byte pixel, 0x90, so a
                    // mixed-up channel order changes the result even on flat colour.
                    v = 0x30 + 0x20 * b; // flat colour
                } else if (zone == 2) {
                    v = 0x30 + 0x20 * b + random.Below(3); // near-flat
                } else {
                    // The wave stays between 20 and 180, so the conversion to unsigned gets no
                    // negative value and the noise still fits into a byte.
                    const double wave = 100 + 80 * std::sin(0.15 * x + 0.4 * y + b);
                    v = static_cast<uint32_t>(wave) + random.Below(5);
                }
                p[b] = static_cast<uint8_t>(v);
            }
            // CMYK and KCMY also take four bytes a pixel, but all four are ink there; noise in one
            // of them would spoil the white and flat zones.
            if (input.bytesPerPixel == 4 && input.format != &rasterFormatCMYK &&
                input.format != &rasterFormatKCMY) {
                // Pad byte: whatever the host left there.
                const uint32_t pad = input.format == &rasterFormatBGRX ? 3 : 0;
                p[pad] = static_cast<uint8_t>(random.Next());
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// What the pipeline's normalizer and filter make of the rows, in row order: each
// complete group smoothed, a tail of one to three rows as the filter left it.
std::vector<TRow> FilteredRows(TPipelineKind kind, const TRasterFormat& format, uint32_t width,
                               uint32_t threshold, const std::vector<TBytes>& inputs)
{
    // Rebuilds the pipeline's front half from the same parts: `start` is the oldest row of a
    // four-row ring and `held` the number of rows in it. The result serves as the reference for
    // what a decoder should give back.
    auto normalizer = NewNormalizer(kind);
    EXPECT_TRUE(normalizer->Initialize(&format, width, nullptr));
    TRasterFormat working;
    normalizer->GetOutputFormat(&working);
    std::vector<TRow> window(4, TRow(width));
    // The filter is given these pointers once and works through them from then on, so the window's
    // rows must not be resized or replaced while it is in use.
    uint32_t* pointers[4] = {window[0].data(), window[1].data(), window[2].data(),
                             window[3].data()};
    CErnieFilter filter;
    CErnieFilter::_TErnieFilterData settings;
    settings.threshold = threshold;
    settings.coderKind = kind == KTA ? 1 : 2;
    EXPECT_TRUE(filter.Initialize(&working, width, pointers, &settings));
    std::vector<TRow> out;
    uint32_t start = 0, held = 0;
    // Copies the oldest row out, since its slot is used again by a later row, then moves on (slot
    // 3 is followed by slot 0) and tells the filter that one row has left the window.
    auto take = [&] {
        out.push_back(window[start]);
        start = (start + 1) % 4;
        --held;
        filter.RowConsumed();
    };
    for (const TBytes& input : inputs) {
        // The new row goes behind the rows already held: with start 0 and two rows held it lands
        // in slot 2. It has to be in the window before AddRow(), which takes no row argument.
        normalizer->NormalizeRow(input.data(),
                                 reinterpret_cast<uint8_t*>(window[(start + held) % 4].data()));
        ++held;
        // Rows are taken only once the group is complete, because the filter changes them in
        // place; copied earlier, they would still be unsmoothed.
        if (filter.AddRow() == 4) {
            while (held > 0) {
                take();
            }
        }
    }
    // With 11 input rows two groups have been taken by now and three rows remain here.
    while (held > 0) {
        take();
    }
    return out;
}

// Feeds every row to the pipeline as the contexts do and collects the coded
// rows in the order they are handed out.
std::vector<TBytes> RunPipeline(ICompressor& pipeline, const std::vector<TBytes>& inputs,
                                uint32_t expectedMethod)
{
    std::vector<TBytes> coded;
    // Copies the bytes at once, so the collected rows do not depend on how long the returned
    // pointer stays valid.
    auto fetch = [&] {
        uint32_t length = 0;
        const uint8_t* data = pipeline.GetCompressedRow(&length);
        EXPECT_NE(length, kNoCompressedRow);
        if (data != nullptr && length != kNoCompressedRow) {
            coded.emplace_back(data, data + length);
        }
    };
    for (size_t n = 0; n < inputs.size(); ++n) {
        // 99 and 0 are values no correct call reports here, so a call that leaves either output
        // unset fails the checks below.
        uint32_t rowsReady = 99, method = 0;
        EXPECT_EQ(pipeline.CompressRow(inputs[n].data(), 0, static_cast<uint32_t>(inputs[n].size()),
                                       &rowsReady, &method),
                  0u);
        EXPECT_EQ(method, expectedMethod);
        // Rows 3, 7, 11 and so on complete a group and announce four rows; the calls in between
        // announce none. The message counts from 0.
        EXPECT_EQ(rowsReady, n % 4 == 3 ? 4u : 0u) << "row " << n;
        for (uint32_t k = 0; k < rowsReady; ++k) {
            fetch();
        }
    }
    const uint32_t pending = pipeline.GetPendingRowCount();
    // Complete groups were fetched inside the loop, so only the tail is left: 11 rows leave 3, 16
    // rows leave 0.
    EXPECT_EQ(pending, inputs.size() % 4);
    for (uint32_t k = 0; k < pending; ++k) {
        fetch();
    }
    EXPECT_EQ(pipeline.GetPendingRowCount(), 0u);
    return coded;
}

// Bits a decoded row reproduces: all but the pad byte, and for Bert all but the
// lowest bit of B (or Y), which its decoder rebuilds.
uint32_t CarriedBits(TPipelineKind kind, const TRasterFormat& working)
{
    // The masks apply to pixels read as little-endian words, so the first byte in memory is the
    // lowest. In BGRX, B is the lowest byte and the pad the highest: 0x00FFFFFF drops the pad and
    // 0x00FFFFFE the lowest bit of B as well. In XRGB the pad is the lowest byte and B the
    // highest, hence 0xFEFFFF00.
    if (working.HasSamePlanes(rasterFormatBGRX)) {
        return kind == KTA ? 0x00FFFFFEu : 0x00FFFFFFu;
    }
    if (working.HasSamePlanes(rasterFormatXRGB)) {
        return kind == KTA ? 0xFEFFFF00u : 0xFFFFFF00u;
    }
    // Y is the third byte of CMYK, so its lowest bit is bit 16. In KCMY, the layout left for the
    // last return, Y is the fourth byte and the bit is bit 24.
    if (working.HasSamePlanes(rasterFormatCMYK)) {
        return kind == KTA ? 0xFFFEFFFFu : 0xFFFFFFFFu;
    }
    return kind == KTA ? 0xFEFFFFFFu : 0xFFFFFFFFu;
}

struct TPipelineCase
{
    TPipelineKind kind;
    const TInputFormat* input;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case by name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const TPipelineCase& c, std::ostream* os)
{
    *os << NameOf(c.kind) << "_" << c.input->name;
}

// Crosses both kinds with the six formats, 12 cases in all. The loop variable is a reference, so
// the stored pointer refers to the static table and stays valid for the whole run.
std::vector<TPipelineCase> AllCases()
{
    std::vector<TPipelineCase> cases;
    for (TPipelineKind kind : {KTA, KTA2}) {
        for (const TInputFormat& input : inputFormats) {
            cases.push_back({kind, &input});
        }
    }
    return cases;
}

class KTACompressor : public ::testing::TestWithParam<TPipelineCase>
{
protected:
    TPipelineKind Kind() const { return GetParam().kind; }
    const TInputFormat& Input() const { return *GetParam().input; }
    uint32_t Method() const { return Kind() == KTA ? 6u : 8u; }
    TRasterFormat Working() const
    {
        auto normalizer = NewNormalizer(Kind());
        // Width 1 is enough, because only the output format is asked for and no row is normalized.
        normalizer->Initialize(Input().format, 1, nullptr);
        TRasterFormat working;
        normalizer->GetOutputFormat(&working);
        return working;
    }
};

// Threshold 0 turns smoothing off, so the pipeline's stream has to equal, byte for byte, that of a
// bare coder fed with normalized rows. The 11 rows make two groups and a tail of three, which
// covers both ways of fetching.
TEST_P(KTACompressor, AtThresholdZeroCodesWhatTheCoderAloneCodesOfTheNormalizedRows)
{
    const uint32_t width = 37;
    const auto inputs = InputRows(Input(), width, 11, 3);
    auto pipeline = NewPipeline(Kind(), *Input().format, width, Input().white, 0);
    ASSERT_NE(pipeline, nullptr);
    const auto coded = RunPipeline(*pipeline, inputs, Method());
    ASSERT_EQ(coded.size(), inputs.size());

    auto normalizer = NewNormalizer(Kind());
    ASSERT_TRUE(normalizer->Initialize(Input().format, width, nullptr));
    // One coder object runs through all the rows, as inside the pipeline, so whatever it carries
    // from one row to the next is the same on both sides.
    auto coder = NewCoder(Kind(), Working(), width, Input().white, true);
    ASSERT_NE(coder, nullptr);
    for (size_t n = 0; n < inputs.size(); ++n) {
        TBytes normalized(width * 4);
        normalizer->NormalizeRow(inputs[n].data(), normalized.data());
        uint32_t rowsReady = 0, method = 0, length = 0;
        coder->CompressRow(normalized.data(), 0, width * 4, &rowsReady, &method);
        const uint8_t* data = coder->GetCompressedRow(&length);
        EXPECT_EQ(coded[n], TBytes(data, data + length)) << "row " << n;
    }
    EXPECT_EQ(pipeline->GetMaxCompressedSize(1000), coder->GetMaxCompressedSize(1000));
}

TEST_P(KTACompressor, DecodesToTheFilteredRows)
{
    const TRasterFormat working = Working();
    const uint32_t carried = CarriedBits(Kind(), working);
    struct TShape
    {
        uint32_t width;
        uint32_t rows;
    };
    // The row counts leave tails of 3, 0, 1 and 2 rows, each possible length once; the widths
    // include a single pixel, narrower than the four-row group is high.
    for (const TShape shape : {TShape{37, 11}, TShape{64, 40}, TShape{4, 9}, TShape{1, 6}}) {
        for (uint32_t threshold : {1u, 2u, 8u, 24u, 64u}) {
            SCOPED_TRACE(testing::Message() << "width " << shape.width << ", rows " << shape.rows
                                            << ", threshold " << threshold);
            // The threshold doubles as the seed, so each threshold also gets its own input rows.
            const auto inputs = InputRows(Input(), shape.width, shape.rows, threshold);
            auto pipeline =
                NewPipeline(Kind(), *Input().format, shape.width, Input().white, threshold);
            ASSERT_NE(pipeline, nullptr);
            const auto coded = RunPipeline(*pipeline, inputs, Method());
            const auto filtered =
                FilteredRows(Kind(), *Input().format, shape.width, threshold, inputs);
            ASSERT_EQ(coded.size(), filtered.size());

            auto decoder = NewCoder(Kind(), working, shape.width, Input().white, false);
            ASSERT_NE(decoder, nullptr);
            // The rows are decoded by one decoder in the order they were coded, since a coded row
            // may build on the one before it.
            for (size_t n = 0; n < coded.size(); ++n) {
                uint32_t rowsReady = 0, method = 0, length = 0;
                decoder->CompressRow(coded[n].data(), 0, static_cast<uint32_t>(coded[n].size()),
                                     &rowsReady, &method);
                const uint8_t* data = decoder->GetCompressedRow(&length);
                // Must stop the test on a mismatch: the copy below writes `length` bytes into a
                // row of exactly this size.
                ASSERT_EQ(length, shape.width * 4);
                TRow decoded(shape.width);
                std::memcpy(decoded.data(), data, length);
                for (uint32_t x = 0; x < shape.width; ++x) {
                    EXPECT_EQ(decoded[x] & carried, filtered[n][x] & carried)
                        << "row " << n << ", pixel " << x;
                }
            }
        }
    }
}

TEST_P(KTACompressor, SmoothsWhenTheThresholdAllows)
{
    // The filter really works inside the pipeline: the rows differ from the
    // merely normalized ones, and the coded output shrinks.
    const uint32_t width = 64;
    // 16 rows are four complete groups, so there is no tail that the filter would leave partly
    // untreated.
    const auto inputs = InputRows(Input(), width, 16, 5);
    const auto plain = FilteredRows(Kind(), *Input().format, width, 0, inputs);
    const auto smoothed = FilteredRows(Kind(), *Input().format, width, 40, inputs);
    EXPECT_NE(plain, smoothed);
    size_t plainBytes = 0, smoothedBytes = 0;
    // Both runs code the same input, so the difference in size comes from the threshold alone.
    for (uint32_t threshold : {0u, 40u}) {
        auto pipeline = NewPipeline(Kind(), *Input().format, width, Input().white, threshold);
        ASSERT_NE(pipeline, nullptr);
        for (const TBytes& row : RunPipeline(*pipeline, inputs, Method())) {
            (threshold == 0 ? plainBytes : smoothedBytes) += row.size();
        }
    }
    EXPECT_LT(smoothedBytes, plainBytes);
}

// With enable false the grouping by four does not apply: each coded row gives one decoded row at
// once, with the same bytes as the inner coder alone produces. Both decoders see the same stream
// in the same order.
TEST_P(KTACompressor, DecodesThroughItsInnerCoderWhenNotEnabled)
{
    const uint32_t width = 21;
    const auto inputs = InputRows(Input(), width, 7, 9);
    auto encoder = NewPipeline(Kind(), *Input().format, width, Input().white, 8);
    ASSERT_NE(encoder, nullptr);
    const auto coded = RunPipeline(*encoder, inputs, Method());

    auto pipelineDecoder = NewPipeline(Kind(), *Input().format, width, Input().white, 8, false);
    auto coderDecoder = NewCoder(Kind(), Working(), width, Input().white, false);
    ASSERT_NE(pipelineDecoder, nullptr);
    ASSERT_NE(coderDecoder, nullptr);
    uint32_t length = 0;
    EXPECT_EQ(pipelineDecoder->GetCompressedRow(&length), nullptr);
    EXPECT_EQ(length, kNoCompressedRow);
    for (const TBytes& row : coded) {
        uint32_t rowsReady = 0, method = 0, expectedLength = 0;
        pipelineDecoder->CompressRow(row.data(), 0, static_cast<uint32_t>(row.size()), &rowsReady,
                                     &method);
        // Has to be checked here, because the second decoder's call below overwrites rowsReady.
        EXPECT_EQ(rowsReady, 1u);
        EXPECT_EQ(pipelineDecoder->GetPendingRowCount(), 1u);
        coderDecoder->CompressRow(row.data(), 0, static_cast<uint32_t>(row.size()), &rowsReady,
                                  &method);
        const uint8_t* data = pipelineDecoder->GetCompressedRow(&length);
        const uint8_t* expected = coderDecoder->GetCompressedRow(&expectedLength);
        ASSERT_EQ(length, expectedLength);
        EXPECT_EQ(TBytes(data, data + length), TBytes(expected, expected + expectedLength));
        EXPECT_EQ(pipelineDecoder->GetPendingRowCount(), 0u);
    }
    EXPECT_TRUE(pipelineDecoder->Release());
}

// Gives test names such as KTA2_CMYK. GoogleTest needs these suffixes to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllInputFormats, KTACompressor, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TPipelineCase>& info) {
                             return std::string(NameOf(info.param.kind)) + "_" +
                                    info.param.input->name;
                         });

TEST(KTACompressorSetup, RefusesFormatsAndSizesItCannotHandle)
{
    // Works on a copy, so the shared rasterFormatBGR keeps its own depth.
    TRasterFormat bgr16 = rasterFormatBGR;
    for (auto& plane : bgr16.planes) {
        plane.bits = 16;
    }
    struct TRefused
    {
        const char* name;
        TRasterFormat format;
        uint32_t width;
    };
    // The last three cases are about overflow. 0x40000000 pixels of 4 bytes are 2^32 bytes, which
    // is 0 in 32 bits. 0x3FFFFFFF and 0x38000000 pixels give 0xFFFFFFFC and 0xE0000000 bytes,
    // which still fit, but the coder's worst case for them does not.
    const TRefused cases[] = {
        {"planar BGR", ktatest::Variant(rasterFormatBGR, 1, 1), 8},
        {"planar KCMY", ktatest::Variant(rasterFormatKCMY, 1, 1), 8},
        {"RGB aligned to 2", ktatest::Variant(rasterFormatRGB, 0, 2), 8},
        {"CMYK aligned to 8", ktatest::Variant(rasterFormatCMYK, 0, 8), 8},
        {"16-bit BGR", bgr16, 8},
        {"width 0", rasterFormatCMYK, 0},
        {"ring row of 2^32 bytes", rasterFormatBGRX, 0x40000000u},
        {"coder worst case past 32 bits", rasterFormatBGRX, 0x3FFFFFFFu},
        {"coder worst case just past 32 bits", rasterFormatCMYK, 0x38000000u},
    };
    for (TPipelineKind kind : {KTA, KTA2}) {
        for (const TRefused& c : cases) {
            EXPECT_EQ(NewPipeline(kind, c.format, c.width, 0xFF, 8), nullptr)
                << NameOf(kind) << ": " << c.name;
        }
    }
}

// The two records carry the same field names but are distinct types, and each pipeline refuses the
// other's. The refused objects are then initialised with the right record, so a refusal must not
// leave them unusable.
TEST(KTACompressorSetup, AcceptsOnlyItsOwnSettingsRecord)
{
    CKTACompressor kta;
    CKTA2Compressor kta2;
    const CKTACompressor::_TKTACompressorData ktaRecord;
    const CKTA2Compressor::_TKTA2CompressorData kta2Record;
    EXPECT_FALSE(kta.Initialize(true, &rasterFormatBGRX, 8, &kta2Record));
    EXPECT_FALSE(kta2.Initialize(true, &rasterFormatBGRX, 8, &ktaRecord));
    EXPECT_TRUE(kta.Initialize(true, &rasterFormatBGRX, 8, &ktaRecord));
    EXPECT_TRUE(kta2.Initialize(true, &rasterFormatBGRX, 8, &kta2Record));
}

TEST(KTACompressorSetup, ASecondInitializeStartsANewBlock)
{
    const TInputFormat& input = inputFormats[4]; // CMYK
    const auto inputs = InputRows(input, 12, 6, 1);
    auto pipeline = NewPipeline(KTA2, *input.format, 12, input.white, 4);
    ASSERT_NE(pipeline, nullptr);
    uint32_t rowsReady = 0, method = 0;
    // Two rows of 12 × 4 = 48 bytes leave a group half full, which the second Initialize has to
    // discard.
    pipeline->CompressRow(inputs[0].data(), 0, 48, &rowsReady, &method);
    pipeline->CompressRow(inputs[1].data(), 0, 48, &rowsReady, &method);
    const CKTA2Compressor::_TKTA2CompressorData settings;
    ASSERT_TRUE(pipeline->Initialize(true, &rasterFormatCMYK, 12, &settings));
    EXPECT_EQ(pipeline->GetPendingRowCount(), 0u);
    auto fresh = NewPipeline(KTA2, *input.format, 12, 0, 0);
    // The six rows make a group and a tail of two. A ring position or coder state left from the
    // first block would make this stream differ from that of the fresh pipeline.
    EXPECT_EQ(RunPipeline(*pipeline, inputs, 8), RunPipeline(*fresh, inputs, 8));
}

} // namespace
