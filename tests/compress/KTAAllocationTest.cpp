// Per-row operations of the KTA pipelines allocate nothing: the ring, the flag
// rows and the coder's buffers are all obtained in Initialize.
#include "compress/KTA2Compressor.h"
#include "compress/KTACompressor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "KTATestSupport.h"

namespace {

std::atomic<long> allocations{0};

} // namespace

// Counting replacements for this test program; the array and nothrow forms
// come through them.
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

template <class TPipeline, class TSettings>
void ExpectRowsAllocateNothing(const TRasterFormat& format, uint32_t bytesPerPixel)
{
    const uint32_t width = 300;
    TPipeline pipeline;
    const long atStart = allocations.load();
    auto* settings = new TSettings;
    settings->whiteByte = 0xFF;
    settings->filterThreshold = 24;
    ASSERT_TRUE(pipeline.Initialize(true, &format, width, settings));
    delete settings;
    EXPECT_GT(allocations.load(), atStart + 4); // the counter sees the ring being allocated

    ktatest::CRandom random(11);
    std::vector<std::vector<uint8_t>> rows(10, std::vector<uint8_t>(width * bytesPerPixel));
    for (auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            row[i] = static_cast<uint8_t>(0x80 + (i / 16) % 8 + random.Below(3));
        }
    }
    const long before = allocations.load();
    for (const auto& row : rows) {
        uint32_t rowsReady = 0, method = 0, length = 0;
        pipeline.CompressRow(row.data(), 0, static_cast<uint32_t>(row.size()), &rowsReady, &method);
        for (uint32_t k = 0; k < rowsReady; ++k) {
            pipeline.GetCompressedRow(&length);
        }
    }
    for (uint32_t k = pipeline.GetPendingRowCount(); k > 0; --k) {
        uint32_t length = 0;
        pipeline.GetCompressedRow(&length);
    }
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

} // namespace
