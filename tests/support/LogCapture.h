// Collects the lines that the library logs, for tests that check log output.
//
//     testsupport::CLogCapture capture;                 // message text only
//     testsupport::CScopedThreshold verbose("vantorix_logger", ktlog::level_verbose);
//     ... run the code ...
//     EXPECT_TRUE(capture.Contains("Entry point: VANTRIX_JobStart"));
//     for (const auto& line : capture.Lines()) { line.m_level, line.m_function, ... }
//
// The capture registers a formatter under a name of its own while it lives, so it
// receives the messages of every logger whose threshold lets them through; a pattern
// (for example "%L : %P --> %0") makes m_text the expanded line instead of the message.
#pragma once

#include "ktlog/ktlog.h"
#include "tests/support/LogRegistry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

struct TCapturedLine
{
    ktlog::level m_level;
    std::string m_loggerName;
    std::string m_file;
    std::string m_function;
    std::uint32_t m_line;
    std::string m_text;
};

class CLogCapture
{
public:
    explicit CLogCapture(const char* pattern = nullptr)
        : m_store(std::make_shared<TStore>()), m_name(NextName())
    {
        ktlog::add_formatter(new CFormatter(m_name.c_str(), pattern, m_store));
    }
    ~CLogCapture() { RemoveFormatter(m_name.c_str()); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::vector<TCapturedLine> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_store->m_mutex);
        return m_store->m_lines;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const TCapturedLine& line : Lines()) {
            texts.push_back(line.m_text);
        }
        return texts;
    }

    // True when some captured text contains needle.
    bool Contains(const std::string& needle) const
    {
        for (const TCapturedLine& line : Lines()) {
            if (line.m_text.find(needle) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_store->m_mutex);
        m_store->m_lines.clear();
    }

    const std::string& FormatterName() const { return m_name; }

private:
    struct TStore
    {
        std::mutex m_mutex;
        std::vector<TCapturedLine> m_lines;
    };

    class CFormatter : public ktlog::formatter
    {
    public:
        CFormatter(const char* name, const char* pattern, std::shared_ptr<TStore> store)
            : ktlog::formatter(name, pattern), m_store(std::move(store))
        {}
        void write(const ktlog::record& rec, const wchar_t* line) override
        {
            std::string narrow;
            for (const wchar_t* p = line; p != nullptr && *p != L'\0'; ++p) {
                narrow.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
            }
            write(rec, narrow.c_str());
        }
        void write(const ktlog::record& rec, const char* line) override
        {
            TCapturedLine captured{rec.m_level, rec.m_loggerName != nullptr ? rec.m_loggerName : "",
                                   rec.m_file,  rec.m_function,
                                   rec.m_line,  line};
            std::lock_guard<std::mutex> lock(m_store->m_mutex);
            m_store->m_lines.push_back(std::move(captured));
        }

    private:
        std::shared_ptr<TStore> m_store;
    };

    static std::string NextName()
    {
        static std::atomic<unsigned> counter{0};
        return "test_log_capture_" + std::to_string(counter.fetch_add(1));
    }

    std::shared_ptr<TStore> m_store;
    std::string m_name;
};

// Sets a logger's threshold for a scope and restores the old one afterwards.
class CScopedThreshold
{
public:
    CScopedThreshold(const char* loggerName, std::int32_t threshold)
        : m_pLogger(ktlog::get_logger(loggerName)), m_old(m_pLogger->m_threshold.load())
    {
        m_pLogger->m_threshold = threshold;
    }
    ~CScopedThreshold() { m_pLogger->m_threshold = m_old; }
    CScopedThreshold(const CScopedThreshold&) = delete;
    CScopedThreshold& operator=(const CScopedThreshold&) = delete;

private:
    ktlog::logger* m_pLogger;
    std::int32_t m_old;
};

} // namespace testsupport
