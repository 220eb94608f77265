// Allocation failures of the job's output objects: the sink itself and its
// buffer.
#include "SearchFixture.h"

#include "tests/support/AllocationFailures.h"
#include "tests/support/ReplaceAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

// The replaced allocator asks here before it serves a request, so a test can make one allocation
// fail by naming its size beforehand.
bool testsupport::ShouldFailAllocation(std::size_t size)
{
    return testsupport::FailsNextOfSize(size);
}

namespace {

TEST_F(SearchTest, ASinkThatCannotBeMade)
{
    // Armed directly before the search, so that nothing the test itself allocates can use up the
    // failure.
    testsupport::failNextAllocationOf = sizeof(CCallbackDataDump);
    EXPECT_EQ(Search(), VANTRIX_RESULTCODE_OUT_OF_MEMORY);
    // Zero proves that the armed failure was really met.
    EXPECT_EQ(testsupport::failNextAllocationOf, 0u);
    EXPECT_EQ(Errors("JobStartData::SearchValidPrintmodes").back(),
              "Unable to allocate memory for m_pDataDump");
    ExpectReleased();
    EXPECT_TRUE(m_host.m_calls.empty());
    // The sink comes before the language, so none was created.
    EXPECT_EQ(searchtest::Creation().count, 0);
}

TEST_F(SearchTest, ASinkBufferThatCannotBeHad)
{
    // An unusual cadence gives the buffer a size that other allocations are unlikely to share.
    m_job.printerDataProcCallbackCadence = 77777;
    testsupport::failNextAllocationOf = 77777;
    EXPECT_EQ(Search(), VANTRIX_RESULTCODE_ERROR);
    EXPECT_EQ(testsupport::failNextAllocationOf, 0u);
    EXPECT_EQ(Errors("JobStartData::SearchValidPrintmodes").back(), "Unable to open datadump");
    ExpectReleased();
    EXPECT_TRUE(m_host.m_calls.empty()); // the sink never opened
    EXPECT_EQ(searchtest::Creation().count, 0);
}

} // namespace
