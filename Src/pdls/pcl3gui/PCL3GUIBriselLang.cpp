/*
 * Drives one print job as PCL3GUI pages wrapped in PJL, by steering two inherited contexts that
 * share one byte sink. A job runs StartJob, then for each page StartPage, its raster blocks and
 * EndPage, and at last EndJob. StartPage copies the caller's record into m_pageConfig,
 * reconfigures both contexts from it and sends the set-up; the job header waits for page 1 because
 * its content comes from that record. What the contexts write comes back through WriteData to the
 * sink, while zero runs go to the sink directly.
 */
#include "pdls/pcl3gui/PCL3GUIBriselLang.h"

#include "model/MarginLayout.h"
#include "pdls/CancelSequenceWriter.h"
#include "pdls/DataDump.h"
#include "pdls/PDLClock.h"

namespace {

// Marks an unset numeric command value. It lies far outside the real ranges, so a negative dry
// time such as -1 is not taken for unset.
constexpr int32_t kPCLNotSent = -1234;
constexpr int32_t kNoMarginType = -1;

// Both contexts always run with the PCL reset before every universal exit, no
// PJL between pages and the source raster width: the universal exit and the end
// of job of this language take that form on every model.
constexpr uint32_t kContextFlags = RASTERLANG_FLAG_RESET_BEFORE_UEL |
                                   RASTERLANG_FLAG_NO_PJL_BETWEEN_PAGES |
                                   RASTERLANG_FLAG_PCL_SOURCE_RASTER_WIDTH;

// GetCancelSequenceLength adds up the same two pieces and BuildCancelSequence passes their count
// as a literal 2, so a change to this table has to be carried into both.
const pdls::TCancelPiece kPieces[] = {{pdls::kPCLReset, sizeof(pdls::kPCLReset)},
                                      {pdls::kUEL, sizeof(pdls::kUEL)}};

} // namespace

// The page size is computed from tenths of a millimetre, 254 to the inch, with 127 added to round:
// 2100 gives 630127 / 254 = 2480 dots and 2970 gives 891127 / 254 = 3508. The printable size
// copies the page size, which works because the page members are declared, and so initialised,
// first.
CPCL3GUIBriselLang::_TPCL3GUIBriselRasterLangConfig::_TPCL3GUIBriselRasterLangConfig()
    : flags(0), resolution(300), pageWidth((300 * 2100 + 127) / 254),
      pageHeight((300 * 2970 + 127) / 254), marginLeft(0), marginTop(0), marginRight(0),
      marginBottom(0), printableWidth(pageWidth), printableHeight(pageHeight), renderMode(-1),
      pclDuplex(-1), marginType(2), borderlessMethod(-1), oversprayLeft(0), oversprayTop(0),
      oversprayRight(0), oversprayBottom(0), pclPaperSource(-1), nullSequenceCount(0),
      commentLines(nullptr), accountingInfo(nullptr), mediaManagementInfo(nullptr),
      pclMediaSourceCommandValue(kPCLNotSent), pclMediaTypeCommandValue(kPCLNotSent),
      pclMediaTypeIndexCommandValue(kPCLNotSent), pclQualityCommandValue(0), dryTime(kPCLNotSent),
      inkVolume(kPCLNotSent)
{}

CPCL3GUIBriselLang::CPCL3GUIBriselLang(CDataDump* dump) : m_pageCounter(0), m_pDataDump(dump) {}

CPCL3GUIBriselLang::~CPCL3GUIBriselLang() = default;

// Job and pages.

void CPCL3GUIBriselLang::ConfigureContexts(bool page)
{
    const _TPCL3GUIBriselRasterLangConfig& record = m_pageConfig;
    CPCL3GUIContext::_TPCL3GUIContextConfig config;
    SetContextGeometry(config, record);
    config.flags |= kContextFlags;
    StampLocalTime(config);
    // Reconfigure also takes the one-block-per-page flag into the PCL3GUI context; Configure
    // leaves it off, as no page record has arrived at job start.
    if (page) {
        CPCL3GUIContext::Reconfigure(config);
        CPJLContext::Reconfigure(config);
    } else {
        CPCL3GUIContext::Configure(config);
        CPJLContext::Configure(config);
    }
}

bool CPCL3GUIBriselLang::StartJob(const std::string& jobName)
{
    m_jobName = jobName;
    m_pageCounter = 0;
    // Clears the flags and the zero count, so an abort before the first page does not send a null
    // sequence left over from an earlier job.
    m_pageConfig = _TPCL3GUIBriselRasterLangConfig();
    ConfigureContexts(false);
    return true;
}

bool CPCL3GUIBriselLang::EndJob()
{
    CPJLContext::SendEndOfJob();
    // The qualified names matter: a plain EndJob() here would dispatch to this override and
    // recurse.
    CPJLContext::EndJob();
    CPCL3GUIContext::EndJob();
    return true;
}

bool CPCL3GUIBriselLang::StartPage(const _IRasterLangConfig& config)
{
    // The cast gives null for a foreign record type. Both refusals come before m_pageCounter
    // moves, so a refused first page leaves the job header to the next accepted one.
    const auto* record = dynamic_cast<const _TPCL3GUIBriselRasterLangConfig*>(&config);
    // A page without a resolution has no unit for its sizes and cursor moves.
    if (record == nullptr || record->resolution == 0) {
        return false;
    }
    m_pageConfig = *record;
    m_pageCounter += 1;
    ConfigureContexts(true);
    if (m_pageCounter == 1) {
        SendJobHeader();
    }
    SendPCLPageSetup();
    return true;
}

void CPCL3GUIBriselLang::SendJobHeader()
{
    const _TPCL3GUIBriselRasterLangConfig& page = m_pageConfig;
    if (page.flags & RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW) {
        SendZeroRun(page.nullSequenceCount);
    }
    CPJLContext::SendUEL();
    CPJLContext::SendJobStart(
        (page.flags & RASTERLANG_FLAG_SEND_JOB_TITLE_IN_PJL_START_OF_JOB) ? &m_jobName : nullptr);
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
    if (page.marginType != kNoMarginType) {
        // 0 asks for the minimized bottom margin: only small margins get it.
        CPJLContext::SendMinimizeBottomMargin(page.marginType == kMarginTypeSmall ? 0 : 1);
    }
    // Ends the PJL part: the comments, time stamp and attributes have to stand before it, the PCL
    // escapes for the born-on date and duplex after it.
    CPJLContext::SendEnterLanguage("PCL3GUI");
    if (page.flags & RASTERLANG_FLAG_PCL_PML_BORN_ON_DAY_SUPPORT) {
        CPCL3GUIContext::SendBornOnDate();
    }
    CPCL3GUIContext::SendDuplex(page.pclDuplex);
}

void CPCL3GUIBriselLang::SendPCLPageSetup()
{
    const _TPCL3GUIBriselRasterLangConfig& page = m_pageConfig;
    if (page.inkVolume != kPCLNotSent) {
        CPCL3GUIContext::SendInkVolume(uint8_t(page.inkVolume));
    }
    if (page.dryTime != kPCLNotSent) {
        // The cast keeps a negative dry time in two's complement: -15 goes out as 0xF1.
        CPCL3GUIContext::SendPMLSetting(uint8_t(page.dryTime));
    }
    if (page.pclMediaTypeCommandValue != kPCLNotSent) {
        CPCL3GUIContext::SendMediaType(page.pclMediaTypeCommandValue);
    }
    if (page.pclMediaTypeIndexCommandValue != kPCLNotSent) {
        CPCL3GUIContext::SendMediaTypeId(uint16_t(page.pclMediaTypeIndexCommandValue));
    }
    if (page.pclMediaSourceCommandValue != kPCLNotSent) {
        CPCL3GUIContext::SendPaperSource(page.pclMediaSourceCommandValue);
    }
    CPCL3GUIContext::SendPageSize(101);
    // The contexts have no model: the custom page size is in dots of the page.
    CPCL3GUIContext::SendCustomPageSize();
    CPCL3GUIContext::SendTopMargin(0);
    if (page.marginType == kMarginTypeNoMargins) {
        CPCL3GUIContext::SendOversprayLeft(page.oversprayLeft);
        CPCL3GUIContext::SendOversprayTop(page.oversprayTop);
    }
    // The arguments are table indices, not the values sent: 1 picks the perforation-skip value 0,
    // while the 1 of the next call picks 1.
    CPCL3GUIContext::SendPerforationSkip(1);
    CPCL3GUIContext::SendExtendedDriverConfig(1);
    if (page.pclQualityCommandValue != kPCLNotSent) {
        CPCL3GUIContext::SendPrintQuality(page.pclQualityCommandValue, false);
    }
    // Uses the same ESC&l#H command as the media source above, so with both set this value reaches
    // the printer last. An index of -1 sends nothing.
    CPCL3GUIContext::SendPaperSourceChoice(page.pclPaperSource);
    CPCL3GUIContext::SendOrientation(0);
}

bool CPCL3GUIBriselLang::EndPage()
{
    CPCL3GUIContext::SendFormFeed();
    CPJLContext::EndPage();
    CPCL3GUIContext::EndPage();
    return true;
}

// Raster blocks and the preview.

bool CPCL3GUIBriselLang::StartRaster(const TRasterInfo& info)
{
    return CPCL3GUIContext::StartRaster(info);
}

void CPCL3GUIBriselLang::SendRasterRow(const unsigned char* data, unsigned plane)
{
    CPCL3GUIContext::SendRasterRow(data, plane);
}

bool CPCL3GUIBriselLang::EndRaster(bool endOfPage)
{
    return CPCL3GUIContext::EndRaster(endOfPage);
}

bool CPCL3GUIBriselLang::EmbedPrintPreview(const unsigned char*, unsigned)
{
    return false;
}

// Output.

bool CPCL3GUIBriselLang::WriteData(const unsigned char* data, unsigned length, TPDLDataKind)
{
    return m_pDataDump != nullptr && m_pDataDump->Write(data, length);
}

bool CPCL3GUIBriselLang::IsCancelled()
{
    return m_pDataDump != nullptr && m_pDataDump->IsCancelled();
}

void CPCL3GUIBriselLang::SendZeroRun(uint32_t count)
{
    static const unsigned char kZeros[1024] = {};
    // A pass takes at most 1024 zeros, so 2500 go out as 1024, 1024 and 452. The count falls
    // whatever Write returns, which ends the loop even on a failing sink.
    while (count != 0 && m_pDataDump != nullptr) {
        const uint32_t part = count < sizeof(kZeros) ? count : uint32_t(sizeof(kZeros));
        m_pDataDump->Write(kZeros, part);
        count -= part;
    }
}

void CPCL3GUIBriselLang::AbortJob()
{
    if (m_pageConfig.flags & RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW) {
        SendZeroRun(m_pageConfig.nullSequenceCount);
    }
}

// Abort sequence of the printer-info query.

uint64_t CPCL3GUIBriselLang::GetCancelSequenceLength(unsigned flags, unsigned nullCount)
{
    // Summed in 64 bits, because a zero count near the 32-bit limit plus the two pieces would wrap
    // in 32.
    const uint64_t zeros = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    return zeros + sizeof(pdls::kPCLReset) + sizeof(pdls::kUEL);
}

bool CPCL3GUIBriselLang::BuildCancelSequence(unsigned char* buffer, unsigned* pLength,
                                             unsigned flags, unsigned nullCount)
{
    const unsigned zeros = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    return pdls::WriteCancelSequence(buffer, pLength, zeros, kPieces, 2);
}
