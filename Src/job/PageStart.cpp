// The start of a page: the page-info document, the page's size, resolution and
// printable area, and the page record that the raster language receives.
#include "common/LibraryData.h"
#include "job/JobSettings.h"
#include "job/JobTicketText.h"
#include "job/PageConfig.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "model/Capabilities.h"
#include "model/MarginLayout.h"
#include "model/ModelNameRules.h"
#include "model/NumberText.h"
#include "model/PrintMode.h"
#include "pdls/IRasterLang.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using jobticket::ChildText;

const char* const kFunction = "CRasterJob::PageStart";
const char* const kSizeMessage =
    "Invalid parameters. Bad Page Info XML contents or page width/height is 0";

// Attribute values are read into a buffer of this size, cut to one less.
constexpr unsigned kAttributeRoom = 1024;

// The page's print-mode copies, one of each kind: made at the page start's
// entry and handed to DeletePrintModes at every exit.
class CPagePrintModes
{
public:
    explicit CPagePrintModes(CRasterJob& job)
        : m_job(job), m_standard(std::make_unique<CPrintModeStandard>()),
          m_halftone(std::make_unique<CPrintModeHalftone>()),
          m_contone(std::make_unique<CPrintModeContone>())
    {}
    ~CPagePrintModes()
    {
        m_job.DeletePrintModes(m_standard.release(), m_halftone.release(), m_contone.release());
    }
    CPagePrintModes(const CPagePrintModes&) = delete;
    CPagePrintModes& operator=(const CPagePrintModes&) = delete;

    // Copies the job's selected print mode into the copy of its kind.
    void TakeJobPrintMode(const CPrintMode* selected)
    {
        if (const auto* standard = dynamic_cast<const CPrintModeStandard*>(selected)) {
            *m_standard = *standard;
        } else if (const auto* halftone = dynamic_cast<const CPrintModeHalftone*>(selected)) {
            *m_halftone = *halftone;
        } else if (const auto* contone = dynamic_cast<const CPrintModeContone*>(selected)) {
            *m_contone = *contone;
        }
    }

    CPrintModeStandard* Standard() { return m_standard.get(); }
    CPrintModeHalftone* Halftone() { return m_halftone.get(); }
    CPrintModeContone* Contone() { return m_contone.get(); }

private:
    CRasterJob& m_job;
    std::unique_ptr<CPrintModeStandard> m_standard;
    std::unique_ptr<CPrintModeHalftone> m_halftone;
    std::unique_ptr<CPrintModeContone> m_contone;
};

// The working variables of one page start, which the parse context refers to.
struct TPageStartWork
{
    CXmlElement* pRoot = nullptr;
    CXmlElement* pElement = nullptr;
    const char* pValueText = nullptr;
    const char* pMediaSourceId = nullptr;
    const char* pRasterLangName = nullptr; // a page names no raster language
    const char* pRGBColorModeText = nullptr;
    const char* pRGBColorManagementText = nullptr;
    const char* pPrintAreaModeText = nullptr;
    CPrintMode* pRequested = nullptr;
    bool printModeOk = true;
};

// Binds the page-start context to this call's working variables and to the
// values derived from the job's model name. The Ondara groups of the job are
// only ever set here, never cleared.
void BindContext(JobStartData& data, TPageStartWork& work, CPagePrintModes& printModes,
                 CRasterJob& job)
{
    data.statusOk = true;
    data.xmlDocument.Clear();
    data.pRoot = &work.pRoot;
    data.pValueText = &work.pValueText;
    data.pMediaSourceId = &work.pMediaSourceId;
    data.pRasterLangName = &work.pRasterLangName;
    data.pStandardRequest = printModes.Standard();
    data.pHalftoneRequest = printModes.Halftone();
    data.pContoneRequest = printModes.Contone();
    data.pRequestedPrintMode = &work.pRequested;
    data.pRGBColorModeText = &work.pRGBColorModeText;
    data.pRGBColorManagementText = &work.pRGBColorManagementText;
    data.pPrintAreaModeText = &work.pPrintAreaModeText;
    data.BeginParse();
    const std::string& name = job.m_printerModelName;
    data.galvorJob = IsGalvorModel(name);
    FindPlatformSelectors(name, data.platformSelectors);
    if (IsOndaraGroupAModel(name)) {
        job.m_matchContext.ondaraGroupAJob = true;
    }
    if (IsOndaraGroupBModel(name)) {
        job.m_matchContext.ondaraGroupBJob = true;
    }
    data.ondaraGroupAJob = job.m_matchContext.ondaraGroupAJob ? 1 : 0;
    data.ondaraGroupBJob = job.m_matchContext.ondaraGroupBJob ? 1 : 0;
    data.scratchValue = 0;
    data.pRasterJob = &job;
}

// Reads the page's PrintMode element into the copy of its kind with the
// parser of that kind; false when the type or a value is bad.
bool ReadPrintModeRequest(CXmlElement*& printMode, TPageStartWork& work,
                          CPagePrintModes& printModes, JobStartData& data)
{
    char type[kAttributeRoom];
    if (!printMode->GetAttribute("type", type, sizeof type)) {
        VANTRIX_LOG_ERROR(kFunction, "Print mode type not provided");
        return false;
    }
    if (std::strcmp(type, "Standard") == 0) {
        work.pRequested = printModes.Standard();
        JobStartData::ParseStandardJobInfoXml(printMode, work.pElement, data, work.printModeOk);
    } else if (std::strcmp(type, "Halftone") == 0) {
        work.pRequested = printModes.Halftone();
        JobStartData::ParseHalftoneJobInfoXml(printMode, work.pElement, data, work.printModeOk);
    } else if (std::strcmp(type, "Contone") == 0) {
        work.pRequested = printModes.Contone();
        JobStartData::ParseContoneJobInfoXml(printMode, work.pElement, data, work.printModeOk);
    } else {
        VANTRIX_LOG_ERROR(kFunction, "Bad print mode type");
        return false;
    }
    return work.printModeOk;
}

// Parses the host's text into the page-start document; false when it is no
// PageInfo document.
bool ParsePageInfo(CXmlDocument& document, const char* text, CXmlElement*& root)
{
    root = nullptr;
    const size_t length = std::strlen(text);
    if (length > std::numeric_limits<unsigned>::max()) {
        return false;
    }
    return document.ParseBuffer(text, static_cast<unsigned>(length), &root, true, false) &&
           root != nullptr && std::strcmp(root->GetName(), "PageInfo") == 0;
}

// The decimal text of a child, as atoi reads it but saturating; 0 when the
// child is absent or empty.
int32_t ChildNumber(const CXmlElement* root, const char* name)
{
    const CXmlElement* child = root->FindChild(name);
    return child != nullptr ? numtext::DecimalToInt32(child->GetText()) : 0;
}

// The page resolution of the job's selected print mode; 0 when there is none.
uint32_t PageResolution(const CPrintMode* selected)
{
    if (const auto* standard = dynamic_cast<const CPrintModeStandard*>(selected)) {
        return standard->printerResolution;
    }
    if (const auto* contone = dynamic_cast<const CPrintModeContone*>(selected)) {
        return contone->printerResolution;
    }
    if (const auto* halftone = dynamic_cast<const CPrintModeHalftone*>(selected)) {
        return std::max(halftone->printerResolution, halftone->VertResolution);
    }
    return 0;
}

// The printable area in 1/9600 inch, in 64 bits: the page less the margins
// for the margin types with margins, the page with the overspray for
// NoMargins with the Crop method, else the page itself. A height of 0 (open
// page height) stays 0.
void PrintableArea(const TJobSettings& settings, uint32_t width, uint32_t height,
                   int64_t* printableWidth, int64_t* printableHeight)
{
    *printableWidth = width;
    *printableHeight = height;
    if (settings.marginType >= kMarginTypeSmall && settings.marginType <= kMarginTypeUserDefined) {
        *printableWidth =
            int64_t{width} - settings.userMarginLeft - int64_t{settings.userMarginRight};
        if (height != 0) {
            *printableHeight =
                int64_t{height} - settings.userMarginTop - int64_t{settings.userMarginBottom};
        }
    } else if (settings.marginLayoutMethod == kLayoutMethodCrop) {
        *printableWidth = int64_t{width} + settings.oversprayLeft + settings.oversprayRight;
        if (height != 0) {
            *printableHeight = int64_t{height} + settings.oversprayTop + settings.oversprayBottom;
        }
    }
}

bool FitsUInt32(int64_t value)
{
    return value >= 0 && value <= int64_t{std::numeric_limits<uint32_t>::max()};
}

// What the page-info document gives the page start.
struct TPageInfo
{
    bool parsed = false;
    int32_t width = 0;
    int32_t height = 0;
    // A document that was read whole is followed by a look at the language's
    // cancellation, as is one that could not be parsed.
    bool checkCancellation = false;
};

// The page's own print mode and the settings read with it, which stay in force
// for the later pages. They are searched for and checked like the job's: a
// failure has released the job, and a bad setting clears statusOk, which the
// model check turns into its failure.
VANTRIX_RESULTCODE ReadPagePrintMode(CRasterJob& job, CXmlElement*& printMode, TPageStartWork& work,
                                     CPagePrintModes& printModes, JobStartData& data)
{
    if (!ReadPrintModeRequest(printMode, work, printModes, data)) {
        VANTRIX_LOG_ERROR(kFunction, "Print mode specification incorrect");
        job.ReleaseResources();
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    if (CXmlElement* marginType = work.pRoot->FindChild("MarginType")) {
        JobStartData::ParseMarginLayoutFromXml(marginType, data);
    }
    JobStartData::ParseExtraInfoFromXml(work.pRoot, data);
    JobStartData::ParseMediaManagementInfoFromXml(work.pRoot, data);
    JobStartData::ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo(work.pRoot, data);
    VANTRIX_RESULTCODE rc = JobStartData::CheckSupportedPrinterModel(data);
    if (rc == VANTRIX_RESULTCODE_SUCCESS) {
        rc = JobStartData::SearchValidPrintmodes(data);
    }
    return rc;
}

// Reads the host's page-info document: the page's size and media source and,
// where it names one, the page's print mode. Without a print mode the job's
// print mode, media source and settings stay. A document that is no PageInfo
// document is logged and left to the size check.
VANTRIX_RESULTCODE ReadPageInfo(CRasterJob& job, const char* text, TPageStartWork& work,
                                CPagePrintModes& printModes, JobStartData& data, TPageInfo& info)
{
    info.parsed = ParsePageInfo(data.xmlDocument, text, work.pRoot);
    info.checkCancellation = !info.parsed;
    if (!info.parsed) {
        VANTRIX_LOG_ERROR(kFunction, "Error parsing pPageInfoXML or TAG_PAGEINFOXML_PAGEINFO_ROOT "
                                     "element not found");
        return VANTRIX_RESULTCODE_SUCCESS;
    }
    CXmlElement* root = work.pRoot;
    info.width = ChildNumber(root, "Width");
    info.height = ChildNumber(root, "Height");
    work.pMediaSourceId = ChildText(root, "MediaSource");
    CXmlElement* printMode = root->FindChild("PrintMode");
    if (printMode == nullptr) {
        VANTRIX_LOG_INFO(kFunction, "Print modes are not provided");
        printModes.TakeJobPrintMode(job.m_jobSettings.pPrintMode);
        return VANTRIX_RESULTCODE_SUCCESS;
    }
    const VANTRIX_RESULTCODE rc = ReadPagePrintMode(job, printMode, work, printModes, data);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return rc;
    }
    info.checkCancellation = true;
    return VANTRIX_RESULTCODE_SUCCESS;
}

// The page is known in size, or of open height where the model allows it; and
// it has the first accepted page's size unless the model prints pages of
// different sizes.
VANTRIX_RESULTCODE CheckPageSize(const TJobSettings& settings, const TPageInfo& info)
{
    const uint32_t basicCaps = settings.printerInfo.capabilities.basicCaps;
    if (!info.parsed || info.width <= 0 || info.height < 0 ||
        (info.height == 0 && (basicCaps & kCapUnknownPageHeight) == 0)) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kSizeMessage);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    const uint32_t pageWidth = static_cast<uint32_t>(info.width);
    const uint32_t pageHeight = static_cast<uint32_t>(info.height);
    if (settings.firstPageWidth != 0 && (basicCaps & kCapDifferentPageDimensions) == 0 &&
        (pageWidth != settings.firstPageWidth || pageHeight != settings.firstPageHeight)) {
        VANTRIX_LOG_ERROR(kFunction, "Different page dimensions not supported (Page: %u [1-N])",
                          settings.pageNumber);
        return VANTRIX_RESULTCODE_DIFFERENT_PAGE_DIMENSIONS_NOT_SUPPORTED;
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

// The page's size, resolution and printable area as the page record takes them.
struct TPageMeasure
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t resolution = 0;
    uint32_t printableWidth = 0;
    uint32_t printableHeight = 0;
};

// Measures a page of a checked size. It is printed at the resolution of the
// print mode chosen for it, which every conversion to dots divides or
// multiplies by; a page without one, or whose printable area does not fit 32
// bits, is refused.
VANTRIX_RESULTCODE MeasurePage(const TJobSettings& settings, const TPageInfo& info,
                               TPageMeasure& measure)
{
    measure.width = static_cast<uint32_t>(info.width);
    measure.height = static_cast<uint32_t>(info.height);
    measure.resolution = PageResolution(settings.pPrintMode);
    if (measure.resolution == 0) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kSizeMessage);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    int64_t printableWidth = 0;
    int64_t printableHeight = 0;
    PrintableArea(settings, measure.width, measure.height, &printableWidth, &printableHeight);
    if (!FitsUInt32(printableWidth) || !FitsUInt32(printableHeight)) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kSizeMessage);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    measure.printableWidth = static_cast<uint32_t>(printableWidth);
    measure.printableHeight = static_cast<uint32_t>(printableHeight);
    return VANTRIX_RESULTCODE_SUCCESS;
}

} // namespace

VANTRIX_RESULTCODE CRasterJob::PageStart(const char* pPageInfoXML)
{
    // Page starts parse through the process-wide page-start context.
    platform::CriticalSectionLock parsing(jobParseLock);
    CPagePrintModes printModes(*this);

    // A refused call counts as a page too.
    ++m_jobSettings.pageNumber;
    if (m_state != RASTERJOB_STATE_IN_JOB) {
        VANTRIX_LOG_ERROR(kFunction, "Bad call sequence");
        return VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE;
    }
    printModes.TakeJobPrintMode(m_jobSettings.pPrintMode);
    m_rasterJobData.ResetCounters();

    JobStartData& data = pageStartData;
    TPageStartWork work;
    BindContext(data, work, printModes, *this);
    // The document lives until the page's settings are read and checked.
    const CParseDocumentClear clearDocument(data);

    TPageInfo info;
    VANTRIX_RESULTCODE rc = ReadPageInfo(*this, pPageInfoXML, work, printModes, data, info);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return rc;
    }
    if (info.checkCancellation && m_pRasterLang->IsCancelled()) {
        return VANTRIX_RESULTCODE_JOB_CANCELLED;
    }
    rc = CheckPageSize(m_jobSettings, info);
    TPageMeasure measure;
    if (rc == VANTRIX_RESULTCODE_SUCCESS) {
        rc = MeasurePage(m_jobSettings, info, measure);
    }
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return rc;
    }

    m_rasterJobData.pageWidth = measure.width;
    m_rasterJobData.pageHeight = measure.height;
    m_rasterJobData.pageResolution = measure.resolution;
    m_rasterJobData.printableWidth = measure.printableWidth;
    m_rasterJobData.printableHeight = measure.printableHeight;
    m_rasterJobData.blockCount = 0;
    m_rasterJobData.currentY = 0;

    const int32_t rasterLangId = m_jobSettings.pRasterLangRecord != nullptr
                                     ? m_jobSettings.pRasterLangRecord->id
                                     : RASTERLANG_UNSET;
    const std::unique_ptr<IRasterLang::_IRasterLangConfig> record =
        pageconfig::CreatePageRecord(rasterLangId);
    FillRasterLangConfig(record.get());
    if (!m_pRasterLang->StartPage(*record)) {
        VANTRIX_LOG_ERROR(kFunction, "m_pRasterLang->StartPage failed");
        return VANTRIX_RESULTCODE_ERROR;
    }
    m_state = RASTERJOB_STATE_IN_PAGE;
    if (m_jobSettings.firstPageWidth == 0) {
        // Accepted pages are never 0 wide, so 0 means that none was yet.
        m_jobSettings.firstPageWidth = measure.width;
        m_jobSettings.firstPageHeight = measure.height;
    }
    return m_pRasterLang->IsCancelled() ? VANTRIX_RESULTCODE_JOB_CANCELLED
                                        : VANTRIX_RESULTCODE_SUCCESS;
}

void CRasterJob::FillRasterLangConfig(IRasterLang::_IRasterLangConfig* pConfig)
{
    if (pConfig == nullptr) {
        return;
    }
    const int32_t rasterLangId = m_jobSettings.pRasterLangRecord != nullptr
                                     ? m_jobSettings.pRasterLangRecord->id
                                     : RASTERLANG_UNSET;
    pageconfig::FillPageRecord(rasterLangId, pageconfig::TPageSource::Of(*this), *pConfig);
}
