// STAND-IN, TO BE DELETED when the raster job's own source (Src/job/RasterJob.cpp)
// lands. The job-ticket parsers reach the job's fields and ReleaseResources, so
// the shared library (every object linked, no undefined symbol) and the
// sanitizer build (whose member-access checks need the class's type
// information, emitted with its first virtual function) need CRasterJob's
// out-of-line members; the tests build their job objects with them. The job
// slots do nothing here. The definitions are deliberately strong: once the real
// source is linked beside this one, the shared library fails to link until this
// file goes.
#include "common/LibraryData.h"
#include "job/RasterJob.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"

#include <cstdio>

CRasterJob::CRasterJob()
    : pPrinterDataProcCallbackAddress(nullptr), pPrinterDataProcCallbackUserData(nullptr),
      printerDataProcCallbackCadence(32768), m_size(0), m_state(RASTERJOB_STATE_IDLE),
      m_pConfigInfo(libraryData.m_pConfigInfo), m_pRasterLang(nullptr), m_pDataDump(nullptr),
      m_pDumpFile(nullptr)
{
    Init();
}

CRasterJob::~CRasterJob()
{
    ReleaseResources();
}

void CRasterJob::ReleaseResources()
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
    Init();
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
