// The raster language of the industrial presses (raster-language id 3): the
// press job format of command lines, one XML job ticket per raster block and
// uncompressed band records. Nothing of PJL or PCL is sent.
//
// A job's stream: "\eJOB START\r\n"; on page 1 a comment line per comment of
// the job, then one with the job name; per raster block "\eJOB TICKET
// START\r\n", the ticket, "\eJOB TICKET END\r\n", "\eIMAGE START\r\n", the
// band records and "\eIMAGE END\r\n"; "\eJOB END\r\n".
#pragma once

#include "model/JobTicketRecords.h"
#include "model/PrinterModel.h"
#include "pdls/Galvor/GalvorContext.h"
#include "pdls/Galvor/GalvorPrintJobCommandContext.h"
#include "pdls/IRasterLang.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

class CDataDump;

class CGalvorlang : public IRasterLang, public CGalvorPrintJobCommandContext, public CGalvorContext
{
public:
    // The page record of this language, filled by the raster job at every page.
    // Lengths are in 1/9600 inch, except the page size with margin type
    // NoMargins and the Crop method (marginType 0, marginLayoutCommand[1] 1),
    // which is in dots at the page resolution. The pointers are the job's and
    // valid during StartPage only; the language keeps copies of what it uses.
    struct _TGalvorRasterLangConfig : public IRasterLang::_IRasterLangConfig
    {
        uint32_t flags;                // TRasterLangFlags: 0x40 and 0x80 only
        uint32_t copies;               // 0 when the job's copies are not sent
        uint32_t resolution;           // page resolution, dpi
        uint32_t horizontalResolution; // halftone print mode's "printerResolution"
        uint32_t verticalResolution;   // halftone print mode's "VertResolution"
        std::string bpp;               // halftone print mode's "Bpp"
        std::string mediaTypeId;
        std::string mediaTypeUniqueId;
        uint32_t pageWidth; // see above
        uint32_t pageHeight;
        int32_t marginLeft; // 1/9600 inch
        int32_t marginTop;
        int32_t marginRight;
        int32_t marginBottom;
        uint32_t printableWidth; // 1/9600 inch
        uint32_t printableHeight;
        int32_t foldingMethodType;
        int32_t mediaDestination;
        int32_t foldingMethod;
        int32_t crossfolding;
        int32_t rgbColorMode;
        int32_t spare1;
        int32_t spare2;
        int32_t manualDuplex; // always -1
        int32_t cutter;
        int32_t mediaMismatchAction;
        int32_t dualSidePrinting;
        uint32_t marginType;            // 0 NoMargins, 1 Small, 2 Normal, 3 Extended, 4 UserDefined
        int32_t marginLayoutCommand[2]; // layout (Excluded 0, Included 1, OverSize 2), method
                                        // (Autofit 0, Crop 1)
        int32_t spare3;
        int32_t spare4;
        int32_t jobSource;
        int32_t privacyLevel;
        std::string privacyPin;
        const TColorLevelInfo* colorLevel;
        uint32_t nullSequenceCount;
        const std::list<std::string>* comments;
        const TAccountingInfo* accounting;
        const TMediaManagementInfo* mediaManagement;
        const TInkSettings* inkSettings;
        bool hasGenericMediaSupport;
        bool hasMediaMisMatchActionSupport;
        bool hasDualSidePrintingSupport;
        bool hasMediaDestinationSupport;
        std::string pjlMediaSourceCommandValue;
        int32_t pclMediaTypeCommandValue;
        std::string pjlMediaTypeCommandValue;
        int32_t pclQualityCommandValue;
        std::string pjlRETCommandValue;
        std::string pjlMaxDetailCommandValue;
        std::string pjlExtraPassesCommandValue;
        std::string pjlGlossEnhancerCommandValue;
        std::string pjlEconoModeCommandValue;
        std::string pjlExtendedPMCommandValue;
        int32_t spare5;
        int32_t spare6;
        int32_t spare7;
        int32_t spare8;

        // The reset state: 300 dpi, the A4 page 2480 x 3508, no margins,
        // margin type Normal, every setting unset (-1, -1234), texts empty, no
        // sub-record.
        _TGalvorRasterLangConfig();
    };

    // Its row of the raster-language table (pdls/RasterLangTable.h).
    static constexpr TRasterLangId kId = RASTERLANG_RASTER_GALVOR;
    static constexpr const char* kName = "RASTER_GALVOR";
    using TPageRecord = _TGalvorRasterLangConfig;
    static constexpr bool kNeedsPrinterModel = true;
    static constexpr bool kNamedInPrinterQueries = false;
    static constexpr bool kWholeRows = true;
    static constexpr bool kAbortReadsPCLSwitches = true;
    static constexpr TSwitchCapabilities kSwitchCapabilities = SWITCH_CAPS_TESSAR;
    static IRasterLang* Create(CDataDump* dump, const CPrinterModel* model,
                               const TPrintModeMatchContext*)
    {
        return new CGalvorlang(dump, model);
    }
    // The abort sequence of a press's printer info: the PCL3GUI Tessar
    // language's, though the language itself sends none.
    static uint64_t GetCancelSequenceLength(unsigned flags, unsigned nullCount);
    static bool BuildCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned flags,
                                    unsigned nullCount);

    // The longest ticket text that is sent.
    static constexpr std::size_t kMaxJobTicketLength = 2047;

    // Keeps dump (not owned) and a copy of model; sends nothing.
    CGalvorlang(CDataDump* dump, const CPrinterModel* model);
    ~CGalvorlang() override;

    CGalvorlang(const CGalvorlang&) = delete;
    CGalvorlang& operator=(const CGalvorlang&) = delete;

    // Stores the job name, resets the page record, configures both contexts
    // and sends the job start. True.
    bool StartJob(const std::string& jobName) override;
    // The job end line. True.
    bool EndJob() override;
    // Copies the record and the sub-records it reads later, counts the page,
    // reconfigures the contexts; on page 1 the comment lines and the job name.
    // False only for a record of another language.
    bool StartPage(const _IRasterLangConfig& config) override;
    // Sends nothing. True.
    bool EndPage() override;
    // The job ticket, then the image start and the raster context's block.
    // False when the ticket is longer than kMaxJobTicketLength (nothing sent),
    // or when the block is refused for its plane count (the image is closed
    // again at once).
    bool StartRaster(const TRasterInfo& info) override;
    // One whole row with every plane; plane is the plane count. Dropped when
    // no image is open.
    void SendRasterRow(const unsigned char* data, unsigned plane) override;
    // With an open image: the rows still queued as last bands, then the image
    // end. Without one: nothing. True.
    bool EndRaster(bool endOfPage) override;
    // Sends nothing: the presses have no abort sequence in the stream.
    void AbortJob() override;
    bool IsCancelled() override;
    // This language has no preview command: writes nothing, false.
    bool EmbedPrintPreview(const unsigned char* data, unsigned size) override;

    // Appends the bytes to the sink whatever the kind; the sink's result.
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override;

    // The job ticket of a block with planes transmitted planes, as it is sent.
    static std::string BuildJobTicket(const _TGalvorRasterLangConfig& page,
                                      const std::string& jobName, unsigned planes,
                                      const std::string& userName, const std::string& timeStamp);

private:
    // The contexts' record for the current page record and time.
    IPDLContext::_IPDLContextConfig BuildContextConfig() const;
    // Points the page record at the language's own copies of the sub-records.
    void KeepSubRecords(const _TGalvorRasterLangConfig& page);

    std::string m_jobName;
    uint32_t m_pageCount;
    CDataDump* m_pDataDump;
    CPrinterModel m_printerModel;
    _TGalvorRasterLangConfig m_pageConfig;
    std::list<std::string> m_comments;
    TAccountingInfo m_accounting;
    TInkSettings m_inkSettings;
};
