// Per-row operations of the Bert and Taos coders allocate nothing: every
// buffer is obtained in Initialize.
#include "BertTaosTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

} // namespace

// Counting replacements for this test program; the array and nothrow forms
// of the library's operator new come through these.
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace bttest;

TEST(SeedRowCoderAllocation, RowsAllocateNothing)
{
    const uint32_t width = 500;
    for (Coder c : {Coder::Bert, Coder::Taos}) {
        for (Format f : {Format::BGRX, Format::XRGB, Format::CMYK, Format::KCMY}) {
            SCOPED_TRACE(testing::Message() << NameOf(c) << NameOf(f));
            auto encoder = NewCoder(c, f, width);
            auto decoder = NewCoder(c, f, width, {false});
            ASSERT_TRUE(encoder && decoder);
            CStructuredRows rows(width, 3);
            std::vector<Bytes> inputs;
            for (int i = 0; i < 8; ++i)
                inputs.push_back(ToBytes(rows.Next()));
            Bytes encoded(encoder->GetMaxCompressedSize(width * 4));

            const long before = allocations.load();
            for (const auto& input : inputs) {
                uint32_t ready = 0, used = 0, length = 0;
                encoder->CompressRow(input.data(), 0, width * 4, &ready, &used);
                const uint8_t* out = encoder->GetCompressedRow(&length);
                std::copy(out, out + length, encoded.begin());
                decoder->CompressRow(encoded.data(), 0, length, &ready, &used);
                decoder->GetCompressedRow(&length);
                encoder->GetPendingRowCount();
            }
            EXPECT_EQ(allocations.load(), before);
        }
    }
}

} // namespace
