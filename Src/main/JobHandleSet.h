// The set of job handles that are alive: handed out by VANTRIX_JobStart and
// not yet destroyed by VANTRIX_JobEnd or VANTRIX_JobAbort. The per-job exports
// look a handle up here before they read the object behind it, so that a
// stale handle or a pointer to anything else is refused without being touched.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <cstdint>
#include <unordered_set>

class CJobHandleSet
{
public:
    CJobHandleSet() = default;
    CJobHandleSet(const CJobHandleSet&) = delete;
    CJobHandleSet& operator=(const CJobHandleSet&) = delete;

    // Adds a handle. Throws std::bad_alloc when there is no room for it.
    void Insert(const void* handle);
    // Removes a handle; one that is not in the set is ignored. Never throws.
    void Erase(const void* handle) noexcept;
    // True when the handle is in the set; false for NULL. Safe while other
    // threads insert and erase other handles.
    bool Contains(const void* handle) const noexcept;

private:
    mutable platform::CriticalSection m_lock; // guards m_handles
    std::unordered_set<const void*> m_handles;
    // Counts the erasures. A thread remembers the last handle it found and the
    // count at that moment: while the count holds, that handle is still in
    // the set, and the next call of the same job needs no lock. This keeps
    // the rows of jobs on several threads from meeting on one lock.
    std::atomic<std::uint64_t> m_erasures{0};
};

// The handles of the job exports.
extern CJobHandleSet liveJobHandles;
