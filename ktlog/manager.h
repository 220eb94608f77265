// The process-wide registry of loggers and formatters (internal to ktlog).
#pragma once

#include "ktlog/formatter.h"
#include "ktlog/logger.h"
#include "ktlog/message_buffer.h"
#include "platform/platform.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace ktlog {

class manager
{
public:
    // The registry, built at first use and destroyed when the library is unloaded.
    static manager& instance() noexcept;

    manager() noexcept;
    ~manager();
    manager(const manager&) = delete;
    manager& operator=(const manager&) = delete;

    // Takes the message lock unless the calling thread holds it already, so that a
    // format that is not followed by its log cannot stack the lock.
    void enter_message_lock() noexcept;
    // Releases the message lock when the calling thread holds it.
    void leave_message_lock() noexcept;

    static constexpr std::uint32_t no_owner = 0xFFFFFFFFu;

    std::map<const char*, std::unique_ptr<logger>, name_less> m_loggers;
    platform::CriticalSection m_loggersLock;
    std::map<const char*, std::unique_ptr<formatter>, name_less> m_formatters;
    platform::CriticalSection m_formattersLock;
    std::atomic<std::uint32_t> m_messageLockOwner;
    platform::CriticalSection& m_messageLock; // the logger registry lock
    std::atomic<bool> m_messageLockHeld;
    std::atomic<logger*> m_pRootLogger;
    message_buffer m_messageBuffer;
};

} // namespace ktlog
