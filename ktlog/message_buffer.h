// The growing text buffer that messages are formatted into.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace ktlog {

// A printf-style formatting buffer that starts at 1024 bytes at first use and grows
// in steps of 1024 bytes, never shrinking, so that formatting allocates nothing once
// it is large enough. Not thread-safe: the process-wide instance is guarded by the
// message lock.
class message_buffer
{
public:
    // Formats into the buffer and returns its text, valid until the next call. The
    // buffer grows to the smallest multiple of 1024 bytes that holds the text and its
    // NUL. When memory runs out the text is cut to the current size; a format that
    // the runtime rejects gives "". Never throws.
    const char* vformat(const char* fmt, va_list args) noexcept;

    // Current size in bytes; 0 before the first use.
    std::size_t size() const noexcept { return m_text.size(); }

private:
    std::string m_text;
};

} // namespace ktlog
