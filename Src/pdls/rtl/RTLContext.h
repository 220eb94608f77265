// RTL command generator: places a raster block on the page, describes its pixel
// encoding (configure image data for direct-colour chunky RGB and indexed
// formats, configure raster data for the others), downloads its palette,
// declares its sizes, starts raster graphics, carries the compressed rows and
// ends raster graphics; also the small RTL state commands that the KT-GL/2
// language uses around its vector frame.
//
// The context mirrors the printer's RTL state (image configuration, palette,
// palette push, transparency, pattern, foreground colour, compression method)
// and sends a command only when the mirror says the printer's state differs.
// SetConfig resets every mirror.
#pragma once

#include "compress/ICompressor.h"
#include "pdls/DeviceGeometry.h"
#include "pdls/IPDLContext.h"

#include <cstdint>
#include <memory>
#include <vector>

// The order of the virtual functions after IPDLContext's is fixed:
// SetPenPosition, GetPenPosition, SetInputWindow, IsTransparent, ResetPalette.
class CRTLContext : public IPDLContext
{
public:
    struct _TRTLContextConfig : public IPDLContext::_IPDLContextConfig
    {};

    // An A4 page at 300 dpi without margins, no compressor, no block.
    CRTLContext();
    // Destroys a compressor still held.
    ~CRTLContext() override;

    // SetConfig; true.
    bool Configure(const IPDLContext::_IPDLContextConfig& config) override;
    bool EndJob() override { return true; }
    // SetConfig, then latches the one-raster-block-per-page flag (0x2000); true.
    bool Reconfigure(const IPDLContext::_IPDLContextConfig& config) override;
    bool EndPage() override { return true; }

    // The pen position, input window and transparency state are the owning
    // language's, shared with its KT-GL/2 context.
    virtual void SetPenPosition(const TPoint& point) = 0;
    virtual TPoint* GetPenPosition() = 0;
    virtual void SetInputWindow(const TRect& rect) = 0;
    virtual bool IsTransparent() = 0;
    // Marks every entry of the palette mirror as never downloaded.
    virtual void ResetPalette();

    // Copies the configuration and resets every mirror; destroys a compressor.
    void SetConfig(const IPDLContext::_IPDLContextConfig& config);

    // Opens a raster block: position (first block of the page), sizes, image
    // or raster configuration, palette, start of raster graphics, compressor.
    // False, with nothing sent and nothing changed, for a block this context
    // cannot describe (an indexed format outside 1 to 8 bits per pixel, a
    // format without planes or with a plane resolution of 0, rows too long),
    // and, with one raster block per page, for a later block whose format,
    // width or horizontal offset differs from the open block's. False after
    // ending raster graphics again when the compressor cannot be initialised.
    bool StartRaster(const TRasterInfo& info);
    // One transmitted plane of one row; the last plane ends the row. Rows past
    // the block's height are dropped but counted; an open height (0) has no
    // limit.
    void SendRasterRow(const unsigned char* data, unsigned plane);
    // Fills a block that ended short with blank rows, drains the compressor and
    // ends raster graphics; with one raster block per page the block stays open
    // until the page's end. Nothing at all when no block is open. True.
    bool EndRaster(bool endOfPage);
    // Sends rows blank rows; false after an Error log line when no blank row
    // can be built.
    bool SendBlankBlockRows(uint32_t rows);

    // Moves the RTL cursor to target and makes it the pen position.
    void MoveTo(const TPoint& target);
    // Configure image data with the palette push or pop it needs.
    void SendConfigureImageData(const TRasterFormat& format, bool pageLevel);
    // Configure raster data, unless the format is the one last configured.
    void SendConfigureRasterData(const TRasterFormat& format);
    // The entries of palette that differ from the mirror, at firstIndex on.
    void SendPalette(const TPalette& palette, uint32_t firstIndex, bool swapRedBlue);
    // Solid pattern and, when it changes, the foreground colour.
    void SetForegroundColor(uint32_t rgb);
    void SelectPattern(uint32_t pattern);          // "\e*v%dT" when changed
    void SetPatternTransparency(bool transparent); // "\e*v0N" / "\e*v1N" when changed
    void SetSourceTransparency(bool transparent);  // "\e*v0O" / "\e*v1O" when changed
    void SendLogicalOperation(uint8_t rop);        // "\e*l%uO", always
    // Cursor move to point (the origin when point is far off the page), then "\e*pR".
    void SetPatternReferencePoint(const TPoint& point);
    void SendNoNegativeMotion(); // "\e&a1N"
    // "\e%1A", then the source transparency the language asks for.
    void EnterRTL();
    // With restorePalette, pops an outstanding palette push and returns the
    // mirrors to the page's image configuration.
    void LeaveRTL(bool restorePalette);
    void SetMaxCoordinate(int32_t value) { maxCoordinate = value; }
    void SetRelativeMoves(bool value) { relativeMoves = value; }

protected:
    // What StartRaster works out about a block before it changes anything.
    struct TBlockGeometry
    {
        uint32_t minHres = 0;
        uint32_t minVres = 0;
        uint32_t rowUnits = 0;
        std::vector<uint32_t> planeBytes;
    };

    bool MeasureBlock(const TRasterInfo& info, TBlockGeometry& geometry) const;
    bool ContinuesOpenBlock(const TRasterInfo& info) const;
    void SendSourceRasterSize(int64_t width, int64_t height);
    void SendDestinationRasterSize(int64_t width, int64_t height, uint32_t hres, uint32_t vres);
    void SendCompressionMethod(uint32_t method);
    void WriteRowData(const unsigned char* data, uint32_t length);
    void EndRasterGraphics();
    void WriteText(const char* text);

    int32_t cidEncoding;
    uint32_t cidDescriptor;
    TRasterFormat cidFormat;
    uint32_t pageCidDescriptor;
    int32_t pageCidEncoding;
    TPalette paletteCache;
    bool paletteCacheCleared;
    bool palettePushed;
    bool relativeMoves;
    uint8_t sourceTransparency;
    uint8_t patternTransparency;
    int32_t maxCoordinate;
    uint32_t currentPattern;
    uint32_t foregroundColor;
    std::unique_ptr<ICompressor> compressor;
    uint32_t planeCounter;
    uint32_t methodCache;
    TRasterInfo m_rasterTransferInfo;
    bool oneRasterBlockPerPage;
    uint32_t minHres;
    uint32_t minVres;
    uint32_t blockCount;
    uint32_t rowsInBlock;
    _TRTLContextConfig config;
    // Raster graphics are started ("\e*r%uA" sent, "\e*rC" not yet).
    bool blockOpen;
    // Bytes of each transmitted plane of one row of the open block.
    std::vector<uint32_t> planeBytes;
};
