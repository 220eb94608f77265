/*
 * Builds and tears down the shared registry and tracks which thread owns its message lock. That
 * lock is the critical section that also guards the logger map, so holding it blocks other threads
 * that want that map.
 */
#include "ktlog/manager.h"

namespace ktlog {

manager& manager::instance() noexcept
{
    static manager registry;
    return registry;
}

manager::manager() noexcept
    : m_messageLockOwner(no_owner), m_messageLock(m_loggersLock), m_messageLockHeld(false),
      m_pRootLogger(nullptr)
{}

manager::~manager()
{
    leave_message_lock();
    {
        platform::CriticalSectionLock lock(m_formattersLock);
        m_formatters.clear();
    }
    platform::CriticalSectionLock lock(m_loggersLock);
    m_pRootLogger = nullptr;
    m_loggers.clear();
}

void manager::enter_message_lock() noexcept
{
    const std::uint32_t self = platform::GetCurrentThreadId();
    // Only this thread ever stores its own id as owner, so the test needs no lock.
    if (m_messageLockHeld.load() && m_messageLockOwner.load() == self) {
        return;
    }
    m_messageLock.Enter();
    m_messageLockOwner.store(self);
    m_messageLockHeld.store(true);
}

void manager::leave_message_lock() noexcept
{
    if (!m_messageLockHeld.load() || m_messageLockOwner.load() != platform::GetCurrentThreadId()) {
        return;
    }
    // Owner and flag are cleared before the release; afterwards another thread could already have
    // stored its own id, and this would erase it.
    m_messageLockOwner.store(no_owner);
    m_messageLockHeld.store(false);
    m_messageLock.Leave();
}

} // namespace ktlog
