// The pipeline's row accounting, guards and clean-up, with stand-in parts whose
// calls are recorded: a coder that hands each ring row out as it is, the real
// normalizer and filter behind thin recording wrappers.
#include "compress/KTAPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KTATestSupport.h"
#include "compress/ErnieFilter.h"
#include "compress/Normalizer.h"

namespace {

// These are globals because the pipeline creates its parts itself from the types in TTestParts, so
// a test has no object through which to pass a recorder. The fixture's SetUp clears them.
std::vector<std::string> events;  // calls of the parts' set-up and release
std::vector<std::string> details; // what the parts were given
// Set by a test to make the part's next Initialize report failure; the call is still recorded in
// `events`.
bool failFilterInitialize = false;
bool failCoderInitialize = false;

// Records each call before passing it on, so the real normalizer does the work while the order of
// the calls stays visible.
class CRecordingNormalizer : public CTaosNormalizer
{
public:
    bool Initialize(const TRasterFormat* format, uint32_t width,
                    const _INormalizerData* settings) override
    {
        events.push_back("normalizer.Initialize");
        return CTaosNormalizer::Initialize(format, width, settings);
    }
    bool Release() override
    {
        events.push_back("normalizer.Release");
        return CTaosNormalizer::Release();
    }
};

class CRecordingFilter : public CErnieFilter
{
public:
    bool Initialize(const TRasterFormat* format, uint32_t widthPixels, uint32_t* const* window,
                    const _IFilterData* settings) override
    {
        const auto* data = dynamic_cast<const _TErnieFilterData*>(settings);
        events.push_back("filter.Initialize");
        // The event above is recorded for any settings, the details only when the record is really
        // the filter's own type.
        if (data != nullptr) {
            details.push_back("filter threshold " + std::to_string(data->threshold) + " kind " +
                              std::to_string(data->coderKind));
        }
        // With the flag set, the real Initialize is not run, so a simulated failure leaves the
        // filter holding nothing.
        return !failFilterInitialize &&
               CErnieFilter::Initialize(format, widthPixels, window, settings);
    }
    bool Release() override
    {
        events.push_back("filter.Release");
        return CErnieFilter::Release();
    }
};

// Hands every row it is given out unchanged, as a coder would hand out its
// encoding.
class CCopyCoder : public ICompressor
{
public:
    struct _TCopyCoderData : public ICompressor::_ICompressorData
    {
        // The defaults are deliberately not null, and keepSeed is false: a pipeline that forgets
        // to set the three fields is then found out by the `ownBuffers` check. The addresses are
        // only compared with null.
        uint8_t* outputBuffer = reinterpret_cast<uint8_t*>(1);
        uint8_t whiteByte = 0;
        uint32_t* seedRow = reinterpret_cast<uint32_t*>(1);
        bool keepSeed = false;
    };

    // Computed in 64 bits and capped, so a large row gives UINT32_MAX instead of a small wrapped
    // value: 1000 bytes give 1250, while 0xFFFFFFFC bytes give the cap. It uses no member, so it
    // can be asked before Initialize.
    uint32_t GetMaxCompressedSize(uint32_t inputBytes) override
    {
        const uint64_t size = static_cast<uint64_t>(inputBytes) * 115 / 100 + 100;
        return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    }
    bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                    const _ICompressorData* settings) override
    {
        // Recorded before the checks, so that a failing Initialize also shows up in the expected
        // event lists.
        events.push_back("coder.Initialize");
        const auto* data = dynamic_cast<const _TCopyCoderData*>(settings);
        if (data == nullptr || failCoderInitialize) {
            return false;
        }
        // True only if the pipeline asked the coder to allocate its own output buffer and seed row
        // and to keep the seed.
        const bool ownBuffers =
            data->outputBuffer == nullptr && data->seedRow == nullptr && data->keepSeed;
        details.push_back(std::string("coder enable ") + (enable ? "1" : "0") + " white " +
                          std::to_string(data->whiteByte) + " own buffers " +
                          (ownBuffers ? "1" : "0") + " width " + std::to_string(rowUnits) +
                          (format->HasSamePlanes(rasterFormatBGRX) ? " BGRX" : " other"));
        m_output.assign(static_cast<size_t>(rowUnits) * 4, 0);
        return true;
    }
    // Holds a single row: another call before the fetch overwrites the first. The copy is limited
    // to the buffer's size, while the reported length is the one passed in. Method 99 differs from
    // kMethod, so a test that sees 8 knows the pipeline reported its own method and not the
    // coder's.
    uint32_t CompressRow(const uint8_t* row, uint32_t /*planeIndex*/, uint32_t bytes,
                         uint32_t* rowsReady, uint32_t* methodUsed) override
    {
        details.push_back("coder row of " + std::to_string(bytes) + " bytes");
        std::memcpy(m_output.data(), row, std::min<size_t>(bytes, m_output.size()));
        m_length = bytes;
        *rowsReady = 1;
        *methodUsed = 99;
        return 0;
    }
    const uint8_t* GetCompressedRow(uint32_t* length) override
    {
        *length = m_length;
        // Marks the row as handed out, so GetPendingRowCount() falls to 0; the bytes stay in place
        // for the caller until the next row is coded.
        m_length = kNoCompressedRow;
        return m_output.data();
    }
    uint32_t GetPendingRowCount() override { return m_length != kNoCompressedRow ? 1 : 0; }
    bool Release() override
    {
        events.push_back("coder.Release");
        m_output.clear();
        return true;
    }

private:
    std::vector<uint8_t> m_output;
    uint32_t m_length = kNoCompressedRow;
};

// Tells CKTAPipeline which parts to build and how to name itself: kCoderKind is what the filter is
// given, and kMethod what CompressRow reports.
struct TTestParts
{
    using TNormalizer = CRecordingNormalizer;
    using TNormalizerData = CTaosNormalizer::_TTaosNormalizerData;
    using TFilter = CRecordingFilter;
    using TFilterData = CErnieFilter::_TErnieFilterData;
    using TCoder = CCopyCoder;
    using TCoderData = CCopyCoder::_TCopyCoderData;
    static constexpr uint32_t kCoderKind = 2;
    static constexpr uint32_t kMethod = 8;
};

class CTestPipeline : public CKTAPipeline<TTestParts>
{
public:
    struct _TTestPipelineData : public ICompressor::_ICompressorData
    {
        uint8_t whiteByte = 0;
        uint32_t filterThreshold = 0;
    };

private:
    bool ReadSettings(const _ICompressorData* settings, TPipelineSettings* out) const override
    {
        // dynamic_cast gives null both for a null pointer and for a record of another type, so the
        // one check refuses both.
        const auto* data = dynamic_cast<const _TTestPipelineData*>(settings);
        if (data == nullptr) {
            return false;
        }
        out->whiteByte = data->whiteByte;
        out->filterThreshold = data->filterThreshold;
        return true;
    }
};

// GoogleTest builds a new fixture, and so a new pipeline, for each test, but the recording globals
// outlive it; SetUp resets them so that no test sees the calls or failure flags of the one before.
class KTAPipeline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        events.clear();
        details.clear();
        failFilterInitialize = false;
        failCoderInitialize = false;
    }

    bool Init(const TRasterFormat& format, uint32_t width, uint32_t threshold = 0,
              bool enable = true)
    {
        auto* settings = new CTestPipeline::_TTestPipelineData;
        settings->whiteByte = 0xFF;
        settings->filterThreshold = threshold;
        const bool ok = m_pipeline.Initialize(enable, &format, width, settings);
        delete settings; // as the contexts do, right after the call
        // Kept even when Initialize failed, since Row() sizes its rows by it. Before the first
        // Init it is 0 and Row() gives an empty row.
        m_width = width;
        return ok;
    }

    // A CMYK row whose pixels carry the row number, so rows can be told apart.
    std::vector<uint8_t> Row(uint32_t number) const
    {
        std::vector<uint8_t> row(m_width * 4);
        for (uint32_t i = 0; i < row.size(); ++i) {
            // Row 1 starts with 16, 17, 18 and row 2 with 32, 33, 34. The byte wraps at 256, so
            // numbers 16 apart give identical rows, and rows compared with each other need closer
            // numbers.
            row[i] = static_cast<uint8_t>(number * 16 + i);
        }
        return row;
    }

    uint32_t Add(uint32_t number, uint32_t* rowsReady)
    {
        const auto row = Row(number);
        uint32_t method = 0;
        // The plane index 3 stands in for any value other than 0: the row is expected to be taken
        // just the same.
        return m_pipeline.CompressRow(row.data(), 3, static_cast<uint32_t>(row.size()), rowsReady,
                                      &method);
    }

    // For rows that must be accepted: it checks the return value itself and hands back rowsReady.
    // Refusals need the overload above, which leaves both to the caller.
    uint32_t Add(uint32_t number)
    {
        uint32_t rowsReady = 0;
        EXPECT_EQ(Add(number, &rowsReady), 0u);
        return rowsReady;
    }

    // A failed fetch becomes an empty vector, which equals no row of an initialised pipeline, so a
    // comparison with Row() catches it.
    std::vector<uint8_t> Fetch()
    {
        uint32_t length = 0;
        const uint8_t* data = m_pipeline.GetCompressedRow(&length);
        if (data == nullptr || length == kNoCompressedRow) {
            return {};
        }
        return std::vector<uint8_t>(data, data + length);
    }

    CTestPipeline m_pipeline;
    uint32_t m_width = 0;
};

TEST_F(KTAPipeline, ReportsAGroupAtEveryFourthRowAndHandsItOutOldestFirst)
{
    // CMYK at threshold 0 passes the normalizer and the filter unchanged and the coder only
    // copies, so each fetched row can be compared directly with its input.
    ASSERT_TRUE(Init(rasterFormatCMYK, 5));
    EXPECT_EQ(m_pipeline.GetPendingRowCount(), 0u);
    const uint32_t expectedReady[4] = {0, 0, 0, 4};
    for (uint32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(Add(n), expectedReady[n]);
        // Rows of an incomplete group count as pending too, although CompressRow has not announced
        // them yet; that is how the caller learns of a tail at the end.
        EXPECT_EQ(m_pipeline.GetPendingRowCount(), n + 1);
    }
    for (uint32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(Fetch(), Row(n));
        EXPECT_EQ(m_pipeline.GetPendingRowCount(), 3 - n);
    }
}

// Twelve rows pass through the four slots, so each slot is used three times: row 4 takes the place
// of row 0, row 8 that of row 4. A wrong wrap would show as a row out of order or an old row.
TEST_F(KTAPipeline, TheRingWrapsAtTheFifthRow)
{
    ASSERT_TRUE(Init(rasterFormatCMYK, 3));
    for (uint32_t group = 0; group < 3; ++group) {
        for (uint32_t n = 0; n < 4; ++n) {
            EXPECT_EQ(Add(group * 4 + n), n == 3 ? 4u : 0u);
        }
        for (uint32_t n = 0; n < 4; ++n) {
            EXPECT_EQ(Fetch(), Row(group * 4 + n));
        }
    }
}

TEST_F(KTAPipeline, DrainsATailOfOneToThreeRows)
{
    for (uint32_t tail = 1; tail <= 3; ++tail) {
        // The same pipeline object is initialised again after the Release of the round before, so
        // each tail length starts with an empty ring.
        ASSERT_TRUE(Init(rasterFormatCMYK, 4));
        for (uint32_t n = 0; n < 4 + tail; ++n) {
            // Only row 3 completes a group here; the rows after it stay in the ring as the tail.
            if (Add(n) == 4) {
                for (uint32_t k = 0; k < 4; ++k) {
                    EXPECT_EQ(Fetch(), Row(k));
                }
            }
        }
        ASSERT_EQ(m_pipeline.GetPendingRowCount(), tail);
        for (uint32_t k = 0; k < tail; ++k) {
            EXPECT_EQ(Fetch(), Row(4 + k)) << "tail " << tail;
        }
        EXPECT_EQ(m_pipeline.GetPendingRowCount(), 0u);
        EXPECT_TRUE(m_pipeline.Release());
    }
}

// A fetch from an empty ring must leave the count and the read position alone. Lowering the
// unsigned count below 0 would give 4294967295, and a moved position would hand the next group out
// in the wrong order.
TEST_F(KTAPipeline, AFetchWithNothingHeldFailsAndChangesNothing)
{
    ASSERT_TRUE(Init(rasterFormatCMYK, 2));
    uint32_t length = 0;
    EXPECT_EQ(m_pipeline.GetCompressedRow(&length), nullptr);
    EXPECT_EQ(length, kNoCompressedRow);
    EXPECT_EQ(m_pipeline.GetPendingRowCount(), 0u);

    // A drained group, then one fetch too many: the pipeline goes on as before.
    for (uint32_t n = 0; n < 4; ++n) {
        Add(n);
    }
    for (uint32_t n = 0; n < 4; ++n) {
        Fetch();
    }
    EXPECT_EQ(m_pipeline.GetCompressedRow(&length), nullptr);
    EXPECT_EQ(length, kNoCompressedRow);
    EXPECT_EQ(m_pipeline.GetPendingRowCount(), 0u);
    // Row 7 has to complete the next group and the four rows have to come out in order, which
    // shows that the extra fetch moved nothing.
    for (uint32_t n = 4; n < 8; ++n) {
        EXPECT_EQ(Add(n), n == 7 ? 4u : 0u);
    }
    for (uint32_t n = 4; n < 8; ++n) {
        EXPECT_EQ(Fetch(), Row(n));
    }
}

// Once a group is complete, it has to be fetched whole before a new row is taken. Slots freed by
// the first fetches do not count: after three fetches a row is still refused.
TEST_F(KTAPipeline, ANewRowBeforeTheGroupWasDrainedIsRefused)
{
    ASSERT_TRUE(Init(rasterFormatCMYK, 2));
    for (uint32_t n = 0; n < 4; ++n) {
        Add(n);
    }
    for (uint32_t fetched = 0; fetched < 4; ++fetched) {
        // 77 shows that a refusal really writes 0; a caller looping up to an old value would fetch
        // rows that were not announced.
        uint32_t rowsReady = 77;
        EXPECT_EQ(Add(100, &rowsReady), kCompressRowRefused) << fetched << " rows fetched";
        EXPECT_EQ(rowsReady, 0u);
        EXPECT_EQ(m_pipeline.GetPendingRowCount(), 4 - fetched);
        EXPECT_EQ(Fetch(), Row(fetched));
    }
    // Drained: rows are taken again.
    EXPECT_EQ(Add(4), 0u);
    EXPECT_EQ(m_pipeline.GetPendingRowCount(), 1u);
    EXPECT_EQ(Fetch(), Row(4));
}

TEST_F(KTAPipeline, RefusesRowsAndFetchesWhenNotInitialised)
{
    uint32_t rowsReady = 77;
    // No Init has run, so the row is empty and its length 0; the refusal has to come from the
    // pipeline's state and not from the row's contents.
    EXPECT_EQ(Add(0, &rowsReady), kCompressRowRefused);
    EXPECT_EQ(rowsReady, 0u);
    uint32_t length = 0;
    EXPECT_EQ(m_pipeline.GetCompressedRow(&length), nullptr);
    EXPECT_EQ(length, kNoCompressedRow);

    ASSERT_TRUE(Init(rasterFormatCMYK, 2));
    Add(0);
    // One row is still held at this point. Release drops it, and the pipeline then refuses as it
    // did before its first Initialize.
    EXPECT_TRUE(m_pipeline.Release());
    EXPECT_EQ(m_pipeline.GetPendingRowCount(), 0u);
    EXPECT_EQ(Add(1, &rowsReady), kCompressRowRefused);
    EXPECT_EQ(m_pipeline.GetCompressedRow(&length), nullptr);
}

TEST_F(KTAPipeline, SetsUpItsPartsInOrderWithTheCreatorsSettings)
{
    ASSERT_TRUE(Init(rasterFormatBGR, 6, 37));
    EXPECT_EQ(events, (std::vector<std::string>{"normalizer.Initialize", "filter.Initialize",
                                                "coder.Initialize"}));
    // The filter gets the creator's threshold and the coder kind; the coder the
    // working format, the white byte and no buffers, so that it owns its own.
    EXPECT_EQ(details,
              (std::vector<std::string>{"filter threshold 37 kind 2",
                                        "coder enable 1 white 255 own buffers 1 width 6 BGRX"}));
    // A three-byte row reaches the coder as four-byte pixels.
    const std::vector<uint8_t> row(18, 0x55);
    uint32_t rowsReady = 0, method = 0;
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(m_pipeline.CompressRow(row.data(), 0, 18, &rowsReady, &method), 0u);
        // The method is reported on each call, also on the three that announce no rows.
        EXPECT_EQ(method, 8u);
    }
    EXPECT_EQ(rowsReady, 4u);
    uint32_t length = 0;
    const uint8_t* coded = m_pipeline.GetCompressedRow(&length);
    // The 18 input bytes are 6 pixels of 3 bytes; the normalizer widens them to 6 × 4 = 24, with a
    // pad byte of 0 after each three samples.
    ASSERT_EQ(length, 24u);
    EXPECT_EQ(std::vector<uint8_t>(coded, coded + 4), ktatest::Bytes({0x55, 0x55, 0x55, 0}));
    EXPECT_EQ(details.back(), "coder row of 24 bytes");
    EXPECT_TRUE(m_pipeline.Release());
    // On release the coder goes first, then the normalizer, then the filter. The list still holds
    // the three set-up events, as nothing was cleared in between.
    EXPECT_EQ(events, (std::vector<std::string>{"normalizer.Initialize", "filter.Initialize",
                                                "coder.Initialize", "coder.Release",
                                                "normalizer.Release", "filter.Release"}));
}

// A part whose Initialize failed is not released, so there is no coder.Release, while the two
// parts set up before it are released.
TEST_F(KTAPipeline, UndoesEverythingWhenTheCoderFails)
{
    failCoderInitialize = true;
    EXPECT_FALSE(Init(rasterFormatCMYK, 8));
    EXPECT_EQ(events, (std::vector<std::string>{"normalizer.Initialize", "filter.Initialize",
                                                "coder.Initialize", "normalizer.Release",
                                                "filter.Release"}));
    EXPECT_EQ(m_pipeline.GetPendingRowCount(), 0u);
    uint32_t rowsReady = 77;
    EXPECT_EQ(Add(0, &rowsReady), kCompressRowRefused);
    // The ring rows were freed: the leak checker of the sanitizer build sees to it.
}

TEST_F(KTAPipeline, UndoesEverythingWhenTheFilterFails)
{
    failFilterInitialize = true;
    EXPECT_FALSE(Init(rasterFormatCMYK, 8));
    // The filter failed, so it is not released and the coder is not even tried; only the
    // normalizer has to be undone.
    EXPECT_EQ(events, (std::vector<std::string>{"normalizer.Initialize", "filter.Initialize",
                                                "normalizer.Release"}));
    // A later Initialize starts afresh and works.
    failFilterInitialize = false;
    EXPECT_TRUE(Init(rasterFormatCMYK, 8));
    EXPECT_EQ(Add(0), 0u);
}

TEST_F(KTAPipeline, RefusesFormatsAndSizesItCannotHandle)
{
    TRasterFormat cmyk16 = rasterFormatCMYK;
    for (auto& plane : cmyk16.planes) {
        plane.bits = 16;
    }
    struct TRefusedCase
    {
        const char* name;
        TRasterFormat format;
        uint32_t width;
    };
    // Eight KCMY pixels fill 32 bytes, a multiple of 4 already, yet the aligned variant is
    // refused: the format decides, not the row length. At 0x40000000 pixels the row has 2^32
    // bytes. At 0x3FFFFFFF BGR pixels the four-byte ring row has 0xFFFFFFFC bytes, which fit, but
    // CCopyCoder's worst case reaches its cap.
    const TRefusedCase cases[] = {
        {"planar BGR", ktatest::Variant(rasterFormatBGR, 1, 1), 8},
        {"planar CMYK", ktatest::Variant(rasterFormatCMYK, 1, 1), 8},
        {"BGRX aligned to 2", ktatest::Variant(rasterFormatBGRX, 0, 2), 8},
        {"KCMY aligned to 4", ktatest::Variant(rasterFormatKCMY, 0, 4), 8},
        {"16-bit CMYK", cmyk16, 8},
        {"no planes", TRasterFormat(), 8},
        {"width 0", rasterFormatCMYK, 0},
        {"ring row of 2^32 bytes", rasterFormatCMYK, 0x40000000u},
        {"coder worst case past 32 bits", rasterFormatBGR, 0x3FFFFFFFu},
    };
    for (const TRefusedCase& c : cases) {
        // Cleared for each case, so the check below sees only what this Init called.
        events.clear();
        EXPECT_FALSE(Init(c.format, c.width)) << c.name;
        // Refused before anything was set up or allocated.
        EXPECT_TRUE(events.empty()) << c.name;
        EXPECT_EQ(m_pipeline.GetPendingRowCount(), 0u);
    }
    // Without the class's own settings record there is nothing to go by.
    EXPECT_FALSE(m_pipeline.Initialize(true, &rasterFormatCMYK, 8, nullptr));
    // A plain base record is not null but has the wrong type, so it passes a mere null check and
    // is caught by the dynamic_cast in ReadSettings.
    const ICompressor::_ICompressorData baseRecord;
    EXPECT_FALSE(m_pipeline.Initialize(true, &rasterFormatCMYK, 8, &baseRecord));
    EXPECT_FALSE(m_pipeline.Initialize(true, nullptr, 8, &baseRecord));
}

// The arguments are source width and height, destination width and height, minimum, maximum and
// level. At level 50 the range 4 to 40 gives 4 + 50 × 36 / 100 = 22.
TEST(KTAFilterThreshold, InterpolatesTheFormatsRangeByTheCompressionControl)
{
    EXPECT_EQ(ComputeKTAFilterThreshold(100, 100, 100, 100, 4, 40, 0), 4u);
    EXPECT_EQ(ComputeKTAFilterThreshold(100, 100, 100, 100, 4, 40, 50), 22u);
    EXPECT_EQ(ComputeKTAFilterThreshold(100, 100, 100, 100, 4, 40, 100), 40u);
    EXPECT_EQ(ComputeKTAFilterThreshold(100, 100, 100, 100, 0, 0, 100), 0u);
    // An enlargement of k scales the threshold by (8 - k) / 7.
    EXPECT_EQ(ComputeKTAFilterThreshold(100, 100, 300, 100, 0, 70, 100), 50u);
    // The enlargement is a whole number, the larger of the two directions: 250 / 100 counts as 2,
    // so 70 × 6 / 7 = 60.
    EXPECT_EQ(ComputeKTAFilterThreshold(100, 100, 100, 250, 0, 70, 100), 60u);
    EXPECT_EQ(ComputeKTAFilterThreshold(100, 100, 800, 800, 0, 70, 100), 0u);
    // No source height: no scaling.
    EXPECT_EQ(ComputeKTAFilterThreshold(100, 0, 900, 900, 0, 70, 100), 70u);
}

TEST(KTAFilterThreshold, OfBlocksOfEveryShape)
{
    struct TThresholdCase
    {
        uint32_t min;
        uint32_t max;
        uint32_t level;
        uint32_t srcX, srcY, dstX, dstY;
        uint32_t expected;
    };
    // Results are cut down, not rounded: 60 × 6 / 7 is 51.4 and gives 51, 60 × 5 / 7 is 42.9 and
    // gives 42. If either source size is 0, neither direction is scaled, which also avoids a
    // division by zero.
    const TThresholdCase cases[] = {
        {10, 110, 0, 16, 4, 16, 4, 10},    // the minimum at level 0
        {10, 110, 50, 16, 4, 16, 4, 60},   // half way
        {10, 110, 100, 16, 4, 16, 4, 110}, // the maximum
        {10, 110, 50, 16, 4, 32, 4, 51},   // twice as wide: k = 2, 60 × 6 / 7
        {10, 110, 50, 16, 4, 16, 12, 42},  // three times as high: 60 × 5 / 7
        {10, 110, 50, 16, 0, 64, 0, 60},   // open height: k = 1
        {10, 110, 50, 0, 4, 64, 4, 60},    // no source width: k = 1
        {10, 110, 50, 2, 4, 16, 4, 0},     // k = 8 and above: 0
        {10, 110, 50, 1, 4, 100, 4, 0},
    };
    for (const TThresholdCase& c : cases) {
        EXPECT_EQ(ComputeKTAFilterThreshold(c.srcX, c.srcY, c.dstX, c.dstY, c.min, c.max, c.level),
                  c.expected)
            << c.level << " " << c.dstX << "/" << c.srcX << " " << c.dstY << "/" << c.srcY;
    }
}

TEST(KTAFilterThreshold, StaysBetweenItsBoundsWhereThirtyTwoBitArithmeticWouldWrap)
{
    // level × (max - min) passes 32 bits.
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 0, 0xFFFFFFFFu, 100), 0xFFFFFFFFu);
    // Half of the odd number 4294967295 is cut down to 2147483647, which is 0x7FFFFFFF.
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 0, 0xFFFFFFFFu, 50), 0x7FFFFFFFu);
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 0, 100000000, 100), 100000000u);
    // base × 7 passes 32 bits.
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 700000000, 700000000, 30), 700000000u);
    // 700000000 × 6 is 4200000000 and still fits into 32 bits, while the × 7 of the line before,
    // 4900000000, does not.
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 2, 1, 700000000, 700000000, 30), 600000000u);
    // An enlargement above 8 would make 8 - k wrap.
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 20, 20, 10, 20, 100), 0u);
    // A control above 100 counts as 100.
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 4, 40, 1000), 40u);
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 0, 0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

// A range given from the larger bound to the smaller moves from the first
// toward the second, truncated toward the first: it never leaves the range.
TEST(KTAFilterThreshold, ARangeGivenDownwardsMovesFromItsFirstBound)
{
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 40, 4, 0), 40u);
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 40, 4, 1), 40u);
    // The step is 3 × 36 / 100 = 1.08, cut to 1, so 40 becomes 39. At level 1 it is 0.36, cut to
    // 0, and at level 99 it is 35.64, cut to 35, which gives 5.
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 40, 4, 3), 39u);
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 40, 4, 50), 22u);
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 40, 4, 99), 5u);
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 40, 4, 100), 4u);
    EXPECT_EQ(ComputeKTAFilterThreshold(1, 1, 1, 1, 0xFFFFFFFFu, 0, 100), 0u);
    for (uint32_t level = 0; level <= 100; ++level) {
        const uint32_t up = ComputeKTAFilterThreshold(1, 1, 1, 1, 4, 40, level);
        const uint32_t down = ComputeKTAFilterThreshold(1, 1, 1, 1, 40, 4, level);
        EXPECT_GE(down, 4u) << level;
        EXPECT_LE(down, 40u) << level;
        // Both move by the same steps, each from its own first bound.
        EXPECT_EQ(up - 4, 40 - down) << level;
    }
}

// The threshold as the contexts computed it before, in unsigned 32-bit
// arithmetic; `wrapped` tells whether a step of it passed 32 bits.
uint32_t ThirtyTwoBitThreshold(uint32_t srcX, uint32_t srcY, uint32_t dstX, uint32_t dstY,
                               uint32_t min, uint32_t max, uint32_t level, bool* wrapped)
{
    // The enlargement, at least 1: 16 to 32 across and 4 to 4 down gives max(2, 1) = 2. A
    // destination smaller than the source gives 0 in the division and counts as 1.
    uint32_t k = 1;
    if (srcY != 0 && srcX != 0) {
        const uint32_t m = std::max(dstX / srcX, dstY / srcY);
        k = m > 1 ? m : 1;
    }
    *wrapped = false;
    // Comes before the base is computed, so such shapes count as not wrapped for any range; the
    // result is 0 whatever the base is.
    if (k >= 8) {
        return 0;
    }
    const uint32_t base = min + level * (max - min) / 100;
    // The same steps again in 64 bits, used only to see whether the 32-bit ones overflowed. For
    // max below min the subtraction wraps here as well, which is harmless because `max < min` is
    // tested first.
    const uint64_t product = uint64_t{level} * (uint64_t{max} - min);
    const uint64_t exactBase = min + product / 100;
    *wrapped = max < min || product > UINT32_MAX || exactBase * (8 - k) > UINT32_MAX;
    return base * (8 - k) / 7;
}

// For every range and control that the 32-bit formula computed without
// wrapping, the threshold is the one it gave: well-formed jobs keep their
// streams.
TEST(KTAFilterThreshold, GivesWhatThirtyTwoBitArithmeticGaveWhereItDidNotWrap)
{
    const struct
    {
        // The last range lies at the edge: 7 × 613566756 = 4294967292 just fits into 32 bits, so
        // from level 8 on it counts as wrapped. The range 5 to 42949672 still fits at level 100.
        uint32_t min;
        uint32_t max;
    } ranges[] = {{0, 0},     {0, 1},       {0, 10},       {2, 12},       {3, 18},       {4, 40},
                  {10, 110},  {0, 100},     {1, 255},      {7, 7},        {100, 1000},   {99, 101},
                  {0, 65535}, {1000, 5000}, {0, 40000000}, {5, 42949672}, {0, 613566756}};
    const struct
    {
        // The enlargements are 1, 1 (open height), 2, 7 and 8, which takes in the last factor that
        // still scales and the first that gives 0.
        uint32_t srcX, srcY, dstX, dstY;
    } shapes[] = {{16, 4, 16, 4}, {100, 0, 100, 0}, {16, 4, 32, 4}, {16, 4, 16, 28}, {2, 4, 16, 4}};
    unsigned compared = 0;
    for (const auto& range : ranges) {
        for (const auto& shape : shapes) {
            for (uint32_t level = 0; level <= 100; ++level) {
                bool wrapped = false;
                const uint32_t before =
                    ThirtyTwoBitThreshold(shape.srcX, shape.srcY, shape.dstX, shape.dstY, range.min,
                                          range.max, level, &wrapped);
                if (wrapped) {
                    continue;
                }
                ++compared;
                EXPECT_EQ(before,
                          ComputeKTAFilterThreshold(shape.srcX, shape.srcY, shape.dstX, shape.dstY,
                                                    range.min, range.max, level))
                    << range.min << ".." << range.max << " at " << level;
            }
        }
    }
    // Every range of the table but the widest is compared at every control.
    EXPECT_GT(compared, 16u * 5u * 101u);
}

} // namespace
