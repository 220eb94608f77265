// A job start that fails keeps nothing of the job info: once VANTRIX_JobStart
// has refused a job, every block the call allocated is free again, the parsed
// job info with its PrivacyPin text among them. (A program of its own: it
// counts the live blocks of the global allocation functions.)
#include "tests/main/ExportTestSupport.h"
#include "tests/support/HostStream.h"

#include "vantrix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<long> liveBlocks{0};

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    ++liveBlocks;
    return p;
}

void Release(void* p) noexcept
{
    if (p != nullptr) {
        --liveBlocks;
        std::free(p);
    }
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}

namespace {

const char* const kPrivacy = "<PrivacyLevel>Pin</PrivacyLevel><PrivacyPin>4711</PrivacyPin>";

const char* const kStandard =
    "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>Normal</Quality>"
    "</PrintMode>";

class JobInfoRelease : public ExportTest
{
protected:
    void SetUp() override
    {
        UseConfiguration({testconfig::SimplePrinter("KT One")});
        // Nothing is logged: the lines would stay with the log capture.
        WriteLogging("None");
        Configure();
        // The host only counts, so that its calls allocate nothing.
        m_host.m_countOnly = true;
    }

    // A job info of the model with the callback, the print mode and the rest.
    std::string JobInfo(const std::string& model, const std::string& printMode,
                        const std::string& rest = kPrivacy) const
    {
        return "<JobInfo><PrinterModel>" + model + "</PrinterModel>" + m_host.CallbackXml() +
               printMode + rest + "</JobInfo>";
    }

    // A job that starts and ends: its start empties whatever an earlier
    // start left of its job info.
    void RunGoodJob()
    {
        void* hJob = nullptr;
        ASSERT_EQ(VANTRIX_JobStart(&hJob, JobInfo("KT One", kStandard, "").c_str()), 0);
        ASSERT_EQ(VANTRIX_JobEnd(hJob), 0);
    }

    testsupport::CHostStream m_host;
};

TEST_F(JobInfoRelease, AFailedJobStartLeavesNoBlockBehind)
{
    const struct
    {
        const char* what;
        std::string jobInfo;
        VANTRIX_RESULTCODE expected;
    } cases[] = {
        {"print mode of a bad type", JobInfo("KT One", "<PrintMode type=\"standard\"/>"), -2},
        {"print mode without a type", JobInfo("KT One", "<PrintMode/>"), -2},
        {"bad value in the print mode",
         JobInfo("KT One", "<PrintMode type=\"Standard\"><ExtraPasses>Maybe</ExtraPasses>"
                           "</PrintMode>"),
         -2},
        {"no print mode", JobInfo("KT One", ""), -2},
        {"unknown model", JobInfo("KT None", kStandard), -4},
        {"bad ticket value", JobInfo("KT One", kStandard, "<Copies>many</Copies>"), -2},
        {"PrivacyPin the model cannot keep", JobInfo("KT One", kStandard), -54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        void* hJob = nullptr;
        // Once, so that whatever the library builds on first use is there.
        EXPECT_EQ(VANTRIX_JobStart(&hJob, c.jobInfo.c_str()), c.expected);
        RunGoodJob();
        const long before = liveBlocks.load();
        EXPECT_EQ(VANTRIX_JobStart(&hJob, c.jobInfo.c_str()), c.expected);
        EXPECT_EQ(hJob, nullptr);
        EXPECT_EQ(liveBlocks.load(), before);
    }
}

} // namespace
