// Raster half of the press language: splits every row of a raster block into
// its 1-bit planes, pads each plane row to whole 32-bit words, queues the rows
// and sends them as band records of up to 32 rows, one record per plane.
#pragma once

#include "pdls/IPDLContext.h"
#include "pdls/RasterLangTypes.h"

#include <cstdint>
#include <vector>

// Band record: rows n (1 byte, 1 to 32), plane code (1 byte), two zero bytes,
// index of the band's first row in the block (4 bytes, least significant
// first), then n padded rows of the plane. Nothing is compressed.
class CGalvorContext : public IPDLContext
{
public:
    struct _TGalvorContextConfig : public IPDLContext::_IPDLContextConfig
    {};

    static constexpr uint32_t kBandRows = 32;      // rows of a full band
    static constexpr uint32_t kBandHeaderSize = 8; // bytes before a band's rows
    static constexpr unsigned kMaxPlanes = 6;      // transmitted planes of a block, at most

    // Default configuration (A4 at 300 dpi), no block.
    CGalvorContext();
    ~CGalvorContext() override;

    CGalvorContext(const CGalvorContext&) = delete;
    CGalvorContext& operator=(const CGalvorContext&) = delete;

    // Both copy the record and set the row width to 0; the queue, the counters
    // and the row height stay. True.
    bool Configure(const _IPDLContextConfig& config) override;
    bool Reconfigure(const _IPDLContextConfig& config) override;
    // Do nothing; true.
    bool EndJob() override;
    bool EndPage() override;

    // Starts a block: row width and height from the block's source size, the
    // plane codes from its transmitted-plane count (4: 1 2 3 4; 5: 1 2 3 4 7;
    // 6: 1 2 3 4 5 6), counters at 0, rows still queued discarded. False, with
    // no block accepted, for any other plane count or when the block's rows
    // cannot be held (logged).
    bool StartRaster(const TRasterInfo& info);
    // One whole row: the block's planes one after another, each
    // ceil(width / 8) bytes. The block's plane count from StartRaster is used;
    // without an accepted block the row is dropped. A full band, or the
    // block's last row, sends one band per plane.
    void SendRowPlane(const unsigned char* row, unsigned planeCount);
    // Sends the rows still queued (a block that ended short, or one of open
    // height) as a last band per plane. True.
    bool EndRaster(bool endOfPage);

    // Bytes of a padded plane row: 4 x ceil(width / 32).
    static uint64_t GetPaddedRowSize(uint32_t width);
    // Writes the padded form of one plane row of width pixels (ceil(width / 8)
    // bytes at plane) to out (GetPaddedRowSize bytes): the bytes as received,
    // the bits beyond the width cleared, and a last partial word right-aligned
    // behind zero bytes.
    static void PadPlaneRow(const unsigned char* plane, uint32_t width, unsigned char* out);

protected:
    // Writes one band record with a single WriteData of kind PDL_DATA_PCL3GUI.
    // record holds kBandHeaderSize bytes of room for the header, which this
    // fills, followed by the length bytes of the band's rows.
    bool SendBand(uint32_t firstRow, uint32_t rowCount, uint8_t planeCode, unsigned char* record,
                  uint32_t length);

private:
    // Sizes the queue for the current row width and plane count; false when
    // that is too large.
    bool PrepareRowQueue();
    // Sends the queued rows, one band per plane, and empties the queue.
    void FlushBands();
    unsigned char* PlaneArea(unsigned plane);

    _TGalvorContextConfig m_config;
    uint32_t m_rasterRowWidth;
    uint32_t m_rasterRowHeight;
    unsigned m_planeCount; // planes of the accepted block; 0 when there is none
    uint8_t m_planeCodes[kMaxPlanes];
    uint32_t m_nextBandFirstRow;
    uint32_t m_bufferedRows;
    uint32_t m_receivedRows;
    bool m_rowCountLogged; // the "less than" line of this block was logged
    // Padded rows waiting for the next band, per plane an area of
    // kBandHeaderSize bytes and then kBandRows rows of m_paddedRowSize bytes,
    // sized when a block starts.
    std::vector<unsigned char> m_rowQueue;
    uint32_t m_paddedRowSize; // row size the queue is laid out for
    uint64_t m_planeAreaSize;
};
