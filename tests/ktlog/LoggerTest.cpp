/*
 * Exercises the logging core: looking up loggers by name, filtering by threshold, formatting a
 * message and handing the record to the registered formatters. A log call has two halves that
 * belong together: ktlog::format writes the text into a shared buffer and keeps the message lock,
 * and ktlog::log passes it on and releases the lock. KTLOG does both after checking the logger's
 * level. Loggers and formatters live in process-wide registries, so the tests use names of their
 * own and remove the formatters they add.
 */
#include "ktlog/ktlog.h"
#include "ktlog/message_buffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LogRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::CLogCapture;

// A logger of its own for each test, so thresholds set here do not leak.
ktlog::logger* TestLogger()
{
    // Suite and test name together make the logger name, so two tests do not share a threshold.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string("test.") + info->test_suite_name() + "." + info->name();
    return ktlog::get_logger(name.c_str());
}

TEST(GetLogger, EqualNamesGiveTheSameLoggerAndNullTheRoot)
{
    // Two separate strings with equal text, so that getting one logger for both shows the lookup
    // goes by content and not by address.
    std::string first = "ktlog.test.same";
    std::string second = "ktlog.test.same";
    ktlog::logger* a = ktlog::get_logger(first.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ktlog::get_logger(second.c_str()), a);
    EXPECT_NE(a->name(), first.c_str()) << "the logger keeps its own copy of the name";
    EXPECT_STREQ(a->name(), "ktlog.test.same");
    EXPECT_NE(ktlog::get_logger("ktlog.test.other"), a);

    ktlog::logger* root = ktlog::get_logger(nullptr);
    ASSERT_NE(root, nullptr);
    // The root logger is the one without a name; its null name is what makes %s print nothing.
    EXPECT_EQ(root->name(), nullptr);
    EXPECT_EQ(ktlog::get_logger(nullptr), root);
    EXPECT_NE(root, a);
}

TEST(GetLogger, NewLoggerWritesErrorsAndAbove)
{
    ktlog::logger* logger = TestLogger();
    // The threshold is the lowest level still written, and 4 is level_error.
    EXPECT_EQ(logger->m_threshold.load(), 4);
    EXPECT_FALSE(logger->is_enabled(ktlog::level_warning));
    EXPECT_TRUE(logger->is_enabled(ktlog::level_error));
    EXPECT_TRUE(logger->is_enabled(ktlog::level_fatal));

    CLogCapture capture;
    KTLOG(logger, ktlog::level_warning, "Test::Fn", "warning %d", 3);
    KTLOG(logger, ktlog::level_error, "Test::Fn", "error %d", 4);
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"error 4"});
}

TEST(Threshold, DecidesWhichLevelsAreWritten)
{
    ktlog::logger* logger = TestLogger();
    CLogCapture capture("%L %0");
    const struct
    {
        std::int32_t threshold;
        std::vector<std::string> written;
    } cases[] = {
        {7, {}},
        {4, {"ERROR 4"}},
        {2, {"INFO 2", "WARNING 3", "ERROR 4"}},
        {1, {"VERBOSE 1", "INFO 2", "WARNING 3", "ERROR 4"}},
    };
    for (const auto& c : cases) {
        capture.Clear();
        logger->m_threshold = c.threshold;
        for (ktlog::level level = ktlog::level_verbose; level <= ktlog::level_error; ++level) {
            KTLOG(logger, level, "Test::Fn", "%u", level);
        }
        EXPECT_EQ(capture.Texts(), c.written) << "threshold " << c.threshold;
    }
}

TEST(Threshold, ArgumentsAreNotEvaluatedBelowIt)
{
    ktlog::logger* logger = TestLogger();
    logger->m_threshold = 7;
    int evaluations = 0;
    // The level check comes before the arguments are evaluated, so the increment does not happen.
    // Code must not rely on side effects inside a KTLOG call.
    KTLOG(logger, ktlog::level_error, "Test::Fn", "%d", ++evaluations);
    EXPECT_EQ(evaluations, 0);
    ktlog::logger* none = nullptr;
    // A null logger counts as disabled: the call is skipped and its arguments are left alone.
    KTLOG(none, ktlog::level_error, "Test::Fn", "%d", ++evaluations);
    EXPECT_EQ(evaluations, 0);
}

TEST(LogCall, RecordCarriesTheCallSite)
{
    ktlog::logger* logger = TestLogger();
    CLogCapture capture("%s|%f|%P|%L");
    // The log call has to stay on the very next line; a line put between the two would make the
    // expected number wrong.
    const unsigned line = __LINE__ + 1;
    KTLOG(logger, ktlog::level_error, "CConfigInfoXML::ReadFromFile", "failed: %s", "x.xml");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].m_file, "LoggerTest.cpp");
    EXPECT_EQ(lines[0].m_function, "CConfigInfoXML::ReadFromFile");
    EXPECT_EQ(lines[0].m_line, line);
    EXPECT_EQ(lines[0].m_level, ktlog::level_error);
    EXPECT_EQ(lines[0].m_text,
              std::string(logger->name()) + "|LoggerTest.cpp|CConfigInfoXML::ReadFromFile|ERROR");

    // NULL texts become empty.
    capture.Clear();
    // Called without the macro, since KTLOG fills in the file and line itself. The format call in
    // the argument takes the message lock and log releases it.
    ktlog::log(logger, ktlog::level_error, ktlog::format("plain"), nullptr, nullptr, 0);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].m_text, std::string(logger->name()) + "|||ERROR");
}

// Formats into a private buffer through a va_list, as ktlog::format does.
const char* FormatInto(ktlog::message_buffer& buffer, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const char* text = buffer.vformat(fmt, args);
    va_end(args);
    return text;
}

// The size is the text length plus one for the terminator, rounded up to a multiple of 1024.
// Length 1023 needs 1024 bytes and fits one step, length 1024 needs 1025 and takes two, and 5000
// takes five, 5120. The length 10 after 1024 shows that the size stays at 2048.
TEST(MessageBuffer, GrowsInStepsOf1024AndNeverShrinks)
{
    const struct
    {
        std::size_t length;
        std::size_t size;
    } steps[] = {{0, 1024},    {1023, 1024}, {1024, 2048}, {10, 2048},
                 {1500, 2048}, {2047, 2048}, {2048, 3072}, {5000, 5120}};
    ktlog::message_buffer buffer;
    // Nothing is allocated until the first text is formatted.
    EXPECT_EQ(buffer.size(), 0u);
    for (const auto& step : steps) {
        const std::string text(step.length, 'a');
        EXPECT_EQ(FormatInto(buffer, "%s", text.c_str()), text) << step.length;
        EXPECT_EQ(buffer.size(), step.size) << step.length;
    }
}

TEST(MessageBuffer, EachAttemptReadsTheArgumentsAfresh)
{
    ktlog::message_buffer buffer;
    // The text is 3010 characters long, so a first try in a new buffer cannot hold it. A va_list
    // is used up by one formatting pass; without a fresh copy for the next, the values would be
    // misread.
    const std::string big(3000, 'b');
    const std::string expected = "7:" + big + ":tail:-2";
    EXPECT_EQ(FormatInto(buffer, "%d:%s:%s:%d", 7, big.c_str(), "tail", -2), expected);
    EXPECT_EQ(buffer.size(), 3072u);
}

TEST(Format, LongMessageIsWrittenWhole)
{
    ktlog::logger* logger = TestLogger();
    CLogCapture capture;
    const std::string text(1500, 'x');
    KTLOG(logger, ktlog::level_error, "Test::Fn", "%s!", text.c_str());
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], text + "!");
    // Only a lower bound: the buffer is shared by the whole process and never shrinks, so an
    // earlier test may have left it larger. This message needs 1502 bytes and so at least two
    // steps.
    EXPECT_GE(testsupport::MessageBufferSize(), 2048u);
    EXPECT_EQ(testsupport::MessageBufferSize() % 1024, 0u);
}

// Runs body on another thread and tells whether it finished within the time.
bool FinishesOnOtherThread(void (*body)(), std::chrono::milliseconds limit)
{
    // Shared with the worker, because a worker that is left behind still holds the flag after this
    // function has returned.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([done, body] {
        body();
        *done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!*done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Read once more after the loop, so a body that finishes right at the deadline still counts.
    // The join is then short, as only the end of the thread is left.
    if (*done) {
        worker.join();
        return true;
    }
    worker.detach(); // stuck on the message lock; the test has failed
    return false;
}

// Takes and releases the message lock in one statement, so it can finish only when no other thread
// holds it.
void FormatAndLog()
{
    ktlog::log(ktlog::get_logger("ktlog.test.other_thread"), ktlog::level_error,
               ktlog::format("from another thread"), "f", "g", 1);
}

TEST(MessageLock, IsHeldFromFormatToLog)
{
    ktlog::logger* logger = TestLogger();
    CLogCapture capture;
    const char* text = ktlog::format("held %d", 1);
    std::atomic<bool> otherDone{false};
    std::thread other([&] {
        FormatAndLog();
        otherDone = true;
    });
    // Gives the other thread time to reach the lock. If it starts late the check below still
    // passes, so a slow machine causes no false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(otherDone.load()) << "another thread formatted while the buffer was in use";
    EXPECT_STREQ(text, "held 1");
    // Has to come before the join: the other thread waits for the lock that this call releases,
    // and joining first would never return.
    ktlog::log(logger, ktlog::level_error, text, "f", "g", 1);
    other.join();
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"held 1", "from another thread"}));
}

TEST(MessageLock, IsReleasedByLogSoOtherThreadsGoOn)
{
    ktlog::logger* logger = TestLogger();
    KTLOG(logger, ktlog::level_error, "Test::Fn", "one");
    EXPECT_TRUE(FinishesOnOtherThread(FormatAndLog, std::chrono::seconds(10)));
}

TEST(MessageLock, TwoFormatsBeforeOneLogDoNotStackTheLock)
{
    ktlog::logger* logger = TestLogger();
    // The second format on the same thread neither blocks nor adds a second hold, so the single
    // log call below is enough to let other threads in. The first text is not logged.
    ktlog::format("lost");
    const char* text = ktlog::format("kept");
    ktlog::log(logger, ktlog::level_error, text, "f", "g", 1);
    EXPECT_TRUE(FinishesOnOtherThread(FormatAndLog, std::chrono::seconds(10)));
}

TEST(MessageLock, LoggerLookupWhileHoldingItDoesNotBlock)
{
    ktlog::logger* logger = TestLogger();
    const char* text = ktlog::format("lookup inside");
    // Looking up a logger must work between format and log, because a call such as the one in
    // FormatAndLog may evaluate its arguments in either order.
    EXPECT_EQ(ktlog::get_logger(logger->name()), logger);
    ktlog::log(logger, ktlog::level_error, text, "f", "g", 1);
}

// Counts its lines and its own deletion.
class CCountingFormatter : public ktlog::formatter
{
public:
    // The list and the flag belong to the test and are held by reference, so the formatter has to
    // be removed before they go out of scope.
    CCountingFormatter(const char* name, std::vector<std::string>& seen, bool& deleted)
        : ktlog::formatter(name, "%0"), m_seen(seen), m_deleted(deleted)
    {}
    ~CCountingFormatter() override { m_deleted = true; }
    void write(const ktlog::record&, const wchar_t*) override {}
    void write(const ktlog::record&, const char* line) override
    {
        m_seen.push_back(std::string(name()) + ":" + line);
    }

private:
    std::vector<std::string>& m_seen;
    bool& m_deleted;
};

TEST(FormatterRegistry, SameNameReplacesAndDeletesTheOldFormatter)
{
    ktlog::logger* logger = TestLogger();
    std::vector<std::string> seen;
    bool firstDeleted = false;
    bool secondDeleted = false;
    // The registry owns the formatter from here on and deletes it on replacement or removal, so
    // the test must not.
    ASSERT_TRUE(ktlog::add_formatter(new CCountingFormatter("ktlog.test.fmt", seen, firstDeleted)));
    KTLOG(logger, ktlog::level_error, "Test::Fn", "to first");
    ASSERT_TRUE(
        ktlog::add_formatter(new CCountingFormatter("ktlog.test.fmt", seen, secondDeleted)));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    KTLOG(logger, ktlog::level_error, "Test::Fn", "to second");
    EXPECT_EQ(seen,
              (std::vector<std::string>{"ktlog.test.fmt:to first", "ktlog.test.fmt:to second"}));
    EXPECT_TRUE(testsupport::RemoveFormatter("ktlog.test.fmt"));
    EXPECT_TRUE(secondDeleted);
    // The name is free again, so a second removal finds nothing.
    EXPECT_FALSE(testsupport::RemoveFormatter("ktlog.test.fmt"));
    EXPECT_FALSE(ktlog::add_formatter(nullptr));
}

TEST(FormatterRegistry, FormattersGetRecordsInNameOrderWhenEnabled)
{
    ktlog::logger* logger = TestLogger();
    std::vector<std::string> seen;
    bool deletedB = false;
    bool deletedA = false;
    // Kept to switch the formatter off later; the pointer is valid only until the formatter is
    // removed.
    auto* pB = new CCountingFormatter("ktlog.test.b", seen, deletedB);
    ASSERT_TRUE(ktlog::add_formatter(pB));
    // Added after b but served before it, since the order is by name and not by time of
    // registration.
    ASSERT_TRUE(ktlog::add_formatter(new CCountingFormatter("ktlog.test.a", seen, deletedA)));
    KTLOG(logger, ktlog::level_error, "Test::Fn", "m1");
    // Switching off skips this formatter for m2 without unregistering it; it is deleted only by
    // the removal below.
    pB->m_enabled = false;
    KTLOG(logger, ktlog::level_error, "Test::Fn", "m2");
    EXPECT_EQ(seen,
              (std::vector<std::string>{"ktlog.test.a:m1", "ktlog.test.b:m1", "ktlog.test.a:m2"}));
    testsupport::RemoveFormatter("ktlog.test.a");
    testsupport::RemoveFormatter("ktlog.test.b");
    EXPECT_TRUE(deletedA && deletedB);
}

// Null sorts before the empty string, which gives the nameless root logger a place of its own. Two
// equal names, or two nulls, are not less than each other, as an ordered container requires.
TEST(NameLess, PutsNullFirstAndComparesBytes)
{
    const ktlog::name_less less;
    EXPECT_TRUE(less(nullptr, ""));
    EXPECT_FALSE(less("", nullptr));
    EXPECT_FALSE(less(nullptr, nullptr));
    EXPECT_TRUE(less("A", "a"));
    EXPECT_TRUE(less("a", "ab"));
    EXPECT_FALSE(less("ab", "ab"));
}

TEST(UserName, IsReadOnceAndFitsSixtyThreeCharacters)
{
    const char* name = ktlog::current_user_name();
    ASSERT_NE(name, nullptr);
    EXPECT_LE(std::string(name).size(), 63u);
    // Compares the pointers: the second call returns the same stored text.
    EXPECT_EQ(ktlog::current_user_name(), name);
    const ktlog::record rec("f", "g", 1, nullptr, 2, 0, 0);
    EXPECT_EQ(rec.m_userName, name);
}

} // namespace
