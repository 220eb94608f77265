// A recording raster language for the tests of the raster job, handed to real
// job starts through the language-creator hook, and the job-info documents of
// those starts.
//
//     testsupport::CHostStream host;                   // the host's data callback
//     testsupport::CRecordingJobs jobs(host);          // installed while it lives
//     ... a database that holds testsupport::RecordingModel() ...
//     job.JobStart(jobs.JobInfo("KT Test 100").c_str());
//     EXPECT_EQ(expected, jobs.m_events);              // language calls in order
//
// The language writes a few marker bytes to the sink ("<EOP>" at each page end,
// "<EOJ>" at job end, "<ABORT>" on abort), so that the host's byte stream shows
// what got through; a host given the event list notes its calls there too.
#pragma once

#include "job/RasterJob.h"
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/PDLTestHelper.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"
#include "tests/support/HostStream.h"

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace testsupport {

// Appends one event. The fakes also run in the tests of allocation failures,
// where a note that cannot be made is dropped rather than thrown (destructors
// note too).
inline void Note(std::vector<std::string>& events, const std::string& event) noexcept
{
    try {
        events.push_back(event);
    } catch (...) {
    }
}

// Notes every call with its arguments; StartJob, StartPage and StartRaster
// answer what the test sets.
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
        if (m_refuseHostAtStart != nullptr) {
            // The host refuses the first bytes already.
            m_refuseHostAtStart->RefuseFromNow();
            Write("x");
            m_sink.Flush();
        }
        return m_startJobResult;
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

    bool m_startJobResult = true;
    bool m_startPageResult = true;
    bool m_startRasterResult = true;
    // Where set, StartJob makes this host refuse and hands it a byte.
    CHostStream* m_refuseHostAtStart = nullptr;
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

// The model of the recording jobs, "KT Test 100": no capabilities, one
// automatic media source, one standard print mode "Normal" of 600 dpi (blocks
// of 75 to 2400 dpi, format ids 1 to 9) and a PCL3GUI Tessar raster language
// without switches, whose grey formats have the ids 1 (300 x 300 dpi), 2 (300
// x 600), 3 (600 x 300) and 4 (1200 x 1200).
inline CPrinterModel RecordingModel()
{
    CPrinterModel model;
    model.Name = "KT Test 100";
    model.Family = "Test";
    model.mediaSources.emplace_back();
    model.mediaSources.back().id = "AutoSelect";
    model.defaultMediaSource = 0;
    model.standardPrintModes.emplace_back();
    CPrintModeStandard& mode = model.standardPrintModes.back();
    mode.qualityId = "Normal";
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

// Gives every job that starts while it lives a recording language on the
// job's own sink (through the language-creator hook), and writes the job-info
// documents of those starts: the model, the title, the host's callback, the
// print mode (standard, "Normal") and what else the test sets.
class CRecordingJobs
{
public:
    explicit CRecordingJobs(CHostStream& host) : m_host(host), m_outer(Current())
    {
        Current() = this;
        m_previous = CPDLTestHelper::SetRasterLangCreator(&Create);
    }
    ~CRecordingJobs()
    {
        UseRealLanguage();
        Current() = m_outer;
    }
    CRecordingJobs(const CRecordingJobs&) = delete;
    CRecordingJobs& operator=(const CRecordingJobs&) = delete;

    // The later jobs get the real language of their raster-language id.
    void UseRealLanguage()
    {
        if (m_installed) {
            CPDLTestHelper::SetRasterLangCreator(m_previous);
            m_installed = false;
        }
    }

    // The job-info document of a job of that model.
    std::string JobInfo(const std::string& model) const
    {
        std::string xml = "<JobInfo><PrinterModel>" + model + "</PrinterModel><JobTitle>" +
                          m_jobName + "</JobTitle>" + m_host.CallbackXml(m_cadence) + m_printMode;
        if (!m_jobUUID.empty()) {
            xml += "<Accounting><JobUUID>" + m_jobUUID + "</JobUUID></Accounting>";
        }
        if (m_compressionControl >= 0) {
            xml += "<CompressionControl>" + std::to_string(m_compressionControl) +
                   "</CompressionControl>";
        }
        return xml + m_extra + "</JobInfo>";
    }

    std::vector<std::string> m_events;
    CRecordingLang* m_lang = nullptr; // of the last job started
    CHostStream& m_host;

    // What the job-info documents give.
    uint32_t m_cadence = 32768;
    std::string m_jobName = "Job";
    std::string m_jobUUID;             // empty: no Accounting element
    int32_t m_compressionControl = -1; // -1: no CompressionControl element
    std::string m_printMode = "<PrintMode type=\"Standard\"><Quality>Normal</Quality></PrintMode>";
    std::string m_extra; // more elements of the JobInfo root
    // What the next languages answer at the job start.
    bool m_startJobResult = true;
    bool m_refuseAtStart = false; // the host refuses the first bytes already

private:
    static CRecordingJobs*& Current()
    {
        static CRecordingJobs* current = nullptr;
        return current;
    }
    static IRasterLang* Create(int32_t, CDataDump* dump, const CPrinterModel*,
                               const TPrintModeMatchContext*)
    {
        CRecordingJobs& jobs = *Current();
        CRecordingLang* lang = new CRecordingLang(jobs.m_events, *dump);
        lang->m_startJobResult = jobs.m_startJobResult;
        lang->m_refuseHostAtStart = jobs.m_refuseAtStart ? &jobs.m_host : nullptr;
        jobs.m_lang = lang;
        return lang;
    }

    CRecordingJobs* m_outer; // the one this one hides while it lives
    CPDLTestHelper::TRasterLangCreator m_previous = nullptr;
    bool m_installed = true;
};

} // namespace testsupport
