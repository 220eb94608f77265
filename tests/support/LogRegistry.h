// What the tests do with ktlog's process-wide registry and the library never
// does: take a formatter out again, and read the size of the message buffer.
#pragma once

#include "ktlog/manager.h"
#include "platform/platform.h"

#include <cstddef>

namespace testsupport {

// Deletes the formatter registered under name (closing its output). Returns
// false when there is none.
inline bool RemoveFormatter(const char* name) noexcept
{
    ktlog::manager& registry = ktlog::manager::instance();
    platform::CriticalSectionLock lock(registry.m_formattersLock);
    auto found = registry.m_formatters.find(name);
    if (found == registry.m_formatters.end()) {
        return false;
    }
    registry.m_formatters.erase(found);
    return true;
}

// Size of the process-wide message buffer in bytes (0 before the first format).
inline std::size_t MessageBufferSize() noexcept
{
    ktlog::manager& registry = ktlog::manager::instance();
    platform::CriticalSectionLock lock(registry.m_messageLock);
    return registry.m_messageBuffer.size();
}

} // namespace testsupport
