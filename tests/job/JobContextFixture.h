// A parse context bound to a raster job and three requested print modes, as
// job start binds it, for the tests of the job-ticket parsers and the search.
#pragma once

#include "job/JobSettings.h"
#include "job/RasterJob.h"
#include "model/ModelNameRules.h"
#include "model/PrintMode.h"
#include "model/PrinterModel.h"
#include "tests/support/LogCapture.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The context stores addresses of the fixture's own members, so a parser that writes through
// m_data fills m_standard, m_valueText and the rest, and tests read the results there. m_data must
// therefore not be used once the fixture is gone.
class JobContextTest : public ::testing::Test
{
public:
    JobContextTest() : m_verbose("vantorix_logger", ktlog::level_verbose)
    {
        m_data.statusOk = true;
        m_data.pRoot = &m_root;
        m_data.pValueText = &m_valueText;
        m_data.pMediaSourceId = &m_mediaSourceId;
        m_data.pRasterLangName = &m_rasterLangName;
        m_data.pStandardRequest = &m_standard;
        m_data.pHalftoneRequest = &m_halftone;
        m_data.pContoneRequest = &m_contone;
        m_data.pRequestedPrintMode = &m_requested;
        m_data.pRGBColorModeText = &m_rgbColorMode;
        m_data.pRGBColorManagementText = &m_rgbColorManagement;
        m_data.pPrintAreaModeText = &m_printAreaMode;
        m_data.BeginParse();
        m_data.scratchValue = 0;
        m_data.pRasterJob = &m_job;
        // Comes last, so the flags derived from the name are the final ones whatever BeginParse
        // set. A test that needs another model calls SetModelName again.
        SetModelName("KT Test 100");
    }

    // The job's model name and everything derived from it.
    void SetModelName(const std::string& name)
    {
        m_job.m_printerModelName = name;
        m_data.galvorJob = IsGalvorModel(name);
        FindPlatformSelectors(name, m_data.platformSelectors);
        m_job.m_matchContext.ondaraGroupAJob = IsOndaraGroupAModel(name);
        m_job.m_matchContext.ondaraGroupBJob = IsOndaraGroupBModel(name);
        // The two group flags live in the job's match context and in m_data. Copying them keeps
        // both in step, while galvorJob is kept in m_data alone.
        m_data.ondaraGroupAJob = m_job.m_matchContext.ondaraGroupAJob;
        m_data.ondaraGroupBJob = m_job.m_matchContext.ondaraGroupBJob;
    }

    // Parses "<PrintMode>children</PrintMode>" with the request parser of the
    // kind and returns the print-mode flag it left.
    bool ParseRequest(TPrintModeType kind, const std::string& children)
    {
        // The element carries no type attribute, because the kind argument picks the parser here.
        const std::string xml = "<PrintMode>" + children + "</PrintMode>";
        CXmlElement* root = nullptr;
        EXPECT_TRUE(m_document.ParseBuffer(xml.data(), static_cast<unsigned>(xml.size()), &root,
                                           true, false));
        CXmlElement* element = nullptr;
        bool ok = true;
        // m_data holds the address of m_requested, so pointing it at another record before the
        // parse is enough for the context to see it. The parser must return 1 even for a bad
        // request; only ok tells whether the values were accepted.
        switch (kind) {
        case PRINTMODE_HALFTONE:
            m_requested = &m_halftone;
            EXPECT_EQ(JobStartData::ParseHalftoneJobInfoXml(root, element, m_data, ok), 1);
            break;
        case PRINTMODE_CONTONE:
            m_requested = &m_contone;
            EXPECT_EQ(JobStartData::ParseContoneJobInfoXml(root, element, m_data, ok), 1);
            break;
        default:
            m_requested = &m_standard;
            EXPECT_EQ(JobStartData::ParseStandardJobInfoXml(root, element, m_data, ok), 1);
            break;
        }
        // The element cursor must come back null after a refused request too.
        EXPECT_EQ(element, nullptr);
        return ok;
    }

    // The Error lines logged under a function, in order.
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

    TJobSettings& Settings() { return m_job.m_jobSettings; }

    // Declared before m_capture, so the verbose threshold is in force before capturing begins and
    // is lifted only after it has ended.
    testsupport::CScopedThreshold m_verbose;
    testsupport::CLogCapture m_capture;
    CXmlDocument m_document;
    CRasterJob m_job;
    JobStartData m_data{};
    // Stays null during ParseRequest, which hands the parsers a root of its own.
    CXmlElement* m_root = nullptr;
    const char* m_valueText = nullptr;
    const char* m_mediaSourceId = nullptr;
    const char* m_rasterLangName = nullptr;
    const char* m_rgbColorMode = nullptr;
    const char* m_rgbColorManagement = nullptr;
    const char* m_printAreaMode = nullptr;
    CPrintModeStandard m_standard;
    CPrintModeHalftone m_halftone;
    CPrintModeContone m_contone;
    CPrintMode* m_requested = nullptr;
};
