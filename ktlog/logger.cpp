/*
 * Keeps the loggers and formatters in one registry, manager::instance(), and carries a message
 * from a log site to the outputs. A site gets its logger from get_logger, formats the text into
 * the shared buffer with format and passes it to log, which builds a record and runs the enabled
 * formatters. format returns with the message lock held and log releases it, so the two calls
 * belong together on one thread.
 */
#include "ktlog/logger.h"

#include "ktlog/formatter.h"
#include "ktlog/manager.h"
#include "platform/platform.h"

#include <cstring>
#include <ctime>
#include <new>

namespace ktlog {

namespace {

// Indexed by the level constants, so the order must match theirs; printable maps 8 and above to 7,
// the last entry.
const char* const upperTexts[] = {"DEBUG", "VERBOSE", "INFO",  "WARNING",
                                  "ERROR", "ASSERT",  "FATAL", "UNKNOWN"};
const char* const lowerTexts[] = {"debug", "verbose", "info",  "warning",
                                  "error", "assert",  "fatal", "unknown"};

level printable(level lvl) noexcept
{
    return lvl > level_unknown ? level_unknown : lvl;
}

} // namespace

const char* level_upper_text(level lvl) noexcept
{
    return upperTexts[printable(lvl)];
}

const char* level_lower_text(level lvl) noexcept
{
    return lowerTexts[printable(lvl)];
}

char* duplicate_string(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

logger::logger(const char* name, std::int32_t threshold)
    : m_threshold(threshold), m_name(duplicate_string(name))
{}

logger::~logger() = default;

bool name_less::operator()(const char* a, const char* b) const noexcept
{
    // strcmp must not get NULL. Two NULLs count as equal, since neither is less than the other, so
    // the root logger can be found again.
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b != nullptr;
    }
    return std::strcmp(a, b) < 0;
}

const char* current_user_name() noexcept
{
    static char userName[64];
    // A local static is initialised once even when several threads arrive together; later calls
    // only read the buffer.
    static const bool fetched = [] {
        if (!platform::GetUserName(userName, sizeof userName)) {
            userName[0] = '\0';
        }
        return true;
    }();
    (void)fetched;
    return userName;
}

record::record(const char* file, const char* function, std::uint32_t line, const char* loggerName,
               level lvl, std::int32_t errorNumber, std::int64_t time) noexcept
    : m_file(file != nullptr ? file : ""), m_function(function != nullptr ? function : ""),
      m_line(line), m_loggerName(loggerName), m_level(lvl), m_errorNumber(errorNumber),
      m_userName(current_user_name()), m_processId(platform::GetCurrentProcessId()),
      m_threadId(platform::GetCurrentThreadId()), m_localTime(), m_time(time)
{
    platform::GetLocalTime(time, m_localTime);
}

logger* get_logger(const char* name) noexcept
{
    manager& registry = manager::instance();
    if (name == nullptr) {
        if (logger* root = registry.m_pRootLogger.load()) {
            return root;
        }
    }
    // Held over lookup and insertion, so two threads asking for the same new name get the same
    // logger.
    platform::CriticalSectionLock lock(registry.m_loggersLock);
    auto found = registry.m_loggers.find(name);
    if (found != registry.m_loggers.end()) {
        return found->second.get();
    }
    try {
        auto created = std::make_unique<logger>(name, default_threshold);
        logger* result = created.get();
        // The key is the logger's own copy of the name, so the caller's string need not outlive
        // the call.
        registry.m_loggers.emplace(result->name(), std::move(created));
        // Stored only after the insertion, so the path above that takes no lock never returns an
        // unregistered root logger.
        if (name == nullptr) {
            registry.m_pRootLogger.store(result);
        }
        return result;
    } catch (...) {
        return nullptr;
    }
}

const char* format(const char* fmt, ...) noexcept
{
    va_list args;
    va_start(args, fmt);
    const char* text = vformat(fmt, args);
    va_end(args);
    return text;
}

const char* vformat(const char* fmt, va_list args) noexcept
{
    manager& registry = manager::instance();
    registry.enter_message_lock();
    return registry.m_messageBuffer.vformat(fmt, args);
}

void log(logger* pLogger, level lvl, const char* text, const char* file, const char* function,
         unsigned line) noexcept
{
    manager& registry = manager::instance();
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // The error number is always 0 here, so %n prints 0 and %e the text strerror gives for 0.
    const record rec(file, function, line, pLogger != nullptr ? pLogger->name() : nullptr, lvl, 0,
                     now);
    const char* message = text != nullptr ? text : "";

    platform::CriticalSectionLock lock(registry.m_formattersLock);
    for (auto& entry : registry.m_formatters) {
        formatter* pFormatter = entry.second.get();
        if (pFormatter->m_enabled) {
            pFormatter->format(rec, message);
        }
    }
    // Comes after the loop because text may lie in the shared message buffer, which another thread
    // could overwrite once the lock is free.
    registry.leave_message_lock();
}

bool add_formatter(formatter* pFormatter) noexcept
{
    if (pFormatter == nullptr) {
        return false;
    }
    std::unique_ptr<formatter> owned(pFormatter);
    manager& registry = manager::instance();
    platform::CriticalSectionLock lock(registry.m_formattersLock);
    auto found = registry.m_formatters.find(owned->name());
    if (found != registry.m_formatters.end()) {
        // Deleting the old formatter closes its output. The key must be the new
        // formatter's own name, so the node is replaced whole.
        registry.m_formatters.erase(found);
    }
    try {
        // Moving the owner leaves the formatter at its address, so the key, a pointer to its name,
        // stays valid.
        registry.m_formatters.emplace(owned->name(), std::move(owned));
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace ktlog
