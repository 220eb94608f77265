/*
 * Cuts a raster block into per-plane band records. StartRaster chooses the plane codes and sizes
 * one zeroed queue area per plane; SendRowPlane then pads each plane of a row into its area, and
 * FlushBands writes the areas out once 32 rows wait or the block's last row has come. EndRaster
 * flushes what is left. A plane count of 0 means that no block is accepted, and rows are dropped
 * until StartRaster succeeds.
 */
#include "pdls/Galvor/GalvorContext.h"

#include "ktlog/library_log.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Entry p is the code sent for the p-th plane of a row. With five planes the last code is 7, not
// 5.
constexpr uint8_t kPlaneCodes4[] = {1, 2, 3, 4};
constexpr uint8_t kPlaneCodes5[] = {1, 2, 3, 4, 7};
constexpr uint8_t kPlaneCodes6[] = {1, 2, 3, 4, 5, 6};

uint32_t PlaneRowBytes(uint32_t width)
{
    // The sum is taken in 64 bits because width + 7 could wrap in 32 for widths near the top of
    // the range.
    return static_cast<uint32_t>((static_cast<uint64_t>(width) + 7) / 8);
}

} // namespace

CGalvorContext::CGalvorContext()
    : m_config(), m_rasterRowWidth(0), m_rasterRowHeight(0), m_planeCount(0), m_planeCodes(),
      m_nextBandFirstRow(0), m_bufferedRows(0), m_receivedRows(0), m_rowCountLogged(false),
      m_rowQueue(), m_paddedRowSize(0), m_planeAreaSize(0)
{}

CGalvorContext::~CGalvorContext() = default;

bool CGalvorContext::Configure(const _IPDLContextConfig& config)
{
    static_cast<_IPDLContextConfig&>(m_config) = config;
    m_rasterRowWidth = 0;
    return true;
}

bool CGalvorContext::Reconfigure(const _IPDLContextConfig& config)
{
    return CGalvorContext::Configure(config);
}

bool CGalvorContext::EndJob()
{
    return true;
}

bool CGalvorContext::EndPage()
{
    return true;
}

uint64_t CGalvorContext::GetPaddedRowSize(uint32_t width)
{
    // For example, width 33 gives 64 / 32 * 4 = 8 bytes, and width 2480 gives 312.
    return (static_cast<uint64_t>(width) + 31) / 32 * 4;
}

// Width 37 gives 5 bytes, 4 whole and 1 partial: bytes 0 to 3 are copied, out[4] to out[6] become
// 0 and byte 4 lands in out[7]. Three bits are unused, so out[7] is masked with 0xF8.
void CGalvorContext::PadPlaneRow(const unsigned char* plane, uint32_t width, unsigned char* out)
{
    const uint32_t bytes = PlaneRowBytes(width);
    // An empty row must leave here, since whole - 1 below would wrap and index far outside out.
    if (bytes == 0) {
        return;
    }
    const uint32_t partial = bytes % 4;
    const uint32_t whole = bytes - partial;
    std::memcpy(out, plane, whole);
    uint32_t last = whole; // where the row's last byte lands
    if (partial != 0) {
        std::memset(out + whole, 0, 4 - partial);
        std::memcpy(out + whole + 4 - partial, plane + whole, partial);
        last = whole + 3;
    } else {
        last = whole - 1;
    }
    const uint32_t unusedBits = bytes * 8 - width;
    out[last] = static_cast<unsigned char>(out[last] & (0xFFu << unusedBits));
}

unsigned char* CGalvorContext::PlaneArea(unsigned plane)
{
    // The pointer holds only until PrepareRowQueue lays the queue out again.
    return m_rowQueue.data() + plane * m_planeAreaSize;
}

bool CGalvorContext::PrepareRowQueue()
{
    static const char* const kFunction = "CGalvorContext::StartRaster";
    const uint64_t rowSize = GetPaddedRowSize(m_rasterRowWidth);
    // At width 2480 an area is 8 + 32 * 312 = 9992 bytes.
    const uint64_t areaSize = kBandHeaderSize + kBandRows * rowSize;
    // A band record goes out in one write, whose length is 32 bits.
    if (areaSize > std::numeric_limits<uint32_t>::max()) {
        VANTRIX_LOG_ERROR(kFunction, "Raster row of %u pixels is too wide for a band",
                          m_rasterRowWidth);
        return false;
    }
    try {
        // This wipes rows still queued, so a caller that needs them must flush first. The two
        // layout sizes change only after the allocation has succeeded.
        m_rowQueue.assign(static_cast<std::size_t>(areaSize * m_planeCount), 0);
    } catch (const std::bad_alloc&) {
        VANTRIX_LOG_ERROR(kFunction, "Unable to allocate memory for the raster rows");
        m_rowQueue.clear();
        return false;
    }
    m_paddedRowSize = static_cast<uint32_t>(rowSize);
    m_planeAreaSize = areaSize;
    return true;
}

bool CGalvorContext::StartRaster(const TRasterInfo& info)
{
    m_rasterRowWidth = info.srcX;
    m_rasterRowHeight = info.srcY;
    m_nextBandFirstRow = 0;
    m_bufferedRows = 0;
    m_receivedRows = 0;
    m_rowCountLogged = false;
    // Cleared before the checks, so that a refused block leaves no block at all rather than the
    // previous one.
    m_planeCount = 0;

    const unsigned planes = info.format.GetNumberOfPlanes();
    const uint8_t* codes = nullptr;
    switch (planes) {
    case 4:
        codes = kPlaneCodes4;
        break;
    case 5:
        codes = kPlaneCodes5;
        break;
    case 6:
        codes = kPlaneCodes6;
        break;
    default:
        return false;
    }
    std::memcpy(m_planeCodes, codes, planes);
    m_planeCount = planes;
    if (!PrepareRowQueue()) {
        m_planeCount = 0;
        return false;
    }
    return true;
}

void CGalvorContext::SendRowPlane(const unsigned char* row, unsigned planeCount)
{
    static const char* const kFunction = "CGalvorContext::SendRowPlane";
    (void)planeCount; // the block's own count decides how the row is read
    if (m_planeCount == 0 || row == nullptr) {
        return;
    }

    // A block of size 0 by 0 takes the page's size at its first row. Any other difference from the
    // page is only logged, and the row is still processed.
    if (m_rasterRowWidth == 0 && m_rasterRowHeight == 0) {
        m_rasterRowWidth = m_config.pageWidth;
        m_rasterRowHeight = m_config.pageHeight;
        VANTRIX_LOG_INFO(kFunction, "RasterRowWidth and RasterRowHeight are NULL so assigning them "
                                    "width and height of Page");
    } else if (m_rasterRowWidth != m_config.pageWidth || m_rasterRowHeight != m_config.pageHeight) {
        VANTRIX_LOG_ERROR(
            kFunction, "PageWidth and RasterRowWidth/PageHeight and RasterRowHeight are not same");
    }
    if (m_rasterRowHeight < m_receivedRows && !m_rowCountLogged) {
        VANTRIX_LOG_ERROR(kFunction, "Number of RasterRows is less than actual PageHeight");
        m_rowCountLogged = true;
    }

    // The width changes within a block only when it is taken from the page
    // (or reset by a reconfiguration): the queue is then laid out again.
    if (GetPaddedRowSize(m_rasterRowWidth) != m_paddedRowSize) {
        // The waiting rows go out first, while m_paddedRowSize and the area offsets still describe
        // how they were stored.
        FlushBands();
        if (!PrepareRowQueue()) {
            m_planeCount = 0;
            return;
        }
    }

    const uint32_t bytes = PlaneRowBytes(m_rasterRowWidth);
    for (unsigned p = 0; p < m_planeCount; ++p) {
        // m_bufferedRows is below kBandRows here because a full band is flushed at once, so the
        // slot stays inside the plane's area.
        unsigned char* slot = PlaneArea(p) + kBandHeaderSize +
                              static_cast<uint64_t>(m_bufferedRows) * m_paddedRowSize;
        // In the incoming row the planes follow each other at whole bytes, without the 32-bit
        // padding of the queue.
        PadPlaneRow(row + static_cast<uint64_t>(p) * bytes, m_rasterRowWidth, slot);
    }
    ++m_bufferedRows;
    ++m_receivedRows;

    // A block of 70 rows goes out as bands of 32, 32 and 6. With height 0 the second test does not
    // match, and EndRaster sends the remainder.
    if (m_bufferedRows == kBandRows || m_receivedRows == m_rasterRowHeight) {
        FlushBands();
    }
}

bool CGalvorContext::EndRaster(bool endOfPage)
{
    (void)endOfPage;
    FlushBands();
    return true;
}

void CGalvorContext::FlushBands()
{
    const uint32_t rows = m_bufferedRows;
    if (rows == 0 || m_planeCount == 0) {
        return;
    }
    m_bufferedRows = 0;
    for (unsigned p = 0; p < m_planeCount; ++p) {
        // The length fits in 32 bits because PrepareRowQueue refused any width whose full band
        // would not.
        SendBand(m_nextBandFirstRow, rows, m_planeCodes[p], PlaneArea(p), rows * m_paddedRowSize);
    }
    // Advanced after the plane loop, so that all records of one band carry the same first row.
    m_nextBandFirstRow += rows;
}

bool CGalvorContext::SendBand(uint32_t firstRow, uint32_t rowCount, uint8_t planeCode,
                              unsigned char* record, uint32_t length)
{
    record[0] = static_cast<unsigned char>(rowCount);
    record[1] = planeCode;
    record[2] = 0;
    record[3] = 0;
    // Row 300 is written as 2C 01 00 00 in hexadecimal.
    record[4] = static_cast<unsigned char>(firstRow);
    record[5] = static_cast<unsigned char>(firstRow >> 8);
    record[6] = static_cast<unsigned char>(firstRow >> 16);
    record[7] = static_cast<unsigned char>(firstRow >> 24);
    WriteData(record, kBandHeaderSize + length, PDL_DATA_PCL3GUI);
    return true;
}
