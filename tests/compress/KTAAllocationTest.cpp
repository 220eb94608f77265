// Allocations of the KTA pipelines: per-row operations allocate nothing (the
// ring, the filter's flag rows and the coder's buffers are all obtained in
// Initialize), and an allocation that fails in Initialize leaves nothing held
// and nothing leaked (the sanitizer build checks the leaks). This program
// replaces the global allocation functions.
#include "compress/BertCompressor.h"
#include "compress/KTA2Compressor.h"
#include "compress/KTACompressor.h"
#include "compress/TaosCompressor.h"
#include "tests/support/ReplaceAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "KTATestSupport.h"

namespace {

std::atomic<long> allocations{0};
// Allocations to let through before one fails; negative: none fails.
std::atomic<long> allowedAllocations{-1};
std::atomic<bool> failed{false};

} // namespace

bool testsupport::ShouldFailAllocation(std::size_t)
{
    ++allocations;
    if (allowedAllocations.load() >= 0 && allowedAllocations.fetch_sub(1) == 0) {
        allowedAllocations = -1;
        failed = true;
        return true;
    }
    return false;
}

namespace {

template <class TSettings> std::unique_ptr<TSettings> Settings()
{
    auto settings = std::make_unique<TSettings>();
    settings->whiteByte = 0xFF;
    settings->filterThreshold = 24;
    return settings;
}

std::vector<std::vector<uint8_t>> Rows(uint32_t width, uint32_t bytesPerPixel, uint32_t count)
{
    ktatest::CRandom random(11);
    std::vector<std::vector<uint8_t>> rows(count, std::vector<uint8_t>(width * bytesPerPixel));
    for (auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            row[i] = static_cast<uint8_t>(0x80 + (i / 16) % 8 + random.Below(3));
        }
    }
    return rows;
}

// Codes the rows as the contexts do; returns the number of coded rows handed out.
uint32_t RunRows(ICompressor& pipeline, const std::vector<std::vector<uint8_t>>& rows)
{
    uint32_t coded = 0;
    for (const auto& row : rows) {
        uint32_t rowsReady = 0, method = 0, length = 0;
        pipeline.CompressRow(row.data(), 0, static_cast<uint32_t>(row.size()), &rowsReady, &method);
        for (uint32_t k = 0; k < rowsReady; ++k) {
            coded += pipeline.GetCompressedRow(&length) != nullptr ? 1 : 0;
        }
    }
    for (uint32_t k = pipeline.GetPendingRowCount(); k > 0; --k) {
        uint32_t length = 0;
        coded += pipeline.GetCompressedRow(&length) != nullptr ? 1 : 0;
    }
    return coded;
}

template <class TPipeline, class TSettings>
void ExpectRowsAllocateNothing(const TRasterFormat& format, uint32_t bytesPerPixel)
{
    const uint32_t width = 300;
    TPipeline pipeline;
    const auto rows = Rows(width, bytesPerPixel, 10);
    const long atStart = allocations.load();
    ASSERT_TRUE(pipeline.Initialize(true, &format, width, Settings<TSettings>().get()));
    EXPECT_GT(allocations.load(), atStart + 4); // the counter sees the ring being allocated

    const long before = allocations.load();
    EXPECT_EQ(RunRows(pipeline, rows), 10u);
    EXPECT_EQ(allocations.load(), before);
    pipeline.Release();
}

TEST(KTAAllocation, RowsAllocateNothing)
{
    ExpectRowsAllocateNothing<CKTACompressor, CKTACompressor::_TKTACompressorData>(rasterFormatBGR,
                                                                                   3);
    ExpectRowsAllocateNothing<CKTACompressor, CKTACompressor::_TKTACompressorData>(rasterFormatCMYK,
                                                                                   4);
    ExpectRowsAllocateNothing<CKTA2Compressor, CKTA2Compressor::_TKTA2CompressorData>(
        rasterFormatRGB, 3);
    ExpectRowsAllocateNothing<CKTA2Compressor, CKTA2Compressor::_TKTA2CompressorData>(
        rasterFormatXRGB, 4);
}

// Makes the first, second, ... allocation of Initialize fail until it runs
// through; each failed call must leave a pipeline that holds nothing, refuses
// rows and fetches, and initialises normally the next time.
template <class TPipeline, class TSettings>
void ExpectEachAllocationFailureUndone(const TRasterFormat& format, uint32_t bytesPerPixel)
{
    const uint32_t width = 40;
    const auto rows = Rows(width, bytesPerPixel, 6);
    const auto settings = Settings<TSettings>();
    long failures = 0;
    for (long n = 0; n < 100; ++n) {
        TPipeline pipeline;
        failed = false;
        allowedAllocations = n;
        const bool ok = pipeline.Initialize(true, &format, width, settings.get());
        allowedAllocations = -1;
        if (!failed) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(RunRows(pipeline, rows), 6u);
            break;
        }
        ++failures;
        EXPECT_FALSE(ok) << "allocation " << n << " failed";
        EXPECT_EQ(pipeline.GetPendingRowCount(), 0u);
        uint32_t rowsReady = 77, method = 0, length = 0;
        EXPECT_EQ(
            pipeline.CompressRow(rows[0].data(), 0, width * bytesPerPixel, &rowsReady, &method),
            kCompressRowRefused);
        EXPECT_EQ(rowsReady, 0u);
        EXPECT_EQ(pipeline.GetCompressedRow(&length), nullptr);
        ASSERT_TRUE(pipeline.Initialize(true, &format, width, settings.get()));
        EXPECT_EQ(RunRows(pipeline, rows), 6u);
    }
    // Four ring rows, two flag rows, the coder's output buffer and seed row.
    EXPECT_GE(failures, 8);
}

TEST(KTAAllocation, AFailedAllocationInInitializeUndoesEverything)
{
    ExpectEachAllocationFailureUndone<CKTACompressor, CKTACompressor::_TKTACompressorData>(
        rasterFormatBGR, 3);
    ExpectEachAllocationFailureUndone<CKTA2Compressor, CKTA2Compressor::_TKTA2CompressorData>(
        rasterFormatKCMY, 4);
}

// The row coders on their own: a failed allocation in Initialize, the copy of
// the format included, gives false and never an exception.
template <class TCoder, class TSettings> void ExpectCoderAllocationFailureIsFalse()
{
    const TSettings settings;
    long failures = 0;
    for (long n = 0; n < 100; ++n) {
        TCoder coder;
        failed = false;
        allowedAllocations = n;
        bool ok = false;
        EXPECT_NO_THROW(ok = coder.Initialize(true, &rasterFormatBGRX, 40, &settings));
        allowedAllocations = -1;
        if (!failed) {
            EXPECT_TRUE(ok);
            break;
        }
        ++failures;
        EXPECT_FALSE(ok) << "allocation " << n << " failed";
        EXPECT_EQ(coder.GetPendingRowCount(), 0u);
    }
    // The format's plane list, the output buffer and the seed row.
    EXPECT_GE(failures, 3);
}

TEST(KTAAllocation, RowCoderInitializeFailureIsFalse)
{
    ExpectCoderAllocationFailureIsFalse<CBertCompressor, CBertCompressor::_TBertCompressorData>();
    ExpectCoderAllocationFailureIsFalse<CTaosCompressor, CTaosCompressor::_TTaosCompressorData>();
}

} // namespace
