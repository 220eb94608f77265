/*
 * Holds the set-up, output buffer and one-row hand-over that the byte-row coders share. A derived
 * coder calls SetUp once, then BeginRow for each row, writes to m_pOutput and sets m_storedLength.
 * The caller fetches that row before coding the next, which reuses the same buffer.
 */
#include "compress/ByteRowCompressor.h"

#include <new>

CByteRowCompressor::~CByteRowCompressor() = default;

bool CByteRowCompressor::SetUp(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                               uint32_t percentLimit, uint8_t* outputBuffer,
                               MaxSizeFunction maxSize)
{
    // The qualified call runs only the base part, so a derived class must release its own state
    // before SetUp.
    CByteRowCompressor::Release();
    m_enable = enable;
    m_storedLength = kNoCompressedRow;
    m_percentLimit = percentLimit;
    if (!enable || format == nullptr)
        return false;
    try {
        m_format = *format;
        if (!m_geometry.Compute(m_format, rowUnits))
            return false;
        if (outputBuffer == nullptr) {
            const uint64_t size = maxSize(m_geometry.widestRow);
            // The bound is computed in 64 bits, so a size beyond 32 bits is refused rather than
            // cut.
            if (size > UINT32_MAX) {
                m_geometry.Clear();
                return false;
            }
            m_ownOutput.reset(new (std::nothrow) uint8_t[size]);
            if (!m_ownOutput) {
                m_geometry.Clear();
                return false;
            }
            // m_pOutput only points; m_ownOutput does the owning, so Release does not free a
            // caller's buffer.
            m_pOutput = m_ownOutput.get();
            m_ownsOutput = true;
        } else {
            m_pOutput = outputBuffer;
            m_ownsOutput = false;
        }
    } catch (const std::bad_alloc&) {
        m_geometry.Clear();
        return false;
    }
    return true;
}

bool CByteRowCompressor::BeginRow(uint32_t planeIndex, uint32_t* bytes, uint32_t* rowsReady,
                                  uint32_t* methodUsed, uint32_t method)
{
    *rowsReady = 0;
    *methodUsed = method;
    // Reset before the checks, so a refused row leaves nothing waiting.
    m_storedLength = kNoCompressedRow;
    if (planeIndex >= m_geometry.GetPlaneCount() || m_pOutput == nullptr)
        return false;
    const uint32_t rowLength = m_geometry.rowLengths[planeIndex];
    if (*bytes > rowLength)
        *bytes = rowLength;
    return true;
}

const uint8_t* CByteRowCompressor::GetCompressedRow(uint32_t* length)
{
    *length = m_storedLength;
    // A second fetch without a new row reports kNoCompressedRow, though the pointer is still
    // returned.
    m_storedLength = kNoCompressedRow;
    return m_pOutput;
}

uint32_t CByteRowCompressor::GetPendingRowCount()
{
    return m_storedLength != kNoCompressedRow ? 1 : 0;
}

bool CByteRowCompressor::Release()
{
    m_ownOutput.reset();
    m_pOutput = nullptr;
    m_ownsOutput = false;
    m_storedLength = kNoCompressedRow;
    m_geometry.Clear();
    return true;
}
