// PCL3GUI raster language of the Brisel printers (raster-language id 1).
#pragma once

#include "model/JobTicketRecords.h"
#include "model/PrinterModel.h"
#include "pdls/IRasterLang.h"
#include "pdls/pcl3gui/PCL3GUIContext.h"
#include "pdls/pjl/PJLContext.h"

#include <cstdint>
#include <list>
#include <string>

class CDataDump;

// PCL3GUI raster data in a short PJL job wrapper, for the photo printers. The
// job header carries no PJL settings but the bottom-margin choice; every page
// starts with a fixed PCL3GUI set-up and ends with a form feed; an abort sends
// only the null sequence. The language is at once its PJL and its PCL3GUI
// context, both built without a model: both write through its WriteData to the
// job's sink, and EndJob and EndPage reached through either context run the
// language's own.
class CPCL3GUIBriselLang : public IRasterLang, public CPJLContext, public CPCL3GUIContext
{
public:
    // The page record: the raster job fills one per page. -1 marks an
    // enumerated setting that is not sent, -1234 a numeric command value that
    // is not sent; a NULL record sends nothing either. Sizes, margins and
    // oversprays are in device dots.
    struct _TPCL3GUIBriselRasterLangConfig : public IRasterLang::_IRasterLangConfig
    {
        uint32_t flags; // TRasterLangFlags
        uint32_t resolution;
        uint32_t pageWidth;
        uint32_t pageHeight; // 0: open height
        int32_t marginLeft;
        int32_t marginTop;
        int32_t marginRight;
        int32_t marginBottom;
        uint32_t printableWidth;
        uint32_t printableHeight;
        int32_t renderMode;       // the job's colour mode; not read by the language
        int32_t pclDuplex;        // the duplex command's table argument
        int32_t marginType;       // 0 no margins, 1 small, 2 normal, 3 extended, 4 user defined
        int32_t borderlessMethod; // 0 autofit, 1 crop; not read by the language
        uint16_t oversprayLeft;
        uint16_t oversprayTop;
        uint16_t oversprayRight;
        uint16_t oversprayBottom;
        int32_t pclPaperSource;     // the paper-source choice's table argument
        uint32_t nullSequenceCount; // zero bytes of the null sequence (flag 0x40)
        // The job's records, valid during the page start; NULL: not sent.
        const std::list<std::string>* commentLines;
        const TAccountingInfo* accountingInfo;
        const TMediaManagementInfo* mediaManagementInfo;
        int32_t pclMediaSourceCommandValue; // the paper source
        int32_t pclMediaTypeCommandValue;
        int32_t pclMediaTypeIndexCommandValue; // the media-type id
        int32_t pclQualityCommandValue;
        int32_t dryTime;   // -15 to 30, the PML value
        int32_t inkVolume; // 2 to 6

        // An A4 page at 300 dpi without margins, normal margins, every
        // enumerated setting -1, every PCL value -1234 but the print quality
        // (0), no records.
        _TPCL3GUIBriselRasterLangConfig();
    };

    // Its row of the raster-language table (pdls/RasterLangTable.h).
    static constexpr TRasterLangId kId = RASTERLANG_PCL3GUI_BRISEL;
    static constexpr const char* kName = "PCL3GUI_BRISEL";
    using TPageRecord = _TPCL3GUIBriselRasterLangConfig;
    static constexpr bool kNeedsPrinterModel = false;
    static constexpr bool kNamedInPrinterQueries = true;
    static constexpr bool kWholeRows = false;
    static constexpr bool kAbortReadsPCLSwitches = false;
    static constexpr TSwitchCapabilities kSwitchCapabilities = SWITCH_CAPS_BRISEL;
    static IRasterLang* Create(CDataDump* dump, const CPrinterModel*, const TPrintModeMatchContext*)
    {
        return new CPCL3GUIBriselLang(dump);
    }

    // dump: the job's opened sink, not owned. Sends nothing.
    explicit CPCL3GUIBriselLang(CDataDump* dump);
    // Neither closes nor deletes the sink.
    ~CPCL3GUIBriselLang() override;

    CPCL3GUIBriselLang(const CPCL3GUIBriselLang&) = delete;
    CPCL3GUIBriselLang& operator=(const CPCL3GUIBriselLang&) = delete;

    // Stores the job name, resets the page record and configures both contexts
    // from it with the local time. Sends nothing; true.
    bool StartJob(const std::string& jobName) override;
    // The universal exit and the PJL end of job.
    bool EndJob() override;
    // Takes a copy of the record (a _TPCL3GUIBriselRasterLangConfig), counts the
    // page and reconfigures both contexts; page 1 sends the PJL job header and
    // the duplex command, every page the PCL3GUI set-up. False, sending and
    // changing nothing, for a record of another type or a resolution of 0.
    bool StartPage(const _IRasterLangConfig& config) override;
    // A form feed.
    bool EndPage() override;
    bool StartRaster(const TRasterInfo& info) override;
    void SendRasterRow(const unsigned char* data, unsigned plane) override;
    bool EndRaster(bool endOfPage) override;
    // Straight to the sink: the null sequence with flag 0x40; nothing else.
    void AbortJob() override;
    bool IsCancelled() override;
    // The language has no preview command: writes nothing and returns false.
    bool EmbedPrintPreview(const unsigned char* data, unsigned size) override;
    // Every context's writes: appended to the sink, the kind ignored.
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override;

    // Length of the abort sequence for these flags and zero count.
    static uint64_t GetCancelSequenceLength(unsigned flags, unsigned nullCount);

    // Builds the abort sequence into buffer, whose room is *pLength on entry:
    // nullCount zero bytes with flag 0x40, then the PCL reset and the universal
    // exit. Only flag 0x40 is read. On success *pLength is the number of bytes
    // written; a sequence that does not fit the room writes nothing and returns
    // false.
    static bool BuildCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned flags,
                                    unsigned nullCount);

private:
    // count zero bytes straight to the sink, 1024 at most a write.
    void SendZeroRun(uint32_t count);
    void ConfigureContexts(bool page);
    void SendJobHeader();
    void SendPCLPageSetup();

protected:
    // The job's name, the pages started, the job's sink and the record of the
    // current page.
    std::string m_jobName;
    uint32_t m_pageCounter;
    CDataDump* m_pDataDump;
    _TPCL3GUIBriselRasterLangConfig m_pageConfig;
};
