#include "job/JobStart.h"

#include "common/LibraryData.h"
#include "job/JobSettings.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "model/ModelNameRules.h"
#include "model/PrintMode.h"
#include "platform/platform.h"
#include "xml/XmlElement.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace {

const char* const kFunction = "CRasterJob::JobStart";

// Attribute values are read into a buffer of this size, cut to one less.
constexpr unsigned kAttributeRoom = 1024;

// The working objects of one job start, which the parse context refers to.
struct TJobStartWork
{
    CXmlElement* pRoot = nullptr;
    CXmlElement* pElement = nullptr;
    const char* pValueText = nullptr;
    const char* pMediaSourceId = nullptr;
    const char* pRasterLangName = nullptr;
    const char* pRGBColorModeText = nullptr;
    const char* pRGBColorManagementText = nullptr;
    const char* pPrintAreaModeText = nullptr;
    CPrintModeStandard standard;
    CPrintModeHalftone halftone;
    CPrintModeContone contone;
    CPrintMode* pRequested = nullptr;
    bool printModeOk = true;
};

void BindContext(JobStartData& data, TJobStartWork& work, CRasterJob& job)
{
    data.statusOk = true;
    data.xmlDocument.Clear();
    data.pRoot = &work.pRoot;
    data.pValueText = &work.pValueText;
    data.pMediaSourceId = &work.pMediaSourceId;
    data.pRasterLangName = &work.pRasterLangName;
    data.pStandardRequest = &work.standard;
    data.pHalftoneRequest = &work.halftone;
    data.pContoneRequest = &work.contone;
    data.pRequestedPrintMode = &work.pRequested;
    data.pRGBColorModeText = &work.pRGBColorModeText;
    data.pRGBColorManagementText = &work.pRGBColorManagementText;
    data.pPrintAreaModeText = &work.pPrintAreaModeText;
    data.BeginParse();
    data.galvorJob = false;
    for (int32_t& selector : data.platformSelectors) {
        selector = -1;
    }
    data.ondaraGroupAJob = -1;
    data.ondaraGroupBJob = -1;
    data.scratchValue = 0;
    data.pRasterJob = &job;
}

// Parses the host's text into the context's document; false when it is no
// JobInfo document.
bool ParseJobInfo(JobStartData& data, const char* text, CXmlElement*& root)
{
    if (text == nullptr) {
        return false;
    }
    const size_t length = std::strlen(text);
    if (length > INT_MAX) {
        return false;
    }
    return data.xmlDocument.ParseBuffer(text, static_cast<unsigned>(length), &root, true, false) &&
           root != nullptr && std::strcmp(root->GetName(), "JobInfo") == 0;
}

// The flags that later steps read from the model name.
void SetModelNameFlags(JobStartData& data, CRasterJob& job)
{
    const std::string& name = job.m_printerModelName;
    data.galvorJob = IsGalvorModel(name);
    job.m_matchContext.ondaraGroupAJob = IsOndaraGroupAModel(name);
    data.ondaraGroupAJob = job.m_matchContext.ondaraGroupAJob ? 1 : 0;
    job.m_matchContext.ondaraGroupBJob = IsOndaraGroupBModel(name);
    data.ondaraGroupBJob = job.m_matchContext.ondaraGroupBJob ? 1 : 0;
    FindPlatformSelectors(name, data.platformSelectors);
}

// The text of a header element, NULL when it is absent or empty.
const char* HeaderText(const CXmlElement* root, const char* name)
{
    const CXmlElement* element = root->FindChild(name);
    return element != nullptr ? element->GetText() : nullptr;
}

// The print mode of an entry-level job info that names none: standard,
// "Normal_Graphics" on the model's plain paper.
bool SetEntryLevelPrintMode(const std::string& model, TJobStartWork& work, JobStartData& data,
                            TJobSettings& settings)
{
    const char* mediaId = EntryLevelPlainPaperMediaId(model);
    if (mediaId == nullptr) {
        return false;
    }
    CPrintModeStandard& standard = work.standard;
    standard.mediaTypeId = mediaId;
    standard.mediaTypeUniqueId = mediaId;
    standard.qualityId = "Normal_Graphics";
    standard.extraPasses = ONOFF_UNSET;
    standard.glossEnhancer = GLOSS_UNSET;
    standard.econoMode = ONOFF_UNSET;
    standard.extendedPM.clear();
    settings.mediaTypeName.clear();
    settings.mediaTypeSendCommand = -1;
    data.mediaTypeGiven = true;
    work.pRequested = &standard;
    return true;
}

// Reads the PrintMode element with the parser of its type; false when the
// type or a value is bad.
bool ReadPrintMode(CXmlElement*& printMode, TJobStartWork& work, JobStartData& data)
{
    char type[kAttributeRoom];
    if (!printMode->GetAttribute("type", type, sizeof type)) {
        VANTRIX_LOG_ERROR(kFunction, "Print mode type not provided");
        return false;
    }
    if (std::strcmp(type, "Standard") == 0) {
        work.pRequested = &work.standard;
        JobStartData::ParseStandardJobInfoXml(printMode, work.pElement, data, work.printModeOk);
    } else if (std::strcmp(type, "Halftone") == 0) {
        work.pRequested = &work.halftone;
        JobStartData::ParseHalftoneJobInfoXml(printMode, work.pElement, data, work.printModeOk);
    } else if (std::strcmp(type, "Contone") == 0) {
        work.pRequested = &work.contone;
        JobStartData::ParseContoneJobInfoXml(printMode, work.pElement, data, work.printModeOk);
    } else {
        VANTRIX_LOG_ERROR(kFunction, "Bad print mode type");
        return false;
    }
    return work.printModeOk;
}

// The header elements and the job-ticket parsers; 0, or -2 for a print mode
// that is bad or missing (the job released).
VANTRIX_RESULTCODE ReadJobInfo(TJobStartWork& work, JobStartData& data, CRasterJob& job)
{
    CXmlElement*& root = work.pRoot;
    TJobSettings& settings = job.m_jobSettings;

    if (const CXmlElement* model = root->FindChild("PrinterModel")) {
        model->GetText(job.m_printerModelName);
        SetModelNameFlags(data, job);
    }
    const bool entryLevel = IsEntryLevelModel(job.m_printerModelName);

    if (const CXmlElement* title = root->FindChild("JobTitle")) {
        title->GetText(settings.jobName);
    } else if (entryLevel) {
        settings.jobName = "PRINTJOB_LFP_0";
    }

    work.pRasterLangName = HeaderText(root, "RasterLang");

    JobStartData::ParseCallbackFunctionInfoFromJobInfo(root, data);

    if (root->FindChild("MediaSource") != nullptr) {
        work.pMediaSourceId = HeaderText(root, "MediaSource");
    } else if (entryLevel) {
        work.pMediaSourceId = "AutoSelect";
    }

    if (CXmlElement* printMode = root->FindChild("PrintMode")) {
        if (!ReadPrintMode(printMode, work, data)) {
            VANTRIX_LOG_ERROR(kFunction, "Print mode specification incorrect");
            job.ReleaseResources();
            return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
        }
    } else if (!SetEntryLevelPrintMode(job.m_printerModelName, work, data, settings)) {
        VANTRIX_LOG_ERROR(kFunction, "Print mode not provided");
        job.ReleaseResources();
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }

    if (CXmlElement* marginType = root->FindChild("MarginType")) {
        JobStartData::ParseMarginLayoutFromXml(marginType, data);
    }

    // These parsers report a bad value through statusOk, which the model check
    // turns into the job start's failure.
    JobStartData::ParseExtraInfoFromXml(root, data);
    JobStartData::ParseAccountingInfoFromXml(root, data);
    JobStartData::ParseMediaManagementInfoFromXml(root, data);
    JobStartData::ParseJobInfoComments(root, data);
    JobStartData::ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo(root, data);
    return VANTRIX_RESULTCODE_SUCCESS;
}

} // namespace

VANTRIX_RESULTCODE ReadJobInfoAndStartOutput(CRasterJob& job, const char* pJobInfoXML)
{
    // The starts of all jobs share jobStartData (the export holds this lock
    // already; it is recursive).
    platform::CriticalSectionLock parsing(jobParseLock);
    JobStartData& data = jobStartData;
    TJobStartWork work;
    BindContext(data, work, job);
    // The document and the working objects die with this call.
    const CParseDocumentClear clearDocument(data);

    if (ParseJobInfo(data, pJobInfoXML, work.pRoot)) {
        const VANTRIX_RESULTCODE rc = ReadJobInfo(work, data, job);
        if (rc != VANTRIX_RESULTCODE_SUCCESS) {
            return rc;
        }
    } else {
        // The model check refuses the job: no model name was read.
        VANTRIX_LOG_ERROR(kFunction,
                          "Error parsing pJobInfoXML or TAG_JOBINFOXML_JOBINFO_ROOT element "
                          "not found");
    }

    VANTRIX_RESULTCODE rc = JobStartData::CheckSupportedPrinterModel(data);
    if (rc == VANTRIX_RESULTCODE_SUCCESS) {
        rc = JobStartData::SearchValidPrintmodes(data);
    }
    return rc;
}

VANTRIX_RESULTCODE CRasterJob::JobStart(const char* pJobInfoXML)
{
    try {
        Init();
        VANTRIX_RESULTCODE rc = RegisterInJobMemoryMap();
        if (rc != VANTRIX_RESULTCODE_SUCCESS) {
            return rc;
        }
        // The job ticket, the print-mode search and the output objects.
        rc = ReadJobInfoAndStartOutput(*this, pJobInfoXML);
        if (rc != VANTRIX_RESULTCODE_SUCCESS) {
            ReleaseResources();
            return rc;
        }
        m_jobSettings.pageNumber = 0;
        m_state = RASTERJOB_STATE_IN_JOB;
        UpdateJobMemoryEntry();
        return m_pRasterLang->IsCancelled() ? VANTRIX_RESULTCODE_JOB_CANCELLED
                                            : VANTRIX_RESULTCODE_SUCCESS;
    } catch (const std::bad_alloc&) {
        ReleaseResources();
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    }
}
