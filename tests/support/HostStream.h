// The host's side of the printer-data callback, for every test that takes the
// library's output: it records each call (its bytes, or the end of the data),
// answers as the test sets, and writes the callback element of a job-info
// document that sends the output to it.
//
//     testsupport::CHostStream host;
//     const std::string jobInfo = "<JobInfo>..." + host.CallbackXml(32768) + "...</JobInfo>";
//     ... or CCallbackDataDump dump(&testsupport::CHostStream::Callback, &host, cadence);
//     EXPECT_EQ(expected, host.Bytes());
//     EXPECT_EQ(1, host.m_endCalls);
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

class CHostStream
{
public:
    // One call of the callback, as it came.
    struct TCall
    {
        bool endOfData;    // the data pointer was NULL: the end-of-data call
        uint32_t size;     // the size handed over
        std::string bytes; // the data handed over (empty for the end of the data)
        bool refused;      // answered 0
    };

    // How the host answers: 1 to every call, but 0 to every data call from the
    // m_refuseFrom-th on (0-based, refused calls counted; -1: never). The
    // end-of-data call is always accepted.
    int m_refuseFrom = -1;
    // Only counts the calls and bytes, so that a call allocates nothing:
    // m_calls stays empty and no event is noted.
    bool m_countOnly = false;
    // Where set, each call is noted there in turn with the other events of the
    // test: "Host <bytes>" for an accepted data call, "EndOfData".
    std::vector<std::string>* m_events = nullptr;

    // What came: every call in order (none with m_countOnly), and the counts.
    std::vector<TCall> m_calls;
    int m_dataCalls = 0;      // refused ones too
    int m_endCalls = 0;       // end-of-data calls
    uint64_t m_byteCount = 0; // of the accepted data calls

    // The printer-data callback; userData is the host.
    static int32_t Callback(const uint8_t* data, uint32_t size, void* userData)
    {
        CHostStream& host = *static_cast<CHostStream*>(userData);
        const bool end = data == nullptr;
        bool refused = false;
        if (end) {
            ++host.m_endCalls;
        } else {
            refused = host.m_refuseFrom >= 0 && host.m_dataCalls >= host.m_refuseFrom;
            ++host.m_dataCalls;
            if (!refused) {
                host.m_byteCount += size;
            }
        }
        if (!host.m_countOnly) {
            // In a test of allocation failures a record that cannot be made is
            // lost rather than thrown into the library.
            try {
                host.m_calls.push_back(
                    {end, size,
                     end ? std::string() : std::string(reinterpret_cast<const char*>(data), size),
                     refused});
                if (host.m_events != nullptr && !refused) {
                    host.m_events->push_back(end ? std::string("EndOfData")
                                                 : "Host " + host.m_calls.back().bytes);
                }
            } catch (...) {
            }
        }
        return refused ? 0 : 1;
    }

    // Refuses the data calls from the next one on.
    void RefuseFromNow() { m_refuseFrom = m_dataCalls; }

    // The calls recorded so far are forgotten; the counts stay.
    void Clear() { m_calls.clear(); }

    // Every accepted byte, in order.
    std::string Bytes() const
    {
        std::string all;
        for (const TCall& call : m_calls) {
            if (!call.endOfData && !call.refused) {
                all += call.bytes;
            }
        }
        return all;
    }

    // The bytes since the last Take or Clear; forgets the calls.
    std::string Take()
    {
        const std::string taken = Bytes();
        Clear();
        return taken;
    }

    // The bytes of each accepted data call.
    std::vector<std::string> Chunks() const
    {
        std::vector<std::string> chunks;
        for (const TCall& call : m_calls) {
            if (!call.endOfData && !call.refused) {
                chunks.push_back(call.bytes);
            }
        }
        return chunks;
    }

    // Each call: its bytes, or "<end>" for the end of the data (NULL, 0).
    std::vector<std::string> Transcript() const
    {
        std::vector<std::string> texts;
        for (const TCall& call : m_calls) {
            texts.push_back(call.endOfData ? "<" + EndText(call) + ">" : call.bytes);
        }
        return texts;
    }

    // Each call: the size handed over, or "end" for the end of the data.
    std::vector<std::string> Sizes() const
    {
        std::vector<std::string> sizes;
        for (const TCall& call : m_calls) {
            sizes.push_back(call.endOfData ? EndText(call) : std::to_string(call.size));
        }
        return sizes;
    }

    // The last call was the end of the data, (NULL, 0).
    bool Ended() const
    {
        return !m_calls.empty() && m_calls.back().endOfData && m_calls.back().size == 0;
    }

    // The callback element of a job-info document that sends the output here,
    // without a cadence or with one.
    std::string CallbackXml() const
    {
        char text[160];
        std::snprintf(
            text, sizeof text, "<PrinterDataProcCallback address=\"%p\" userData=\"%p\"/>",
            reinterpret_cast<void*>(&CHostStream::Callback), static_cast<const void*>(this));
        return text;
    }
    std::string CallbackXml(uint32_t cadence) const
    {
        char text[192];
        std::snprintf(text, sizeof text,
                      "<PrinterDataProcCallback address=\"%p\" userData=\"%p\" cadence=\"%u\"/>",
                      reinterpret_cast<void*>(&CHostStream::Callback),
                      static_cast<const void*>(this), cadence);
        return text;
    }

private:
    // "end", or "end <size>" for a NULL pointer with a size.
    static std::string EndText(const TCall& call)
    {
        return call.size == 0 ? "end" : "end " + std::to_string(call.size);
    }
};

} // namespace testsupport
