// Replaces the global allocation functions of a test program so that chosen
// allocations fail with std::bad_alloc. Include it in exactly one source file
// of the program; that program defines testsupport::ShouldFailAllocation, which
// is asked before every allocation.
#pragma once

#include <cstdlib>
#include <new>

namespace testsupport {

// True: the allocation of size bytes that is about to happen fails.
bool ShouldFailAllocation(std::size_t size);

inline void* AllocateOrThrow(std::size_t size)
{
    if (ShouldFailAllocation(size)) {
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace testsupport

void* operator new(std::size_t size)
{
    return testsupport::AllocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return testsupport::AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return testsupport::AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return testsupport::AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
