// The parsed job ticket of one job, the job's page record, and the parse
// context through which the job-ticket parsers read the job-info and page-info
// documents.
#pragma once

#include "model/JobTicketRecords.h"
#include "vantrix.h"
#include "xml/XmlDocument.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CPrinterModel;
class CPrintMode;
class CPrintModeContone;
class CPrintModeHalftone;
class CPrintModeStandard;
class CRasterJob;
class CXmlElement;
struct TMediaSource;
struct TRasterFormat;
struct TRasterLang;

// The job ticket as parsed and validated. Enumerated members hold -1 when the
// job ticket does not give them.
struct TJobSettings
{
    std::string jobName;
    TFolderInfo folderInfo;
    PrinterInfo printerInfo; // of the job's model and raster language; set by the search
    CPrinterModel* pPrinterModel;
    TRasterLang* pRasterLangRecord;
    TMediaSource* pMediaSource;
    CPrintMode* pPrintMode;
    std::string mediaTypeName;
    int32_t mediaTypeSendCommand;
    int32_t marginType;         // NoMargins 0, Small 1, Normal 2, Extended 3, UserDefined 4
    int32_t marginLayoutMethod; // -1, Excluded 0, Included 1, OverSize 2, Autofit 3, Crop 4
    int32_t userMarginLeft;     // 1/9600 inch
    int32_t userMarginTop;
    int32_t userMarginRight;
    int32_t userMarginBottom;
    uint16_t oversprayLeft; // 1/9600 inch
    uint16_t oversprayTop;
    uint16_t oversprayRight;
    uint16_t oversprayBottom;
    int32_t cropMarks;
    int32_t cutter;
    int32_t userMaxDetail;
    int32_t userEconoMode;
    int32_t crossfolding;
    int32_t mediaMisMatchAction; // construction only
    int32_t mediaDestination;    // construction only
    int32_t foldingMethodType;   // construction only
    int32_t foldingMethodEnum;
    int32_t folderFinishingSetting;
    int32_t folderOutputBin;
    int32_t dualSidePrinting; // construction only
    int32_t dryTime;
    int32_t inkVolume;
    int32_t rgbColorMode;
    int32_t rgbColorManagement;
    int32_t cmykSwColorTransformation;
    int32_t printAreaMode;
    int32_t jobSource;
    int32_t privacyLevel;
    std::string privacyPin;
    int32_t compressionControl;
    TFolderInfo foldingLengths;
    TColorLevelInfo colorLevelInfo;
    TAccountingInfo accountingInfo;
    TMediaManagementInfo mediaManagementInfo;
    TInkSettings inkSettings;
    // The chosen print mode is a copy of a configured one that carries the
    // job's media ids (generic media); the copy is the job's own, so the
    // database is never written by a job.
    bool genericMediaApplied;
    std::unique_ptr<CPrintMode> genericPrintMode; // that copy; pPrintMode points at it
    std::list<std::string> commentLines;
    uint32_t copies;
    int32_t unInkLimitedNative;
    int32_t contoneCMYKPath;
    int32_t cmyFactor;
    int32_t kFactor;
    uint32_t firstPageWidth;
    uint32_t firstPageHeight;
    uint32_t pageNumber;
    int32_t collateScope;  // construction only
    int32_t printingOrder; // construction only

    TJobSettings();
    ~TJobSettings();
    TJobSettings(const TJobSettings&) = delete;
    TJobSettings& operator=(const TJobSettings&) = delete;

    // Restores every value that a job start sets again; the construction-only
    // members, printerInfo and the sub-records other than accountingInfo keep
    // their contents.
    void Reset();
    // Empties the comment lines, then Reset.
    void Clear();
};

// The page record of a job: the current page and the counters of its blocks
// and rows.
struct TRasterJobData
{
    uint32_t pageWidth; // 1/9600 inch; height 0 = open page height
    uint32_t pageHeight;
    uint32_t printableWidth;
    uint32_t printableHeight;
    uint32_t pageResolution; // dots per inch
    const TRasterFormat* pRasterFormat;
    uint32_t horizontalOffset; // page dots
    uint32_t srcX;
    uint32_t srcY;
    uint32_t dstX;
    uint32_t dstY;
    uint32_t minHres;
    uint32_t minVres;
    uint32_t blockCount;
    uint32_t currentY; // page dots from the top
    uint32_t rowsInBlock;

    TRasterJobData();
    ~TRasterJobData();
    void ResetCounters();
    void ResetCountersOnly();
};

// The parse context of the job-info and page-info parsers. Every pointer
// member refers into the running caller's frame and is valid only during its
// parse. The parsers are static operations declared where they are built.
struct JobStartData
{
    bool statusOk;
    CXmlDocument xmlDocument;
    CXmlElement** pRoot;
    const char** pValueText;
    const char** pMediaSourceId;
    const char** pRasterLangName;
    CPrintModeStandard* pStandardRequest;
    CPrintModeHalftone* pHalftoneRequest;
    CPrintModeContone* pContoneRequest;
    CPrintMode** pRequestedPrintMode;
    const char** pRGBColorModeText;
    const char** pRGBColorManagementText;
    const char** pPrintAreaModeText;

    // One flag per optional job-ticket element: it was given.
    bool mediaTypeGiven;
    bool customMediaGiven;
    bool extraPassesGiven;
    bool glossEnhancerGiven;
    bool econoModeGiven;
    bool inkLevelGiven;
    bool extendedPMGiven;
    bool bppGiven;
    bool cropMarksGiven;
    bool cutterGiven;
    bool mediaMisMatchActionGiven;
    bool dualSidePrintingGiven;
    bool mediaDestinationGiven;
    bool colorLevelGiven;
    bool foldingMethodTypeGiven;
    bool collateScopeGiven;
    bool printingOrderGiven;
    bool privacyLevelGiven;
    bool privacyPinGiven;
    bool userMaxDetailGiven;
    bool userEconoModeGiven;
    bool dryTimeGiven;
    bool inkVolumeGiven;
    bool cmykSwColorTransformationGiven;
    bool accountingGiven;
    bool mediaManagementGiven;
    bool commentsGiven;
    bool jobSourceGiven;
    bool copiesGiven;
    bool sendCommandGiven;
    bool unInkLimitedNativeGiven;

    bool galvorJob;               // the model name contains "Galvor"
    int32_t platformSelectors[5]; // positions of "R81", "R82", "M188", "M165", "M161"; -1 absent
    int32_t ondaraGroupAJob;
    int32_t ondaraGroupBJob;
    uint32_t scratchValue;
    CRasterJob* pRasterJob;

    // Clears every given flag and sets statusOk; the other members are set by
    // the caller before its first parser runs.
    void BeginParse();

    // ---- Job-ticket parsers: callback, accounting, copies, media management,
    // comments, margins, extra settings with the folder ----
    // Each reads its elements from the root of a job info (or of a page info)
    // and writes the settings of the job that data.pRasterJob names. A bad
    // value is logged at level Error, clears data.statusOk and the reading goes
    // on; CheckSupportedPrinterModel turns the cleared flag into -2. Every
    // optional element the host gives sets its given flag. The results are 1
    // (the accounting parser: -2 on a refused JobUUID); callers do not use them.

    // PrinterDataProcCallback ("address", "userData", "cadence"), else the older
    // CallbackAddress, CallbackUserData and CallbackCadence: the job's callback
    // fields.
    static int ParseCallbackFunctionInfoFromJobInfo(CXmlElement*& pRootElement, JobStartData& data);
    // Accounting: the six accounting texts; a Galvor job needs a well-formed
    // JobUUID.
    static int ParseAccountingInfoFromXml(CXmlElement*& pRootElement, JobStartData& data);
    // Copies, and the Advanced element's UnInkLimitedNative and ContoneCMYKPath.
    static int ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo(CXmlElement*& pRootElement,
                                                                 JobStartData& data);
    // MediaManagement: the media-management record (numbers scaled and kept as
    // decimal texts) and the job's cutter.
    static int ParseMediaManagementInfoFromXml(CXmlElement*& pRootElement, JobStartData& data);
    // The folder names, then the comment lines: the database's comments, its
    // description lines, the job's Comment texts. Reports no failure.
    static int ParseJobInfoComments(CXmlElement*& pRootElement, JobStartData& data);
    // The MarginType element itself (not the root): margin type, user margins,
    // layout method and overspray.
    static int ParseMarginLayoutFromXml(CXmlElement*& pMarginTypeElement, JobStartData& data);
    // The finishing, colour, drying, source, compression and privacy settings,
    // with the folder and folding settings after MediaDestination. The texts of
    // RGBColorMode, RGBColorManagement and PrintAreaMode go to the three text
    // references of data, which must point at the caller's variables.
    static int ParseExtraInfoFromXml(CXmlElement*& pRootElement, JobStartData& data);

    // Closes the parsing: 0 and the job's model record found by name or alias
    // in any case; -2 when statusOk is false, the model name is empty or the
    // callback address is NULL; -4 when the database has no such model. On
    // failure the job's resources are released.
    static VANTRIX_RESULTCODE CheckSupportedPrinterModel(JobStartData& data);

    // ---- Print-mode requests and the print-mode search ----
    //
    // The request parsers read the children of a PrintMode element into the
    // context's requested record of their kind (pHalftoneRequest,
    // pStandardRequest, pContoneRequest), set the given flags of what the host
    // supplied and write the media name, the media-type send command (and, for
    // halftone, the ink settings) into the job's settings. A bad or missing
    // value is logged and clears printModeOk (the press job's missing ink
    // elements clear statusOk instead); every child is still read. pElement is
    // the caller's working element, neither read nor changed. Result: 1.
    static int ParseHalftoneJobInfoXml(CXmlElement*& pPrintModeElement, CXmlElement*& pElement,
                                       JobStartData& data, bool& printModeOk);
    static int ParseStandardJobInfoXml(CXmlElement*& pPrintModeElement, CXmlElement*& pElement,
                                       JobStartData& data, bool& printModeOk);
    static int ParseContoneJobInfoXml(CXmlElement*& pPrintModeElement, CXmlElement*& pElement,
                                      JobStartData& data, bool& printModeOk);

    // Chooses the raster language, media source and print mode of the job,
    // checks every requested feature against the job's capability words and
    // settles the margins. For a job that is starting it then creates the
    // sink, the raw dump file and the raster language and starts the
    // language's job; for a started job (a page that asks for another print
    // mode) it keeps the job's raster language and output objects. 0, or the
    // failure's result code after the job's resources were released.
    static int SearchValidPrintmodes(JobStartData& data);
};

// The two process-wide parse contexts: job start and page start. Their use is
// serialised by the job exports.
extern JobStartData jobStartData;
extern JobStartData pageStartData;

// Empties a context's document when the scope that parsed into it ends, on
// every way out: the tree of a job or page info, a PrivacyPin text included,
// lives only as long as the call that reads it.
class CParseDocumentClear
{
public:
    explicit CParseDocumentClear(JobStartData& data) : m_data(data) {}
    ~CParseDocumentClear() { m_data.xmlDocument.Clear(); }
    CParseDocumentClear(const CParseDocumentClear&) = delete;
    CParseDocumentClear& operator=(const CParseDocumentClear&) = delete;

private:
    JobStartData& m_data;
};
