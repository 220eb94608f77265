// The output sink's whole conversation with the host, seen by a recording
// callback: hand-overs of full buffers, refusals, the end-of-data call, the
// raw dump file, sending disabled by an abort and the unbuffered mode. This
// program replaces the allocation functions to make the buffer fail.
#include "pdls/DataDump.h"
#include "tests/support/HostStream.h"
#include "tests/support/ReplaceAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The cadence whose buffer cannot be had.
constexpr uint32_t kFailingCadence = 777773;

} // namespace

bool testsupport::ShouldFailAllocation(std::size_t size)
{
    return size == kFailingCadence;
}

namespace {

using testsupport::CHostStream;
using TCall = CHostStream::TCall;
using Sizes = std::vector<std::string>;

std::string Pattern(size_t length, unsigned seed)
{
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        s[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    }
    return s;
}

bool Write(CDataDump& dump, const std::string& bytes)
{
    return dump.Write(reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size()));
}

// A temporary raw dump file, read back whole.
class CDumpFile
{
public:
    CDumpFile() : m_file(std::tmpfile()) {}
    ~CDumpFile()
    {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
    }
    std::FILE* Get() const { return m_file; }
    std::string Contents() const
    {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string all;
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof(block), m_file)) > 0) {
            all.append(block, n);
        }
        std::fseek(m_file, 0, SEEK_END);
        return all;
    }

private:
    std::FILE* m_file;
};

TEST(DataDump, FullBuffersGoOverAsTheyFillAndTheRestAtClose)
{
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 32768);
    ASSERT_TRUE(dump.Open());
    EXPECT_TRUE(dump.IsOpened());
    std::string sent;
    for (unsigned i = 0; i < 7; ++i) {
        const std::string part = Pattern(10000, i);
        sent += part;
        EXPECT_TRUE(Write(dump, part));
    }
    EXPECT_EQ((Sizes{"32768", "32768"}), host.Sizes());
    EXPECT_TRUE(dump.Close());
    EXPECT_EQ((Sizes{"32768", "32768", "4464", "end"}), host.Sizes());
    EXPECT_EQ(sent, host.Bytes());
    EXPECT_FALSE(dump.IsOpened());
}

// Writes larger than the buffer: the calls and their bytes are the same
// whether the sink copies a whole buffer's worth or hands it over in place,
// with a partly filled buffer before and after them.
TEST(DataDump, LargeWritesGiveTheSameCallsAsSmallOnes)
{
    const std::string parts[] = {Pattern(100, 1), Pattern(1000, 2), Pattern(250, 3),
                                 Pattern(512, 4), Pattern(77, 5)};
    CHostStream large;
    CCallbackDataDump dump(&CHostStream::Callback, &large, 256);
    CDumpFile file;
    dump.SetDumpFile(file.Get());
    ASSERT_TRUE(dump.Open());
    std::string sent;
    for (const std::string& part : parts) {
        sent += part;
        EXPECT_TRUE(Write(dump, part));
    }
    dump.Close();

    CHostStream small;
    CCallbackDataDump byteDump(&CHostStream::Callback, &small, 256);
    ASSERT_TRUE(byteDump.Open());
    for (char c : sent) {
        EXPECT_TRUE(Write(byteDump, std::string(1, c)));
    }
    byteDump.Close();

    EXPECT_EQ(small.Sizes(), large.Sizes());
    EXPECT_EQ(sent, large.Bytes());
    EXPECT_EQ(sent, small.Bytes());
    EXPECT_EQ(sent, file.Contents());
}

TEST(DataDump, AnExactlyFullBufferGoesOverWithinTheWrite)
{
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 8);
    ASSERT_TRUE(dump.Open());

    EXPECT_TRUE(Write(dump, "abcde"));
    EXPECT_TRUE(host.m_calls.empty());
    EXPECT_TRUE(Write(dump, "fgh"));
    EXPECT_EQ((Sizes{"8"}), host.Sizes());

    // Two buffers' worth in one write: both handed over, nothing kept.
    EXPECT_TRUE(Write(dump, "0123456789ABCDEF"));
    EXPECT_EQ((Sizes{"8", "8", "8"}), host.Sizes());
    EXPECT_TRUE(dump.Write(nullptr, 0));
    EXPECT_EQ(3u, host.m_calls.size());

    // The buffer is never left full, so the close has nothing to hand over.
    dump.Close();
    EXPECT_EQ((Sizes{"8", "8", "8", "end"}), host.Sizes());
    EXPECT_EQ("abcdefgh0123456789ABCDEF", host.Bytes());
}

TEST(DataDump, ARefusalDropsTheRestOfItsWriteAndStaysSticky)
{
    CHostStream host;
    host.m_refuseFrom = 1;
    CDumpFile file;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 4);
    dump.SetDumpFile(file.Get());
    ASSERT_TRUE(dump.Open());

    EXPECT_FALSE(Write(dump, "0123456789AB"));
    EXPECT_EQ((Sizes{"4", "4"}), host.Sizes());
    EXPECT_TRUE(dump.IsCancelled());

    // Later writes and flushes drop everything and never reach the host.
    Write(dump, "xy");
    EXPECT_FALSE(Write(dump, "zzzzzzzz"));
    EXPECT_FALSE(dump.Flush());
    EXPECT_EQ(2u, host.m_calls.size());
    EXPECT_TRUE(dump.IsCancelled());

    // No end-of-data call after a refusal before the close.
    dump.Close();
    EXPECT_EQ((Sizes{"4", "4"}), host.Sizes());
    EXPECT_FALSE(dump.IsCancelled());
    // The dump file holds what the host accepted and refused, nothing after.
    EXPECT_EQ("01234567", file.Contents());
}

TEST(DataDump, ARefusalOfTheLastPartialBufferStillEndsTheData)
{
    CHostStream host;
    host.m_refuseFrom = 1;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 8);
    ASSERT_TRUE(dump.Open());
    EXPECT_TRUE(Write(dump, "12345678abc"));
    EXPECT_FALSE(dump.IsCancelled());
    dump.Close();
    EXPECT_EQ((Sizes{"8", "3", "end"}), host.Sizes());
    EXPECT_EQ(1u, std::count_if(host.m_calls.begin(), host.m_calls.end(),
                                [](const TCall& c) { return c.endOfData; }));
}

TEST(DataDump, EveryHandOverIsCopiedToTheDumpFile)
{
    CHostStream host;
    CDumpFile file;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 5);
    dump.SetDumpFile(file.Get());
    ASSERT_TRUE(dump.Open());
    const std::string data = Pattern(23, 7);
    EXPECT_TRUE(Write(dump, data.substr(0, 12)));
    EXPECT_TRUE(dump.Flush()); // 2 bytes
    EXPECT_TRUE(dump.Flush()); // nothing collected: a call of 0 bytes
    EXPECT_TRUE(Write(dump, data.substr(12)));
    EXPECT_EQ(data.substr(0, 22), file.Contents());
    dump.Close();
    EXPECT_EQ((Sizes{"5", "5", "2", "0", "5", "5", "1", "end"}), host.Sizes());
    EXPECT_EQ(data, file.Contents());
    EXPECT_EQ(data, host.Bytes());

    // Without a file the host's calls are the same.
    dump.SetDumpFile(nullptr);
    CHostStream again;
    CCallbackDataDump plain(&CHostStream::Callback, &again, 5);
    ASSERT_TRUE(plain.Open());
    EXPECT_TRUE(Write(plain, data));
    plain.Close();
    EXPECT_EQ((Sizes{"5", "5", "5", "5", "3", "end"}), again.Sizes());
}

TEST(DataDump, AFlushOfNothingCallsTheHostWithAValidPointer)
{
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 16);
    ASSERT_TRUE(dump.Open());
    EXPECT_TRUE(dump.Flush());
    ASSERT_EQ((Sizes{"0"}), host.Sizes());
    EXPECT_FALSE(host.m_calls[0].endOfData);
    dump.Close();
    EXPECT_EQ((Sizes{"0", "end"}), host.Sizes());
}

TEST(DataDump, AfterDisableSendingFlushesDropAndSucceed)
{
    CHostStream host;
    CDumpFile file;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 8);
    dump.SetDumpFile(file.Get());
    ASSERT_TRUE(dump.Open());
    EXPECT_TRUE(Write(dump, "abc"));
    EXPECT_TRUE(dump.Flush());
    EXPECT_TRUE(Write(dump, "defg"));
    // The abort: the language's bytes are flushed, then sending stops.
    EXPECT_TRUE(dump.Flush());
    dump.DisableSending();
    EXPECT_TRUE(Write(dump, "trailer bytes of the job"));
    EXPECT_TRUE(dump.Flush());
    EXPECT_EQ((Sizes{"3", "4"}), host.Sizes());
    EXPECT_FALSE(dump.IsCancelled());
    Write(dump, "more");
    dump.Close();
    EXPECT_EQ((Sizes{"3", "4", "end"}), host.Sizes());
    EXPECT_EQ("abcdefg", file.Contents());
}

TEST(DataDump, AfterDisableSendingARefusedJobGetsNoEndOfData)
{
    CHostStream host;
    host.m_refuseFrom = 0;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 8);
    ASSERT_TRUE(dump.Open());
    EXPECT_TRUE(Write(dump, "abc"));
    EXPECT_FALSE(dump.Flush());
    dump.DisableSending();
    // Cancelled wins over disabled: the flush still fails.
    EXPECT_FALSE(dump.Flush());
    dump.Close();
    EXPECT_EQ((Sizes{"3"}), host.Sizes());
}

TEST(DataDump, UnbufferedSinkHandsEveryWriteOverAndNULLOnlyAtTheEnd)
{
    CHostStream host;
    CDumpFile file;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    dump.SetDumpFile(file.Get());
    ASSERT_TRUE(dump.Open());
    const std::string big = Pattern(100000, 3);
    EXPECT_TRUE(Write(dump, "ab"));
    EXPECT_TRUE(Write(dump, big));
    EXPECT_TRUE(Write(dump, std::string()));
    EXPECT_TRUE(dump.Write(nullptr, 0));
    // A flush in mid-job has nothing of its own: a count of 0 with a valid
    // pointer, never the end-of-data signature.
    EXPECT_TRUE(dump.Flush());
    EXPECT_TRUE(Write(dump, "z"));
    EXPECT_EQ((Sizes{"2", "100000", "0", "0", "0", "1"}), host.Sizes());
    for (const TCall& c : host.m_calls) {
        EXPECT_FALSE(c.endOfData);
    }
    dump.Close();
    EXPECT_EQ((Sizes{"2", "100000", "0", "0", "0", "1", "end"}), host.Sizes());
    EXPECT_EQ("ab" + big + "z", host.Bytes());
    EXPECT_EQ("ab" + big + "z", file.Contents());

    // Closing again: no second end-of-data call.
    dump.Close();
    EXPECT_EQ(7u, host.m_calls.size());
}

TEST(DataDump, UnbufferedRefusalDropsLaterWritesAndTheEndOfData)
{
    CHostStream host;
    host.m_refuseFrom = 1;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    EXPECT_TRUE(Write(dump, "a"));
    EXPECT_FALSE(Write(dump, "b"));
    EXPECT_FALSE(Write(dump, "c"));
    EXPECT_FALSE(dump.Flush());
    EXPECT_TRUE(dump.IsCancelled());
    dump.Close();
    EXPECT_EQ((Sizes{"1", "1"}), host.Sizes());
}

TEST(DataDump, UnbufferedAfterDisableSendingOnlyTheEndOfData)
{
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    EXPECT_TRUE(Write(dump, "a"));
    dump.DisableSending();
    EXPECT_TRUE(Write(dump, "b"));
    EXPECT_TRUE(dump.Flush());
    dump.Close();
    EXPECT_EQ((Sizes{"1", "end"}), host.Sizes());
}

TEST(DataDump, CloseOnlyOnAnOpenSinkAndReopenStartsAfresh)
{
    CHostStream host;
    host.m_refuseFrom = 0;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 4);
    // Never opened: writes are refused and closing does nothing.
    EXPECT_FALSE(dump.IsOpened());
    EXPECT_FALSE(Write(dump, "abc"));
    EXPECT_TRUE(dump.Close());
    EXPECT_TRUE(host.m_calls.empty());

    ASSERT_TRUE(dump.Open());
    EXPECT_FALSE(Write(dump, "abcd"));
    EXPECT_TRUE(dump.IsCancelled());
    dump.Close();
    dump.Close();
    EXPECT_EQ((Sizes{"4"}), host.Sizes());

    // Open clears the cancellation; the new run, which the host accepts, ends
    // with its end-of-data call.
    host.m_refuseFrom = -1;
    ASSERT_TRUE(dump.Open());
    EXPECT_FALSE(dump.IsCancelled());
    EXPECT_TRUE(Write(dump, "xy"));
    dump.Close();
    dump.Close();
    EXPECT_EQ((Sizes{"4", "2", "end"}), host.Sizes());
}

TEST(DataDump, DeletingAnOpenSinkFreesItsBufferWithoutCallingTheHost)
{
    CHostStream host;
    auto dump = std::make_unique<CCallbackDataDump>(&CHostStream::Callback, &host, 64);
    ASSERT_TRUE(dump->Open());
    EXPECT_TRUE(Write(*dump, "collected, never handed over"));
    dump.reset(); // the sanitizer build reports a leaked buffer
    EXPECT_TRUE(host.m_calls.empty());

    // Through the base, as the job deletes it.
    std::unique_ptr<CDataDump> base(new CCallbackDataDump(&CHostStream::Callback, &host, 8));
    ASSERT_TRUE(base->Open());
    EXPECT_TRUE(Write(*base, "abc"));
    base.reset();
    EXPECT_TRUE(host.m_calls.empty());
}

TEST(DataDump, OpenFailsWhenTheBufferCannotBeHad)
{
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, kFailingCadence);
    EXPECT_FALSE(dump.Open());
    EXPECT_FALSE(dump.IsOpened());
    EXPECT_FALSE(Write(dump, "abc"));
    dump.Close();
    EXPECT_TRUE(host.m_calls.empty());
}

} // namespace
