// A job, its database and a parse context bound the way job start binds them,
// with a job-info fragment parsed as job start parses the host's text, and the
// lines that a parser logs.
#pragma once

#include "config/ConfigInfoXML.h"
#include "job/JobSettings.h"
#include "job/RasterJob.h"
#include "tests/support/LogCapture.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jobtickettest {

class CJobTicketFixture : public ::testing::Test
{
protected:
    CJobTicketFixture()
    {
        m_job.m_pConfigInfo = &m_config;
        Bind(false);
    }

    // Binds the context to the job as job start does, before its first parser.
    void Bind(bool galvorJob)
    {
        m_data.BeginParse();
        m_data.pRoot = &m_pRoot;
        m_data.pRGBColorModeText = &m_rgbColorModeText;
        m_data.pRGBColorManagementText = &m_rgbColorManagementText;
        m_data.pPrintAreaModeText = &m_printAreaModeText;
        m_data.galvorJob = galvorJob;
        for (int32_t& selector : m_data.platformSelectors) {
            selector = -1;
        }
        m_data.ondaraGroupAJob = m_data.ondaraGroupBJob = -1;
        m_data.scratchValue = 0;
        m_data.pRasterJob = &m_job;
    }

    // Parses <JobInfo>body</JobInfo> with trimming on and references kept, as
    // job start parses the host's text; the root stays valid until the next call.
    CXmlElement*& Parse(const std::string& body)
    {
        const std::string text = "<JobInfo>" + body + "</JobInfo>";
        m_pRoot = nullptr;
        EXPECT_TRUE(m_document.ParseBuffer(text.data(), static_cast<unsigned>(text.size()),
                                           &m_pRoot, true, false))
            << text;
        EXPECT_NE(m_pRoot, nullptr);
        return m_pRoot;
    }

    // The lines logged under function, each as "E: text", "W: text" or "I: text".
    std::vector<std::string> Logged(const char* function) const
    {
        std::vector<std::string> lines;
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            if (line.m_function != function) {
                continue;
            }
            const char* tag = line.m_level == ktlog::level_error     ? "E: "
                              : line.m_level == ktlog::level_warning ? "W: "
                                                                     : "I: ";
            lines.push_back(tag + line.m_text);
        }
        return lines;
    }

    TJobSettings& Settings() { return m_job.m_jobSettings; }

    testsupport::CScopedThreshold m_verbose{"vantorix_logger", ktlog::level_verbose};
    testsupport::CLogCapture m_capture;
    CConfigInfoXML m_config;
    CRasterJob m_job;
    JobStartData m_data{};
    CXmlDocument m_document;
    CXmlElement* m_pRoot = nullptr;
    const char* m_rgbColorModeText = nullptr;
    const char* m_rgbColorManagementText = nullptr;
    const char* m_printAreaModeText = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace jobtickettest
