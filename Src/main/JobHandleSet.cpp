#include "main/JobHandleSet.h"

CJobHandleSet liveJobHandles;

namespace {

// The last handle that this thread found, in which set, and that set's
// erasures then.
struct TLastFound
{
    const CJobHandleSet* set;
    const void* handle;
    std::uint64_t erasures;
};

thread_local TLastFound lastFound = {nullptr, nullptr, 0};

} // namespace

void CJobHandleSet::Insert(const void* handle)
{
    platform::CriticalSectionLock lock(m_lock);
    m_handles.insert(handle);
}

void CJobHandleSet::Erase(const void* handle) noexcept
{
    platform::CriticalSectionLock lock(m_lock);
    if (m_handles.erase(handle) != 0) {
        // Before the object goes: every thread's remembered handle is void now.
        m_erasures.fetch_add(1, std::memory_order_release);
    }
}

bool CJobHandleSet::Contains(const void* handle) const noexcept
{
    if (handle == nullptr) {
        return false;
    }
    // Read before the set: an erasure after this read makes the count taken
    // here stale, so what is remembered below is asked again next time.
    const std::uint64_t erasures = m_erasures.load(std::memory_order_acquire);
    TLastFound& last = lastFound;
    if (last.set == this && last.handle == handle && last.erasures == erasures) {
        return true;
    }
    bool found;
    {
        platform::CriticalSectionLock lock(m_lock);
        found = m_handles.find(handle) != m_handles.end();
    }
    if (found) {
        last = TLastFound{this, handle, erasures};
    }
    return found;
}
