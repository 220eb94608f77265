/*
 * Turns a job's calls into one stream of PJL and PCL3GUI bytes. StartPage copies the caller's
 * record into m_pageConfig, and the senders for the header, the PJL settings and the PCL set-up
 * read that copy together with the language's own copy of the model. The two base contexts do the
 * formatting, and their output comes back through WriteData into the dump. Calls are expected in
 * the order StartJob, then StartPage, raster and EndPage for each page, then EndJob. AbortJob
 * writes straight to the dump, and the two static cancel functions need no language object at all.
 */
#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include "model/MarginLayout.h"
#include "model/ModelNameRules.h"
#include "pdls/CancelSequenceWriter.h"
#include "pdls/DataDump.h"
#include "pdls/LibraryServices.h"
#include "pdls/PDLClock.h"

#include <cstring>

namespace {

// The two marks differ because -1 is a real value among the PCL commands: the "any" media type is
// sent as -1, and a print quality may be -1 or -2.
constexpr int32_t kPCLNotSent = -1234;
constexpr int32_t kPJLNotSent = -1;
// The PJL media id of a print mode whose media type is "any".
const std::string kAnyMediaId = "0";

// PCL cancel of a driverware job: "\e*o5W" followed by its five data bytes.
constexpr unsigned char kPCLCancelDriverware[] = {0x1B, '*',  'o',  '5',  'W',
                                                  0x45, 0xED, 0x00, 0x00, 0x00};
// Held as single characters, so sizeof gives the nine bytes to send with no terminating zero.
// There is no blank before the newline, unlike the line CPJLContext::SendEndOfJob writes.
constexpr unsigned char kPJLEndOfJob[] = {'@', 'P', 'J', 'L', ' ', 'E', 'O', 'J', '\n'};

// Lists the parts of the cancel sequence in sending order and returns their number. The most it
// can store is five: three for the driverware cancel, the reset and the closing universal exit.
// Both callers size their arrays for that, so a further piece needs larger arrays there. Measuring
// and building share this list, which keeps the length and the bytes in step.
unsigned CollectPieces(unsigned flags, pdls::TCancelPiece* pieces)
{
    unsigned n = 0;
    if (flags & pdls::kCancelFlagPCLCancelDriverware) {
        pieces[n++] = {kPCLCancelDriverware, sizeof(kPCLCancelDriverware)};
        // The exit between the two pieces takes the printer out of PCL, so that the end-of-job
        // text after it is read as PJL.
        pieces[n++] = {pdls::kUEL, sizeof(pdls::kUEL)};
        pieces[n++] = {kPJLEndOfJob, sizeof(kPJLEndOfJob)};
    }
    if (flags & pdls::kCancelFlagResetBeforeUEL) {
        pieces[n++] = {pdls::kPCLReset, sizeof(pdls::kPCLReset)};
    }
    pieces[n++] = {pdls::kUEL, sizeof(pdls::kUEL)};
    return n;
}

} // namespace

// The size is A4 in tenths of a millimetre, with 254 of them to the inch and 127 added to round to
// the nearest dot: (300 * 2100 + 127) / 254 gives 2480 and (300 * 2970 + 127) / 254 gives 3508.
// The printable size is initialised from the page size, so pageWidth and pageHeight must stay
// declared ahead of it.
CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig::_TPCL3GUITessarRasterLangConfig()
    : flags(0), copies(0), resolution(300), pageWidth((300 * 2100 + 127) / 254),
      pageHeight((300 * 2970 + 127) / 254), marginLeft(0), marginTop(0), marginRight(0),
      marginBottom(0), printableWidth(pageWidth), printableHeight(pageHeight), mediaDestination(-1),
      foldingMethodType(-1), foldingMethodEnum(-1), foldingCrossfold(-1), renderMode(-1),
      colorSpace(-1), renderIntent(-1), manualDuplex(-1), cutter(-1), userMaxDetail(-1),
      userEconoMode(-1), mismatchAction(-1), dualSide(-1), cropMarks(-1), marginType(2),
      marginLayout(-1), borderlessMethod(-1), printArea(-1), swColorTransform(-1), jobSource(-1),
      nullSequenceCount(0), commentLines(nullptr), accountingInfo(nullptr),
      mediaManagementInfo(nullptr), foldingLengths(nullptr), folderInfo(nullptr),
      colorLevelInfo(nullptr), folderFinishingSetting(0), folderOutputBin(0),
      hasGenericMediaSupport(false), hasMediaMisMatchActionSupport(false),
      hasMediaDestinationSupport(false), hasCollateScopeSupport(false),
      hasPrintingOrderSupport(false), hasDualSidePrintingSupport(false),
      pclMediaSourceCommandValue(-1234), pclMediaTypeCommandValue(-1234), pclQualityCommandValue(0),
      collateScope(-1), printingOrder(-1), privacyLevel(-1), dryTime(-1234), inkVolume(-1234),
      cmykCmyFactor(-1234), cmykKFactor(-1234), pclMediaTypeIndexCommandValue(-1234)
{}

CPCL3GUITessarLang::CPCL3GUITessarLang(CDataDump* dump, const CPrinterModel* model,
                                       const TPrintModeMatchContext* matchContext)
    // The contexts keep the address of the language's own copy of the model,
    // which is built right after them and lives as long as they do.
    : CPJLContext(&m_printerModel), CPCL3GUIContext(&m_printerModel), m_pageCounter(0),
      m_pDataDump(dump), m_printerModel(model != nullptr ? *model : CPrinterModel()),
      m_pMatchContext(matchContext)
{}

CPCL3GUITessarLang::~CPCL3GUITessarLang() = default;

// Job and pages.

void CPCL3GUITessarLang::ConfigureContexts(bool page)
{
    const _TPCL3GUITessarRasterLangConfig& record = m_pageConfig;
    CPCL3GUIContext::_TPCL3GUIContextConfig config;
    SetContextGeometry(config, record);
    StampLocalTime(config);
    if (page) {
        CPCL3GUIContext::Reconfigure(config);
    } else {
        CPCL3GUIContext::Configure(config);
    }
    CPJLContext::Configure(config);
}

bool CPCL3GUITessarLang::StartJob(const std::string& jobName)
{
    m_jobName = jobName;
    m_pageCounter = 0;
    // Drops the flags and record pointers left by an earlier job. With the flags at 0, an AbortJob
    // before the first page writes nothing.
    m_pageConfig = _TPCL3GUITessarRasterLangConfig();
    ConfigureContexts(false);
    return true;
}

bool CPCL3GUITessarLang::EndJob()
{
    // The end-of-job line goes out before the contexts are ended. The base class is named in each
    // call because a plain EndJob would run this override again without end.
    CPJLContext::SendEndOfJob();
    CPJLContext::EndJob();
    CPCL3GUIContext::EndJob();
    return true;
}

bool CPCL3GUITessarLang::StartPage(const _IRasterLangConfig& config)
{
    // The cast gives NULL for a record of another language. The test stands ahead of all changes,
    // so a refused page is not counted and the next accepted one still sends the job header.
    const auto* record = dynamic_cast<const _TPCL3GUITessarRasterLangConfig*>(&config);
    // A resolution of 0 would divide every size of the page by zero.
    if (record == nullptr || record->resolution == 0) {
        return false;
    }
    // The texts are copied but the job records stay pointers to the caller's data. They are read
    // only by the senders called below, within the time the caller keeps them valid.
    m_pageConfig = *record;
    m_pageCounter += 1;
    ConfigureContexts(true);

    const bool anyMediaType = m_pMatchContext != nullptr && m_pMatchContext->anyMediaTypeRequested;
    const bool firstPage = m_pageCounter == 1;
    if (firstPage) {
        SendJobHeader();
    }
    // With the flag set, a job of three pages sends the PJL settings once and pages 2 and 3 get
    // the PCL set-up alone; with it clear, the settings go out three times.
    if (firstPage || (m_pageConfig.flags & RASTERLANG_FLAG_NO_PJL_BETWEEN_PAGES) == 0) {
        SendPJLSettings(anyMediaType);
    }
    SendPCLPageSetup(anyMediaType);
    return true;
}

void CPCL3GUITessarLang::SendJobHeader()
{
    const _TPCL3GUITessarRasterLangConfig& page = m_pageConfig;
    // The zeros have to come before the exit sequence: they are raw bytes for a printer that may
    // still be inside a raster row, not PJL.
    if (page.flags & RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW) {
        SendZeroRun(page.nullSequenceCount);
    }
    CPJLContext::SendUEL();
    CPJLContext::SendJobStart(
        (page.flags & RASTERLANG_FLAG_SEND_JOB_TITLE_IN_PJL_START_OF_JOB) ? &m_jobName : nullptr);
    // Code set 0 is UTF8. It is announced ahead of the job name, comments and attributes, which
    // carry the text it applies to.
    CPJLContext::SendStringCodeSet(0);
    CPJLContext::SendJobName(m_jobName);
    if (page.folderInfo != nullptr) {
        CPJLContext::SendFolderComments(*page.folderInfo);
    }
    if (page.commentLines != nullptr) {
        for (const std::string& line : *page.commentLines) {
            CPJLContext::SendComment(line);
        }
    }
    if (page.flags & RASTERLANG_FLAG_PJL_TIMESTAMP_SUPPORT) {
        CPJLContext::SendTimeStamp();
    }
    if (page.accountingInfo != nullptr) {
        CPJLContext::SendJobAttributes(*page.accountingInfo);
    }
    if (page.mediaManagementInfo != nullptr) {
        CPJLContext::SendMediaAttributes(*page.mediaManagementInfo);
    }
}

void CPCL3GUITessarLang::SendPJLSettings(bool anyMediaType)
{
    // Most settings are passed on without a test, because the context's senders write nothing for
    // -1, for an empty text or, for copies and the output bin, for 0. A new setting needs its own
    // guard if its sender has no such rule.
    const _TPCL3GUITessarRasterLangConfig& page = m_pageConfig;
    CPJLContext::SendRenderMode(page.renderMode);
    CPJLContext::SendEfficiencyMode(page.pjlEfficiencyModeCommandValue);
    CPJLContext::SendInkDensity(page.pjlInkDensityCommandValue);
    CPJLContext::SendColorSpace(page.colorSpace);
    CPJLContext::SendRenderIntent(page.renderIntent);
    CPJLContext::SendRet(page.pjlRETCommandValue);
    // The user's choice, 0 or 1, replaces the text of the print mode; only one of the two branches
    // writes MAXDETAIL.
    if (page.userMaxDetail == kPJLNotSent) {
        CPJLContext::SendMaxDetail(page.pjlMaxDetailCommandValue);
    } else {
        CPJLContext::SendMaxDetailOnOff(page.userMaxDetail);
    }
    CPJLContext::SendExtraPasses(page.pjlExtraPassesCommandValue);
    CPJLContext::SendGlossEnhancer(page.pjlGlossEnhancerCommandValue);
    // The same text goes out under one of two names, ECONOMODE or ECONOFAST, depending on the
    // model.
    if (IsPCL3GUIEconoModeModel(m_printerModel)) {
        CPJLContext::SendEconoMode(page.pjlEconoModeCommandValue);
    } else {
        CPJLContext::SendEconoFast(page.pjlEconoModeCommandValue);
    }
    CPJLContext::SendUnidirectional(page.pjlUnidirectionalCommandValue);
    CPJLContext::SendExtendedPM(page.pjlExtendedPMCommandValue);
    CPJLContext::SendPrintArea(page.printArea);
    CPJLContext::SendCopies(page.copies);
    CPJLContext::SendManualDuplex(page.manualDuplex);
    CPJLContext::SendPaperSize();
    CPJLContext::SendMargins(page.marginType);
    // A page record without a margin type holds -1.
    if (page.marginType == -1 ||
        (page.marginType >= kMarginTypeSmall && page.marginType <= kMarginTypeExtended)) {
        CPJLContext::SendMarginLayout(page.marginLayout);
    } else if (page.marginType == kMarginTypeNoMargins) {
        CPJLContext::SendBorderlessMethod(page.borderlessMethod);
    }
    if (page.flags & RASTERLANG_FLAG_PJL_MARGIN_VALUES_SUPPORT) {
        CPJLContext::SendLeftMargin();
        CPJLContext::SendTopMargin();
        CPJLContext::SendRightMargin();
        CPJLContext::SendBottomMargin();
    }
    CPJLContext::SendMediaSource(page.pjlMediaSourceCommandValue);
    CPJLContext::SendMismatchAction(page.mismatchAction);
    CPJLContext::SendMediaDestination(page.mediaDestination);
    CPJLContext::SendFoldingMethodType(page.foldingMethodType);
    CPJLContext::SendFoldingMethodEnum(page.foldingMethodEnum);
    CPJLContext::SendDualSide(page.dualSide);
    CPJLContext::SendFoldingCrossFold(page.foldingCrossfold);
    if (page.foldingLengths != nullptr) {
        CPJLContext::SendFoldingValues(*page.foldingLengths);
    }
    if (page.colorLevelInfo != nullptr) {
        CPJLContext::SendColorAdjustments(*page.colorLevelInfo);
    }
    if (page.folderFinishingSetting != 0) {
        CPJLContext::SendFolderFinishingSettings(page.folderFinishingSetting);
    }
    CPJLContext::SendFolderOutputBin(page.folderOutputBin);
    // Both sides are constant strings, so the reference binds to one of them without a copy.
    const std::string& mediaId = anyMediaType ? kAnyMediaId : page.mediaId;
    if (page.hasGenericMediaSupport) {
        CPJLContext::SendMediaIdNoBlank(mediaId);
    } else {
        CPJLContext::SendMediaId(mediaId);
    }
    CPJLContext::SendSWColorTransform(page.swColorTransform);
    CPJLContext::SendCMYKCMYFactor(page.cmykCmyFactor);
    CPJLContext::SendCMYKKFactor(page.cmykKFactor);
    CPJLContext::SendJobSource(page.jobSource);
    if (page.privacyLevel != kPJLNotSent) {
        CPJLContext::SendPrivacyLevel(page.privacyLevel);
    }
    if (!page.privacyPin.empty()) {
        CPJLContext::SendPrivacyPin(page.privacyPin);
    }
    // The Kestrin family gets its cutter setting as a PCL command in SendPCLPageSetup instead.
    if (!IsKestrinFamily(m_printerModel.Family)) {
        CPJLContext::SendCutter(page.cutter);
    }
    CPJLContext::SendMismatchAction(page.mismatchAction);
    CPJLContext::SendDualSide(page.dualSide);
    if (page.cropMarks != kPJLNotSent) {
        CPJLContext::SendCropMarks(page.cropMarks);
    }
    if (IsInterceptorPluginLoaded() && IsMarginsPolicyModel(m_printerModel.Name)) {
        CPJLContext::SendMarginsPolicy();
    }
    if (page.collateScope != kPJLNotSent) {
        CPJLContext::SendCollateScope(page.collateScope);
    }
    if (page.printingOrder != kPJLNotSent) {
        CPJLContext::SendPrintingOrder(page.printingOrder);
    }
    // These models take the quality here as PJL, with the record's value as it stands; the others
    // get the adjusted value in SendPCLPageSetup.
    if (IsPJLPrintQualityModel(m_printerModel) && page.pclQualityCommandValue != kPCLNotSent) {
        CPCL3GUIContext::SendPrintQuality(page.pclQualityCommandValue, true);
    }
    // Has to stay last: after this line the printer reads PCL3GUI, and a PJL line would no longer
    // be understood.
    CPJLContext::SendEnterLanguage("PCL3GUI");
}

int32_t CPCL3GUITessarLang::AdjustedPrintQuality() const
{
    // Quality 1 with the user's maximum detail becomes 2 under either model rule. The economy
    // rules go opposite ways: -2 becomes -1 for the Kestrin family, while -1 becomes -2 for the
    // adjusted models. The second block sees the result of the first, so their order matters. The
    // not-sent mark matches no case and passes through for the caller to test.
    const _TPCL3GUITessarRasterLangConfig& page = m_pageConfig;
    int32_t quality = page.pclQualityCommandValue;
    if (IsKestrinFamily(m_printerModel.Family)) {
        if (quality == 1 && page.userMaxDetail == 1) {
            quality = 2;
        } else if (quality == -2 && page.userEconoMode == 1) {
            quality = -1;
        }
    }
    if (IsQualityAdjustedModel(m_printerModel.Name)) {
        if (quality == 1 && page.userMaxDetail == 1) {
            quality = 2;
        } else if (quality == -1 && page.pjlEconoModeCommandValue == "ON") {
            quality = -2;
        }
    }
    return quality;
}

void CPCL3GUITessarLang::SendPCLPageSetup(bool anyMediaType)
{
    const _TPCL3GUITessarRasterLangConfig& page = m_pageConfig;
    // Here -1 is sent as a value and stands for "any"; it does not suppress the command.
    if (anyMediaType) {
        CPCL3GUIContext::SendMediaType(-1);
    } else if (page.pclMediaTypeCommandValue != kPCLNotSent) {
        CPCL3GUIContext::SendMediaType(page.pclMediaTypeCommandValue);
    }
    const int32_t quality = AdjustedPrintQuality();
    if (!IsPJLPrintQualityModel(m_printerModel) && quality != kPCLNotSent) {
        CPCL3GUIContext::SendPrintQuality(quality, false);
    }
    // The mark must be filtered out before the cast, since -1234 cut to eight bits would go out as
    // 46.
    if (page.dryTime != kPCLNotSent) {
        CPCL3GUIContext::SendDryTime(uint8_t(page.dryTime));
    }
    if (page.inkVolume != kPCLNotSent) {
        CPCL3GUIContext::SendInkVolume(uint8_t(page.inkVolume));
    }
    if (IsKestrinFamily(m_printerModel.Family)) {
        CPCL3GUIContext::SendRenderModeConfig(page.renderMode);
        CPCL3GUIContext::SendPageSize(101);
        CPCL3GUIContext::SendCustomPageSize();
        if (page.pclMediaSourceCommandValue != kPCLNotSent) {
            CPCL3GUIContext::SendPaperSource(page.pclMediaSourceCommandValue);
        }
        if (page.pclMediaTypeIndexCommandValue != kPCLNotSent) {
            CPCL3GUIContext::SendMediaTypeId(uint16_t(page.pclMediaTypeIndexCommandValue));
        }
        CPCL3GUIContext::SendCutterMode(page.cutter);
        if (IsColorSpaceModeModel(m_printerModel.Name)) {
            CPCL3GUIContext::SendColorSpaceMode(page.colorSpace);
        }
    }
}

bool CPCL3GUITessarLang::EndPage()
{
    const uint32_t flags = m_pageConfig.flags;
    if (flags & RASTERLANG_FLAG_FORM_FEED_END_PAGE) {
        CPCL3GUIContext::SendFormFeed();
    }
    // Other families return to PJL here, ready for the next page's settings or the end of the job.
    // Kestrin pages end with a form feed and so stay in PCL; SendEndOfJob adds the missing exit
    // for them and for jobs with the flag set.
    if ((flags & RASTERLANG_FLAG_NO_PJL_BETWEEN_PAGES) == 0) {
        if (IsKestrinFamily(m_printerModel.Family)) {
            CPCL3GUIContext::SendFormFeed();
        } else {
            CPJLContext::SendUEL();
        }
    }
    CPJLContext::EndPage();
    CPCL3GUIContext::EndPage();
    return true;
}

// Raster blocks and the preview.

bool CPCL3GUITessarLang::StartRaster(const TRasterInfo& info)
{
    // The context does the raster work. Naming it is needed, as a plain call would find this
    // method again.
    return CPCL3GUIContext::StartRaster(info);
}

void CPCL3GUITessarLang::SendRasterRow(const unsigned char* data, unsigned plane)
{
    CPCL3GUIContext::SendRasterRow(data, plane);
}

bool CPCL3GUITessarLang::EndRaster(bool endOfPage)
{
    return CPCL3GUIContext::EndRaster(endOfPage);
}

bool CPCL3GUITessarLang::EmbedPrintPreview(const unsigned char* data, unsigned size)
{
    return CPCL3GUIContext::EmbedPrintPreview(data, size);
}

// Output.

bool CPCL3GUITessarLang::WriteData(const unsigned char* data, unsigned length, TPDLDataKind)
{
    // Without a dump the bytes are dropped and the write reports failure, while IsCancelled
    // reports false.
    return m_pDataDump != nullptr && m_pDataDump->Write(data, length);
}

bool CPCL3GUITessarLang::IsCancelled()
{
    return m_pDataDump != nullptr && m_pDataDump->IsCancelled();
}

void CPCL3GUITessarLang::SendZeroRun(uint32_t count)
{
    static const unsigned char kZeros[1024] = {};
    // A count of 2500 goes out as 1024, 1024 and 452 bytes. The count falls whether or not a write
    // succeeds, so the loop ends even on a failing dump.
    while (count != 0 && m_pDataDump != nullptr) {
        const uint32_t part = count < sizeof(kZeros) ? count : uint32_t(sizeof(kZeros));
        m_pDataDump->Write(kZeros, part);
        count -= part;
    }
}

void CPCL3GUITessarLang::AbortJob()
{
    // Uses the flags and zero count of the page started last. The zeros go first, as in the job
    // header. Unlike BuildCancelSequence, this sends neither a reset nor a closing exit after the
    // end-of-job line.
    const uint32_t flags = m_pageConfig.flags;
    if (flags & RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW) {
        SendZeroRun(m_pageConfig.nullSequenceCount);
    }
    if ((flags & RASTERLANG_FLAG_PCL_CANCEL_DRIVERWARE_SUPPORT) && m_pDataDump != nullptr) {
        m_pDataDump->Write(kPCLCancelDriverware, sizeof(kPCLCancelDriverware));
        m_pDataDump->Write(pdls::kUEL, sizeof(pdls::kUEL));
        m_pDataDump->Write(kPJLEndOfJob, sizeof(kPJLEndOfJob));
    }
}

// Abort sequence of the printer-info query.

uint64_t CPCL3GUITessarLang::GetCancelSequenceLength(unsigned flags, unsigned nullCount)
{
    pdls::TCancelPiece pieces[5];
    const unsigned n = CollectPieces(flags, pieces);
    // The sum is kept in 64 bits because a zero count near the 32-bit limit plus the pieces would
    // wrap.
    uint64_t total = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    for (unsigned i = 0; i < n; ++i) {
        total += pieces[i].size;
    }
    return total;
}

bool CPCL3GUITessarLang::BuildCancelSequence(unsigned char* buffer, unsigned* pLength,
                                             unsigned flags, unsigned nullCount)
{
    pdls::TCancelPiece pieces[5];
    // The pieces are those GetCancelSequenceLength adds up, so a buffer of that length for the
    // same flags and count has room for the sequence.
    const unsigned n = CollectPieces(flags, pieces);
    const unsigned zeros = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    return pdls::WriteCancelSequence(buffer, pLength, zeros, pieces, n);
}
