// TEST-ONLY STAND-IN, TO BE DELETED when the raster job's own source
// (Src/job/RasterJob.cpp) lands: just enough of CRasterJob for the job-ticket
// parser tests to build a job object. The job slots do nothing; the parsers
// touch only the job's fields and ReleaseResources.
#include "job/RasterJob.h"

CRasterJob::CRasterJob()
    : pPrinterDataProcCallbackAddress(nullptr), pPrinterDataProcCallbackUserData(nullptr),
      printerDataProcCallbackCadence(32768), m_size(0), m_state(RASTERJOB_STATE_IDLE),
      m_pConfigInfo(nullptr), m_pRasterLang(nullptr), m_pDataDump(nullptr), m_pDumpFile(nullptr)
{
    Init();
}

CRasterJob::~CRasterJob()
{
    ReleaseResources();
}

void CRasterJob::Init()
{
    m_size = sizeof(CRasterJob);
    m_state = RASTERJOB_STATE_IDLE;
    m_jobSettings.Reset();
    m_rasterJobData.ResetCounters();
    m_pRasterLang = nullptr;
    m_pDataDump = nullptr;
    m_pDumpFile = nullptr;
}

VANTRIX_RESULTCODE CRasterJob::JobStart(const char*)
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::PageStart(const char*)
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::RasterStart(const char*, const char*, uint32_t, uint32_t, uint32_t,
                                           uint32_t, uint32_t, uint32_t)
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::RasterRow(const unsigned char*)
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::RasterEnd()
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::PageEnd()
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::JobEnd()
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::JobAbort()
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::JobFlush()
{
    return VANTRIX_RESULTCODE_ERROR;
}
VANTRIX_RESULTCODE CRasterJob::Reserved(void*)
{
    return VANTRIX_RESULTCODE_SUCCESS;
}
VANTRIX_RESULTCODE CRasterJob::EmbedPrintPreview(const unsigned char*, uint32_t)
{
    return VANTRIX_RESULTCODE_ERROR;
}
bool CRasterJob::IsValid()
{
    return m_size == sizeof(CRasterJob);
}
bool CRasterJob::CleanUpJobMemory()
{
    return true;
}
bool CRasterJob::DeletePrintModes(CPrintMode*, CPrintMode*, CPrintMode*)
{
    return true;
}
