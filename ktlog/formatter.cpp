/*
 * Builds a log line from a pattern in two passes and hands it to the derived class's narrow write.
 * The constructor analyses the pattern once, into a room budget and a text whose own escapes are
 * protected from strftime. For each record, format calls expand, which runs the time pass if there
 * are time letters and then lets own_letter_pass replace the rest. Own values go straight to the
 * output, so a '%' inside a message stays as it is.
 */
#include "ktlog/formatter.h"

#include "platform/platform.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace ktlog {

namespace {

bool is_time_letter(char c) noexcept
{
    // strchr also finds the terminating zero, so without the first test '\0' would count as a time
    // letter.
    return c != '\0' && std::strchr("aAbBcdHIjmMpSUwWxXyYzZ", c) != nullptr;
}

// Room that an own letter adds to the line budget.
std::size_t letter_budget(char c) noexcept
{
    // The sum over the pattern is one shared pool, not a limit per letter: a long value may use
    // room that others leave free. '0' adds nothing because expand adds the message's real length.
    switch (c) {
    case 'F':
    case 'f':
        return 260;
    case 'P':
    case 's':
    case 'u':
        return 1024;
    case 'e':
    case 'E':
        return 256;
    case 'L':
    case 'l':
    case 'i':
    case 'k':
    case 'K':
    case 'o':
    case 'O':
    case 'n':
    case 'N':
    case 't':
        return 128;
    default:
        return 0;
    }
}

const char* or_empty(const char* text) noexcept
{
    return text != nullptr ? text : "";
}

const char* after_last_backslash(const char* path) noexcept
{
    // Only a backslash separates here; "a/b.c" stays whole.
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

// Appends what a pattern's own letters make of input, within room bytes.
class own_letter_pass
{
public:
    own_letter_pass(std::string& line, std::size_t room) : m_line(line), m_room(room) {}

    void run(const char* input, const record& rec, const char* message)
    {
        const char* p = input;
        while (*p != '\0' && m_room > 0) {
            if (*p != '%') {
                m_line.push_back(*p++);
                --m_room;
                continue;
            }
            const char letter = p[1];
            if (letter == '\0') {
                break;
            }
            p += 2;
            letter_value(letter, rec, message);
        }
    }

private:
    void letter_value(char letter, const record& rec, const char* message)
    {
        char number[32];
        switch (letter) {
        case '%':
            if (m_room >= 2) {
                m_line.push_back('%');
                --m_room;
            }
            break;
        case '0':
            text(message);
            break;
        case 'F':
            text(rec.m_file);
            break;
        case 'f':
            text(after_last_backslash(or_empty(rec.m_file)));
            break;
        case 'P':
            text(rec.m_function);
            break;
        case 's':
            text(rec.m_loggerName);
            break;
        case 'u':
            text(rec.m_userName);
            break;
        case 'L':
            text(level_upper_text(rec.m_level));
            break;
        case 'l':
            text(level_lower_text(rec.m_level));
            break;
        case 'e':
            text(std::strerror(rec.m_errorNumber));
            break;
        case 'i':
            // The room is tested before the number is formatted, so even a short value is left out
            // when fewer than 21 bytes remain. A 32-bit value has at most ten digits, which number
            // holds easily.
            if (rec.m_line != 0 && m_room >= 21) {
                std::snprintf(number, sizeof number, "%" PRIu32, rec.m_line);
                text(number);
            }
            break;
        case 'k':
            if (m_room >= 21) {
                std::snprintf(number, sizeof number, "%" PRIu32, rec.m_processId);
                text(number);
            }
            break;
        case 'o':
            if (m_room >= 21) {
                std::snprintf(number, sizeof number, "%" PRIu32, rec.m_threadId);
                text(number);
            }
            break;
        case 'n':
            if (m_room >= 21) {
                std::snprintf(number, sizeof number, "%" PRId32, rec.m_errorNumber);
                text(number);
            }
            break;
        case 'K':
            if (m_room >= 19) {
                std::snprintf(number, sizeof number, "%" PRIx32, rec.m_processId);
                text(number);
            }
            break;
        case 'O':
            if (m_room >= 19) {
                std::snprintf(number, sizeof number, "%" PRIx32, rec.m_threadId);
                text(number);
            }
            break;
        case 'N':
            if (m_room >= 19) {
                // The cast prints the bits of a negative number: -1 becomes ffffffff.
                std::snprintf(number, sizeof number, "%" PRIx32,
                              static_cast<std::uint32_t>(rec.m_errorNumber));
                text(number);
            }
            break;
        case 't':
            // The result has eight digits, so nine bytes of room satisfy the strict test in text.
            // The casts keep the low 32 bits: a time of 4294967301 prints as 00000005.
            if (m_room >= 9) {
                std::snprintf(number, sizeof number, "%08" PRIX32,
                              static_cast<std::uint32_t>(static_cast<std::uint64_t>(rec.m_time)));
                text(number);
            }
            break;
        default:
            break; // %E and unknown letters expand to nothing
        }
    }

    // A value goes in whole when it is shorter than the room left, else not at all.
    void text(const char* value)
    {
        const char* v = or_empty(value);
        const std::size_t length = std::strlen(v);
        // With 5 bytes left, 4 characters go in and leave 1, while 5 characters are dropped whole
        // and the room stays 5 for later values.
        if (length < m_room) {
            m_line.append(v, length);
            m_room -= length;
        }
    }

    std::string& m_line;
    std::size_t m_room;
};

} // namespace

// pattern must not be NULL; formatter's constructor tests that. For "%H %0" the first loop gives a
// budget of 5 + 32 = 37, one time letter and one message letter. The second loop writes "%H %%0",
// which strftime turns into, say, "10 %0".
compiled_pattern::compiled_pattern(const char* pattern)
{
    const std::size_t length = std::strlen(pattern);
    m_lineBudget = length;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        m_hasEscape = true;
        const char letter = p[1];
        if (letter == '\0') {
            break;
        }
        ++p;
        if (is_time_letter(letter)) {
            ++m_timeLetters;
            m_lineBudget += 32;
        } else {
            ++m_otherEscapes;
            m_lineBudget += letter_budget(letter);
            if (letter == '0') {
                ++m_messageLetters;
            }
        }
    }

    m_timePassText.reserve(length + m_otherEscapes * 2);
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '%') {
            m_timePassText.push_back(*p);
            continue;
        }
        const char letter = p[1];
        if (letter == '\0') {
            break; // a closing '%' expands to nothing
        }
        ++p;
        // Needs the final count from the first loop, hence two loops. Without time letters no time
        // pass runs, and a doubled '%' would make own_letter_pass print "%0" instead of the
        // message.
        if (m_timeLetters > 0 && !is_time_letter(letter)) {
            m_timePassText.append(letter == '%' ? "%%%" : "%%");
        } else {
            m_timePassText.push_back('%');
        }
        m_timePassText.push_back(letter);
    }
}

formatter::formatter(const char* name, const char* pattern)
    : m_pattern(pattern != nullptr ? std::make_unique<compiled_pattern>(pattern) : nullptr),
      m_name(duplicate_string(name))
{}

formatter::~formatter() = default;

bool formatter::clear()
{
    return false;
}

bool formatter::expand(const record& rec, const char* message, std::string& line) const
{
    const char* text = or_empty(message);
    line.clear();
    if (!m_pattern) {
        line.assign(text);
        return true;
    }
    const compiled_pattern& pattern = *m_pattern;
    // Without any '%' the line is the pattern text itself, and the message does not appear in it.
    if (!pattern.m_hasEscape) {
        line.assign(pattern.m_timePassText);
        return true;
    }

    const char* input = pattern.m_timePassText.c_str();
    std::vector<char> timePass;
    if (pattern.m_timeLetters > 0) {
        timePass.resize(pattern.m_lineBudget);
        if (platform::FormatTimeC(timePass.data(), timePass.size(), input, rec.m_localTime) == 0) {
            return false;
        }
        input = timePass.data();
    }

    const std::size_t messageLength = std::strlen(text);
    const std::size_t maxSize = std::numeric_limits<std::size_t>::max();
    // Dividing keeps the check itself from overflowing, and the test for 0 keeps the division
    // valid. Past this point the room computed below cannot wrap.
    if (pattern.m_messageLetters != 0 &&
        messageLength > (maxSize - pattern.m_lineBudget) / pattern.m_messageLetters) {
        return false;
    }
    const std::size_t room = pattern.m_lineBudget + messageLength * pattern.m_messageLetters;
    line.reserve(room);
    own_letter_pass(line, room).run(input, rec, text);
    return true;
}

void formatter::format(const record& rec, const char* message) noexcept
{
    // expand and write may throw, for instance when reserve finds no memory; this function is
    // noexcept, so an exception leaving it would end the process.
    try {
        std::string line;
        if (expand(rec, message, line)) {
            write(rec, line.c_str());
        }
    } catch (...) {
        // A line that cannot be built or written is lost; logging never fails its caller.
    }
}

} // namespace ktlog
