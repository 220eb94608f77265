// STAND-IN, TO BE DELETED when the raster job's own source (RasterJob.cpp)
// lands: the one CRasterJob operation that the job-ticket parsers call, so that
// the shared library links meanwhile. It is weak, so the real definition wins
// wherever both are linked.
#include "job/RasterJob.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"

#include <cstdio>

__attribute__((weak)) void CRasterJob::ReleaseResources()
{
    delete m_pRasterLang;
    m_pRasterLang = nullptr;
    if (m_pDataDump != nullptr) {
        if (m_pDataDump->IsOpened()) {
            m_pDataDump->Close();
            m_pDataDump->SetDumpFile(nullptr);
        }
        delete m_pDataDump;
        m_pDataDump = nullptr;
    }
    if (m_pDumpFile != nullptr) {
        std::fclose(m_pDumpFile);
        m_pDumpFile = nullptr;
    }
    m_jobSettings.Clear();
    m_rasterJobData.ResetCounters();
    // What Init does.
    m_size = sizeof(CRasterJob);
    m_state = RASTERJOB_STATE_IDLE;
}
