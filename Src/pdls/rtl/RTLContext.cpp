/*
 * Turns raster blocks, pen moves and graphics state into RTL escape sequences. A block runs
 * through StartRaster, then SendRasterRow for each plane of each row in ascending order, then
 * EndRaster, which fills missing rows, drains the compressor and advances the pen. Members mirror
 * what the printer was last told (image configuration, palette, compression method, pattern,
 * transparency, colour), and a command that would repeat its mirror is dropped. A sequence written
 * past these mirrors leaves them stale, so later commands may be wrongly skipped. SetConfig has to
 * run first, since it supplies the resolution and marks the mirrors as unknown.
 */
#include "pdls/rtl/RTLContext.h"

#include "compress/KTAPipeline.h"
#include "ktlog/library_log.h"
#include "pdls/RowCompressorFactory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

// No TCompressionMethod has this value: the next row announces its method.
constexpr uint32_t kNoMethod = 10;
// Marks a palette mirror entry whose printer value is unknown. It differs from a plain 24-bit
// colour, white 0x00FFFFFF included, so such a colour is sent the first time. SendBlankBlockRows
// also uses it for "no white entry found".
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr uint32_t kPaletteCapacity = TPalette::maxEntries;

int32_t Saturate(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

// Entries of the palette mirror for an image configuration of `bits` bits per
// index, never more than the palette holds.
uint32_t PaletteCountFor(uint32_t bits)
{
    // 4 bits give 16 entries. From 8 bits on the capacity is used directly, which also keeps a
    // large bit count away from the shift.
    return bits >= 8 ? kPaletteCapacity : 1u << bits;
}

// Colour code of a plane record of configure raster data.
uint8_t ColourCode(char letter)
{
    // Case matters: 'C' gives 1 but 'c' gives 0x34. 'K' has no case of its own and gets 0 from the
    // default, as an unknown letter does.
    switch (letter) {
    case 'C':
        return 1;
    case 'M':
        return 2;
    case 'Y':
        return 3;
    case 'c':
        return 0x34;
    case 'm':
        return 0x35;
    default:
        return 0;
    }
}

} // namespace

// The start values decide which first commands go out. Pattern 255 makes the first
// SelectPattern(0) write, and the set top byte of the foreground colour differs from any 24-bit
// colour. Both transparencies start at 1, so a first request for transparent writes nothing.
CRTLContext::CRTLContext()
    : cidEncoding(-1), cidDescriptor(0), cidFormat(), pageCidDescriptor(0), pageCidEncoding(-1),
      paletteCache(), paletteCacheCleared(false), palettePushed(false), relativeMoves(false),
      sourceTransparency(1), patternTransparency(1), maxCoordinate(32767), currentPattern(255),
      foregroundColor(0xFF0000FF), compressor(), planeCounter(0), methodCache(kNoMethod),
      m_rasterTransferInfo(), oneRasterBlockPerPage(false), minHres(0), minVres(0), blockCount(0),
      rowsInBlock(0), config(), blockOpen(false)
{}

CRTLContext::~CRTLContext() = default;

bool CRTLContext::Configure(const IPDLContext::_IPDLContextConfig& cfg)
{
    SetConfig(cfg);
    return true;
}

bool CRTLContext::Reconfigure(const IPDLContext::_IPDLContextConfig& cfg)
{
    SetConfig(cfg);
    // Has to follow SetConfig, which clears this member and loads the flags. After Configure it
    // stays false, so only Reconfigure can turn the single-block mode on.
    oneRasterBlockPerPage = (config.flags & RASTERLANG_FLAG_ONE_RASTER_BLOCK_PER_PAGE) != 0;
    return true;
}

// Resets the record and the mirrors without writing anything. A block still open is forgotten
// without its end sequence and with the rows its compressor holds, so EndRaster belongs before
// this call.
void CRTLContext::SetConfig(const IPDLContext::_IPDLContextConfig& cfg)
{
    static_cast<IPDLContext::_IPDLContextConfig&>(config) = cfg;

    maxCoordinate = 32767;
    pageCidDescriptor = 0;
    pageCidEncoding = -1;
    cidEncoding = -1;
    cidDescriptor = 0;
    cidFormat = TRasterFormat();

    palettePushed = false;
    // Lowered first, because ResetPalette returns at once while the flag is set and would leave
    // the entries of the resized mirror as they are.
    paletteCacheCleared = false;
    paletteCache.SetCount(kPaletteCapacity);
    ResetPalette();

    relativeMoves = false;
    currentPattern = 255;
    foregroundColor = 0xFF0000FF;
    sourceTransparency = patternTransparency = 1;

    compressor.reset();
    m_rasterTransferInfo = TRasterInfo();
    oneRasterBlockPerPage = false;
    minHres = minVres = 0;
    planeCounter = 0;
    methodCache = kNoMethod;
    blockCount = rowsInBlock = 0;
    blockOpen = false;
    planeBytes.clear();
}

void CRTLContext::ResetPalette()
{
    // The flag makes a repeated reset cost nothing. Code that stores entries in the mirror must
    // lower it, as SendPalette does, or the next reset is skipped and old entries pass for known
    // ones.
    if (paletteCacheCleared) {
        return;
    }
    for (uint32_t i = 0; i < paletteCache.GetCount(); ++i) {
        paletteCache.SetEntry(i, kNoEntry);
    }
    paletteCacheCleared = true;
}

void CRTLContext::WriteText(const char* text)
{
    WriteTextOfKind(PDL_DATA_RTL, text);
}

// Works out the block's row sizes and refuses impossible ones. It changes no member and writes
// nothing, so StartRaster can fail here with the printer and the context untouched.
bool CRTLContext::MeasureBlock(const TRasterInfo& info, TBlockGeometry& geometry) const
{
    const TRasterFormat& format = info.format;
    if (format.planes.empty()) {
        return false;
    }
    // The palette mirror and the blank-row fill know indexes of 1 to 8 bits.
    if (format.IsIndexed() && (format.GetBitsPerPixel() == 0 || format.GetBitsPerPixel() > 8)) {
        return false;
    }
    geometry.minHres = geometry.minVres = std::numeric_limits<uint32_t>::max();
    for (const TRasterPlane& plane : format.planes) {
        geometry.minHres = std::min(geometry.minHres, plane.hres);
        geometry.minVres = std::min(geometry.minVres, plane.vres);
    }
    // Every position and size divides by these.
    if (geometry.minHres == 0 || geometry.minVres == 0) {
        return false;
    }

    const unsigned planes = format.GetNumberOfPlanes();
    geometry.planeBytes.assign(planes, 0);
    uint64_t rowUnits = 0;
    for (unsigned p = 0; p < planes; ++p) {
        unsigned hres = 0;
        unsigned vres = 0;
        format.GetPlaneResolution(p, &hres, &vres);
        // srcX counts samples at the lowest plane resolution, so finer planes hold more. With srcX
        // 1000 and planes of 600 and 300 dpi, the first has 1000 * 600 / 300 = 2000 samples and
        // the second 1000. At 1 bit and alignment 1 the first takes (2000 + 8 - 1) / 8 = 250
        // bytes.
        const uint64_t samples = static_cast<uint64_t>(info.srcX) * hres / geometry.minHres;
        if (samples > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
        // (samples × bits + alignment × 8 − 1) / 8, kept from going below zero.
        const uint64_t bits = format.GetPlaneBits(p);
        const uint64_t padding = static_cast<uint64_t>(format.alignment) * 8;
        // Tests by division before the product is formed, since an overflowed product could no
        // longer be recognised. The check for zero samples keeps the division valid.
        if (samples != 0 && bits > (std::numeric_limits<uint64_t>::max() - padding) / samples) {
            return false;
        }
        const uint64_t numerator = samples * bits + padding;
        const uint64_t bytes = numerator == 0 ? 0 : (numerator - 1) / 8;
        if (bytes > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
        geometry.planeBytes[p] = static_cast<uint32_t>(bytes);
        // Adds up samples over the planes, not bytes; StartRaster hands the sum to the row
        // compressor.
        rowUnits += samples;
    }
    if (rowUnits > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    geometry.rowUnits = static_cast<uint32_t>(rowUnits);
    return true;
}

// Height, vertical offset and palette may differ between the blocks. Format, width and horizontal
// offset may not, because a continued block sends no new setup and keeps using the plane sizes of
// the first.
bool CRTLContext::ContinuesOpenBlock(const TRasterInfo& info) const
{
    return info.format == m_rasterTransferInfo.format && info.srcX == m_rasterTransferInfo.srcX &&
           info.offX == m_rasterTransferInfo.offX;
}

// Failures found by MeasureBlock or ContinuesOpenBlock return before anything is written or
// stored. Only a compressor that can't be created fails after output has begun, and that path
// closes the raster again.
bool CRTLContext::StartRaster(const TRasterInfo& info)
{
    TBlockGeometry geometry;
    if (!MeasureBlock(info, geometry)) {
        return false;
    }
    if (oneRasterBlockPerPage && blockOpen) {
        // A later block continues the raster the page's first block opened;
        // only a block of the same row geometry can.
        if (!ContinuesOpenBlock(info)) {
            return false;
        }
        // Nothing is sent here: the plane sizes, the compressor and the announced method stay
        // those of the opening block. The row count restarts, because srcY of the new record
        // limits this block alone.
        blockCount += 1;
        m_rasterTransferInfo = info;
        planeCounter = 0;
        rowsInBlock = 0;
        return true;
    }

    blockCount += 1;
    m_rasterTransferInfo = info;
    planeCounter = 0;
    rowsInBlock = 0;
    minHres = geometry.minHres;
    minVres = geometry.minVres;
    planeBytes.swap(geometry.planeBytes);

    const TRasterFormat& format = m_rasterTransferInfo.format;
    const uint64_t resolution = config.resolution;
    if (blockCount == 1) {
        // The page's first block moves to its offset; later ones continue below.
        const TPoint pen = *GetPenPosition();
        // x comes from the offset alone, while y is added to the current pen. An offX of 150 at a
        // minHres of 300 becomes 150 * 600 / 300 = 300 units at a resolution of 600. blockCount
        // restarts only in SetConfig, so this move happens once per configuration.
        const TPoint target = {Saturate(static_cast<int64_t>(info.offX * resolution / minHres)),
                               Saturate(static_cast<int64_t>(pen.y) +
                                        static_cast<int64_t>(info.offY * resolution / minVres))};
        MoveTo(target);
    }

    // Chunky RGB and indexed data are described by configure image data, everything else by
    // configure raster data with a record per plane.
    const bool imageData =
        (format.IsDirectColor() && format.multiPlane == 0 && format.IsRGBOrIndexed()) ||
        format.IsIndexed();
    unsigned hres = 0;
    unsigned vres = 0;
    format.GetPlaneResolution(0, &hres, &vres);
    // The planes of such a format may differ in resolution, so the raster size is stated at the
    // lowest one, to which srcX and srcY already refer.
    if (!imageData && format.multiPlane != 0) {
        hres = minHres;
        vres = minVres;
    }
    const int64_t srcWidth = static_cast<uint64_t>(info.srcX) * hres / minHres;
    const int64_t srcHeight = static_cast<uint64_t>(info.srcY) * vres / minVres;
    const int64_t dstWidth = static_cast<uint64_t>(info.dstX) * hres / minHres;
    const int64_t dstHeight = static_cast<uint64_t>(info.dstY) * vres / minVres;
    // Equal sizes need no destination size. Otherwise the destination is sent below and the raster
    // is started with 3 instead of 1, which turns scaling on.
    const bool scaled = srcWidth != dstWidth || srcHeight != dstHeight;

    if (imageData) {
        WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*t%uR", hres);
        SendSourceRasterSize(srcWidth, srcHeight);
        if (scaled) {
            SendDestinationRasterSize(dstWidth, dstHeight, hres, vres);
        }
        SendConfigureImageData(format, false);
    } else {
        SendConfigureRasterData(format);
        SendSourceRasterSize(srcWidth, srcHeight);
        if (scaled) {
            SendDestinationRasterSize(dstWidth, dstHeight, hres, vres);
        }
    }
    // Must come after the image configuration: a changed configuration marks the palette mirror as
    // unknown, and entries compared before that could be skipped although the printer no longer
    // has them.
    if (format.IsIndexed()) {
        SendPalette(m_rasterTransferInfo.palette, 0, false);
    }
    WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*r%uA", scaled ? 3u : 1u);
    blockOpen = true;

    // White is 0 for every method in RTL.
    compressor.reset();
    const TCompressionMethod method = format.compression.method;
    // For a method without a row compressor the pointer stays null, and SendRasterRow writes the
    // caller's bytes as they are, announced as COMPRESSION_UNENCODED.
    if (HasRowCompressor(method)) {
        compressor.reset(CreateRowCompressor(
            method, format, geometry.rowUnits, 0,
            ComputeKTAFilterThreshold(
                m_rasterTransferInfo.srcX, m_rasterTransferInfo.srcY, m_rasterTransferInfo.dstX,
                m_rasterTransferInfo.dstY, format.compression.filterThresholdMin,
                format.compression.filterThresholdMax, m_rasterTransferInfo.compressionLevel)));
        if (!compressor) {
            // Raster graphics are already started: end them again, so that
            // the printer is not left inside a block that never gets rows.
            EndRasterGraphics();
            return false;
        }
    }
    methodCache = kNoMethod;
    return true;
}

// The height goes out only when EndRaster will make up missing rows, and only below twice
// maxCoordinate. At 32767 a height of 65533 is still sent, while 65534 leaves only the width.
void CRTLContext::SendSourceRasterSize(int64_t width, int64_t height)
{
    if (m_rasterTransferInfo.completeWithBlanks &&
        height < 2 * static_cast<int64_t>(maxCoordinate)) {
        WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*r%ds%dT", Saturate(width), Saturate(height));
    } else {
        WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*r%dS", Saturate(width));
    }
}

void CRTLContext::SendDestinationRasterSize(int64_t width, int64_t height, uint32_t hres,
                                            uint32_t vres)
{
    // Decipoints (1/720 inch), rounded half away from zero.
    const auto decipoints = [](int64_t v, uint32_t res) -> int64_t {
        if (res == 0) {
            return 0;
        }
        // Half the resolution is added before dividing, on the magnitude, so both signs round
        // alike: 2000 samples at 600 dpi give (1440000 + 300) / 600 = 2400.
        const int64_t magnitude = ((v < 0 ? -v : v) * 720 + res / 2) / res;
        return v > 0 ? magnitude : -magnitude;
    };
    WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*t%dh%dV", Saturate(decipoints(width, hres)),
                         Saturate(decipoints(height, vres)));
}

// Encoding and a packed descriptor identify a configuration: direct colour is 3 with 0x08080808, a
// 1-bit indexed image 1 with 0x08080801. A match with the last one sends nothing. A block's
// configuration is laid over the page's by a palette push, so that a pop can bring the page's
// back.
void CRTLContext::SendConfigureImageData(const TRasterFormat& format, bool pageLevel)
{
    const bool direct = format.IsDirectColor();
    const int32_t encoding = direct ? 3 : 1;
    const uint32_t bitsPerIndex = direct ? 8u : std::min(format.GetBitsPerPixel(), 255u);
    const uint32_t descriptor = bitsPerIndex | 8u << 8 | 8u << 16 | 8u << 24;
    if (descriptor == cidDescriptor && encoding == cidEncoding) {
        return;
    }
    cidEncoding = encoding;
    cidDescriptor = descriptor;
    // Image data and raster data configurations replace each other, so each clears the other's
    // mirror. Without this, a later SendConfigureRasterData with the old format would be skipped.
    cidFormat = TRasterFormat();
    ResetPalette();
    paletteCache.SetCount(PaletteCountFor(bitsPerIndex));

    if (!pageLevel) {
        // pageCidEncoding is -1 until a page-level configuration is sent, so a block can't match
        // the page before that.
        if (descriptor == pageCidDescriptor && encoding == pageCidEncoding) {
            // Popping brings back the page's configuration and palette.
            if (palettePushed) {
                WriteText("\x1B*p1P");
                palettePushed = false;
            }
            return;
        }
        if (!palettePushed) {
            WriteText("\x1B*p0P");
            palettePushed = true;
        }
    } else {
        // The block's level is popped first, so that the new configuration lands on the page's
        // level and isn't lost at a later pop.
        if (palettePushed) {
            WriteText("\x1B*p1P");
            palettePushed = false;
        }
        pageCidDescriptor = descriptor;
        pageCidEncoding = encoding;
    }
    WriteText("\x1B*v6W");
    // The 6 in the command above is the length of this record; the two have to change together.
    const unsigned char bytes[6] = {
        0x00, static_cast<unsigned char>(encoding), static_cast<unsigned char>(bitsPerIndex), 8, 8,
        8};
    WriteData(bytes, sizeof(bytes), PDL_DATA_RTL);
}

void CRTLContext::SendConfigureRasterData(const TRasterFormat& format)
{
    if (format == cidFormat) {
        return;
    }
    cidFormat = format;
    cidEncoding = -1;
    cidDescriptor = 0;

    const uint64_t count = format.planes.size();
    // The announced length is the 4 header bytes plus 8 per plane, so four planes give 36. It has
    // to match the records written below.
    WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*g%uW", static_cast<unsigned>(4 + 8 * count));
    const unsigned char header[4] = {7, static_cast<unsigned char>(count),
                                     static_cast<unsigned char>(format.multiPlane != 0 ? 1 : 0), 0};
    WriteData(header, sizeof(header), PDL_DATA_RTL);
    static const char kChunkyLetters[] = "KCMY";
    for (size_t i = 0; i < format.planes.size(); ++i) {
        const TRasterPlane& plane = format.planes[i];
        // The level count travels in two bytes, high byte first: 1 bit gives 2 and 8 bits give
        // 256. At 16 bits the count no longer fits, so 0 is sent.
        const uint32_t levels = plane.bits >= 16 ? 0u : 1u << plane.bits;
        // A chunky format takes its codes from "KCMY" by position; a fifth or
        // later plane has no letter there and gets code 0.
        char letter = plane.letter;
        if (format.multiPlane == 0) {
            letter = i < 4 ? kChunkyLetters[i] : '\0';
        }
        const unsigned char record[8] = {static_cast<unsigned char>(plane.hres >> 8),
                                         static_cast<unsigned char>(plane.hres),
                                         static_cast<unsigned char>(plane.vres >> 8),
                                         static_cast<unsigned char>(plane.vres),
                                         static_cast<unsigned char>(levels >> 8),
                                         static_cast<unsigned char>(levels),
                                         static_cast<unsigned char>(plane.bitSplit != 0 ? 1 : 0),
                                         ColourCode(letter)};
        WriteData(record, sizeof(record), PDL_DATA_RTL);
    }
}

// Sends only entries that differ from the mirror, joined in one escape sequence: lower-case "i"
// continues it, upper-case "I" ends it. If only entry 1 of 4 changed, entry 1 goes out with "i",
// entry 2 is skipped and entry 3 goes out with "I" just to end the sequence. If nothing changed,
// no entry is written, though the push still is.
void CRTLContext::SendPalette(const TPalette& palette, uint32_t firstIndex, bool swapRedBlue)
{
    if (!palettePushed) {
        WriteText("\x1B*p0P");
        palettePushed = true;
    }
    paletteCacheCleared = false;
    const uint32_t count = palette.GetCount();
    bool begun = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t e = palette.GetEntry(i);
        if (swapRedBlue) {
            // Exchanges the lowest and the third byte and keeps the others: 0x00112233 becomes
            // 0x00332211.
            e = (e & 0xFF00FF00u) | (e & 0xFFu) << 16 | (e >> 16 & 0xFFu);
        }
        const uint32_t index = firstIndex + i;
        const bool last = i + 1 == count;
        // Once the command has begun, its last entry always goes out: it
        // carries the terminator.
        if (e == paletteCache.GetEntry(index) && !(begun && last)) {
            continue;
        }
        if (!begun) {
            WriteText("\x1B*v");
            begun = true;
        }
        paletteCache.SetEntry(index, e);
        // The components a, b and c take the lowest, second and third byte, so 0x00332211 is sent
        // as 17a34b51c.
        WriteFormattedOfKind(PDL_DATA_RTL, "%ua%ub%uc%u%c", e & 0xFFu, e >> 8 & 0xFFu,
                             e >> 16 & 0xFFu, index, last ? 'I' : 'i');
    }
}

void CRTLContext::SendCompressionMethod(uint32_t method)
{
    if (method == methodCache) {
        return;
    }
    methodCache = method;
    // RTL announces Bert and KTA rows as 10, although its white byte is 0.
    WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*b%um", MethodNumber(method, true));
}

// Picks the command by counting calls, not by a plane index: with four planes the first three go
// out as "V" and the fourth as "W", which completes the row. A caller must therefore write every
// plane once and in order. A length of 0 still sends the command, to keep the count in step.
void CRTLContext::WriteRowData(const unsigned char* data, uint32_t length)
{
    planeCounter += 1;
    if (planeCounter >= m_rasterTransferInfo.format.GetNumberOfPlanes()) {
        WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*b%uW", length);
        planeCounter = 0;
    } else {
        WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*b%uV", length);
    }
    if (length != 0) {
        WriteData(data, length, PDL_DATA_RTL);
    }
}

// rowsInBlock advances only with the last plane, so a row's planes must arrive in ascending order
// and end with that one. Rows beyond srcY are dropped but still counted. A plane without a size,
// as before the first StartRaster, is ignored.
void CRTLContext::SendRasterRow(const unsigned char* data, unsigned plane)
{
    if (plane >= planeBytes.size()) {
        return;
    }
    const uint32_t srcY = m_rasterTransferInfo.srcY;
    // srcY 0 is an open page height: every row goes out.
    if (srcY == 0 || rowsInBlock < srcY) {
        const uint32_t bytes = planeBytes[plane];
        uint32_t rows = 1;
        uint32_t method = COMPRESSION_UNENCODED;
        if (compressor) {
            rows = 0;
            // The compressor reports how many finished rows can be fetched now, which may be none.
            // Rows it holds back are fetched later by EndRaster.
            compressor->CompressRow(data, plane, bytes, &rows, &method);
        }
        SendCompressionMethod(method);
        for (uint32_t r = 0; r < rows; ++r) {
            if (!compressor) {
                WriteRowData(data, bytes);
                continue;
            }
            uint32_t length = 0;
            const uint8_t* row = compressor->GetCompressedRow(&length);
            // An absent row is still written, with length 0. Leaving it out would shift
            // planeCounter, and later planes would go out with the wrong command.
            if (row == nullptr || length == kNoCompressedRow) {
                length = 0;
            }
            WriteRowData(row, length);
        }
    }
    if (plane + 1 == planeBytes.size()) {
        rowsInBlock += 1;
    }
}

// Builds one white row and sends it through SendRasterRow, so blank rows pass the compressor and
// the row count just as received ones do.
bool CRTLContext::SendBlankBlockRows(uint32_t rows)
{
    static const char kFunction[] = "CRTLContext::SendBlankBlockRows";
    const TRasterFormat& format = m_rasterTransferInfo.format;
    const TPalette& palette = m_rasterTransferInfo.palette;
    uint8_t fill = 0;
    if (format.IsIndexed()) {
        uint32_t white = kNoEntry;
        for (uint32_t i = 0; i < palette.GetCount(); ++i) {
            // Only an exact 0xFFFFFF counts as white, and the first match wins. A palette without
            // it can't be filled and the call fails.
            if (palette.GetEntry(i) == 0xFFFFFF) {
                white = i;
                break;
            }
        }
        const uint32_t bits = format.GetBitsPerPixel();
        if (white == kNoEntry || bits == 0) {
            VANTRIX_LOG_ERROR(kFunction, "Unable to build a blank row");
            return false;
        }
        uint32_t value = 0;
        // Repeats the index over the whole byte: index 2 at 4 bits gives 0x02 | 0x20 = 0x22.
        for (uint32_t k = 0; k < 8 / bits; ++k) {
            value |= white << (k * bits);
        }
        fill = static_cast<uint8_t>(value);
    } else {
        // White is full intensity in RGB, but no colorant at all in the other formats.
        fill = format.IsRGBOrIndexed() ? 0xFF : 0x00;
    }

    uint64_t total = 0;
    for (uint32_t bytes : planeBytes) {
        total += bytes;
    }
    std::unique_ptr<unsigned char[]> row;
    if (total > 0) {
        row.reset(new (std::nothrow) unsigned char[total]);
        if (!row) {
            VANTRIX_LOG_ERROR(kFunction, "Unable to allocate memory for blank row");
            return false;
        }
        std::memset(row.get(), fill, total);
    }
    const unsigned char* base = row ? row.get() : reinterpret_cast<const unsigned char*>("");
    for (uint32_t r = 0; r < rows; ++r) {
        uint64_t offset = 0;
        for (unsigned p = 0; p < planeBytes.size(); ++p) {
            SendRasterRow(base + offset, p);
            offset += planeBytes[p];
        }
    }
    return true;
}

void CRTLContext::EndRasterGraphics()
{
    WriteText("\x1B*rC");
    blockOpen = false;
}

// The order is fixed: blank rows first, since they may leave rows in the compressor, then the held
// rows, then the end of raster graphics. A fill that fails is only logged, and the block is still
// ended.
bool CRTLContext::EndRaster(bool endOfPage)
{
    // Without started raster graphics there is nothing to fill, drain or end.
    if (!blockOpen) {
        return true;
    }
    const TRasterInfo& info = m_rasterTransferInfo;
    if (info.completeWithBlanks && rowsInBlock < info.srcY) {
        const uint32_t missing = info.srcY - rowsInBlock;
        VANTRIX_LOG_INFO("CRTLContext::EndRaster",
                         "Raster block incomplete. Trying to fill %u rows with blanks", missing);
        SendBlankBlockRows(missing);
    }
    if (compressor) {
        const uint32_t pending = compressor->GetPendingRowCount();
        for (uint32_t i = 0; i < pending; ++i) {
            uint32_t length = 0;
            const uint8_t* row = compressor->GetCompressedRow(&length);
            if (row == nullptr || length == kNoCompressedRow) {
                length = 0;
            }
            WriteRowData(row, length);
        }
    }
    // In single-block mode the raster and its compressor stay open for the page's next block; only
    // the call with endOfPage goes on to close them.
    if (oneRasterBlockPerPage && !endOfPage) {
        return true;
    }
    EndRasterGraphics();

    // The pen moves down by the block's height, or by the rows received when
    // the height was open.
    const uint64_t rows = info.dstY != 0 ? info.dstY : rowsInBlock;
    TPoint pen = *GetPenPosition();
    // Converts rows at minVres to pen units: 600 rows at 300 become 1200 at a resolution of 600.
    // Only the recorded pen changes; no move is written.
    pen.y = Saturate(static_cast<int64_t>(pen.y) +
                     static_cast<int64_t>(rows * config.resolution / minVres));
    SetPenPosition(pen);

    if (compressor) {
        compressor->Release();
        compressor.reset();
    }
    return true;
}

// Uses one absolute move when the target lies within 0..maxCoordinate, otherwise relative steps of
// at most maxCoordinate per axis. If relative moves are already on, it steps from the recorded
// pen, and a target equal to the pen writes nothing.
void CRTLContext::MoveTo(const TPoint& target)
{
    const bool relativeOnEntry = relativeMoves;
    const TPoint pen = *GetPenPosition();
    int64_t relX = target.x;
    int64_t relY = target.y;
    if (relativeMoves) {
        relX -= pen.x;
        relY -= pen.y;
    } else {
        const int64_t limit = maxCoordinate;
        if (relX < 0 || relX > limit || relY < 0 || relY > limit) {
            // Out of the absolute range: go to the origin, then step there.
            WriteText("\x1B*p0x0Y");
            SetPenPosition(TPoint{0, 0});
            relativeMoves = true;
        } else {
            WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*p%dx%dY", target.x, target.y);
        }
    }
    if (relativeMoves) {
        const char signX = relX < 0 ? '-' : '+';
        const char signY = relY < 0 ? '-' : '+';
        relX = relX < 0 ? -relX : relX;
        relY = relY < 0 ? -relY : relY;
        int64_t stepX = maxCoordinate;
        int64_t stepY = maxCoordinate;
        // Each pass takes a full step and shortens it by whatever it overshoots. For x 40000 and y
        // 100 from the origin, the first pass sends +32767 and +100. The second overshoots x by
        // 25534, leaving a step of 7233, and its y step shrinks to 0, so only x is sent.
        while (relX > 0 || relY > 0) {
            relX -= stepX;
            relY -= stepY;
            if (relX < 0) {
                stepX += relX;
                relX = 0;
            }
            if (relY < 0) {
                stepY += relY;
                relY = 0;
            }
            if (stepX == 0) {
                WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*p%c%dY", signY,
                                     static_cast<int32_t>(stepY));
            } else if (stepY == 0) {
                WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*p%c%dX", signX,
                                     static_cast<int32_t>(stepX));
            } else {
                WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*p%c%dx%c%dY", signX,
                                     static_cast<int32_t>(stepX), signY,
                                     static_cast<int32_t>(stepY));
            }
        }
    }
    // Stepping from the origin turned the flag on for this move alone; the caller's mode returns.
    relativeMoves = relativeOnEntry;
    SetPenPosition(target);
}

// The pattern is selected before the colour is compared, because it may have changed while the
// colour did not. The palette mirror needs no update: entry 0 is overwritten only between the push
// and the pop.
void CRTLContext::SetForegroundColor(uint32_t rgb)
{
    SelectPattern(0);
    if (rgb == foregroundColor) {
        return;
    }
    // The push and pop keep the printer's palette; only the colour changes.
    WriteText("\x1B*p0P");
    WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*v%ua%ub%uc0I\x1B*v0S", rgb & 0xFFu, rgb >> 8 & 0xFFu,
                         rgb >> 16 & 0xFFu);
    WriteText("\x1B*p1P");
    foregroundColor = rgb;
}

void CRTLContext::SelectPattern(uint32_t pattern)
{
    if (pattern == currentPattern) {
        return;
    }
    currentPattern = pattern;
    WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*v%dT", static_cast<int>(pattern));
}

void CRTLContext::SetPatternTransparency(bool transparent)
{
    const uint8_t value = transparent ? 1 : 0;
    if (value == patternTransparency) {
        return;
    }
    patternTransparency = value;
    // The printer's value is the reverse of the stored one: 0 means transparent and 1 opaque.
    // SetSourceTransparency follows the same rule.
    WriteText(transparent ? "\x1B*v0N" : "\x1B*v1N");
}

void CRTLContext::SetSourceTransparency(bool transparent)
{
    const uint8_t value = transparent ? 1 : 0;
    if (value == sourceTransparency) {
        return;
    }
    sourceTransparency = value;
    WriteText(transparent ? "\x1B*v0O" : "\x1B*v1O");
}

// Has no mirror, so every call writes the command.
void CRTLContext::SendLogicalOperation(uint8_t rop)
{
    WriteFormattedOfKind(PDL_DATA_RTL, "\x1B*l%uO", static_cast<unsigned>(rop));
}

void CRTLContext::SetPatternReferencePoint(const TPoint& point)
{
    const int64_t width = config.printableWidth;
    const int64_t height = config.printableHeight;
    // Accepts points up to one printable size before the origin and up to twice that size after
    // it: a width of 4800 allows x from -4800 to 9600. Any other point falls back to the origin.
    // Either way the pen is moved and stays there.
    if (-width <= point.x && point.x <= 2 * width && -height <= point.y && point.y <= 2 * height) {
        MoveTo(point);
    } else {
        MoveTo(TPoint{0, 0});
    }
    WriteText("\x1B*pR");
}

void CRTLContext::SendNoNegativeMotion()
{
    WriteText("\x1B&a1N");
}

void CRTLContext::EnterRTL()
{
    WriteText("\x1B%1A");
    // Follows the mode switch because it may write an RTL command itself; it does so only if the
    // page's setting differs from the mirror.
    SetSourceTransparency(IsTransparent());
}

// Acts only when a palette is pushed and the caller wants the page's back; otherwise the push
// stays in force and palettePushed remains set. No command that switches the language is written
// here.
void CRTLContext::LeaveRTL(bool restorePalette)
{
    if (!palettePushed || !restorePalette) {
        return;
    }
    WriteText("\x1B*p1P");
    palettePushed = false;
    // The pop restores the page's configuration, so the mirrors take its values. The page's
    // palette entries aren't remembered, so they're marked unknown and will be sent again.
    cidDescriptor = pageCidDescriptor;
    cidEncoding = pageCidEncoding;
    cidFormat = TRasterFormat();
    ResetPalette();
}
