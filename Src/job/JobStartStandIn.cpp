// STAND-IN, TO BE DELETED when the raster job's own source (RasterJob.cpp) and
// the language factory (RasterLangFactory.cpp) land: the two operations the
// print-mode search calls, so that the shared library links meanwhile. Both are
// weak, so the real definitions win wherever they are linked.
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

__attribute__((weak)) IRasterLang* CreateRasterLang(int32_t, CDataDump*, const CPrinterModel*)
{
    return nullptr;
}
