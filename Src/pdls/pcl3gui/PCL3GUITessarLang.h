// PCL3GUI raster language of the large-format family (raster-language id 0; its
// abort sequence is also the industrial presses').
#pragma once

#include "model/JobTicketRecords.h"
#include "model/PrintMode.h"
#include "model/PrinterModel.h"
#include "pdls/IRasterLang.h"
#include "pdls/pcl3gui/PCL3GUIContext.h"
#include "pdls/pjl/PJLContext.h"

#include <cstdint>
#include <list>
#include <string>

class CDataDump;

// A PJL job wrapper around PCL3GUI raster data. The language is at once its
// PJL and its PCL3GUI context: both write through its WriteData to the job's
// sink, and EndJob and EndPage reached through either context run the
// language's own.
class CPCL3GUITessarLang : public IRasterLang, public CPJLContext, public CPCL3GUIContext
{
public:
    // The page record: the raster job fills one per page from the job ticket,
    // the page info, the media source, the print mode and the language's
    // switches. -1 marks an enumerated setting that is not sent, -1234 a
    // numeric command value that is not sent; an empty text or a NULL record
    // sends nothing either. Sizes and margins are in device dots.
    struct _TPCL3GUITessarRasterLangConfig : public IRasterLang::_IRasterLangConfig
    {
        uint32_t flags;  // TRasterLangFlags
        uint32_t copies; // 0: not sent
        uint32_t resolution;
        uint32_t pageWidth; // hundredths of an inch on the Kestrin family
        uint32_t pageHeight;
        int32_t marginLeft;
        int32_t marginTop;
        int32_t marginRight;
        int32_t marginBottom;
        uint32_t printableWidth;
        uint32_t printableHeight;
        int32_t mediaDestination;
        int32_t foldingMethodType;
        int32_t foldingMethodEnum;
        int32_t foldingCrossfold;
        int32_t renderMode;   // 0 colour, 1 grayscale composite, 2 true black, 3 black and white, 4
                              // grayscale
        int32_t colorSpace;   // 0 device, 1 sRGB, 2 Adobe RGB, 3 un-ink-limited native
        int32_t renderIntent; // 0 perceptual
        int32_t manualDuplex; // always -1
        int32_t cutter;
        int32_t userMaxDetail;
        int32_t userEconoMode;
        int32_t mismatchAction;
        int32_t dualSide;
        int32_t cropMarks;
        int32_t marginType;       // 0 no margins, 1 small, 2 normal, 3 extended, 4 user defined
        int32_t marginLayout;     // 0 standard, 1 clip inside, 2 oversize
        int32_t borderlessMethod; // 0 autofit, 1 crop
        int32_t printArea;        // 0 full size, 1 inked area
        int32_t swColorTransform;
        int32_t jobSource;
        uint32_t nullSequenceCount; // zero bytes of the null sequence (flag 0x40)
        // The job's records, valid during the page start; NULL: not sent.
        const std::list<std::string>* commentLines;
        const TAccountingInfo* accountingInfo;
        const TMediaManagementInfo* mediaManagementInfo;
        const TFolderInfo* foldingLengths; // fan-folding, cross-folding lengths and margin
        const TFolderInfo* folderInfo;     // the folder names
        const TColorLevelInfo* colorLevelInfo;
        uint32_t folderFinishingSetting; // 0: not sent
        uint32_t folderOutputBin;        // 0: not sent
        bool hasGenericMediaSupport;
        bool hasMediaMisMatchActionSupport;
        bool hasMediaDestinationSupport;
        bool hasCollateScopeSupport;
        bool hasPrintingOrderSupport;
        bool hasDualSidePrintingSupport;
        int32_t pclMediaSourceCommandValue;
        std::string pjlMediaSourceCommandValue;
        int32_t pclMediaTypeCommandValue;
        std::string mediaId;
        int32_t pclQualityCommandValue;
        std::string pjlRETCommandValue;
        std::string pjlMaxDetailCommandValue;
        std::string pjlExtraPassesCommandValue;
        std::string pjlGlossEnhancerCommandValue;
        std::string pjlEconoModeCommandValue;
        int32_t collateScope;
        int32_t printingOrder;
        int32_t privacyLevel;
        std::string privacyPin;
        std::string pjlUnidirectionalCommandValue;
        std::string reservedText1; // not filled by the page configuration
        std::string reservedText2; // not filled by the page configuration
        std::string pjlExtendedPMCommandValue;
        int32_t dryTime;                       // 0 to 8
        int32_t inkVolume;                     // 2 to 6
        int32_t cmykCmyFactor;                 // 0 to 1000
        int32_t cmykKFactor;                   // 0 to 1000
        int32_t pclMediaTypeIndexCommandValue; // the media-type id of the PCL configuration
        std::string pjlInkDensityCommandValue;
        std::string pjlEfficiencyModeCommandValue;

        // An A4 page at 300 dpi without margins, normal margins, every other
        // enumerated setting -1, every PCL value -1234 but the print quality
        // (0), texts empty, no records.
        _TPCL3GUITessarRasterLangConfig();
    };

    // Its row of the raster-language table (pdls/RasterLangTable.h).
    static constexpr TRasterLangId kId = RASTERLANG_PCL3GUI_TESSAR;
    static constexpr const char* kName = "PCL3GUI_TESSAR";
    using TPageRecord = _TPCL3GUITessarRasterLangConfig;
    static constexpr bool kNeedsPrinterModel = true;
    static constexpr bool kNamedInPrinterQueries = true;
    static constexpr bool kWholeRows = false;
    static constexpr bool kAbortReadsPCLSwitches = true;
    static constexpr TSwitchCapabilities kSwitchCapabilities = SWITCH_CAPS_TESSAR;
    static IRasterLang* Create(CDataDump* dump, const CPrinterModel* model,
                               const TPrintModeMatchContext* matchContext)
    {
        return new CPCL3GUITessarLang(dump, model, matchContext);
    }

    // dump: the job's opened sink, not owned. model: the job's printer-model
    // record, which the language copies (its contexts read the copy); NULL
    // gives an empty record. matchContext: the job's print-mode match state,
    // read at each page start for the "any" media type; not owned, it must
    // outlive the language; NULL reads as no "any" media type. Sends nothing.
    CPCL3GUITessarLang(CDataDump* dump, const CPrinterModel* model,
                       const TPrintModeMatchContext* matchContext);
    // Neither closes nor deletes the sink.
    ~CPCL3GUITessarLang() override;

    CPCL3GUITessarLang(const CPCL3GUITessarLang&) = delete;
    CPCL3GUITessarLang& operator=(const CPCL3GUITessarLang&) = delete;

    // Stores the job name, resets the page record and configures both contexts
    // from it with the local time. Sends nothing; true.
    bool StartJob(const std::string& jobName) override;
    // The PJL end of job.
    bool EndJob() override;
    // Takes a copy of the record (a _TPCL3GUITessarRasterLangConfig), counts
    // the page and reconfigures both contexts; page 1 sends the PJL job header,
    // page 1 and, unless flag 0x4, every later page the PJL settings; every
    // page the PCL3GUI set-up. False, sending and changing nothing, for a
    // record of another type or a resolution of 0.
    bool StartPage(const _IRasterLangConfig& config) override;
    // Form feed with flag 0x2; unless flag 0x4 the universal exit (a form feed
    // on the Kestrin family).
    bool EndPage() override;
    bool StartRaster(const TRasterInfo& info) override;
    void SendRasterRow(const unsigned char* data, unsigned plane) override;
    bool EndRaster(bool endOfPage) override;
    // Straight to the sink: the null sequence with flag 0x40; with flag 0x80
    // the PCL cancel command, the universal exit and "@PJL EOJ\n".
    void AbortJob() override;
    bool IsCancelled() override;
    bool EmbedPrintPreview(const unsigned char* data, unsigned size) override;
    // Every context's writes: appended to the sink, the kind ignored.
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override;

    // Length of the abort sequence for these flags and zero count.
    static uint64_t GetCancelSequenceLength(unsigned flags, unsigned nullCount);

    // Builds the abort sequence into buffer, whose room is *pLength on entry:
    // nullCount zero bytes with flag 0x40; with 0x80 the PCL cancel command, the
    // universal exit and "@PJL EOJ\n"; with 0x1 the PCL reset; then always the
    // universal exit. Other flag bits are ignored. On success *pLength is the
    // number of bytes written; a sequence that does not fit the room writes
    // nothing and returns false.
    static bool BuildCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned flags,
                                    unsigned nullCount);

private:
    // count zero bytes straight to the sink, 1024 at most a write.
    void SendZeroRun(uint32_t count);
    void ConfigureContexts(bool page);
    void SendJobHeader();
    void SendPJLSettings(bool anyMediaType);
    void SendPCLPageSetup(bool anyMediaType);
    // The print quality of the PCL form, adjusted for this page.
    int32_t AdjustedPrintQuality() const;

protected:
    // The job's name, the pages started, the job's sink and model copy, and
    // the record of the current page.
    std::string m_jobName;
    uint32_t m_pageCounter;
    CDataDump* m_pDataDump;
    CPrinterModel m_printerModel;
    _TPCL3GUITessarRasterLangConfig m_pageConfig;
    const TPrintModeMatchContext* m_pMatchContext;
};
