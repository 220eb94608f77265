// PCL3GUI command generator of both PCL3GUI languages: the page's configuration,
// the raster block being transferred with its row geometry and row compressor,
// and one emitter per PCL3GUI command of the page set-up.
#pragma once

#include "pdls/IPDLContext.h"
#include "pdls/RasterLangTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPrinterModel;
class ICompressor;

// Every byte goes through WriteData with the kind PDL_DATA_PCL3GUI; no emitter
// looks at the result of a write. On the wire a raster block is one combined
// escape sequence: "\e*r1A" and "\e*b" open it, each row appends an optional
// method parameter ("%um", planar blocks only) and one "%uv" parameter with its
// data per plane but the last, which takes "%uw"; "0Y" and "\e*rC" close it.
class CPCL3GUIContext : public IPDLContext
{
public:
    struct _TPCL3GUIContextConfig : public IPDLContext::_IPDLContextConfig
    {};

    // Without a model the context behaves as for a model of no particular family.
    CPCL3GUIContext();
    // model: the printer-model record the family test reads; not owned, it must
    // outlive the context.
    explicit CPCL3GUIContext(const CPrinterModel* model);
    // Frees the work row and deletes the compressor.
    ~CPCL3GUIContext() override;

    CPCL3GUIContext(const CPCL3GUIContext&) = delete;
    CPCL3GUIContext& operator=(const CPCL3GUIContext&) = delete;

    // Both take the configuration and restart the page state (no unit of
    // measure sent, no method announced, no block open, no compressor);
    // Reconfigure also latches the one-raster-block-per-page mode (flag 0x2000).
    bool Configure(const _IPDLContextConfig& config) override;
    bool EndJob() override;
    bool Reconfigure(const _IPDLContextConfig& config) override;
    bool EndPage() override;

    // Starts a raster block: positions the cursor on the page's first block,
    // sends the unit of measure, the source raster width (flag 0x8) and the
    // configure-raster-data, opens the block and creates its compressor.
    // With one block per page, a later block of the page continues the open one
    // and sends nothing; it must have the open block's format, srcX and offX, or
    // it is refused (false) and the open block is left as it was.
    // False, sending nothing, for a configuration resolution of 0, a plane
    // resolution of 0, a format without planes or row sizes beyond 32 bits;
    // false when the work row cannot be had (nothing sent) or the compressor's
    // Initialize fails (the raster graphics just started are closed again at
    // once: no block is open, and the page's next block starts anew).
    // A block whose horizontal offset reaches the printable width has a row
    // width of 0: it gets no compressor and its rows carry no pixels.
    bool StartRaster(const TRasterInfo& info);
    // One transmitted plane of one row, plane 0 first. Rows beyond the block's
    // height (when it has one) are counted and dropped; rows outside an open
    // block and planes past the last are ignored.
    void SendRasterRow(const unsigned char* data, unsigned plane);
    // Fills a short block with white rows (when the block asks for it), drains
    // the compressor and, unless one block per page keeps it open before the
    // page's end, sends "0Y\e*rC" and frees the compressor and the work row.
    // With no block open it sends nothing. Always true.
    bool EndRaster(bool endOfPage);
    // count white rows, every transmitted plane, through SendRasterRow. False,
    // with an Error log line, when the row cannot be allocated.
    bool SendBlankBlockRows(uint32_t count);
    // "%s%um" with the printer's number of the reported method, the prefix
    // "\e*b" or none; nothing when the method is the one last announced.
    void SendCompressionMethod(uint32_t method, bool whiteIsFF, bool withPrefix);
    // "\e*w%dJ" with the size, then the data when the size is not 0. The
    // result of the last write.
    bool EmbedPrintPreview(const unsigned char* data, unsigned size);

    // One-command emitters of the page set-up. A table argument selects the
    // value sent; -1 and every value outside the table send nothing.
    void SendMediaType(int32_t n);              // "\e&l%dM"
    void SendMediaTypeId(uint16_t v);           // "\e*o5W" 0D 03 00 hi lo
    void SendPaperSource(int32_t n);            // "\e&l%dH"
    void SendPrintQuality(int32_t q, bool pjl); // PJL PRINTQUALITY line, or "\e*o%dM"
    void SendDryTime(uint8_t v);                // "\e*o5W" 46 F0 00 00 v
    void SendPMLSetting(uint8_t v);             // "\e&b16WPML " and its 12 bytes
    void SendInkVolume(uint8_t v);              // "\e*o5W" 0B 09 00 00 v
    void SendBornOnDate();                      // "\e&b27WPML ", 11 bytes, the time stamp
    void SendSourceRasterWidth(uint32_t w);     // "\e*r%uS"
    void SendDuplex(int32_t t);                 // "\e&l%dS" with 0, 0, 1
    void SendCutterMode(int32_t t);             // "\e*o5W" 0E 14 00 00 v with 0, 1
    void SendColorSpaceMode(int32_t t);         // "\e*o5W" 0E 03 00 00 v with 5, 0, 4
    void SendRenderModeConfig(int32_t t);       // "\e*o5W" 0B 01 00 00 t for 0 to 4
    void SendPaperSourceChoice(int32_t t);      // "\e&l%dH" with -1, -2
    void SendPageSize(int32_t n);               // "\e&l%dA"
    void SendCustomPageSize();                  // unit of measure, page width and height
    void SendPerforationSkip(int32_t t);        // "\e&l%dL" with 1, 0
    void SendUnitOfMeasure(uint32_t u);         // "\e&u%uD" once per page and value
    void SendFormFeed();                        // 0C
    void SendTopMargin(uint32_t n);             // "\e&l%uE"
    void SendOversprayLeft(uint16_t v);         // unit of measure, "\e*o5W" 0E 01 00 hi lo
    void SendOversprayTop(uint16_t v);          // unit of measure, "\e*o5W" 0E 02 00 hi lo
    void SendExtendedDriverConfig(int32_t t);   // "\e*o7W" 08 09 00 00 07 00 v with 0, 1
    void SendOrientation(int32_t t);            // "\e&l%dO" for 0 to 3
    // Configure-raster-data of the current block: "\e*g%uW" and its payload.
    void SendConfigureRasterDataFormat2();
    void SendConfigureRasterDataFormat3();
    void SendConfigureRasterDataFormat6();
    // Moves the cursor by x, y dots of the configuration's resolution, in a
    // unit of at least 300 per inch; nothing for 0, 0 unless forced.
    void MoveCursor(uint64_t x, uint64_t y, bool forced);

protected:
    // True when the model's family is exactly "Kestrin".
    bool IsKestrin() const;

private:
    // The steps of StartRaster: a later block of a page that keeps one block
    // open; the commands that open a new block; its compressor (false, with
    // the block closed again, when it cannot be created).
    bool ContinueOpenBlock(const TRasterInfo& info);
    void SendBlockStart(const TRasterInfo& info, bool widen);
    bool StartBlockCompressor(const TRasterInfo& info, uint32_t rowUnits);
    void SetConfig(const _IPDLContextConfig& config);
    bool Write(const void* data, size_t length);
    // Formats one command into a local buffer and writes it.
    bool WriteFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SendConfigurePayload(const std::vector<uint8_t>& payload);
    void SendFiveByteConfig(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e);
    // The plane parameter ("%uv", or "%uw" for the row's last plane) and the bytes.
    void SendPlaneRow(const unsigned char* data, uint32_t length);
    void FreeBlock();
    uint8_t WhiteByte() const;

    uint32_t m_rowWidth;
    uint32_t m_rowBytes;
    uint32_t m_sendWidth;
    uint32_t m_sendBytes;
    std::unique_ptr<ICompressor> m_compressor;
    std::unique_ptr<unsigned char[]> m_paddedRow; // white lead-in, then the row
    const CPrinterModel* m_model;                 // not owned; NULL: no family
    TRasterInfo m_rasterTransferInfo;
    bool m_oneBlockPerPage;
    uint32_t m_minHres;
    uint32_t m_minVres;
    bool m_planar;
    uint32_t m_planeInRow;
    uint32_t m_unitOfMeasure; // 0: none sent on this page
    uint32_t m_lastMethod;    // 10: none announced
    uint32_t m_rowsInBlock;
    uint32_t m_blockCount;
    // "\e*b" went out and "0Y\e*rC" did not yet.
    bool m_blockOpen;
    // Bytes of one sent row of each transmitted plane, sized at the block start.
    std::vector<uint32_t> m_planeBytes;
    _TPCL3GUIContextConfig m_config;
};
