/*
 * Appends log lines to a file that several processes may share. A write takes the file lock, finds
 * the current end, lets the cut drop old lines if the file has reached its cap, and then appends
 * and flushes before the lock goes. The registering function checks the size pair and opens the
 * file, which the formatter then owns and closes.
 */
#include "ktlog/stdfile.h"

#include "platform/platform.h"

#include <cstring>
#include <memory>
#include <string>

namespace ktlog {

namespace {

// The range that writers lock: the sizes this file supports.
constexpr std::uint64_t lockLength = 0x7FFFFFFF;

// Holds the exclusive lock on the file for a scope; a lock that fails is ignored.
class file_lock
{
public:
    explicit file_lock(std::FILE* file)
        : m_file(file), m_locked(platform::LockFileRange(file, 0, lockLength))
    {}
    ~file_lock()
    {
        if (m_locked) {
            platform::UnlockFileRange(m_file, 0, lockLength);
        }
    }
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

private:
    std::FILE* m_file;
    bool m_locked;
};

bool is_line_end(char c) noexcept
{
    return c == '\n' || c == '\r';
}

} // namespace

namespace formatters {

stdfile::stdfile(const char* name, const char* pattern, std::FILE* file, std::uint64_t maxSize,
                 std::uint64_t keepSize)
    : formatter(name, pattern), m_file(file), m_maxSize(maxSize), m_keepSize(keepSize)
{}

stdfile::~stdfile()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool stdfile::clear()
{
    if (m_file == nullptr) {
        return false;
    }
    file_lock lock(m_file);
    std::fflush(m_file);
    const bool cleared = platform::TruncateFile(m_file, 0);
    std::fseek(m_file, 0, SEEK_END);
    return cleared;
}

void stdfile::write(const record& rec, const wchar_t* line)
{
    std::string narrow;
    try {
        narrow = platform::WideToNarrow(line);
    } catch (...) {
        return;
    }
    write(rec, narrow.c_str());
}

void stdfile::write(const record&, const char* line)
{
    if (m_file == nullptr) {
        return;
    }
    file_lock lock(m_file);
    std::uint64_t size = 0;
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        const long position = std::ftell(m_file);
        // A failed ftell gives -1, which counts as size 0 and so skips the cut.
        size = position > 0 ? static_cast<std::uint64_t>(position) : 0;
    }
    if (m_maxSize != no_size_limit && size >= m_maxSize && size > 0 && !cut(size)) {
        return;
    }
    std::fputs(line != nullptr ? line : "", m_file);
    std::fwrite("\r\n", 1, 2, m_file);
    // The flush must come while the lock is held; otherwise the bytes could reach the file after
    // another process has locked it.
    std::fflush(m_file);
}

bool stdfile::cut(std::uint64_t size)
{
    if (size > SIZE_MAX) {
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(size);
    void* mapping = platform::MapFile(m_file, length);
    if (mapping == nullptr) {
        return false;
    }
    char* bytes = static_cast<char*>(mapping);
    // With maxSize 1000 and keepSize 750 the cut point is 250. This cannot wrap, since keepSize is
    // at most maxSize whenever a cap is set.
    const std::uint64_t cutPoint = m_maxSize - m_keepSize;

    // The newest line end at or before the cut point (never the first byte), else the
    // first one behind it.
    bool found = false;
    std::size_t lineEnd = 0;
    // Starts at the last byte when the cut point lies at the file's end, as with keepSize 0 and a
    // size of exactly maxSize.
    for (std::size_t i = cutPoint < size ? static_cast<std::size_t>(cutPoint) : length - 1; i >= 1;
         --i) {
        if (is_line_end(bytes[i])) {
            found = true;
            lineEnd = i;
            break;
        }
    }
    if (!found) {
        for (std::uint64_t i = cutPoint; i < size; ++i) {
            if (is_line_end(bytes[i])) {
                found = true;
                lineEnd = static_cast<std::size_t>(i);
                break;
            }
        }
    }
    // Without a line end to cut at, the file stays whole and the caller still appends, so it can
    // outgrow maxSize.
    if (!found) {
        platform::UnmapFile(mapping, length);
        return true;
    }

    // For 1000 bytes with the line end at 180, the 819 bytes from 181 on move to the front; the
    // ranges may overlap, hence memmove.
    const std::size_t kept = length - lineEnd - 1;
    std::memmove(bytes, bytes + lineEnd + 1, kept);
    platform::FlushMappedView(mapping, kept);
    platform::UnmapFile(mapping, length);
    platform::TruncateFile(m_file, kept);
    std::fseek(m_file, 0, SEEK_END);
    return true;
}

} // namespace formatters

bool add_stdfile_formatter(const char* name, const char* path, const char* pattern,
                           std::uint64_t maxSize, std::uint64_t keepSize) noexcept
{
    if (maxSize != no_size_limit) {
        // A maxSize of 1003 gives 750 + 2 = 752.
        if (keepSize == no_size_limit) {
            // Three quarters of maxSize, without overflowing for large values.
            keepSize = maxSize / 4 * 3 + maxSize % 4 * 3 / 4;
        } else if (keepSize > maxSize) {
            return false;
        }
    }
    if (path == nullptr) {
        return false;
    }
    std::FILE* file = std::fopen(path, "a+b");
    if (file == nullptr) {
        return false;
    }
    formatters::stdfile* pFormatter = nullptr;
    try {
        // If this throws, no formatter owns the file yet, so it is closed here.
        pFormatter = new formatters::stdfile(name, pattern, file, maxSize, keepSize);
    } catch (...) {
        std::fclose(file);
        return false;
    }
    return add_formatter(pFormatter);
}

} // namespace ktlog
