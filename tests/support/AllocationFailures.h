// Ready-made rules for the programs that replace the allocation functions
// (ReplaceAllocator.h): a program's ShouldFailAllocation returns one of these.
#pragma once

#include <atomic>
#include <cstddef>

namespace testsupport {

// Allocations of at least this many bytes fail while it is not 0.
inline std::atomic<std::size_t> failAllocationsFrom{0};
inline bool FailsFromSize(std::size_t size)
{
    const std::size_t from = failAllocationsFrom.load();
    return from != 0 && size >= from;
}

// The next allocation of exactly this many bytes fails, once; 0 when none
// is to fail, which it is again after that allocation.
inline std::atomic<std::size_t> failNextAllocationOf{0};
inline bool FailsNextOfSize(std::size_t size)
{
    std::size_t expected = size;
    return size != 0 && failNextAllocationOf.compare_exchange_strong(expected, 0);
}

} // namespace testsupport
