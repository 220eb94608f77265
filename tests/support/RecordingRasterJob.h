// A recording raster language and output sink for the tests of the raster job,
// and the job-start stand-in that hands them to a job.
//
//     testsupport::CHostReceiver host;          // the host's data callback
//     testsupport::CTestStandIn standIn(host);  // installed while it lives
//     ... start a job (CRasterJob::JobStart or VANTRIX_JobStart) ...
//     EXPECT_EQ(expected, standIn.m_events);    // language and sink calls in order
//
// The language writes a few marker bytes to the sink ("<EOP>" at each page end,
// "<EOJ>" at job end, "<ABORT>" on abort), so that the host's byte stream shows
// what got through.
#pragma once

#include "job/RasterJob.h"
#include "job/RasterJobStandIn.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"

#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// Appends one event. The fakes also run in the tests of allocation failures,
// where a note that cannot be made is dropped rather than thrown (destructors
// note too).
inline void Note(std::vector<std::string>& events, const char* event) noexcept
{
    try {
        events.push_back(event);
    } catch (...) {
    }
}

// The host side of the data callback: every call's bytes, and the end-of-data
// calls. Refuses every call from the refuseFrom-th on (0-based; -1: never).
struct CHostReceiver
{
    std::vector<std::string> m_chunks;
    int m_endOfData = 0;
    int m_calls = 0;
    int m_refuseFrom = -1;

    static int32_t Callback(const uint8_t* data, uint32_t size, void* userData)
    {
        CHostReceiver& host = *static_cast<CHostReceiver*>(userData);
        if (data == nullptr) {
            ++host.m_endOfData;
            return 1;
        }
        const int call = host.m_calls++;
        if (host.m_refuseFrom >= 0 && call >= host.m_refuseFrom) {
            return 0;
        }
        try {
            host.m_chunks.emplace_back(reinterpret_cast<const char*>(data), size);
        } catch (...) {
            // Out of memory in a test of allocation failures: the bytes are lost.
        }
        return 1;
    }

    // Every accepted byte, in order.
    std::string Bytes() const
    {
        std::string all;
        for (const std::string& chunk : m_chunks) {
            all += chunk;
        }
        return all;
    }
};

// The real callback sink, noting its flushes and its close.
class CRecordingSink : public CCallbackDataDump
{
public:
    CRecordingSink(std::vector<std::string>& events, CHostReceiver& host, uint32_t capacity)
        : CCallbackDataDump(&CHostReceiver::Callback, &host, capacity), m_events(events)
    {}
    bool Flush() override
    {
        Note(m_events, "Flush");
        return CCallbackDataDump::Flush();
    }
    bool Close() override
    {
        Note(m_events, "Close");
        return CCallbackDataDump::Close();
    }

private:
    std::vector<std::string>& m_events;
};

// Notes every call with its arguments; StartPage and StartRaster answer what
// the test sets.
class CRecordingLang : public IRasterLang
{
public:
    CRecordingLang(std::vector<std::string>& events, CDataDump& sink)
        : m_events(events), m_sink(sink)
    {}
    ~CRecordingLang() override { Note(m_events, "~Lang"); }

    bool StartJob(const std::string& jobName) override
    {
        m_events.push_back("StartJob " + jobName);
        return true;
    }
    bool EndJob() override
    {
        Note(m_events, "EndJob");
        Write("<EOJ>");
        return true;
    }
    bool StartPage(const _IRasterLangConfig&) override
    {
        Note(m_events, "StartPage");
        return m_startPageResult;
    }
    bool EndPage() override
    {
        Note(m_events, "EndPage");
        Write("<EOP>");
        return true;
    }
    bool StartRaster(const TRasterInfo& info) override
    {
        m_events.push_back("StartRaster " + std::to_string(info.offX) + " " +
                           std::to_string(info.offY) + " " + std::to_string(info.srcX) + " " +
                           std::to_string(info.srcY) + " " + std::to_string(info.dstX) + " " +
                           std::to_string(info.dstY) + " level " +
                           std::to_string(info.compressionLevel));
        return m_startRasterResult;
    }
    void SendRasterRow(const unsigned char*, unsigned plane) override
    {
        m_events.push_back("SendRasterRow " + std::to_string(plane));
    }
    bool EndRaster(bool endOfPage) override
    {
        Note(m_events, endOfPage ? "EndRaster(true)" : "EndRaster(false)");
        return true;
    }
    void AbortJob() override
    {
        Note(m_events, "AbortJob");
        Write("<ABORT>");
    }
    bool IsCancelled() override { return m_sink.IsCancelled(); }
    bool EmbedPrintPreview(const unsigned char*, unsigned size) override
    {
        m_events.push_back("EmbedPrintPreview " + std::to_string(size));
        return true;
    }

    bool m_startPageResult = true;
    bool m_startRasterResult = true;

private:
    void Write(const char* text)
    {
        m_sink.Write(reinterpret_cast<const unsigned char*>(text),
                     static_cast<uint32_t>(std::strlen(text)));
    }

    std::vector<std::string>& m_events;
    CDataDump& m_sink;
};

// Stands in for the job-ticket parsing and the print-mode search: gives every
// job it starts a recording sink on the host and a recording language, and the
// settings the test chose. Installed while it lives.
class CTestStandIn : public IRasterJobStandIn
{
public:
    explicit CTestStandIn(CHostReceiver& host) : m_host(host) { SetRasterJobStandIn(this); }
    ~CTestStandIn() override { SetRasterJobStandIn(nullptr); }
    CTestStandIn(const CTestStandIn&) = delete;
    CTestStandIn& operator=(const CTestStandIn&) = delete;

    VANTRIX_RESULTCODE JobStart(CRasterJob& job, const char*) override
    {
        CRecordingSink* sink = new CRecordingSink(m_events, m_host, m_cadence);
        job.m_pDataDump = sink;
        if (!sink->Open()) {
            return VANTRIX_RESULTCODE_ERROR;
        }
        CRecordingLang* lang = new CRecordingLang(m_events, *sink);
        job.m_pRasterLang = lang;
        m_lang = lang;
        job.m_jobSettings.jobName = m_jobName;
        job.m_jobSettings.accountingInfo.JobUUID = m_jobUUID;
        job.m_jobSettings.printerInfo.capabilities.basicCaps2 = m_basicCaps2;
        job.m_jobSettings.pPrinterModel = m_pPrinterModel;
        job.m_jobSettings.compressionControl = m_compressionControl;
        lang->StartJob(job.m_jobSettings.jobName);
        if (m_refuseAtStart) {
            // The host refuses the first bytes already.
            m_host.m_refuseFrom = m_host.m_calls;
            sink->Write(reinterpret_cast<const unsigned char*>("x"), 1);
            sink->Flush();
        }
        return m_jobStartResult;
    }

    VANTRIX_RESULTCODE PageStart(CRasterJob& job, const char*) override
    {
        job.m_rasterJobData.pageResolution = m_pageResolution;
        return m_pageStartResult;
    }

    VANTRIX_RESULTCODE RasterStart(CRasterJob& job, const char*, const char*, TRasterInfo&) override
    {
        job.m_rasterJobData.minHres = m_minHres;
        job.m_rasterJobData.minVres = m_minVres;
        return m_rasterStartResult;
    }

    std::vector<std::string> m_events;
    CRecordingLang* m_lang = nullptr; // of the last job started
    CHostReceiver& m_host;

    // What the stand-in fills in or answers.
    uint32_t m_cadence = 32768;
    std::string m_jobName = "Job";
    std::string m_jobUUID;
    uint32_t m_basicCaps2 = 0;
    CPrinterModel* m_pPrinterModel = nullptr;
    int32_t m_compressionControl = -1;
    bool m_refuseAtStart = false;
    VANTRIX_RESULTCODE m_jobStartResult = VANTRIX_RESULTCODE_SUCCESS;
    uint32_t m_pageResolution = 600;
    VANTRIX_RESULTCODE m_pageStartResult = VANTRIX_RESULTCODE_SUCCESS;
    uint32_t m_minHres = 300;
    uint32_t m_minVres = 300;
    VANTRIX_RESULTCODE m_rasterStartResult = VANTRIX_RESULTCODE_SUCCESS;
};

} // namespace testsupport
