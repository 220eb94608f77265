// Allocation failures of the job's output objects: the sink itself and its
// buffer.
#include "SearchFixture.h"

#include "tests/support/ReplaceAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

namespace {

// The next allocation of this size fails (0: none).
std::atomic<std::size_t> failSize{0};

} // namespace

bool testsupport::ShouldFailAllocation(std::size_t size)
{
    std::size_t expected = size;
    return size != 0 && failSize.compare_exchange_strong(expected, 0);
}

namespace {

TEST_F(SearchTest, ASinkThatCannotBeMade)
{
    failSize = sizeof(CCallbackDataDump);
    EXPECT_EQ(Search(), VANTRIX_RESULTCODE_OUT_OF_MEMORY);
    EXPECT_EQ(failSize, 0u);
    EXPECT_EQ(Errors("JobStartData::SearchValidPrintmodes").back(),
              "Unable to allocate memory for m_pDataDump");
    ExpectReleased();
    EXPECT_TRUE(m_host.m_calls.empty());
    EXPECT_EQ(searchtest::Creation().count, 0);
}

TEST_F(SearchTest, ASinkBufferThatCannotBeHad)
{
    m_job.printerDataProcCallbackCadence = 77777;
    failSize = 77777;
    EXPECT_EQ(Search(), VANTRIX_RESULTCODE_ERROR);
    EXPECT_EQ(failSize, 0u);
    EXPECT_EQ(Errors("JobStartData::SearchValidPrintmodes").back(), "Unable to open datadump");
    ExpectReleased();
    EXPECT_TRUE(m_host.m_calls.empty()); // the sink never opened
    EXPECT_EQ(searchtest::Creation().count, 0);
}

} // namespace
