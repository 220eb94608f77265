// Formatters: turn a log record into one line by a pattern and write it.
//
// Pattern letters: the strftime letters "aAbBcdHIjmMpSUwWxXyYzZ" expand the record's
// local time (in the "C" locale); the formatter's own letters are
//   %0 message       %F file            %f file after its last backslash
//   %P function      %s logger name     %u user name
//   %L LEVEL         %l level           %i line (nothing for line 0)
//   %k / %K process id decimal / hex    %o / %O thread id decimal / hex
//   %n / %N error number decimal / hex  %e strerror text   %E nothing
//   %t low 32 bits of the time as 8 upper-case hex digits  %% one '%'
// Any other letter expands to nothing. Inserted values are never scanned again.
#pragma once

#include "ktlog/logger.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ktlog {

// A pattern analysed once: the room its expansion needs and the text handed to
// strftime for the time letters.
struct compiled_pattern
{
    explicit compiled_pattern(const char* pattern);

    // Room for the expansion without the messages: the pattern's length, 32 per time
    // letter and the room of each own letter.
    std::size_t m_lineBudget = 0;
    std::size_t m_messageLetters = 0;
    std::size_t m_timeLetters = 0;
    std::size_t m_otherEscapes = 0; // own letters other than time letters, and "%%"
    bool m_hasEscape = false;       // the pattern has a '%' at all
    // The pattern for the time pass: with time letters, every other escape gets one
    // more '%' (so strftime gives it back) and "%%" becomes "%%%%". Without time
    // letters, the pattern itself. A '%' that ends the pattern is dropped.
    std::string m_timePassText;
};

// Base of every log output. A formatter is owned by the registry once added (see
// add_formatter); all calls on registered formatters happen under the registry lock,
// one at a time in the process.
class formatter
{
public:
    // Copies name; a NULL pattern makes the line the message itself.
    formatter(const char* name, const char* pattern);
    virtual ~formatter();
    formatter(const formatter&) = delete;
    formatter& operator=(const formatter&) = delete;

    // Empties the output. The base has nothing to empty and returns false.
    virtual bool clear();
    // Write one finished line (without line end) to the output.
    virtual void write(const record& rec, const wchar_t* line) = 0;
    virtual void write(const record& rec, const char* line) = 0;

    // Expands the pattern for rec and message and passes the line to the narrow
    // write. A line that cannot be built (the time letters do not fit, memory runs
    // out) is lost; nothing is thrown.
    void format(const record& rec, const char* message) noexcept;

    // Expands the pattern into line; false when no line is written for this record.
    bool expand(const record& rec, const char* message, std::string& line) const;

    const char* name() const noexcept { return m_name.get(); }
    const compiled_pattern* pattern() const noexcept { return m_pattern.get(); }

    // Only enabled formatters receive records.
    bool m_enabled = true;

private:
    std::unique_ptr<compiled_pattern> m_pattern;
    std::unique_ptr<char[]> m_name;
};

} // namespace ktlog
