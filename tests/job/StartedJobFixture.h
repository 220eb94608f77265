// A fixture for the tests of pages, raster blocks and rows: a job started from
// its job-info document on a database of the recording model, with the
// recording language (see RecordingRasterJob.h), a library that counts as
// initialised, and the log lines of the calls.
#pragma once

#include "common/LibraryData.h"
#include "config/ConfigInfoEncodedXML.h"
#include "job/RasterJob.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingRasterJob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class StartedJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        ASSERT_EQ(nullptr, libraryData.m_pConfigInfo);
        libraryData.m_pConfigInfo = new CConfigInfoEncodedXML();
        libraryData.m_pConfigInfo->m_printerModels.push_back(testsupport::RecordingModel());
        libraryData.m_bInitialised = true;
    }
    void TearDown() override
    {
        // The job goes first: its end looks at the database.
        m_job.reset();
        platform::CriticalSectionLock lock(libraryData.m_cs);
        EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
        delete libraryData.m_pConfigInfo;
        libraryData.m_pConfigInfo = nullptr;
        libraryData.m_bInitialised = false;
    }

    // The database's model, which the test may change before a job starts.
    CPrinterModel& Model() { return libraryData.m_pConfigInfo->m_printerModels.front(); }

    // A fresh job of the model, started; then the print mode and the settings
    // that the test gives the started job.
    CRasterJob& Start()
    {
        m_job = std::make_unique<CRasterJob>();
        EXPECT_EQ(0, m_job->JobStart(m_jobs.JobInfo(Model().Name).c_str()));
        if (m_pPrintMode != nullptr) {
            m_job->m_jobSettings.pPrintMode = m_pPrintMode;
        }
        if (m_settings) {
            m_settings(m_job->m_jobSettings);
        }
        return *m_job;
    }
    // A fresh job in page state.
    CRasterJob& StartPage(const std::string& pageInfo = testsupport::PageInfo())
    {
        CRasterJob& job = Start();
        EXPECT_EQ(0, job.PageStart(pageInfo.c_str()));
        return job;
    }

    testsupport::CRecordingLang& Lang() { return *m_jobs.m_lang; }

    bool Logged(ktlog::level level, const std::string& function, const std::string& text) const
    {
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            if (line.m_level == level && line.m_function == function && line.m_text == text) {
                return true;
            }
        }
        return false;
    }
    // The error lines of the function, in order.
    std::vector<std::string> Errors(const std::string& function) const
    {
        std::vector<std::string> texts;
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            if (line.m_level == ktlog::level_error && line.m_function == function) {
                texts.push_back(line.m_text);
            }
        }
        return texts;
    }

    testsupport::CScopedThreshold m_verbose{"vantorix_logger", ktlog::level_verbose};
    testsupport::CLogCapture m_capture;
    testsupport::CHostStream m_host;
    testsupport::CRecordingJobs m_jobs{m_host};
    std::unique_ptr<CRasterJob> m_job;
    // What the started job takes in place of what its start chose, where set:
    // a print mode (not owned) and changes to its settings.
    CPrintMode* m_pPrintMode = nullptr;
    std::function<void(TJobSettings&)> m_settings;
};

// A page-info document of that size in 1/9600 inch; a height of -1 leaves the
// Height element out.
inline std::string Page(int64_t width, int64_t height = -1)
{
    std::string page = "<PageInfo><Width>" + std::to_string(width) + "</Width>";
    if (height != -1) {
        page += "<Height>" + std::to_string(height) + "</Height>";
    }
    return page + "</PageInfo>";
}
