/*
 * Carries a raster job through everything after its start calls: closing blocks, pages and the
 * job, aborting, flushing and freeing its output. m_state gates the host's calls, and each end
 * call steps it back one level, from raster to page to job to idle. Output runs through
 * m_pRasterLang into m_pDataDump, and ReleaseResources frees both. The jobs also share
 * libraryData.m_JobMemoryMap, guarded by libraryData.m_cs, which decides when a replaced
 * configuration database can be deleted.
 */
#include "job/RasterJob.h"

#include "common/LibraryData.h"
#include "config/IConfigInfo.h"
#include "ktlog/library_log.h"
#include "model/Capabilities.h"
#include "model/ModelNameRules.h"
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"

#include <cstdint>
#include <new>

namespace {

// Leaves m_state alone, so a misplaced call is refused without ending the job.
VANTRIX_RESULTCODE BadCallSequence(const char* function)
{
    VANTRIX_LOG_ERROR(function, "Bad call sequence");
    return VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE;
}

} // namespace

// ---------------------------------------------------------------------------
// Life of the object
// ---------------------------------------------------------------------------

CRasterJob::CRasterJob()
    : pPrinterDataProcCallbackAddress(nullptr), pPrinterDataProcCallbackUserData(nullptr),
      printerDataProcCallbackCadence(32768), m_size(0), m_state(RASTERJOB_STATE_IDLE),
      m_pConfigInfo(nullptr), m_pRasterLang(nullptr), m_pDataDump(nullptr), m_pDumpFile(nullptr),
      m_inJobMemoryMap(false)
{
    {
        // This is only a first value: no map entry keeps the database alive yet, and
        // RegisterInJobMemoryMap reads the pointer again.
        platform::CriticalSectionLock lock(libraryData.m_cs);
        m_pConfigInfo = libraryData.m_pConfigInfo;
    }
    Init();
}

CRasterJob::~CRasterJob()
{
    ReleaseResources();
    // The database goes after the language and the sink, which may refer to it.
    if (m_inJobMemoryMap) {
        CRasterJob::CleanUpJobMemory();
    }
}

// Overwrites the output pointers, so whatever they own must be freed first. m_inJobMemoryMap and
// m_pConfigInfo are not touched, which lets a job that has released its output still leave the
// map.
void CRasterJob::Init()
{
    m_size = sizeof(CRasterJob);
    m_state = RASTERJOB_STATE_IDLE;
    m_jobSettings.Reset();
    m_rasterJobData.ResetCounters();
    m_pRasterLang = nullptr;
    m_pDataDump = nullptr;
    m_pDumpFile = nullptr;
    m_matchContext = TPrintModeMatchContext();
}

// The language goes before the sink it writes through, and the dump file is closed only when no
// sink can use it. Each pointer is nulled once freed, so a second call finds nothing to free.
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
    m_rasterJobData.ResetCountersOnly();
    Init();
}

// Init stamps the size and the constructor runs Init, so this holds from construction on unless
// the field is overwritten.
bool CRasterJob::IsValid()
{
    return m_size == sizeof(CRasterJob);
}

VANTRIX_RESULTCODE CRasterJob::Reserved(void*)
{
    return VANTRIX_RESULTCODE_SUCCESS;
}

bool CRasterJob::DeletePrintModes(CPrintMode* standard, CPrintMode* halftone, CPrintMode* contone)
{
    // A failed cast gives null, and deleting null does nothing; the same goes for a null argument.
    delete dynamic_cast<CPrintModeStandard*>(standard);
    delete dynamic_cast<CPrintModeHalftone*>(halftone);
    delete dynamic_cast<CPrintModeContone*>(contone);
    return true;
}

// ---------------------------------------------------------------------------
// The job memory map
// ---------------------------------------------------------------------------

VANTRIX_RESULTCODE CRasterJob::RegisterInJobMemoryMap()
{
    platform::CriticalSectionLock lock(libraryData.m_cs);
    if (m_inJobMemoryMap) {
        return VANTRIX_RESULTCODE_SUCCESS;
    }
    if (!libraryData.m_bInitialised) {
        // On failure nothing has been entered and the flag stays false, so a later call tries
        // again.
        const VANTRIX_RESULTCODE rc = libraryData.Initialize();
        if (rc != VANTRIX_RESULTCODE_SUCCESS) {
            return rc;
        }
    }
    // The key is the job's address. The JobUUID is whatever the settings hold now;
    // UpdateJobMemoryEntry corrects it later.
    libraryData.m_JobMemoryMap.emplace(
        this, TJobMemoryEntry{m_jobSettings.accountingInfo.JobUUID, libraryData.m_pConfigInfo});
    // Read under the same lock as the entry's pointer, so the job and its entry name the same
    // database.
    m_pConfigInfo = libraryData.m_pConfigInfo;
    m_inJobMemoryMap = true;
    VANTRIX_LOG_INFO("CRasterJob::JobStart", "size of Job Memory Map Aftr Adding = %d",
                     static_cast<int>(libraryData.m_JobMemoryMap.size()));
    return VANTRIX_RESULTCODE_SUCCESS;
}

void CRasterJob::UpdateJobMemoryEntry()
{
    platform::CriticalSectionLock lock(libraryData.m_cs);
    const auto entry = libraryData.m_JobMemoryMap.find(this);
    if (entry != libraryData.m_JobMemoryMap.end()) {
        entry->second.jobUUID = m_jobSettings.accountingInfo.JobUUID;
    }
}

bool CRasterJob::CleanUpJobMemory()
{
    constexpr const char* kName = "CRasterJob::CleanUpJobMemory";
    platform::CriticalSectionLock lock(libraryData.m_cs);
    TJobMemoryMap& map = libraryData.m_JobMemoryMap;
    VANTRIX_LOG_INFO(kName, "size of MAP = %d", static_cast<int>(map.size()));
    const auto own = map.find(this);
    if (own == map.end()) {
        m_inJobMemoryMap = false;
        return true;
    }
    // The job's own entry supplies the pointer, since the library's current database may have
    // changed since the job registered.
    IConfigInfo* const database = own->second.pConfigInfo;
    int references = 0;
    for (const auto& entry : map) {
        if (entry.second.pConfigInfo == database) {
            VANTRIX_LOG_INFO(kName, "found another JobUUID referring same PTR = %p",
                             static_cast<void*>(database));
            ++references;
        }
    }
    VANTRIX_LOG_INFO(kName, "No of references to Ptr is = %d", references);
    // The count includes this job's entry, so it must be taken before the erase. If two jobs run
    // on a database that the library has since replaced, the first to leave counts 2 and keeps it,
    // and the second counts 1 and deletes it.
    if (references == 1 && database != libraryData.m_pConfigInfo) {
        VANTRIX_LOG_INFO(kName, "Only 1 instance and is not the common DB, so delete");
        delete database;
    }
    map.erase(own);
    m_inJobMemoryMap = false;
    // The database may just have been deleted, and without an entry the job no longer keeps it
    // alive.
    if (m_pConfigInfo == database) {
        m_pConfigInfo = nullptr;
    }
    VANTRIX_LOG_INFO(kName, "Removed element from MAP. Size of Map = %d",
                     static_cast<int>(map.size()));
    return true;
}

// ---------------------------------------------------------------------------
// Job, page and raster block
// ---------------------------------------------------------------------------

VANTRIX_RESULTCODE CRasterJob::RasterEnd()
{
    if (m_state != RASTERJOB_STATE_IN_RASTER) {
        return BadCallSequence("CRasterJob::RasterEnd");
    }
    // A block of open height advances by the rows it received, any other by its
    // height in page rows. The raster start has made minVres positive.
    const uint64_t advance = m_rasterJobData.dstY == 0
                                 ? m_rasterJobData.rowsInBlock
                                 : static_cast<uint64_t>(m_rasterJobData.dstY) *
                                       m_rasterJobData.pageResolution / m_rasterJobData.minVres;
    const uint64_t currentY = m_rasterJobData.currentY + advance;
    // RasterStart counts an open-height block as height 0, so its 32-bit check does not bound this
    // sum. A wrapped value could come out as 0, which RasterStart takes to mean the page's first
    // block.
    m_rasterJobData.currentY = currentY > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(currentY);
    // The block stays open in the language until the next block or the page end.
    m_state = RASTERJOB_STATE_IN_PAGE;
    return VANTRIX_RESULTCODE_SUCCESS;
}

VANTRIX_RESULTCODE CRasterJob::PageEnd()
{
    if (m_state != RASTERJOB_STATE_IN_PAGE) {
        return BadCallSequence("CRasterJob::PageEnd");
    }
    if (m_rasterJobData.blockCount > 0) {
        // Only 0 or -10 come back; a cancellation is seen below.
        EndRasterBlock(true);
    }
    m_pRasterLang->EndPage();
    m_rasterJobData.ResetCountersOnly();
    m_state = RASTERJOB_STATE_IN_JOB;
    // Asked last, so that data refused while the block or page was closing is reported too. The
    // state has already moved on, so JobEnd is accepted even after a cancellation.
    return m_pRasterLang->IsCancelled() ? VANTRIX_RESULTCODE_JOB_CANCELLED
                                        : VANTRIX_RESULTCODE_SUCCESS;
}

VANTRIX_RESULTCODE CRasterJob::JobEnd()
{
    if (m_state != RASTERJOB_STATE_IN_JOB) {
        return BadCallSequence("CRasterJob::JobEnd");
    }
    // Must come before the sink is closed, as the language may still write its closing data.
    m_pRasterLang->EndJob();
    CleanUpJobMemory();
    m_pDataDump->Close();
    m_pDataDump->SetDumpFile(nullptr);
    ReleaseResources();
    m_state = RASTERJOB_STATE_IDLE;
    return VANTRIX_RESULTCODE_SUCCESS;
}

VANTRIX_RESULTCODE CRasterJob::JobAbort()
{
    // Kept because the end calls below change m_state, and a job stopped inside a raster needs
    // both RasterEnd and PageEnd.
    const TRasterJobState state = m_state;
    if (state == RASTERJOB_STATE_IDLE) {
        return BadCallSequence("CRasterJob::JobAbort");
    }
    // The industrial presses get no abort sequence.
    const CPrinterModel* model = m_jobSettings.pPrinterModel;
    if (model == nullptr || !IsGalvorModel(model->Name)) {
        m_pRasterLang->AbortJob();
    }
    // The abort sequence has to leave the buffer before sending is switched off.
    m_pDataDump->Flush();
    // Nothing that the unwinding writes reaches the host.
    m_pDataDump->DisableSending();
    if (state == RASTERJOB_STATE_IN_RASTER) {
        RasterEnd();
    }
    if (state == RASTERJOB_STATE_IN_RASTER || state == RASTERJOB_STATE_IN_PAGE) {
        PageEnd();
    }
    JobEnd();
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Allowed in every state but idle, even between rows. The cancellation is read after the flush so
// that it covers the bytes just sent.
VANTRIX_RESULTCODE CRasterJob::JobFlush()
{
    if (m_state == RASTERJOB_STATE_IDLE) {
        return BadCallSequence("CRasterJob::JobFlush");
    }
    m_pDataDump->Flush();
    return m_pRasterLang->IsCancelled() ? VANTRIX_RESULTCODE_JOB_CANCELLED
                                        : VANTRIX_RESULTCODE_SUCCESS;
}

// An unsupported preview ends the whole job, not just this call: ReleaseResources sets the state
// to idle, so a following PageEnd, JobEnd or JobAbort is refused as a bad call sequence.
VANTRIX_RESULTCODE CRasterJob::EmbedPrintPreview(const unsigned char* pPrintPreviewBuffer,
                                                 uint32_t size)
{
    constexpr const char* kName = "CRasterJob::EmbedPrintPreview";
    if (m_state != RASTERJOB_STATE_IN_PAGE) {
        return BadCallSequence(kName);
    }
    if ((m_jobSettings.printerInfo.capabilities.basicCaps2 & kCap2FrontPanelPrintPreviewSupport) !=
        0) {
        m_pRasterLang->EmbedPrintPreview(pPrintPreviewBuffer, size);
        return VANTRIX_RESULTCODE_SUCCESS;
    }
    VANTRIX_LOG_ERROR(kName, "Front Panel Print Preview feature not supported");
    // The job is torn down: the host gets the buffered bytes and the end of data,
    // and the job leaves the job memory map with its language gone.
    ReleaseResources();
    CleanUpJobMemory();
    return VANTRIX_RESULTCODE_FRONT_PANEL_PRINT_PREVIEW_NOT_SUPPORTED;
}

// RasterStart passes false before opening a further block, and PageEnd passes true for the last
// one.
VANTRIX_RESULTCODE CRasterJob::EndRasterBlock(bool lastBlock)
{
    m_pRasterLang->EndRaster(lastBlock);
    return m_pRasterLang->IsCancelled() ? VANTRIX_RESULTCODE_JOB_CANCELLED
                                        : VANTRIX_RESULTCODE_SUCCESS;
}

// ---------------------------------------------------------------------------
// The built-in factory
// ---------------------------------------------------------------------------

IRasterJob* CRasterJobFactory::CreateRasterJob(const char*)
{
    // Running out of memory becomes a null result instead of an exception crossing the factory
    // interface.
    try {
        return new CRasterJob();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CRasterJobFactory::DestroyRasterJob(IRasterJob* job)
{
    // The virtual destructor releases the output and the map entry, even if the host never called
    // JobEnd.
    delete job;
}

IRasterJobFactory* CreateRasterJobFactory(const char*)
{
    // Gives null when memory runs out; the caller hands the factory back through
    // DestroyRasterJobFactory.
    return new (std::nothrow) CRasterJobFactory();
}

void DestroyRasterJobFactory(IRasterJobFactory* pFactory)
{
    delete pFactory;
}
