/*
 * Drives the press language over its two context bases, one for command lines and one for raster
 * bands. StartJob resets the job's state and writes the job start, StartPage stores the page
 * record and configures both contexts from it, and StartRaster writes a ticket and opens an image
 * before rows are accepted. SendRasterRow and EndRaster act only while that image is open. Both
 * bases write through WriteData into one data dump, so commands and bands reach the stream in call
 * order.
 */
#include "pdls/Galvor/Galvorlang.h"

#include "ktlog/library_log.h"
#include "pdls/DataDump.h"
#include "pdls/Galvor/GalvorTicketText.h"
#include "pdls/Galvor/GalvorUserName.h"
#include "pdls/PDLClock.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"
#include "platform/TimeStamp.h"

#include <cstdio>
#include <limits>

namespace {

constexpr uint32_t kNoMargins = 0;
constexpr uint32_t kUserDefinedMargins = 4;
constexpr int32_t kBorderlessCrop = 1;

// The page size and margins as the ticket and the raster context see them,
// in dots.
struct TTicketGeometry
{
    uint64_t pageWidth;
    uint64_t pageHeight;
    int64_t marginLeft;
    int64_t marginTop;
    int64_t marginRight;
    int64_t marginBottom;
    uint64_t printableWidth;
    uint64_t printableHeight;
};

// The page record holds the page size in dots only for a borderless page cut
// to size; every other length is in 1/9600 inch and becomes dots at the
// print mode's horizontal resolution.
TTicketGeometry GetTicketGeometry(const CGalvorlang::_TGalvorRasterLangConfig& page)
{
    const uint32_t dpi = page.horizontalResolution;
    // Both conditions are needed: margin type 0 with any other layout command still has its page
    // size converted. At 300 dpi a converted width of 79200 is 2475 dots.
    const bool pageInDots =
        page.marginType == kNoMargins && page.marginLayoutCommand[1] == kBorderlessCrop;
    TTicketGeometry geometry;
    geometry.pageWidth = pageInDots ? page.pageWidth : galvor::LengthToDots(page.pageWidth, dpi);
    geometry.pageHeight = pageInDots ? page.pageHeight : galvor::LengthToDots(page.pageHeight, dpi);
    geometry.marginLeft = galvor::LengthToDots(page.marginLeft, dpi);
    geometry.marginTop = galvor::LengthToDots(page.marginTop, dpi);
    geometry.marginRight = galvor::LengthToDots(page.marginRight, dpi);
    geometry.marginBottom = galvor::LengthToDots(page.marginBottom, dpi);
    geometry.printableWidth = galvor::LengthToDots(page.printableWidth, dpi);
    geometry.printableHeight = galvor::LengthToDots(page.printableHeight, dpi);
    return geometry;
}

// Values beyond 32 bits stop at the maximum instead of wrapping to a small size.
uint32_t Saturated(uint64_t value)
{
    return value > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(value);
}

// Negative margins become 0 for the contexts, while the ticket prints them with their sign.
uint32_t Saturated(int64_t value)
{
    return value < 0 ? 0 : Saturated(static_cast<uint64_t>(value));
}

// dots at dpi in millimetres with two decimals: whole tenths of a millimetre
// (truncated), shown as a single-precision value. "0.00" without a resolution.
std::string Millimetres(uint64_t dots, uint32_t dpi)
{
    if (dpi == 0) {
        return "0.00";
    }
    // 2496 dots at 300 dpi are 633984 / 300 = 2113 whole tenths, shown as "211.30".
    const uint64_t tenths = dots * 254 / dpi;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f",
                  static_cast<double>(static_cast<float>(tenths)) / 10.0);
    return text;
}

// Knows the same plane counts that CGalvorContext::StartRaster accepts. Another count gives an
// empty name, and the raster context refuses the block later.
const char* PlaneText(unsigned planes)
{
    switch (planes) {
    case 4:
        return "KCMY";
    case 5:
        return "KCMYW";
    case 6:
        return "KCMYcm";
    default:
        return "";
    }
}

void AppendLine(std::string& ticket, unsigned tabs, const std::string& line)
{
    ticket.append(tabs, '\t');
    ticket += line;
    ticket += '\n';
}

// "<name>value</name>" on a line of its own; value is written as given.
void AppendElement(std::string& ticket, unsigned tabs, const char* name, const std::string& value)
{
    // Since nothing is escaped here, the value must be a number, fixed text or text escaped
    // beforehand; free text goes through AppendText.
    AppendLine(ticket, tabs, std::string("<") + name + ">" + value + "</" + name + ">");
}

void AppendText(std::string& ticket, unsigned tabs, const char* name, const std::string& value)
{
    AppendElement(ticket, tabs, name, galvor::EscapeTicketText(value));
}

// Used for the fields of an absent accounting or ink record, so that their elements are still
// written, but empty.
const std::string kEmpty;

} // namespace

// Adding 127, half of 254, rounds to nearest: (300 * 2100 + 127) / 254 is 2480 and the height
// comes to 3508. The printable size is initialised from the page size, so the page members must be
// declared ahead of it.
CGalvorlang::_TGalvorRasterLangConfig::_TGalvorRasterLangConfig()
    : flags(0), copies(0), resolution(300), horizontalResolution(300), verticalResolution(300),
      bpp(), mediaTypeId(), mediaTypeUniqueId(), pageWidth((300 * 2100 + 127) / 254),
      pageHeight((300 * 2970 + 127) / 254), marginLeft(0), marginTop(0), marginRight(0),
      marginBottom(0), printableWidth(pageWidth), printableHeight(pageHeight),
      foldingMethodType(-1), mediaDestination(-1), foldingMethod(-1), crossfolding(-1),
      rgbColorMode(-1), spare1(-1), spare2(-1), manualDuplex(-1), cutter(-1),
      mediaMismatchAction(-1), dualSidePrinting(-1), marginType(2), marginLayoutCommand{-1, -1},
      spare3(-1), spare4(-1), jobSource(-1), privacyLevel(-1), privacyPin(), colorLevel(nullptr),
      nullSequenceCount(0), comments(nullptr), accounting(nullptr), mediaManagement(nullptr),
      inkSettings(nullptr), hasGenericMediaSupport(false), hasMediaMisMatchActionSupport(false),
      hasDualSidePrintingSupport(false), hasMediaDestinationSupport(false),
      pjlMediaSourceCommandValue(), pclMediaTypeCommandValue(-1234), pjlMediaTypeCommandValue(),
      pclQualityCommandValue(0), pjlRETCommandValue(), pjlMaxDetailCommandValue(),
      pjlExtraPassesCommandValue(), pjlGlossEnhancerCommandValue(), pjlEconoModeCommandValue(),
      pjlExtendedPMCommandValue(), spare5(-1234), spare6(-1234), spare7(-1234), spare8(-1234)
{}

// A null model is replaced by a default one. A null dump is accepted too: WriteData then returns
// false and IsCancelled reports false.
CGalvorlang::CGalvorlang(CDataDump* dump, const CPrinterModel* model)
    : IRasterLang(), CGalvorPrintJobCommandContext(), CGalvorContext(), m_jobName(), m_pageCount(0),
      m_pDataDump(dump), m_printerModel(model != nullptr ? *model : CPrinterModel()),
      m_pageConfig(), m_comments(), m_accounting(), m_inkSettings()
{}

CGalvorlang::~CGalvorlang() = default;

// Reads m_pageConfig, which must therefore hold the new record before this is called.
IPDLContext::_IPDLContextConfig CGalvorlang::BuildContextConfig() const
{
    const TTicketGeometry geometry = GetTicketGeometry(m_pageConfig);
    IPDLContext::_IPDLContextConfig config;
    config.flags = m_pageConfig.flags;
    config.resolution = m_pageConfig.resolution;
    config.pageWidth = Saturated(geometry.pageWidth);
    config.pageHeight = Saturated(geometry.pageHeight);
    config.marginLeft = Saturated(geometry.marginLeft);
    config.marginTop = Saturated(geometry.marginTop);
    config.marginRight = Saturated(geometry.marginRight);
    config.marginBottom = Saturated(geometry.marginBottom);
    config.printableWidth = Saturated(geometry.printableWidth);
    config.printableHeight = Saturated(geometry.printableHeight);
    StampLocalTime(config);
    return config;
}

bool CGalvorlang::StartJob(const std::string& jobName)
{
    m_jobName = jobName;
    m_pageCount = 0;
    // The fresh record also drops the pointers into the members that are cleared next.
    m_pageConfig = _TGalvorRasterLangConfig();
    m_comments.clear();
    m_accounting = TAccountingInfo();
    m_inkSettings = TInkSettings();

    const IPDLContext::_IPDLContextConfig config = BuildContextConfig();
    CGalvorContext::_TGalvorContextConfig rasterConfig;
    static_cast<IPDLContext::_IPDLContextConfig&>(rasterConfig) = config;
    CGalvorPrintJobCommandContext::_TGalvorPrintJobCommandContextConfig commandConfig;
    static_cast<IPDLContext::_IPDLContextConfig&>(commandConfig) = config;
    // The base is named because both contexts have a Configure and each keeps its own copy of the
    // record. Using Configure rather than Reconfigure also marks any image left open by an earlier
    // job as closed.
    CGalvorContext::Configure(rasterConfig);
    CGalvorPrintJobCommandContext::Configure(commandConfig);

    SendJobStart();
    return true;
}

bool CGalvorlang::EndJob()
{
    // Only the job end is written; an image still open is not closed here, so EndRaster has to
    // come first.
    SendJobEnd();
    return true;
}

// Copies the comments, accounting and ink records into members and points m_pageConfig at the
// copies, so that the ticket built later does not read the caller's memory. A record that is
// absent stays a null pointer, which the ticket code tests for.
void CGalvorlang::KeepSubRecords(const _TGalvorRasterLangConfig& page)
{
    m_comments.clear();
    if (page.comments != nullptr) {
        m_comments = *page.comments;
        // Without comments nothing needs to be set, because the pointer copied from the page is
        // already null.
        m_pageConfig.comments = &m_comments;
    }
    m_accounting = page.accounting != nullptr ? *page.accounting : TAccountingInfo();
    m_pageConfig.accounting = page.accounting != nullptr ? &m_accounting : nullptr;
    m_inkSettings = page.inkSettings != nullptr ? *page.inkSettings : TInkSettings();
    m_pageConfig.inkSettings = page.inkSettings != nullptr ? &m_inkSettings : nullptr;
    // Not read by this language; the job's records do not outlive the page start.
    m_pageConfig.colorLevel = nullptr;
    m_pageConfig.mediaManagement = nullptr;
}

bool CGalvorlang::StartPage(const _IRasterLangConfig& config)
{
    // The pointer form of the cast gives null for another record type instead of throwing. The
    // stored page and the page count are then left as they were.
    const auto* page = dynamic_cast<const _TGalvorRasterLangConfig*>(&config);
    if (page == nullptr) {
        VANTRIX_LOG_ERROR("CGalvorlang::StartPage", "Page record of another raster language");
        return false;
    }
    // This must precede KeepSubRecords, since the assignment would overwrite the redirected
    // pointers with the caller's.
    m_pageConfig = *page;
    KeepSubRecords(*page);
    ++m_pageCount;

    const IPDLContext::_IPDLContextConfig contextConfig = BuildContextConfig();
    CGalvorContext::_TGalvorContextConfig rasterConfig;
    static_cast<IPDLContext::_IPDLContextConfig&>(rasterConfig) = contextConfig;
    CGalvorPrintJobCommandContext::_TGalvorPrintJobCommandContextConfig commandConfig;
    static_cast<IPDLContext::_IPDLContextConfig&>(commandConfig) = contextConfig;
    // Reconfigure keeps the command context's image flag, unlike the Configure calls in StartJob.
    CGalvorContext::Reconfigure(rasterConfig);
    CGalvorPrintJobCommandContext::Reconfigure(commandConfig);

    // Comments arrive with a page record, so the first page is the earliest point to send them.
    // They go out once per job, the given lines first and the job name last, ahead of the first
    // ticket.
    if (m_pageCount == 1) {
        if (m_pageConfig.comments != nullptr) {
            for (const std::string& line : *m_pageConfig.comments) {
                SendComment(line);
            }
        }
        SendComment(m_jobName);
    }
    return true;
}

bool CGalvorlang::EndPage()
{
    // Nothing marks the end of a page in the stream; queued rows are sent by EndRaster.
    return true;
}

// Works from its arguments alone and writes the elements in a fixed order. Missing accounting or
// ink data and unknown plane counts yield empty elements, never missing ones. The length limit is
// not enforced here but by StartRaster.
std::string CGalvorlang::BuildJobTicket(const _TGalvorRasterLangConfig& page,
                                        const std::string& jobName, unsigned planes,
                                        const std::string& userName, const std::string& timeStamp)
{
    const TTicketGeometry geometry = GetTicketGeometry(page);
    const uint32_t dpi = page.horizontalResolution;
    // Rounded up to a multiple of 32 to agree with the padded plane rows: 2480 pixels become 2496,
    // which is the 312 bytes that GetPaddedRowSize gives.
    const uint64_t widthInPixels = (geometry.pageWidth + 31) / 32 * 32;
    const TAccountingInfo* accounting = page.accounting;
    const TInkSettings* ink = page.inkSettings;

    std::string ticket;
    // Reserving the largest accepted ticket avoids repeated growth; a longer one can still be
    // built and is measured by the caller.
    ticket.reserve(kMaxJobTicketLength + 1);
    AppendLine(ticket, 0, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    AppendLine(ticket, 0, "<PrintJobSetting>");
    AppendLine(ticket, 1, "<AccountingInfo>");
    AppendText(ticket, 2, "JobUUID", accounting != nullptr ? accounting->JobUUID : kEmpty);
    AppendText(ticket, 2, "AccountableUserName",
               accounting != nullptr ? accounting->AccountableUserName : kEmpty);
    AppendText(ticket, 2, "AccountID", accounting != nullptr ? accounting->AccountID : kEmpty);
    AppendText(ticket, 2, "Application", accounting != nullptr ? accounting->PartnerID : kEmpty);
    AppendText(ticket, 2, "ApplicationVersion",
               accounting != nullptr ? accounting->ApplicationVersion : kEmpty);
    AppendText(ticket, 2, "UserDefined", accounting != nullptr ? accounting->UserDefined : kEmpty);
    AppendText(ticket, 2, "JobName", jobName);
    // Already escaped by the printer model's own routine, hence AppendElement, which adds no
    // second escaping.
    AppendElement(ticket, 2, "UserName", CPrinterModel::EscapeXmlString(userName));
    AppendText(ticket, 2, "TimeStamp", timeStamp);
    AppendLine(ticket, 1, "</AccountingInfo>");
    AppendLine(ticket, 1, "<PrintModeInfo>");
    AppendElement(ticket, 2, "HorizontalResolution", std::to_string(page.horizontalResolution));
    AppendElement(ticket, 2, "VerticalResolution", std::to_string(page.verticalResolution));
    AppendText(ticket, 2, "PrintMode", page.pjlExtendedPMCommandValue);
    AppendText(ticket, 2, "InkSet", ink != nullptr ? ink->InkSet : kEmpty);
    AppendLine(ticket, 1, "</PrintModeInfo>");
    AppendLine(ticket, 1, "<MediaManagementInfo>");
    AppendText(ticket, 2, "MediaKey", page.mediaTypeUniqueId);
    AppendText(ticket, 2, "MediaName", page.mediaTypeId);
    AppendLine(ticket, 1, "</MediaManagementInfo>");
    AppendLine(ticket, 1, "<JobLayout>");
    // Only margin type 4 is reported as user defined; every other value, including the default 2,
    // reads "Normal". The units attribute names the resolution that the four margins below are
    // counted in.
    AppendLine(ticket, 2,
               std::string("<Margin marginsType=\"") +
                   (page.marginType == kUserDefinedMargins ? "UserDefined" : "Normal") +
                   "\" units=\"" + std::to_string(dpi) + "dpi\">");
    AppendElement(ticket, 3, "Left", std::to_string(geometry.marginLeft));
    AppendElement(ticket, 3, "Right", std::to_string(geometry.marginRight));
    AppendElement(ticket, 3, "Top", std::to_string(geometry.marginTop));
    AppendElement(ticket, 3, "Bottom", std::to_string(geometry.marginBottom));
    AppendLine(ticket, 2, "</Margin>");
    AppendElement(ticket, 2, "Copies", std::to_string(page.copies));
    AppendLine(ticket, 1, "</JobLayout>");
    AppendLine(ticket, 1, "<RasterInfo>");
    AppendElement(ticket, 2, "Plane", PlaneText(planes));
    AppendElement(ticket, 2, "NumberOfPlanes", std::to_string(planes));
    AppendText(ticket, 2, "Bpp", page.bpp);
    AppendText(ticket, 2, "WhiteInk", ink != nullptr ? ink->WhiteInk : kEmpty);
    AppendElement(ticket, 2, "WidthInPixels", std::to_string(widthInPixels));
    AppendElement(ticket, 2, "LengthInPixels", std::to_string(geometry.pageHeight));
    // The millimetres describe the padded width, so they match WidthInPixels rather than the page
    // width.
    AppendLine(ticket, 2, "<Width units=\"mm\">" + Millimetres(widthInPixels, dpi) + "</Width>");
    AppendLine(ticket, 2,
               "<Length units=\"mm\">" + Millimetres(geometry.pageHeight, dpi) + "</Length>");
    AppendLine(ticket, 1, "</RasterInfo>");
    AppendLine(ticket, 0, "</PrintJobSetting>");
    return ticket;
}

// Each block gets its own ticket, built from the current page record, so StartPage has to come
// first. The stream order is ticket start, ticket text, ticket end, image start and then the
// bands.
bool CGalvorlang::StartRaster(const TRasterInfo& info)
{
    static const char* const kFunction = "CGalvorlang::StartRaster";
    const unsigned planes = info.format.GetNumberOfPlanes();

    std::tm now;
    char timeStamp[platform::kTimeStampSize] = "";
    // If the time cannot be read or formatted, the block still goes ahead with an empty TimeStamp
    // element.
    if (!GetPDLLocalTime(now) ||
        platform::FormatLocalTimeStamp(timeStamp, sizeof timeStamp, now) == 0) {
        timeStamp[0] = '\0';
    }
    const std::string ticket =
        BuildJobTicket(m_pageConfig, m_jobName, planes, GetCachedUserName(), timeStamp);
    // Tested before the first write, so an oversized ticket leaves nothing of itself in the
    // stream.
    if (ticket.size() > kMaxJobTicketLength) {
        VANTRIX_LOG_ERROR(kFunction, "Job ticket of %u characters is longer than %u",
                          static_cast<unsigned>(ticket.size()),
                          static_cast<unsigned>(kMaxJobTicketLength));
        return false;
    }

    SendJobTicketStart();
    SendText(ticket);
    SendJobTicketEnd();
    SendImageStart();
    // The base must be named, because a plain StartRaster would call this method again. It also
    // discards rows still queued from an earlier block.
    if (!CGalvorContext::StartRaster(info)) {
        // The block is refused: close the image at once, so that the stream
        // stays whole whether or not the block is ended later.
        SendImageEnd();
        return false;
    }
    return true;
}

void CGalvorlang::SendRasterRow(const unsigned char* data, unsigned plane)
{
    // Drops rows that come after a refused or ended block, so that no band lands outside an image.
    if (!IsImageOpen()) {
        return;
    }
    // The row holds all its planes; the second argument does not influence how it is split.
    SendRowPlane(data, plane);
}

bool CGalvorlang::EndRaster(bool endOfPage)
{
    // Ending a block that was refused or has already ended succeeds without writing, so callers
    // may do it in any case.
    if (!IsImageOpen()) {
        return true;
    }
    // The last short band has to go out before the image end, or it would follow the image it
    // belongs to.
    CGalvorContext::EndRaster(endOfPage);
    SendImageEnd();
    return true;
}

// Writes nothing and leaves the image flag and queued rows alone; the next StartJob clears the
// flag and the next accepted block discards the rows.
void CGalvorlang::AbortJob() {}

uint64_t CGalvorlang::GetCancelSequenceLength(unsigned flags, unsigned nullCount)
{
    // Length and sequence both come from the same class, so equal flags and null count describe
    // the same sequence.
    return CPCL3GUITessarLang::GetCancelSequenceLength(flags, nullCount);
}

bool CGalvorlang::BuildCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned flags,
                                      unsigned nullCount)
{
    return CPCL3GUITessarLang::BuildCancelSequence(buffer, pLength, flags, nullCount);
}

bool CGalvorlang::IsCancelled()
{
    // Cancellation is kept by the data dump, not by this object.
    return m_pDataDump != nullptr && m_pDataDump->IsCancelled();
}

bool CGalvorlang::EmbedPrintPreview(const unsigned char* data, unsigned size)
{
    (void)data;
    (void)size;
    // The preview is ignored and reported as not embedded.
    return false;
}

// The one outlet for commands and bands. The kind is dropped because both go into the same dump,
// unchanged and in order.
bool CGalvorlang::WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind)
{
    (void)kind;
    return m_pDataDump != nullptr && m_pDataDump->Write(data, length);
}
