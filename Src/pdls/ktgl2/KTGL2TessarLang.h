// KT-GL/2 and RTL raster language of the large-format family (raster-language
// id 2): one byte stream that mixes three printer languages. PJL frames the
// job and carries the page settings, KT-GL/2 sets up and ends each page, RTL
// carries the raster. Every write is tagged with its kind; before bytes of
// another kind than the printer's current language the language puts exactly
// the bytes that leave the current language and enter the new one.
#pragma once

#include "model/JobTicketRecords.h"
#include "model/PrinterModel.h"
#include "pdls/IRasterLang.h"
#include "pdls/ktgl2/KTGL2Context.h"
#include "pdls/pjl/PJLContext.h"
#include "pdls/rtl/RTLContext.h"

#include <cstdint>
#include <list>
#include <string>

class CDataDump;
struct TPrintModeMatchContext;

class CKTGL2TessarLang : public IRasterLang,
                         public CPJLContext,
                         public CKTGL2Context,
                         public CRTLContext
{
public:
    // The page record: the raster job fills one per page from the job ticket,
    // the page info, the media source, the print mode and the language's
    // switches. -1 marks an enumerated PJL setting that is not sent, -1234 a
    // number that is not sent; an empty text or a NULL record sends nothing
    // either. Sizes and margins are in device dots.
    struct _TKTGL2TessarRasterLangConfig : public IRasterLang::_IRasterLangConfig
    {
        uint32_t flags;  // TRasterLangFlags: 0x10 always; 0x40, 0x400, 0x800, 0x2000, 0x8000
        uint32_t copies; // begin plot copies; below 2 not sent
        uint32_t resolution;
        uint32_t pageWidth;
        uint32_t pageHeight; // 0: open page height
        int32_t marginLeft;
        int32_t marginTop;
        int32_t marginRight;
        int32_t marginBottom;
        uint32_t printableWidth;
        uint32_t printableHeight;
        int32_t mediaDestination;
        int32_t foldingMethodType;
        int32_t foldingMethodEnum;
        uint32_t folderFinishingSetting; // 0: not sent
        uint32_t folderOutputBin;        // 0: not sent
        int32_t foldingCrossfold;
        int32_t renderMode;   // 0 colour, 1 grayscale composite, 2 true black, 3 black and white, 4
                              // grayscale
        int32_t colorSpace;   // 0 device, 1 sRGB, 2 Adobe RGB, 3 un-ink-limited native
        int32_t renderIntent; // 0 perceptual
        int32_t manualDuplex; // always -1
        int32_t mirror;       // always 0
        int32_t cutter;       // 0 "EC1", 1 "EC"
        int32_t userMaxDetail;
        int32_t userEconoMode;
        int32_t mismatchAction;
        int32_t dualSide;
        int32_t cropMarks;        // not sent by this language
        int32_t marginType;       // 0 no margins, 1 small, 2 normal, 3 extended, 4 user defined
        int32_t marginLayout;     // 0 standard, 1 clip inside, 2 oversize
        int32_t borderlessMethod; // 0 autofit, 1 crop
        int32_t printArea;        // 0 full size, 1 inked area
        int32_t imageLocation;    // always -1
        int32_t swColorTransform;
        int32_t jobSource;
        int32_t privacyLevel;
        std::string privacyPin;
        const void* reservedPointer; // not filled by the page configuration
        uint32_t nullSequenceCount;  // zero bytes of the null sequence (flag 0x40)
        // The job's records, valid during the page start; NULL: not sent.
        const std::list<std::string>* commentLines;
        const TAccountingInfo* accountingInfo;
        const TMediaManagementInfo* mediaManagementInfo;
        const TFolderInfo* foldingLengths; // fan-folding, cross-folding lengths and margin
        const TColorLevelInfo* colorLevelInfo;
        bool hasGenericMediaSupport; // the media id goes out without the blank
        std::string pjlMediaSourceCommandValue;
        std::string pjlMediaTypeCommandValue;
        std::string mediaId;
        int32_t ktglQualityCommandValue; // -1234: not sent
        std::string pjlRETCommandValue;
        std::string pjlMaxDetailCommandValue;
        std::string pjlExtraPassesCommandValue;
        std::string pjlGlossEnhancerCommandValue;
        std::string pjlEconoModeCommandValue;
        std::string pjlUnidirectionalCommandValue;
        std::string pjlExtendedPMCommandValue;
        int32_t cmykCmyFactor;
        int32_t cmykKFactor;

        // An A4 page at 300 dpi without margins, normal margins, quality level
        // 51, every other enumerated setting -1, the factors -1234, texts
        // empty, no records.
        _TKTGL2TessarRasterLangConfig();
    };

    // Its row of the raster-language table (pdls/RasterLangTable.h).
    static constexpr TRasterLangId kId = RASTERLANG_RTL_TESSAR;
    static constexpr const char* kName = "RTL_TESSAR";
    using TPageRecord = _TKTGL2TessarRasterLangConfig;
    static constexpr bool kNeedsPrinterModel = true;
    static constexpr bool kNamedInPrinterQueries = true;
    static constexpr bool kWholeRows = false;
    static constexpr bool kAbortReadsPCLSwitches = false;
    static constexpr TSwitchCapabilities kSwitchCapabilities = SWITCH_CAPS_TESSAR;
    static IRasterLang* Create(CDataDump* dump, const CPrinterModel* model,
                               const TPrintModeMatchContext* matchContext)
    {
        return new CKTGL2TessarLang(dump, model, matchContext);
    }

    // Keeps the sink (not owned) and a copy of the model record, to which the
    // PJL context points; matchContext is the job's print-mode match state,
    // read at every page start for the any-media request (NULL: not any).
    // Sends nothing.
    CKTGL2TessarLang(CDataDump* dump, const CPrinterModel* model,
                     const TPrintModeMatchContext* matchContext);
    ~CKTGL2TessarLang() override;

    CKTGL2TessarLang(const CKTGL2TessarLang&) = delete;
    CKTGL2TessarLang& operator=(const CKTGL2TessarLang&) = delete;

    // Stores the name and configures the contexts from the reset page record.
    bool StartJob(const std::string& jobName) override;
    // The PJL end of job.
    bool EndJob() override;
    // The job header on page 1, the PJL settings and the KT-GL/2 page frame.
    // False, with nothing sent, for a record of another language or a page
    // resolution of 0 (every size of the frame divides by it).
    bool StartPage(const _IRasterLangConfig& config) override;
    // "PG;".
    bool EndPage() override;
    bool StartRaster(const TRasterInfo& info) override;
    void SendRasterRow(const unsigned char* data, unsigned plane) override;
    bool EndRaster(bool endOfPage) override;
    // The null sequence (flag 0x40) and nothing else.
    void AbortJob() override;
    bool IsCancelled() override;
    // The language has no preview command: writes nothing, false.
    bool EmbedPrintPreview(const unsigned char* data, unsigned size) override;

    // Every context's output: the language switch the kind needs, then the
    // sink. The switch bytes come back through here and see the state the
    // switch has just set, so they add nothing of their own.
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override;
    void SetPenPosition(const TPoint& point) override;
    TPoint* GetPenPosition() override;
    bool IsTransparent() override;
    // The RTL side's request for a KT-GL/2 input window; nothing calls it.
    void SetInputWindow(const TRect& rect) override;

    // Length of the abort sequence for these flags and zero count.
    static uint64_t GetCancelSequenceLength(unsigned flags, unsigned nullCount);

    // Builds the abort sequence into buffer, whose room is *pLength on entry:
    // nullCount zero bytes with flag 0x40, then the universal exit. Only flag 0x40
    // is read. On success *pLength is the number of bytes written; a sequence
    // that does not fit the room writes nothing and returns false.
    static bool BuildCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned flags,
                                    unsigned nullCount);

private:
    // The printer's language: none, or the kind of the last bytes written.
    static constexpr int32_t kLanguageNone = -1;

    void SwitchLanguage(int32_t kind);
    void ConfigureContexts(bool pageStart);
    void SendJobHeader();
    void SendPJLSettings();
    void SendPageFrame();
    void SetRelativeMoves(bool relative);
    void SetTwoOperandRasterOperation(uint32_t code);
    void SetRasterOperation(uint8_t rop);
    void SetTransparency(bool value);
    void SetAnchorCorner(const TPoint& point);
    // count zero bytes straight to the sink: no switch, no state change.
    void WriteZeroRun(uint32_t count);

    std::string jobName;
    uint32_t pageCounter;
    CDataDump* dump;
    CPrinterModel model;
    _TKTGL2TessarRasterLangConfig pageRecord;
    TPoint penPosition;
    bool relativeMovesMirror;
    TPoint anchorCorner;
    uint8_t rasterOperation;
    bool transparent;
    int32_t languageState;
    const TPrintModeMatchContext* matchContext;
};
