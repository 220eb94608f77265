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
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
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
    // Only counts the bytes, so that a call allocates nothing.
    bool m_countOnly = false;
    uint64_t m_byteCount = 0;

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
        host.m_byteCount += size;
        if (host.m_countOnly) {
            return 1;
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
    bool StartPage(const _IRasterLangConfig& config) override
    {
        Note(m_events, "StartPage");
        m_pageRecordType = &typeid(config);
        if (const auto* tessar =
                dynamic_cast<const CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig*>(&config)) {
            m_tessarPage =
                std::make_unique<CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig>(*tessar);
        }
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
        m_raster = info;
        return m_startRasterResult;
    }
    void SendRasterRow(const unsigned char* data, unsigned plane) override
    {
        m_events.push_back("SendRasterRow " + std::to_string(plane));
        m_rows.emplace_back(data, plane);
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
    // The last Tessar page record and block description received, and every
    // row call's data pointer and plane.
    std::unique_ptr<CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig> m_tessarPage;
    const std::type_info* m_pageRecordType = nullptr;
    TRasterInfo m_raster;
    std::vector<std::pair<const unsigned char*, unsigned>> m_rows;

private:
    void Write(const char* text)
    {
        m_sink.Write(reinterpret_cast<const unsigned char*>(text),
                     static_cast<uint32_t>(std::strlen(text)));
    }

    std::vector<std::string>& m_events;
    CDataDump& m_sink;
};

// An 8-bit grey format of one component at the resolutions, as a host's
// raster-format document describes it and as the configuration holds it
// (alignment 1; a single Plane element makes it planar).
inline std::string GrayFormatXml(unsigned hres = 300, unsigned vres = 300)
{
    return "<RasterFormat alignment=\"1\"><Plane order=\"0\" hres=\"" + std::to_string(hres) +
           "\" vres=\"" + std::to_string(vres) + "\" layout=\"KKKKKKKK\"/></RasterFormat>";
}
inline TRasterFormat GrayFormat(unsigned hres = 300, unsigned vres = 300)
{
    TRasterFormat format;
    format.planes.push_back(TRasterPlane{'K', 8, 0, hres, vres});
    format.multiPlane = 1;
    format.alignment = 1;
    format.compression.method = COMPRESSION_RLE;
    return format;
}

// The documents of a one-inch page and of a 300 dpi grey block on it.
inline const char* PageInfo()
{
    return "<PageInfo><Width>9600</Width><Height>9600</Height></PageInfo>";
}
inline const std::string& RasterFormat()
{
    static const std::string xml = GrayFormatXml();
    return xml;
}

// The model of the stand-in's jobs: one automatic media source, one standard
// print mode of 600 dpi (blocks of 75 to 2400 dpi, format ids 1 to 9) and a
// PCL3GUI Tessar raster language without switches, whose grey formats have
// the ids 1 (300 x 300 dpi), 2 (300 x 600), 3 (600 x 300) and 4 (1200 x 1200).
inline CPrinterModel StandInModel()
{
    CPrinterModel model;
    model.Name = "KT Test 100";
    model.Family = "Test";
    model.mediaSources.emplace_back();
    model.mediaSources.back().id = "AutoSelect";
    model.defaultMediaSource = 0;
    model.standardPrintModes.emplace_back();
    CPrintModeStandard& mode = model.standardPrintModes.back();
    mode.minRasterResolution = 75;
    mode.maxRasterResolution = 2400;
    mode.printerResolution = 600;
    mode.pclQualityCommandValue = 0;
    mode.ValidRasterFormatIds = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    model.rasterLangs.emplace_back();
    TRasterLang& lang = model.rasterLangs.back();
    lang.id = RASTERLANG_PCL3GUI_TESSAR;
    const unsigned resolutions[][2] = {{300, 300}, {300, 600}, {600, 300}, {1200, 1200}};
    int32_t id = 1;
    for (const auto& r : resolutions) {
        lang.rasterFormats.push_back(GrayFormat(r[0], r[1]));
        lang.rasterFormatIds.push_back(id++);
    }
    model.defaultRasterLang = 0;
    return model;
}

// Stands in for the job-ticket parsing and the print-mode search: gives every
// job it starts a recording sink on the host and a recording language (or the
// real language of the record's id), the records of m_model (the model, its
// first raster language, media source and standard print mode) and the
// settings the test chose. Installed while it lives; change m_model before the
// jobs start.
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
        TJobSettings& settings = job.m_jobSettings;
        settings.pPrinterModel = &m_model;
        settings.pRasterLangRecord = &m_model.rasterLangs.front();
        settings.pMediaSource = &m_model.mediaSources.front();
        settings.pPrintMode =
            m_pPrintMode != nullptr ? m_pPrintMode : &m_model.standardPrintModes.front();
        if (m_realLanguage) {
            job.m_pRasterLang = CreateRasterLang(settings.pRasterLangRecord->id, sink, &m_model,
                                                 &job.m_matchContext);
            m_lang = nullptr;
        } else {
            CRecordingLang* lang = new CRecordingLang(m_events, *sink);
            job.m_pRasterLang = lang;
            m_lang = lang;
        }
        settings.jobName = m_jobName;
        settings.accountingInfo.JobUUID = m_jobUUID;
        settings.printerInfo.capabilities.basicCaps = m_basicCaps;
        settings.printerInfo.capabilities.basicCaps2 = m_basicCaps2;
        settings.compressionControl = m_compressionControl;
        if (m_settings) {
            m_settings(settings);
        }
        if (job.m_pRasterLang == nullptr) {
            return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
        }
        job.m_pRasterLang->StartJob(settings.jobName);
        if (m_refuseAtStart) {
            // The host refuses the first bytes already.
            m_host.m_refuseFrom = m_host.m_calls;
            sink->Write(reinterpret_cast<const unsigned char*>("x"), 1);
            sink->Flush();
        }
        return m_jobStartResult;
    }

    std::vector<std::string> m_events;
    CRecordingLang* m_lang = nullptr; // of the last job started
    CHostReceiver& m_host;

    // What the stand-in fills in or answers.
    CPrinterModel m_model = StandInModel();
    CPrintMode* m_pPrintMode = nullptr; // NULL: the model's standard print mode
    bool m_realLanguage = false;
    uint32_t m_cadence = 32768;
    std::string m_jobName = "Job";
    std::string m_jobUUID;
    uint32_t m_basicCaps = 0;
    uint32_t m_basicCaps2 = 0;
    int32_t m_compressionControl = -1;
    // Changes to the settings after the stand-in's own, where set.
    std::function<void(TJobSettings&)> m_settings;
    bool m_refuseAtStart = false;
    VANTRIX_RESULTCODE m_jobStartResult = VANTRIX_RESULTCODE_SUCCESS;
};

} // namespace testsupport
