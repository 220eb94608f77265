/*
 * Turns raster rows and page settings into PCL3GUI escape sequences and hands them to WriteData.
 * Configure or Reconfigure first clears the state of the page; then StartRaster works out the row
 * geometry, sends the block's opening and creates its compressor, SendRasterRow codes and sends
 * plane rows, and EndRaster fills, flushes and closes. With one block per page, later StartRaster
 * calls join the block still open. The unit of measure and the last compression method are
 * remembered so that repeats are not sent, which is why a new configuration has to forget them.
 * The small emitters at the end write one command each, several through a table that also rejects
 * unset arguments.
 */
#include "pdls/pcl3gui/PCL3GUIContext.h"

#include "compress/ICompressor.h"
#include "compress/KTAPipeline.h"
#include "compress/PlaneGeometry.h"
#include "ktlog/library_log.h"
#include "model/ModelNameRules.h"
#include "model/PrinterModel.h"
#include "pdls/RowCompressorFactory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Stands for no unit sent since the last configuration, so the first real unit is written.
constexpr uint32_t kNoUnitOfMeasure = 0;
// No method has this value: the first row of an opened planar block announces its own.
constexpr uint32_t kNoMethod = 10;
// The longest vertical cursor move of one command, in units of measure.
constexpr uint64_t kMaxVerticalStep = 10000;

const char kStartRasterGraphics[] = "\x1B*r1A";
// Opens a combined escape sequence: the lower-case m, v and w that follow keep it open, so the
// rows need no prefix of their own. Bytes of another command must not come between this and the
// block's close.
const char kOpenTransfer[] = "\x1B*b";
// Begins without an escape because 0Y continues the open transfer sequence; its upper-case letter
// ends that sequence, and a new one then ends raster graphics.
const char kCloseBlock[] = "0Y\x1B*rC";

// The value a table argument selects, or false for -1 and every value outside it.
template <size_t N> bool Select(const int32_t (&table)[N], int32_t t, int32_t* value)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (t < 0 || size_t(t) >= N) {
        return false;
    }
    *value = table[t];
    return true;
}

void AppendBig16(std::vector<uint8_t>* payload, uint32_t value)
{
    // Just the low 16 bits go out, high byte first: 600 becomes 0x02 0x58.
    payload->push_back(uint8_t(value >> 8));
    payload->push_back(uint8_t(value));
}

// 2 to the power of bits, as the 16-bit value the payloads carry.
uint32_t Levels(uint32_t bits)
{
    // One bit gives 2 levels and 8 bits give 256. 65536 does not fit the field, so 16 bits and
    // more give 0, which also keeps the shift within the width of the type.
    return bits < 16 ? (1u << bits) : 0u;
}

// Row bytes of transmitted plane n at width pixels of the smallest resolution,
// in 64 bits; false on overflow.
bool PlaneRowBytes(const TRasterFormat& format, unsigned n, uint64_t width, uint32_t minHres,
                   uint64_t* bytes)
{
    unsigned hres = 0;
    unsigned vres = 0;
    format.GetPlaneResolution(n, &hres, &vres);
    uint64_t samples = 0;
    if (__builtin_mul_overflow(width, uint64_t(hres), &samples)) {
        return false;
    }
    // Scales the width to the plane's own resolution: 100 pixels at a smallest resolution of 600
    // are 200 samples for a 1200 plane.
    return ComputeRowBytes(samples / minHres, format.GetPlaneBits(n), format.alignment, bytes);
}

// The row geometry of a new block, in 64 bits until it is checked.
struct TBlockGeometry
{
    uint32_t minHres = 0; // the smallest plane resolutions
    uint32_t minVres = 0;
    uint64_t rowWidth = 0; // pixels of the host's row that are sent
    uint64_t rowBytes = 0;
    // A chunky block whose horizontal offset is not a cursor move sends its
    // rows widened by a white lead-in of that many pixels.
    bool widen = false;
    uint64_t sendWidth = 0;
    uint64_t sendBytes = 0;
    std::vector<uint32_t> planeBytes; // of each sent plane row
    uint64_t rowUnits = 0;            // what the compressor codes per row
};

// The geometry of a block of info at the configuration's resolution, printable
// width and flags; false when the resolution or a plane resolution is 0, the
// format has no planes, or a row size does not fit 32 bits.
bool ComputeBlockGeometry(const TRasterInfo& info, uint64_t res, uint32_t printableWidth,
                          uint32_t flags, TBlockGeometry& geometry)
{
    const TRasterFormat& format = info.format;
    if (res == 0 || format.planes.empty()) {
        return false;
    }
    // The smallest plane resolution is the common pixel unit of the block: offsets and widths are
    // counted in it and scaled up for finer planes.
    uint32_t minHres = format.planes.front().hres;
    uint32_t minVres = format.planes.front().vres;
    for (const TRasterPlane& plane : format.planes) {
        minHres = plane.hres < minHres ? plane.hres : minHres;
        minVres = plane.vres < minVres ? plane.vres : minVres;
    }
    if (minHres == 0 || minVres == 0) {
        return false;
    }
    geometry.minHres = minHres;
    geometry.minVres = minVres;

    // Row width: the source width, or the part of it that reaches no further
    // than the printable width; 0 when the offset alone reaches it.
    uint64_t rowWidth = info.srcX;
    // The right edge is compared in device dots, then the limit is brought back to block pixels.
    // With a resolution of 1200, a smallest plane of 600 and 9600 printable dots, the reach is
    // 4800; an offset of 100 and 5000 pixels placed one to one pass it, so 4800 - 100 = 4700
    // pixels are sent.
    if ((uint64_t(info.offX) + info.dstX) * res / minHres > printableWidth) {
        const uint64_t reach = uint64_t(printableWidth) * minHres / res;
        rowWidth =
            reach > info.offX && info.dstX != 0 ? (reach - info.offX) * info.srcX / info.dstX : 0;
    }

    const bool planar = format.multiPlane != 0;
    const unsigned planeCount = format.GetNumberOfPlanes();
    uint64_t rowBytes = 0;
    for (unsigned n = 0; n < planeCount; ++n) {
        uint64_t bytes = 0;
        if (!PlaneRowBytes(format, n, rowWidth, minHres, &bytes)) {
            return false;
        }
        rowBytes += bytes;
    }
    uint64_t sendWidth = rowWidth;
    uint64_t sendBytes = rowBytes;
    // Chunky rows carry their offset as white pixels unless the flag lets the cursor do it; planar
    // rows are not widened. SendBlockStart leaves out the horizontal move in the widened case, or
    // the offset would count twice.
    const bool widen =
        !planar && info.offX != 0 && (flags & RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_CONTONE) == 0;
    if (widen) {
        sendWidth += info.offX;
        if (!ComputeRowBytes(sendWidth, format.GetBitsPerPixel(), format.alignment, &sendBytes)) {
            return false;
        }
    }
    std::vector<uint32_t> planeBytes(planeCount);
    uint64_t rowUnits = 0;
    for (unsigned n = 0; n < planeCount; ++n) {
        uint64_t bytes = 0;
        if (!PlaneRowBytes(format, n, sendWidth, minHres, &bytes) || bytes > UINT32_MAX) {
            return false;
        }
        // Taken at the widened width, since this is the length read from the work row and given to
        // the coder.
        planeBytes[n] = uint32_t(bytes);
        unsigned hres = 0;
        unsigned vres = 0;
        format.GetPlaneResolution(n, &hres, &vres);
        // Adds the samples of the planes: a row of 100 pixels with one 600 and one 1200 plane
        // counts 100 + 200 = 300 units.
        rowUnits += sendWidth * hres / minHres;
    }
    // The work row holds the white lead-in and the row; each sent row is read
    // from it whole.
    if (sendBytes > UINT32_MAX || rowUnits > UINT32_MAX ||
        (widen && (rowBytes > sendBytes || planeBytes[0] > sendBytes))) {
        return false;
    }
    geometry.rowWidth = rowWidth;
    geometry.rowBytes = rowBytes;
    geometry.widen = widen;
    geometry.sendWidth = sendWidth;
    geometry.sendBytes = sendBytes;
    geometry.planeBytes.swap(planeBytes);
    geometry.rowUnits = rowUnits;
    return true;
}

} // namespace

CPCL3GUIContext::CPCL3GUIContext() : CPCL3GUIContext(nullptr) {}

CPCL3GUIContext::CPCL3GUIContext(const CPrinterModel* model)
    : m_rowWidth(0), m_rowBytes(0), m_sendWidth(0), m_sendBytes(0), m_model(model),
      m_oneBlockPerPage(false), m_minHres(0), m_minVres(0), m_planar(false), m_planeInRow(0),
      m_unitOfMeasure(kNoUnitOfMeasure), m_lastMethod(kNoMethod), m_rowsInBlock(0), m_blockCount(0),
      m_blockOpen(false)
{}

CPCL3GUIContext::~CPCL3GUIContext() = default;

bool CPCL3GUIContext::Configure(const _IPDLContextConfig& config)
{
    SetConfig(config);
    return true;
}

bool CPCL3GUIContext::EndJob()
{
    return true;
}

bool CPCL3GUIContext::Reconfigure(const _IPDLContextConfig& config)
{
    SetConfig(config);
    // Has to follow SetConfig, which clears the switch. Configure does not read the flag, so
    // blocks are joined only after a page configuration.
    m_oneBlockPerPage = (m_config.flags & RASTERLANG_FLAG_ONE_RASTER_BLOCK_PER_PAGE) != 0;
    return true;
}

bool CPCL3GUIContext::EndPage()
{
    return true;
}

void CPCL3GUIContext::SetConfig(const _IPDLContextConfig& config)
{
    // Assigns just the _IPDLContextConfig part of m_config. The resets below write nothing to the
    // printer, so an open block has to be ended with endOfPage set before the next page is
    // configured.
    static_cast<_IPDLContextConfig&>(m_config) = config;
    m_rowWidth = 0;
    m_rowBytes = 0;
    m_sendWidth = 0;
    m_sendBytes = 0;
    FreeBlock();
    m_rasterTransferInfo = TRasterInfo();
    m_oneBlockPerPage = false;
    m_minHres = 0;
    m_minVres = 0;
    m_planar = false;
    m_planeInRow = 0;
    // Forgetting the unit makes the new page state its own, even when it equals that of the page
    // before.
    m_unitOfMeasure = kNoUnitOfMeasure;
    m_lastMethod = kNoMethod;
    m_blockCount = 0;
    m_rowsInBlock = 0;
    m_blockOpen = false;
    m_planeBytes.clear();
}

void CPCL3GUIContext::FreeBlock()
{
    m_compressor.reset();
    m_paddedRow.reset();
}

bool CPCL3GUIContext::IsKestrin() const
{
    // A context built without a model counts as not of this family and takes the general paths for
    // cursor and page size.
    return m_model != nullptr && IsKestrinFamily(m_model->Family);
}

uint8_t CPCL3GUIContext::WhiteByte() const
{
    // In RGB or indexed data white is full intensity; in the other formats it is the absence of
    // ink. The value depends on m_rasterTransferInfo, so that has to be set first.
    return m_rasterTransferInfo.format.IsRGBOrIndexed() ? 0xFF : 0x00;
}

bool CPCL3GUIContext::Write(const void* data, size_t length)
{
    return WriteData(static_cast<const unsigned char*>(data), unsigned(length), PDL_DATA_PCL3GUI);
}

bool CPCL3GUIContext::WriteFormatted(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs. A command that does not fit the 128 bytes
    // is dropped, since a cut escape sequence would swallow the bytes after it.
    if (length < 0 || size_t(length) >= sizeof(text)) {
        return false;
    }
    return Write(text, size_t(length));
}

// Raster blocks.

bool CPCL3GUIContext::StartRaster(const TRasterInfo& info)
{
    if (m_oneBlockPerPage && m_blockOpen) {
        return ContinueOpenBlock(info);
    }
    // Geometry and work row are prepared in locals, so a failure up to the allocation sends
    // nothing and leaves the context as it was.
    TBlockGeometry geometry;
    if (!ComputeBlockGeometry(info, m_config.resolution, m_config.printableWidth, m_config.flags,
                              geometry)) {
        return false;
    }
    std::unique_ptr<unsigned char[]> paddedRow;
    if (geometry.widen) {
        paddedRow.reset(new (std::nothrow) unsigned char[size_t(geometry.sendBytes)]);
        if (paddedRow == nullptr) {
            return false;
        }
    }

    m_blockOpen = false;
    // Counted before SendBlockStart, which moves the cursor only when the count is 1.
    m_blockCount += 1;
    m_rasterTransferInfo = info;
    m_planeInRow = 0;
    m_rowsInBlock = 0;
    m_minHres = geometry.minHres;
    m_minVres = geometry.minVres;
    m_rowWidth = uint32_t(geometry.rowWidth);
    m_rowBytes = uint32_t(geometry.rowBytes);
    m_sendWidth = uint32_t(geometry.sendWidth);
    m_sendBytes = uint32_t(geometry.sendBytes);
    m_planeBytes.swap(geometry.planeBytes);
    m_paddedRow = std::move(paddedRow);
    // White is filled in once per block, after the new format is stored because WhiteByte reads
    // it. Rows later overwrite just the right part, so the lead-in stays white.
    if (m_paddedRow != nullptr) {
        std::memset(m_paddedRow.get(), WhiteByte(), m_sendBytes);
    }

    SendBlockStart(info, geometry.widen);
    if (!StartBlockCompressor(info, uint32_t(geometry.rowUnits))) {
        return false;
    }
    // Only a block whose compressor started is open.
    m_blockOpen = true;
    // A new block announces its method again even if the previous one ended with the same; a
    // continued block keeps the value.
    m_lastMethod = kNoMethod;
    return true;
}

bool CPCL3GUIContext::ContinueOpenBlock(const TRasterInfo& info)
{
    // The rows keep the open block's geometry and compressor, so the block must
    // be laid out as the open one is.
    const TRasterInfo& open = m_rasterTransferInfo;
    // Format, source width and horizontal offset fix the row layout and must match; the height and
    // vertical offset may differ.
    if (!(info.format == open.format) || info.srcX != open.srcX || info.offX != open.offX) {
        return false;
    }
    m_blockCount += 1;
    m_rasterTransferInfo = info;
    m_planeInRow = 0;
    // The row count starts again, so the height limit and the blank filling apply to this part
    // alone. No bytes are sent, and the compressor keeps its state.
    m_rowsInBlock = 0;
    return true;
}

void CPCL3GUIContext::SendBlockStart(const TRasterInfo& info, bool widen)
{
    const uint64_t res = m_config.resolution;
    const bool planar = info.format.multiPlane != 0;
    if (m_blockCount == 1 && !IsKestrin()) {
        // A widened row carries its horizontal offset as white lead-in.
        const uint64_t x = widen ? 0 : info.offX;
        // Offsets are scaled to device dots: 300 lines at a smallest resolution of 600 are 600
        // dots on a 1200 page. Being forced, the move states its unit even at offset 0.
        MoveCursor(x * res / m_minHres, uint64_t(info.offY) * res / m_minVres, true);
    }
    // MoveCursor raises the unit on pages below 300 dpi, so it is set back here: at 150 dpi the
    // move runs in 300 and the raster in 150. At 300 and above nothing is sent again.
    SendUnitOfMeasure(m_config.resolution);
    if (m_config.flags & RASTERLANG_FLAG_PCL_SOURCE_RASTER_WIDTH) {
        // The width includes the white lead-in, because that is what each row will hold.
        SendSourceRasterWidth(m_sendWidth);
    }
    if (!planar) {
        SendConfigureRasterDataFormat6();
    } else if (m_config.flags & RASTERLANG_FLAG_CRD3_INSTEAD_OF_CRD2) {
        SendConfigureRasterDataFormat3();
    } else {
        SendConfigureRasterDataFormat2();
    }
    m_planar = planar;
    Write(kStartRasterGraphics, sizeof(kStartRasterGraphics) - 1);
    Write(kOpenTransfer, sizeof(kOpenTransfer) - 1);
}

bool CPCL3GUIContext::StartBlockCompressor(const TRasterInfo& info, uint32_t rowUnits)
{
    // The coders refuse a row width of 0: such a block has no pixels to code.
    m_compressor.reset();
    const TRasterFormat& format = info.format;
    const TCompressionMethod method = format.compression.method;
    // Success without a coder: SendRasterRow then sends the plane bytes as they are.
    if (m_rowWidth == 0 || !HasRowCompressor(method)) {
        return true;
    }
    m_compressor.reset(CreateRowCompressor(
        method, format, rowUnits, WhiteByte(),
        ComputeKTAFilterThreshold(info.srcX, info.srcY, info.dstX, info.dstY,
                                  format.compression.filterThresholdMin,
                                  format.compression.filterThresholdMax, info.compressionLevel)));
    if (m_compressor == nullptr) {
        // Raster graphics are already started: close them again, so that the
        // block is not left open for rows it could not code, nor continued by
        // the page's next block.
        Write(kCloseBlock, sizeof(kCloseBlock) - 1);
        m_paddedRow.reset();
        return false;
    }
    return true;
}

void CPCL3GUIContext::SendRasterRow(const unsigned char* data, unsigned plane)
{
    const size_t planeCount = m_planeBytes.size();
    if (!m_blockOpen || plane >= planeCount) {
        return;
    }
    const bool lastPlane = plane + 1 == planeCount;
    // Rows past the announced height are dropped but still counted. A height of 0 means it is not
    // known, and no row is dropped.
    if (m_rasterTransferInfo.srcY != 0 && m_rowsInBlock >= m_rasterTransferInfo.srcY) {
        if (lastPlane) {
            m_rowsInBlock += 1;
        }
        return;
    }
    const uint32_t bytes = m_planeBytes[plane];
    const unsigned char* row = data;
    if (m_paddedRow != nullptr) {
        if (m_rowBytes != 0) {
            // The host row goes to the right end of the work row: with 330 bytes to send and 300
            // given, it is copied to offset 30.
            std::memcpy(m_paddedRow.get() + (m_sendBytes - m_rowBytes), data, m_rowBytes);
        }
        row = m_paddedRow.get();
    }
    // These defaults describe a plain row. A coder overwrites them and may report no row ready or
    // several, as it can hold rows back.
    uint32_t rowsReady = 1;
    uint32_t methodUsed = COMPRESSION_UNENCODED;
    if (m_compressor != nullptr) {
        m_compressor->CompressRow(row, plane, bytes, &rowsReady, &methodUsed);
    }
    if (m_planar) {
        // Only planar blocks name their method per row. It goes into the open transfer sequence,
        // hence without a prefix.
        SendCompressionMethod(methodUsed, m_rasterTransferInfo.format.IsRGBOrIndexed(), false);
    }
    for (uint32_t i = 0; i < rowsReady; ++i) {
        if (m_compressor != nullptr) {
            uint32_t length = 0;
            const uint8_t* encoded = m_compressor->GetCompressedRow(&length);
            SendPlaneRow(encoded, length);
        } else {
            SendPlaneRow(row, bytes);
        }
    }
    if (lastPlane) {
        // A row counts once its last plane is in, so the planes of a row have to arrive in order,
        // ending with the highest.
        m_rowsInBlock += 1;
    }
}

void CPCL3GUIContext::SendPlaneRow(const unsigned char* data, uint32_t length)
{
    // Counts the plane rows sent, not the plane given by the caller, because a coder may release
    // them later. With four planes the commands run v, v, v, w, where w ends the row.
    m_planeInRow += 1;
    if (m_planeInRow >= m_planeBytes.size()) {
        m_planeInRow = 0;
        WriteFormatted("%uw", length);
    } else {
        WriteFormatted("%uv", length);
    }
    // An empty plane row still sends its command with length 0, which keeps the planes in step.
    if (length != 0) {
        Write(data, length);
    }
}

bool CPCL3GUIContext::EndRaster(bool endOfPage)
{
    static const char kFunction[] = "CPCL3GUIContext::EndRaster";
    const TRasterInfo& info = m_rasterTransferInfo;
    VANTRIX_LOG_INFO(kFunction,
                     "....... CPCL3GUIContext::EndRaster completeWithBlanks = %u "
                     "m_rasterTransferInfo.srcY= %u ",
                     unsigned(info.completeWithBlanks), info.srcY);
    // No closing bytes are due after a refused StartRaster or a block already closed.
    if (!m_blockOpen) {
        return true;
    }
    if (info.completeWithBlanks && info.srcY != 0 && m_rowsInBlock < info.srcY) {
        // With a height of 100 and 90 rows received, 10 white rows are made up.
        const uint32_t missing = info.srcY - m_rowsInBlock;
        VANTRIX_LOG_INFO(kFunction, "Raster block incomplete. Trying to fill %u rows with blanks",
                         missing);
        SendBlankBlockRows(missing);
    }
    // Flushes what the coder still holds. This comes after the blank rows, which pass through the
    // same coder, and before the close, after which no row may follow.
    if (m_compressor != nullptr) {
        const uint32_t pending = m_compressor->GetPendingRowCount();
        for (uint32_t i = 0; i < pending; ++i) {
            uint32_t length = 0;
            const uint8_t* encoded = m_compressor->GetCompressedRow(&length);
            SendPlaneRow(encoded, length);
        }
    }
    // The block and its coder stay alive for the next StartRaster, with the pending rows already
    // sent.
    if (m_oneBlockPerPage && !endOfPage) {
        return true;
    }
    Write(kCloseBlock, sizeof(kCloseBlock) - 1);
    m_blockOpen = false;
    if (m_compressor != nullptr) {
        m_compressor->Release();
    }
    FreeBlock();
    return true;
}

bool CPCL3GUIContext::SendBlankBlockRows(uint32_t count)
{
    // One white buffer serves the whole fill. For planar data m_sendBytes is the sum of the plane
    // rows, so stepping through it by plane stays inside; in a widened block SendRasterRow reads
    // no more than m_rowBytes from it.
    std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[m_sendBytes]);
    if (row == nullptr) {
        VANTRIX_LOG_ERROR("CPCL3GUIContext::SendBlankBlockRows",
                          "Unable to allocate memory for blank row");
        return false;
    }
    std::memset(row.get(), WhiteByte(), m_sendBytes);
    const size_t planeCount = m_planeBytes.size();
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* data = row.get();
        for (size_t p = 0; p < planeCount; ++p) {
            SendRasterRow(data, unsigned(p));
            data += m_planeBytes[p];
        }
    }
    return true;
}

void CPCL3GUIContext::SendCompressionMethod(uint32_t method, bool whiteIsFF, bool withPrefix)
{
    // The method stays in force until changed, so a run of rows with the same one costs a single
    // command.
    if (method == m_lastMethod) {
        return;
    }
    m_lastMethod = method;
    WriteFormatted("%s%um", withPrefix ? kOpenTransfer : "", MethodNumber(method, whiteIsFF));
}

bool CPCL3GUIContext::EmbedPrintPreview(const unsigned char* data, unsigned size)
{
    // The byte count comes first and the data follows directly; nothing may be written between the
    // two.
    bool ok = WriteFormatted("\x1B*w%dJ", int(size));
    if (size != 0) {
        ok = Write(data, size);
    }
    return ok;
}

// Positioning and configure raster data.

void CPCL3GUIContext::MoveCursor(uint64_t x, uint64_t y, bool forced)
{
    if (!forced && x == 0 && y == 0) {
        return;
    }
    uint64_t unit = m_config.resolution;
    if (unit == 0) {
        return;
    }
    // Doubling unit and distances together keeps the position: 10 dots at 150 become 20 at 300,
    // and a unit of 72 ends at 576 with distances eight times as large.
    while (unit < 300) {
        unit *= 2;
        x *= 2;
        y *= 2;
    }
    SendUnitOfMeasure(uint32_t(unit));
    if (x != 0) {
        WriteFormatted("\x1B*p+%lluX", static_cast<unsigned long long>(x));
    }
    while (y != 0) {
        // A long move is split into relative steps that add up: 25000 goes as 10000, 10000 and
        // 5000.
        const uint64_t step = y < kMaxVerticalStep ? y : kMaxVerticalStep;
        WriteFormatted("\x1B*p+%lluY", static_cast<unsigned long long>(step));
        y = y <= kMaxVerticalStep ? 0 : y - kMaxVerticalStep;
    }
}

void CPCL3GUIContext::SendUnitOfMeasure(uint32_t u)
{
    // m_unitOfMeasure mirrors the printer's unit, so unit changes must go through here; a command
    // written elsewhere would make this test skip a needed one.
    if (u == m_unitOfMeasure) {
        return;
    }
    m_unitOfMeasure = u;
    WriteFormatted("\x1B&u%uD", u);
}

void CPCL3GUIContext::SendSourceRasterWidth(uint32_t w)
{
    WriteFormatted("\x1B*r%uS", w);
}

void CPCL3GUIContext::SendConfigurePayload(const std::vector<uint8_t>& payload)
{
    // The length is taken from the payload itself, so a layout can change without a count to keep
    // in step.
    WriteFormatted("\x1B*g%uW", unsigned(payload.size()));
    Write(payload.data(), payload.size());
}

// Two head bytes and six per plane: four planes make 26 bytes. A one-bit plane is described by its
// 2 levels, not its bit count.
void CPCL3GUIContext::SendConfigureRasterDataFormat2()
{
    const TRasterFormat& format = m_rasterTransferInfo.format;
    std::vector<uint8_t> payload;
    payload.reserve(2 + 6 * format.planes.size());
    payload.push_back(0x02);
    payload.push_back(uint8_t(format.planes.size()));
    for (const TRasterPlane& plane : format.planes) {
        AppendBig16(&payload, plane.hres);
        AppendBig16(&payload, plane.vres);
        AppendBig16(&payload, Levels(plane.bits));
    }
    SendConfigurePayload(payload);
}

// Extends the six bytes per plane of format 2 with the split mark, the plane letter and two zeros,
// so four planes make 42 bytes.
void CPCL3GUIContext::SendConfigureRasterDataFormat3()
{
    const TRasterFormat& format = m_rasterTransferInfo.format;
    std::vector<uint8_t> payload;
    payload.reserve(2 + 10 * format.planes.size());
    payload.push_back(0x03);
    payload.push_back(uint8_t(format.planes.size()));
    for (const TRasterPlane& plane : format.planes) {
        AppendBig16(&payload, plane.hres);
        AppendBig16(&payload, plane.vres);
        AppendBig16(&payload, Levels(plane.bits));
        payload.push_back(plane.bitSplit == 1 ? 1 : 0);
        payload.push_back(uint8_t(plane.letter));
        payload.push_back(0x00);
        payload.push_back(0x00);
    }
    SendConfigurePayload(payload);
}

void CPCL3GUIContext::SendConfigureRasterDataFormat6()
{
    const TRasterFormat& format = m_rasterTransferInfo.format;
    const bool rgb = format.IsRGBOrIndexed();
    const TCompressionMethod method = format.compression.method;
    unsigned hres = 0;
    unsigned vres = 0;
    format.GetPlaneResolution(0, &hres, &vres);
    uint8_t encoding = rgb ? 10 : 11;
    // These two methods replace the encoding chosen by colour, so RGB and other data share the
    // value 12. Chunky rows do not announce their method one by one, so it has to be told here.
    if (method == COMPRESSION_TAOS || method == COMPRESSION_KTA2) {
        encoding = 12;
    }
    std::vector<uint8_t> payload;
    payload.reserve(12);
    payload.push_back(0x06);
    payload.push_back(rgb ? 0x1F : 0x0E);
    payload.push_back(0x00);
    payload.push_back(0x01);
    AppendBig16(&payload, hres);
    AppendBig16(&payload, vres);
    payload.push_back(encoding);
    payload.push_back(0x01);
    payload.push_back(0x20);
    payload.push_back(0x01);
    SendConfigurePayload(payload);
}

// One-command emitters.

void CPCL3GUIContext::SendFiveByteConfig(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e)
{
    // The 5 in the command is the number of bytes after W, so the frame fits exactly the five
    // arguments.
    const unsigned char command[] = {0x1B, '*', 'o', '5', 'W', a, b, c, d, e};
    Write(command, sizeof(command));
}

void CPCL3GUIContext::SendMediaType(int32_t n)
{
    WriteFormatted("\x1B&l%dM", n);
}

void CPCL3GUIContext::SendMediaTypeId(uint16_t v)
{
    // The id fills the last two bytes, high byte first: 0x0123 goes as 0x01, 0x23.
    SendFiveByteConfig(0x0D, 0x03, 0x00, uint8_t(v >> 8), uint8_t(v));
}

void CPCL3GUIContext::SendPaperSource(int32_t n)
{
    WriteFormatted("\x1B&l%dH", n);
}

void CPCL3GUIContext::SendPrintQuality(int32_t q, bool pjl)
{
    if (!pjl) {
        WriteFormatted("\x1B*o%dM", q);
        return;
    }
    static const char* const kWords[] = {"AUTOSELECT", "DRAFT", "NORMAL", "HIGH", "MARVELOUS"};
    // The PJL form knows the values -2 to 2, shifted by 2 into the table: -2 is AUTOSELECT, 0
    // NORMAL and 2 MARVELOUS. Others send nothing, while the PCL form above passes the number
    // through.
    if (q < -2 || q > 2) {
        return;
    }
    WriteFormatted("@PJL SET PRINTQUALITY = %s \n", kWords[q + 2]);
}

void CPCL3GUIContext::SendDryTime(uint8_t v)
{
    SendFiveByteConfig(0x46, 0xF0, 0x00, 0x00, v);
}

void CPCL3GUIContext::SendPMLSetting(uint8_t v)
{
    // The 16 counts the bytes after W, from the P to v; adding or removing one means changing the
    // number too.
    const unsigned char command[] = {0x1B, '&',  'b',  '1',  '6',  'W',  'P',  'M',
                                     'L',  ' ',  0x04, 0x00, 0x06, 0x01, 0x04, 0x01,
                                     0x04, 0x01, 0x06, 0x08, 0x01, v};
    Write(command, sizeof(command));
}

void CPCL3GUIContext::SendInkVolume(uint8_t v)
{
    SendFiveByteConfig(0x0B, 0x09, 0x00, 0x00, v);
}

void CPCL3GUIContext::SendBornOnDate()
{
    // Of the 27 bytes announced, 15 stand here after W and the date adds 12 digits: four for the
    // year and two each for month, day, hour and minute. Another date format would break the
    // count.
    const unsigned char head[] = {0x1B, '&',  'b',  '2',  '7',  'W',  'P',  'M',  'L',  ' ', 0x04,
                                  0x00, 0x04, 0x01, 0x01, 0x02, 0x08, 0x10, 0x0E, 0x01, 0x15};
    Write(head, sizeof(head));
    char date[32];
    const size_t length = std::strftime(date, sizeof(date), "%Y%m%d%H%M", &m_config.timeStamp);
    Write(date, length);
}

void CPCL3GUIContext::SendDuplex(int32_t t)
{
    // Arguments 0 and 1 both select 0, and 2 selects 1; -1 sends no command.
    static const int32_t kValues[] = {0, 0, 1};
    int32_t value = 0;
    if (Select(kValues, t, &value)) {
        WriteFormatted("\x1B&l%dS", value);
    }
}

void CPCL3GUIContext::SendCutterMode(int32_t t)
{
    static const int32_t kValues[] = {0, 1};
    int32_t value = 0;
    if (Select(kValues, t, &value)) {
        SendFiveByteConfig(0x0E, 0x14, 0x00, 0x00, uint8_t(value));
    }
}

void CPCL3GUIContext::SendColorSpaceMode(int32_t t)
{
    // The colour-space argument is not the value sent: 0 goes as 5, 1 as 0 and 2 as 4.
    static const int32_t kValues[] = {5, 0, 4};
    int32_t value = 0;
    if (Select(kValues, t, &value)) {
        SendFiveByteConfig(0x0E, 0x03, 0x00, 0x00, uint8_t(value));
    }
}

void CPCL3GUIContext::SendRenderModeConfig(int32_t t)
{
    // The values equal their indices, so the table serves as the range check: anything outside 0
    // to 4 is not sent.
    static const int32_t kValues[] = {0, 1, 2, 3, 4};
    int32_t value = 0;
    if (Select(kValues, t, &value)) {
        SendFiveByteConfig(0x0B, 0x01, 0x00, 0x00, uint8_t(value));
    }
}

void CPCL3GUIContext::SendPaperSourceChoice(int32_t t)
{
    // Argument 0 sends -1 and 1 sends -2, while an argument of -1 means unset and sends nothing.
    static const int32_t kValues[] = {-1, -2};
    int32_t value = 0;
    if (Select(kValues, t, &value)) {
        WriteFormatted("\x1B&l%dH", value);
    }
}

void CPCL3GUIContext::SendPageSize(int32_t n)
{
    WriteFormatted("\x1B&l%dA", n);
}

void CPCL3GUIContext::SendCustomPageSize()
{
    // The unit has to be in force before the sizes, which are counted in it: 100 for the Kestrin
    // family, the page resolution otherwise.
    SendUnitOfMeasure(IsKestrin() ? 100 : m_config.resolution);
    const uint32_t width = m_config.pageWidth;
    // The width goes as 24 bits, high byte first: 2480 dots are 0x00, 0x09, 0xB0.
    SendFiveByteConfig(0x0E, 0x05, uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width));
    const uint32_t height = m_config.pageHeight;
    // A height of 0 is an open page, whose length command is left out.
    if (height != 0) {
        SendFiveByteConfig(0x0E, 0x06, uint8_t(height >> 16), uint8_t(height >> 8),
                           uint8_t(height));
    }
}

void CPCL3GUIContext::SendPerforationSkip(int32_t t)
{
    // The table inverts its argument: 0 sends 1 and 1 sends 0.
    static const int32_t kValues[] = {1, 0};
    int32_t value = 0;
    if (Select(kValues, t, &value)) {
        WriteFormatted("\x1B&l%dL", value);
    }
}

void CPCL3GUIContext::SendFormFeed()
{
    const unsigned char formFeed = 0x0C;
    Write(&formFeed, 1);
}

void CPCL3GUIContext::SendTopMargin(uint32_t n)
{
    WriteFormatted("\x1B&l%uE", n);
}

void CPCL3GUIContext::SendOversprayLeft(uint16_t v)
{
    // Oversprays are in device dots, so the unit goes back to the page resolution in case the page
    // size was sent in another one.
    SendUnitOfMeasure(m_config.resolution);
    SendFiveByteConfig(0x0E, 0x01, 0x00, uint8_t(v >> 8), uint8_t(v));
}

void CPCL3GUIContext::SendOversprayTop(uint16_t v)
{
    SendUnitOfMeasure(m_config.resolution);
    SendFiveByteConfig(0x0E, 0x02, 0x00, uint8_t(v >> 8), uint8_t(v));
}

void CPCL3GUIContext::SendExtendedDriverConfig(int32_t t)
{
    static const int32_t kValues[] = {0, 1};
    int32_t value = 0;
    if (Select(kValues, t, &value)) {
        // Seven bytes follow W, two more than SendFiveByteConfig can carry, so the command is
        // built here.
        const unsigned char command[] = {0x1B, '*',  'o',  '7',  'W',  0x08,
                                         0x09, 0x00, 0x00, 0x07, 0x00, uint8_t(value)};
        Write(command, sizeof(command));
    }
}

void CPCL3GUIContext::SendOrientation(int32_t t)
{
    static const int32_t kValues[] = {0, 1, 2, 3};
    int32_t value = 0;
    if (Select(kValues, t, &value)) {
        WriteFormatted("\x1B&l%dO", value);
    }
}
