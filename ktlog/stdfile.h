// The log-file formatter: appends each line with CR LF to a file shared with other
// processes, optionally cutting off the oldest lines when the file reaches a size.
#pragma once

#include "ktlog/formatter.h"

#include <cstdint>
#include <cstdio>

namespace ktlog {

// The size value that means "no limit" (and, for keepSize, "three quarters").
constexpr std::uint64_t no_size_limit = ~std::uint64_t(0);

namespace formatters {

class stdfile : public formatter
{
public:
    // Takes ownership of file, opened for appending and reading ("a+b"). maxSize
    // no_size_limit means no cap; otherwise keepSize <= maxSize.
    stdfile(const char* name, const char* pattern, std::FILE* file, std::uint64_t maxSize,
            std::uint64_t keepSize);
    ~stdfile() override;

    // Empties the file under the file lock.
    bool clear() override;
    // Converts the line to the narrow encoding and writes it.
    void write(const record& rec, const wchar_t* line) override;
    // Under an exclusive lock on the file: cuts the file first when it has reached
    // maxSize, then appends line and CR LF and flushes. When the file cannot be mapped
    // for the cut, the line is lost.
    void write(const record& rec, const char* line) override;

private:
    // Moves the newest lines to the start of the file of size bytes and cuts it.
    // Returns false when the file cannot be mapped.
    bool cut(std::uint64_t size);

    std::FILE* m_file;
    std::uint64_t m_maxSize;
    std::uint64_t m_keepSize;
};

} // namespace formatters

// Opens (creating) the file at path for appending and registers a stdfile formatter
// for it under name, replacing a formatter of that name. When maxSize is not
// no_size_limit: keepSize no_size_limit becomes maxSize * 3 / 4, and a keepSize
// above maxSize fails. Returns false, opening nothing, on a bad size pair, and false
// when the file cannot be opened.
bool add_stdfile_formatter(const char* name, const char* path, const char* pattern,
                           std::uint64_t maxSize, std::uint64_t keepSize) noexcept;

} // namespace ktlog
