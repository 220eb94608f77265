// The start of a page: the page-info document, the page's size, resolution and
// printable area, and the page record that the raster language receives.
#include "common/LibraryData.h"
#include "job/JobLog.h"
#include "job/JobSettings.h"
#include "job/JobTicketText.h"
#include "job/ModelNameRules.h"
#include "job/PageConfig.h"
#include "job/RasterJob.h"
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

// Capability bits of basicCaps that the page start reads.
constexpr uint32_t kCapUnknownPageHeight = 0x80000;
constexpr uint32_t kCapDifferentPageDimensions = 0x10000000;

constexpr int32_t kMarginTypeSmall = 1;
constexpr int32_t kMarginTypeUserDefined = 4;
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
        JOB_LOG_ERROR(kFunction, "Print mode type not provided");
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
        JOB_LOG_ERROR(kFunction, "Bad print mode type");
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
    } else if (settings.marginLayoutMethod == pageconfig::kLayoutMethodCrop) {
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

} // namespace

VANTRIX_RESULTCODE CRasterJob::PageStart(const char* pPageInfoXML)
{
    // Page starts parse through the process-wide page-start context.
    platform::CriticalSectionLock parsing(jobParseLock);
    CPagePrintModes printModes(*this);

    // A refused call counts as a page too.
    ++m_jobSettings.pageNumber;
    if (m_state != RASTERJOB_STATE_IN_JOB) {
        JOB_LOG_ERROR(kFunction, "Bad call sequence");
        return VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE;
    }
    printModes.TakeJobPrintMode(m_jobSettings.pPrintMode);
    m_rasterJobData.ResetCounters();

    JobStartData& data = pageStartData;
    TPageStartWork work;
    BindContext(data, work, printModes, *this);
    // The document lives until the page's settings are read and checked.
    const CParseDocumentClear clearDocument(data);

    const bool parsed = ParsePageInfo(data.xmlDocument, pPageInfoXML, work.pRoot);
    int32_t width = 0;
    int32_t height = 0;
    bool checkCancellation = !parsed;
    if (parsed) {
        CXmlElement*& root = work.pRoot;
        width = ChildNumber(root, "Width");
        height = ChildNumber(root, "Height");
        work.pMediaSourceId = ChildText(root, "MediaSource");
        CXmlElement* printMode = root->FindChild("PrintMode");
        if (printMode == nullptr) {
            // The job's print mode, media source and settings stay.
            JOB_LOG_INFO(kFunction, "Print modes are not provided");
            printModes.TakeJobPrintMode(m_jobSettings.pPrintMode);
        } else {
            if (!ReadPrintModeRequest(printMode, work, printModes, data)) {
                JOB_LOG_ERROR(kFunction, "Print mode specification incorrect");
                ReleaseResources();
                return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
            }
            // What these read stays in force for the later pages; a bad value
            // clears statusOk, which the model check turns into its failure.
            if (CXmlElement* marginType = root->FindChild("MarginType")) {
                JobStartData::ParseMarginLayoutFromXml(marginType, data);
            }
            JobStartData::ParseExtraInfoFromXml(root, data);
            JobStartData::ParseMediaManagementInfoFromXml(root, data);
            JobStartData::ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo(root, data);
            // The page's print mode is searched for and checked like the job's;
            // a failure has released the job.
            VANTRIX_RESULTCODE rc = JobStartData::CheckSupportedPrinterModel(data);
            if (rc == VANTRIX_RESULTCODE_SUCCESS) {
                rc = JobStartData::SearchValidPrintmodes(data);
            }
            if (rc != VANTRIX_RESULTCODE_SUCCESS) {
                return rc;
            }
            checkCancellation = true;
        }
    } else {
        JOB_LOG_ERROR(kFunction, "Error parsing pPageInfoXML or TAG_PAGEINFOXML_PAGEINFO_ROOT "
                                 "element not found");
    }
    if (checkCancellation && m_pRasterLang->IsCancelled()) {
        return VANTRIX_RESULTCODE_JOB_CANCELLED;
    }

    // The page is known in size, or of open height where the model allows it.
    const uint32_t basicCaps = m_jobSettings.printerInfo.capabilities.basicCaps;
    if (!parsed || width <= 0 || height < 0 ||
        (height == 0 && (basicCaps & kCapUnknownPageHeight) == 0)) {
        JOB_LOG_ERROR(kFunction, "%s", kSizeMessage);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    const uint32_t pageWidth = static_cast<uint32_t>(width);
    const uint32_t pageHeight = static_cast<uint32_t>(height);

    // Every page has the first accepted page's size unless the model prints
    // pages of different sizes.
    if (m_jobSettings.firstPageWidth != 0 && (basicCaps & kCapDifferentPageDimensions) == 0 &&
        (pageWidth != m_jobSettings.firstPageWidth ||
         pageHeight != m_jobSettings.firstPageHeight)) {
        JOB_LOG_ERROR(kFunction, "Different page dimensions not supported (Page: %u [1-N])",
                      m_jobSettings.pageNumber);
        return VANTRIX_RESULTCODE_DIFFERENT_PAGE_DIMENSIONS_NOT_SUPPORTED;
    }

    // The page is printed at the resolution of the print mode chosen for it;
    // every conversion to dots divides or multiplies by it.
    const uint32_t resolution = PageResolution(m_jobSettings.pPrintMode);
    if (resolution == 0) {
        JOB_LOG_ERROR(kFunction, "%s", kSizeMessage);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }

    int64_t printableWidth = 0;
    int64_t printableHeight = 0;
    PrintableArea(m_jobSettings, pageWidth, pageHeight, &printableWidth, &printableHeight);
    if (!FitsUInt32(printableWidth) || !FitsUInt32(printableHeight)) {
        JOB_LOG_ERROR(kFunction, "%s", kSizeMessage);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }

    m_rasterJobData.pageWidth = pageWidth;
    m_rasterJobData.pageHeight = pageHeight;
    m_rasterJobData.pageResolution = resolution;
    m_rasterJobData.printableWidth = static_cast<uint32_t>(printableWidth);
    m_rasterJobData.printableHeight = static_cast<uint32_t>(printableHeight);
    m_rasterJobData.blockCount = 0;
    m_rasterJobData.currentY = 0;

    const int32_t rasterLangId = m_jobSettings.pRasterLangRecord != nullptr
                                     ? m_jobSettings.pRasterLangRecord->id
                                     : RASTERLANG_UNSET;
    const std::unique_ptr<IRasterLang::_IRasterLangConfig> record =
        pageconfig::CreatePageRecord(rasterLangId);
    FillRasterLangConfig(record.get());
    if (!m_pRasterLang->StartPage(*record)) {
        JOB_LOG_ERROR(kFunction, "m_pRasterLang->StartPage failed");
        return VANTRIX_RESULTCODE_ERROR;
    }
    m_state = RASTERJOB_STATE_IN_PAGE;
    if (m_jobSettings.firstPageWidth == 0) {
        // Accepted pages are never 0 wide, so 0 means that none was yet.
        m_jobSettings.firstPageWidth = pageWidth;
        m_jobSettings.firstPageHeight = pageHeight;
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
