/*
 * Formats printf-style text into one reused buffer, retrying with a larger one until the text and
 * its NUL fit.
 */
#include "ktlog/message_buffer.h"

#include <cstdio>

namespace ktlog {

namespace {

constexpr std::size_t step = 1024;

} // namespace

const char* message_buffer::vformat(const char* fmt, va_list args) noexcept
{
    if (m_text.empty()) {
        try {
            m_text.assign(step, '\0');
        } catch (...) {
            return "";
        }
    }
    if (fmt == nullptr) {
        m_text[0] = '\0';
        return m_text.c_str();
    }
    for (;;) {
        va_list attempt;
        // vsnprintf uses up the list it gets, and a second pass after growing needs it from the
        // start.
        va_copy(attempt, args);
        const int length = std::vsnprintf(&m_text[0], m_text.size(), fmt, attempt);
        va_end(attempt);
        if (length < 0) {
            m_text[0] = '\0';
            return m_text.c_str();
        }
        const std::size_t needed = static_cast<std::size_t>(length) + 1;
        if (needed <= m_text.size()) {
            return m_text.c_str();
        }
        try {
            // Rounds up to whole steps: a length of 1024 needs 1025 bytes and gives 2048.
            m_text.resize((needed + step - 1) / step * step, '\0');
        } catch (...) {
            // Keep the text cut to the buffer as it stands.
            return m_text.c_str();
        }
    }
}

} // namespace ktlog
