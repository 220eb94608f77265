// The job exports: the start of a job, which makes the job handle, and the
// calls that forward to the job behind a handle.
#include "common/LibraryData.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "main/ExportGuard.h"
#include "main/JobHandleSet.h"
#include "main/JobInfo.h"
#include "main/LoggedXml.h"
#include "xml/XmlDocument.h"

#include <cstring>
#include <string>

namespace {

// Room of the plug-in path as the job info gives it, its NUL included.
constexpr size_t kPluginPathRoom = 2048;

// Owns a handle until it is handed to the host: every other way out of the job
// start, and the end of the job, tear it down with what it holds. The handle
// leaves the set of live handles before it goes.
class CJobInfoOwner
{
public:
    // A NULL handle is accepted and makes the destructor do nothing, the same state that Release
    // leaves behind.
    explicit CJobInfoOwner(CJobInfo* pJob) : m_pJob(pJob) {}
    ~CJobInfoOwner()
    {
        if (m_pJob != nullptr) {
            // A start that fails before its Insert comes here with a handle that was never in the
            // set. Erase then removes nothing and leaves the erasure count alone, so the handles
            // that other threads remember stay good.
            liveJobHandles.Erase(m_pJob);
            DestroyJobInfo(m_pJob);
        }
    }
    // A copy would hold the same pointer, and the second destructor would tear the handle down
    // again.
    CJobInfoOwner(const CJobInfoOwner&) = delete;
    CJobInfoOwner& operator=(const CJobInfoOwner&) = delete;

    // Gives up ownership: the destructor finds NULL afterwards, so whoever takes the result has to
    // see that the handle is ended later.
    CJobInfo* Release()
    {
        CJobInfo* pJob = m_pJob;
        m_pJob = nullptr;
        return pJob;
    }

private:
    CJobInfo* m_pJob;
};

// Reads the path of the interceptor plug-in from the job info; empty when it
// names none. -2 for a text that is no job info and for a path that is missing,
// empty or too long for its room (a cut path would name another file).
VANTRIX_RESULTCODE ReadPluginPath(const char* function, const char* pJobInfoXML, std::string& path)
{
    CXmlDocument document;
    CXmlElement* root = nullptr;
    const size_t length = std::strlen(pJobInfoXML);
    // The length is tested before the cast because a 32-bit unsigned cannot hold more: 4294967296
    // characters would be cast to 0 and parsed as an empty text. The order of the tests also keeps
    // GetName from being called on a NULL root.
    if (length > UINT32_MAX ||
        !document.ParseBuffer(pJobInfoXML, static_cast<unsigned>(length), &root, true, false) ||
        root == nullptr || std::strcmp(root->GetName(), "JobInfo") != 0) {
        VANTRIX_LOG_ERROR(
            function, "Error parsing pJobInfoXML or TAG_JOBINFOXML_JOBINFO_ROOT element not found");
        VANTRIX_LOG_ERROR(function, "Invalid parameters. Bad JobInfo XML contents");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    const CXmlElement* plugin = root->FindChild("InterceptorPlugin");
    // The path is left as the caller passed it, so it must come in empty. JobStart passes a fresh
    // string and takes the empty result as the choice of the built-in factory.
    if (plugin == nullptr) {
        return VANTRIX_RESULTCODE_SUCCESS;
    }
    // The room counts the NUL, so a path of 2047 characters passes and one of 2048 is refused.
    if (!plugin->GetAttribute("fullPath", path) || path.empty() || path.size() >= kPluginPathRoom) {
        // GetAttribute may already have filled the string; clearing it keeps a refused path from
        // reaching the caller.
        path.clear();
        VANTRIX_LOG_ERROR(
            function,
            "'fullPath' attribute not provided or invalid in 'InterceptorPlugin' element in "
            "'pJobInfoXML'");
        VANTRIX_LOG_ERROR(function, "Invalid parameters. Bad JobInfo XML contents");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Loads the plug-in into the handle and takes its two entry points.
VANTRIX_RESULTCODE LoadPlugin(const char* function, CJobInfo& job, const std::string& path)
{
    if (!job.m_pluginLibrary.Load(path)) {
        VANTRIX_LOG_ERROR(function, "Unable to load interceptor plugin ( %s )", path.c_str());
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    // This variable is shared by all jobs. JobStart, the caller here, holds jobParseLock, so two
    // job starts do not write it at the same time.
    interceptorPluginPath = path;
    job.m_pfnCreateRasterJobFactory = reinterpret_cast<VANTRIX_CreateRasterJobFactoryProc>(
        job.m_pluginLibrary.GetFunction("VANTRIX_CreateRasterJobFactory"));
    // The second entry point is looked up only when the first was found. The test below needs
    // both, since a factory that could not be destroyed again must not be created.
    if (job.m_pfnCreateRasterJobFactory != nullptr) {
        job.m_pfnDestroyRasterJobFactory = reinterpret_cast<VANTRIX_DestroyRasterJobFactoryProc>(
            job.m_pluginLibrary.GetFunction("VANTRIX_DestroyRasterJobFactory"));
    }
    if (job.m_pfnCreateRasterJobFactory == nullptr || job.m_pfnDestroyRasterJobFactory == nullptr) {
        VANTRIX_LOG_ERROR(
            function, "Required entry points not available in provided interceptor plugin ( %s )",
            path.c_str());
        // From here on a pointer taken from the library must not be called. JobStart keeps to this
        // by returning as soon as it sees the error code, before it creates a factory.
        job.m_pluginLibrary.Free();
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Works in stages: initialize, check the arguments, read the plug-in path, make the handle, choose
// the factory, create the job and start it. *phJob is set to NULL once both arguments are known to
// be given, so a later failure leaves the host with NULL. A failure before that point does not
// touch *phJob.
VANTRIX_RESULTCODE JobStart(void** phJob, const char* pJobInfoXML)
{
    constexpr const char* kName = "VANTRIX_JobStart";
    // Comes ahead of the first log line and the argument check, so a failed initialization is
    // returned even when the arguments are NULL too.
    const VANTRIX_RESULTCODE init = InitializeLibraryIfNeeded();
    if (init != VANTRIX_RESULTCODE_SUCCESS) {
        return init;
    }
    VANTRIX_LOG_INFO(kName, "Entry point: VANTRIX_JobStart");
    VANTRIX_LOG_INFO(kName, "Parameters: phJob=0x%0X pJobInfoXML=0x%0X", PointerBits(phJob),
                     PointerBits(pJobInfoXML));
    if (phJob == nullptr || pJobInfoXML == nullptr) {
        VANTRIX_LOG_ERROR(kName, "Invalid parameters. 'phJob' or 'pJobInfoXML' is NULL");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    // Stands after the NULL check because the text itself is read here; the lines above print only
    // the addresses.
    VANTRIX_LOG_INFO(kName, "Parameters: pJobInfoXML=%s", WithoutPrivacyPin(pJobInfoXML).c_str());
    *phJob = nullptr;

    // The job info is checked before anything is allocated or locked, so a text that is refused
    // needs no teardown.
    std::string pluginPath;
    VANTRIX_RESULTCODE rc = ReadPluginPath(kName, pJobInfoXML, pluginPath);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return rc;
    }

    // With nothrow a lack of memory gives NULL and its own log line here, instead of an exception
    // that RunExport would report with its general message.
    CJobInfo* const pJob = new (std::nothrow) CJobInfo();
    if (pJob == nullptr) {
        VANTRIX_LOG_ERROR(kName, "Unable to allocate memory space for 'pJob'");
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    }
    // Declared before the lock on purpose: locals are destroyed in reverse order, so an early
    // return first releases jobParseLock and then tears the handle down outside it.
    CJobInfoOwner owner(pJob);
    // Job starts and page starts parse through process-wide contexts.
    platform::CriticalSectionLock parsing(jobParseLock);

    if (!pluginPath.empty()) {
        rc = LoadPlugin(kName, *pJob, pluginPath);
        if (rc != VANTRIX_RESULTCODE_SUCCESS) {
            return rc;
        }
    } else {
        // The built-in functions fill the same two pointers as a plug-in does, so the steps below
        // and the check in CheckHandle need not know which kind the job uses.
        pJob->m_pfnCreateRasterJobFactory = CreateRasterJobFactory;
        pJob->m_pfnDestroyRasterJobFactory = DestroyRasterJobFactory;
    }

    pJob->m_pRasterJobFactory = pJob->m_pfnCreateRasterJobFactory(pJobInfoXML);
    // The factory call gives no reason for a NULL, so whatever went wrong is reported as a lack of
    // memory. The same goes for the job below.
    if (pJob->m_pRasterJobFactory == nullptr) {
        VANTRIX_LOG_ERROR(kName, "Unable to allocate memory space for 'pJob->m_pRasterJobFactory'");
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    }
    pJob->pRasterJob = pJob->m_pRasterJobFactory->CreateRasterJob(pJobInfoXML);
    if (pJob->pRasterJob == nullptr) {
        VANTRIX_LOG_ERROR(kName, "Unable to allocate memory space for 'pJob->pRasterJob'");
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    }

    rc = pJob->pRasterJob->JobStart(pJobInfoXML);
    // A cancelled start still hands out its handle, together with the cancel code. The host
    // therefore has to finish such a job with JobEnd or JobAbort as well, or the handle is never
    // torn down.
    if (rc == VANTRIX_RESULTCODE_SUCCESS || rc == VANTRIX_RESULTCODE_JOB_CANCELLED) {
        // Insert can throw, so it runs while the owner still holds the handle. On a throw the
        // handle is torn down, *phJob stays NULL and RunExport returns
        // VANTRIX_RESULTCODE_OUT_OF_MEMORY. With Release first, the handle would leak.
        liveJobHandles.Insert(pJob);
        *phJob = owner.Release();
        VANTRIX_LOG_INFO(kName, "resCode=%d", rc);
        return rc;
    }
    // Has to run before the return, while the job still exists; the owner tears the handle down
    // right after.
    pJob->pRasterJob->CleanUpJobMemory();
    VANTRIX_LOG_ERROR(kName, "pJob->pRasterJob->JobStart failed. resCode=%d", rc);
    return rc;
}

// ---------------------------------------------------------------------------
// The per-job exports
// ---------------------------------------------------------------------------

constexpr const char* kHandleInvalid = "Invalid parameters. 'hJob' is NULL or invalid";

// The first line of every per-job export.
void LogEntry(const char* function)
{
    // Written before the handle is checked, so a refused call also leaves its entry line in the
    // log.
    VANTRIX_LOG_INFO(function, "Entry point: %s", function);
}

// The handle check of the per-job exports: a live handle (nothing behind a
// handle is read before it is found among them) with a job that knows itself
// valid, the arguments that must be given, and, for the exports that end the job,
// the means to destroy it. NULL, with the export's message, when any part fails.
CJobInfo* CheckHandle(const char* function, void* hJob, bool argumentsGiven, bool ending,
                      const char* invalidMessage)
{
    CJobInfo* const pJob = static_cast<CJobInfo*>(hJob);
    // The order of the tests matters: Contains compares only the address, and the members are read
    // after it has found the handle. A NULL handle fails at this first test.
    const bool valid = liveJobHandles.Contains(pJob) && pJob->pRasterJob != nullptr &&
                       pJob->pRasterJob->IsValid() && argumentsGiven &&
                       (!ending || (pJob->m_pRasterJobFactory != nullptr &&
                                    pJob->m_pfnDestroyRasterJobFactory != nullptr));
    if (!valid) {
        VANTRIX_LOG_ERROR(function, "%s", invalidMessage);
        return nullptr;
    }
    return pJob;
}

// Returns the code unchanged, so that an export can log and return in one statement.
VANTRIX_RESULTCODE LogResult(const char* function, VANTRIX_RESULTCODE rc)
{
    VANTRIX_LOG_INFO(function, "resCode=%d", rc);
    return rc;
}

VANTRIX_RESULTCODE PageStart(void* hJob, const char* pPageInfoXML)
{
    constexpr const char* kName = "VANTRIX_PageStart";
    LogEntry(kName);
    VANTRIX_LOG_INFO(kName, "Parameters: hJob=0x%0X pPageInfoXML=0x%0X", PointerBits(hJob),
                     PointerBits(pPageInfoXML));
    CJobInfo* const pJob =
        CheckHandle(kName, hJob, pPageInfoXML != nullptr, false,
                    "Invalid parameters. 'hJob' or 'pPageInfoXML' is NULL or invalid");
    if (pJob == nullptr) {
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    // The text is read only now, because CheckHandle has just refused a NULL pPageInfoXML.
    VANTRIX_LOG_INFO(kName, "Parameters: pPageInfoXML=%s", WithoutPrivacyPin(pPageInfoXML).c_str());
    VANTRIX_RESULTCODE rc;
    {
        // Job starts and page starts parse through process-wide contexts.
        platform::CriticalSectionLock parsing(jobParseLock);
        // The lock covers the parsing call alone and is released before the result is logged.
        rc = pJob->pRasterJob->PageStart(pPageInfoXML);
    }
    return LogResult(kName, rc);
}

// pPaletteXML may be NULL: it is not part of the check, only its address is logged, and it goes to
// the job as it came.
VANTRIX_RESULTCODE RasterStart(void* hJob, const char* pRasterFormatXML, const char* pPaletteXML,
                               uint32_t offX, uint32_t offY, uint32_t srcX, uint32_t srcY,
                               uint32_t dstX, uint32_t dstY)
{
    constexpr const char* kName = "VANTRIX_RasterStart";
    LogEntry(kName);
    VANTRIX_LOG_INFO(kName,
                     "Parameters: hJob=0x%0X pRasterFormatXML=0x%0X pPaletteXML=0x%0X offX=%u "
                     "offY=%u srcX=%u srcY=%u dstX=%u dstY=%u",
                     PointerBits(hJob), PointerBits(pRasterFormatXML), PointerBits(pPaletteXML),
                     offX, offY, srcX, srcY, dstX, dstY);
    CJobInfo* const pJob =
        CheckHandle(kName, hJob, pRasterFormatXML != nullptr, false,
                    "Invalid parameters. 'hJob' or 'pRasterFormatXML' is NULL or invalid");
    if (pJob == nullptr) {
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    VANTRIX_LOG_INFO(kName, "Parameters: pRasterFormatXML=%s",
                     WithoutPrivacyPin(pRasterFormatXML).c_str());
    return LogResult(kName, pJob->pRasterJob->RasterStart(pRasterFormatXML, pPaletteXML, offX, offY,
                                                          srcX, srcY, dstX, dstY));
}

// Runs once per row, so the handle check has to be cheap: CheckHandle mostly finds the handle that
// this thread remembered, without a lock. No length comes with the row. CRasterJob steps through
// it by its own plane sizes, so with planes of 100 and 50 bytes the second one is read from byte
// 100.
VANTRIX_RESULTCODE RasterRow(void* hJob, const uint8_t* pRowData)
{
    constexpr const char* kName = "VANTRIX_RasterRow";
    LogEntry(kName);
    VANTRIX_LOG_INFO(kName, "Parameters: hJob=0x%0X pRowData=0x%0X", PointerBits(hJob),
                     PointerBits(pRowData));
    CJobInfo* const pJob =
        CheckHandle(kName, hJob, pRowData != nullptr, false,
                    "Invalid parameters. 'hJob' or 'pRowData' is NULL or invalid");
    if (pJob == nullptr) {
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    return LogResult(kName, pJob->pRasterJob->RasterRow(pRowData));
}

// RasterEnd, PageEnd and JobFlush: the handle is all they take.
template <typename TCall>
VANTRIX_RESULTCODE ForwardToJob(const char* function, void* hJob, TCall&& call)
{
    LogEntry(function);
    VANTRIX_LOG_INFO(function, "Parameters: hJob=0x%0X", PointerBits(hJob));
    CJobInfo* const pJob = CheckHandle(function, hJob, true, false, kHandleInvalid);
    if (pJob == nullptr) {
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    return LogResult(function, call(*pJob->pRasterJob));
}

// JobEnd and JobAbort: the job's slot, then the handle is torn down whatever the
// slot answered.
template <typename TCall> VANTRIX_RESULTCODE EndJob(const char* function, void* hJob, TCall&& call)
{
    LogEntry(function);
    VANTRIX_LOG_INFO(function, "Parameters: hJob=0x%0X", PointerBits(hJob));
    // The ending flag makes the check also demand the factory and its destroy function; without
    // them the call is refused and the handle stays as it was.
    CJobInfo* const pJob = CheckHandle(function, hJob, true, true, kHandleInvalid);
    if (pJob == nullptr) {
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    VANTRIX_RESULTCODE rc;
    {
        // The owner exists before the slot is called, so the handle is torn down even when the
        // slot throws. The block ends before the result is logged, and rc lives outside it to
        // survive the teardown.
        CJobInfoOwner owner(pJob);
        rc = call(*pJob->pRasterJob);
    }
    return LogResult(function, rc);
}

// The size is passed on unchecked and unlogged, a zero included; judging it is left to the job.
VANTRIX_RESULTCODE EmbedPrintPreview(void* hJob, const uint8_t* pPrintPreviewBuffer, uint32_t size)
{
    constexpr const char* kName = "VANTRIX_EmbedPrintPreview";
    LogEntry(kName);
    VANTRIX_LOG_INFO(kName, "Parameters: hJob=0x%0X pPrintPreviewBuffer=0x%0X", PointerBits(hJob),
                     PointerBits(pPrintPreviewBuffer));
    CJobInfo* const pJob =
        CheckHandle(kName, hJob, pPrintPreviewBuffer != nullptr, false,
                    "Invalid parameters. 'hJob' or 'pPrintPreviewBuffer' is NULL or invalid");
    if (pJob == nullptr) {
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    // The preview logs no result line.
    return pJob->pRasterJob->EmbedPrintPreview(pPrintPreviewBuffer, size);
}

} // namespace

extern "C" {

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_JobStart(void** phJob, const char* pJobInfoXML)
{
    // The lambda may capture by reference because RunExport calls it before it returns.
    return RunExport("VANTRIX_JobStart", [&] { return JobStart(phJob, pJobInfoXML); });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_PageStart(void* hJob, const char* pPageInfoXML)
{
    return RunExport("VANTRIX_PageStart", [&] { return PageStart(hJob, pPageInfoXML); });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_RasterStart(void* hJob, const char* pRasterFormatXML,
                                                   const char* pPaletteXML, uint32_t offX,
                                                   uint32_t offY, uint32_t srcX, uint32_t srcY,
                                                   uint32_t dstX, uint32_t dstY)
{
    return RunExport("VANTRIX_RasterStart", [&] {
        return RasterStart(hJob, pRasterFormatXML, pPaletteXML, offX, offY, srcX, srcY, dstX, dstY);
    });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_RasterRow(void* hJob, const uint8_t* pRowData)
{
    return RunExport("VANTRIX_RasterRow", [&] { return RasterRow(hJob, pRowData); });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_RasterEnd(void* hJob)
{
    // The name is given twice: RunExport uses it for the line about an exception, ForwardToJob for
    // the entry, parameter and result lines.
    return RunExport("VANTRIX_RasterEnd", [&] {
        return ForwardToJob("VANTRIX_RasterEnd", hJob,
                            [](IRasterJob& job) { return job.RasterEnd(); });
    });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_PageEnd(void* hJob)
{
    return RunExport("VANTRIX_PageEnd", [&] {
        return ForwardToJob("VANTRIX_PageEnd", hJob, [](IRasterJob& job) { return job.PageEnd(); });
    });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_JobEnd(void* hJob)
{
    // The handle is gone after this call even when an error code comes back, unless the handle
    // check itself refused it, so the host must not try again with the same handle.
    return RunExport("VANTRIX_JobEnd", [&] {
        return EndJob("VANTRIX_JobEnd", hJob, [](IRasterJob& job) { return job.JobEnd(); });
    });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_JobAbort(void* hJob)
{
    return RunExport("VANTRIX_JobAbort", [&] {
        return EndJob("VANTRIX_JobAbort", hJob, [](IRasterJob& job) { return job.JobAbort(); });
    });
}

// Unlike JobEnd and JobAbort, a flush leaves the handle alive and the job can be called again.
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_JobFlush(void* hJob)
{
    return RunExport("VANTRIX_JobFlush", [&] {
        return ForwardToJob("VANTRIX_JobFlush", hJob,
                            [](IRasterJob& job) { return job.JobFlush(); });
    });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_EmbedPrintPreview(void* hJob,
                                                         const uint8_t* pPrintPreviewBuffer,
                                                         uint32_t size)
{
    return RunExport("VANTRIX_EmbedPrintPreview",
                     [&] { return EmbedPrintPreview(hJob, pPrintPreviewBuffer, size); });
}

} // extern "C"
