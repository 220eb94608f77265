/*
 * Offers each plane row to the TIFF, RLE and Delta parts in turn and takes the first that accepts
 * it. The parts share one output buffer, and the Delta part reads the seed rows owned here, which
 * CompressRow keeps at the row last sent. Initialize must succeed first; each CompressRow then
 * leaves one result, to be fetched with GetCompressedRow before the next call replaces it.
 */
#include "compress/AdaptativeCompressor.h"

#include <cstring>
#include <new>

#include "compress/RowCoding.h"

CAdaptativeCompressor::~CAdaptativeCompressor() = default;

uint64_t CAdaptativeCompressor::MaxSize(uint64_t n)
{
    // Starts from n, since a row may go out unencoded. The 64-bit sum lets a bound above
    // 0xFFFFFFFF be seen instead of wrapping: GetMaxCompressedSize saturates it and Initialize
    // refuses it.
    uint64_t size = n;
    for (uint64_t part :
         {rowcoding::PackBitsMaxSize(n), rowcoding::RLEMaxSize(n), rowcoding::DeltaMaxSize(n)}) {
        if (part > size)
            size = part;
    }
    return size;
}

uint32_t CAdaptativeCompressor::GetMaxCompressedSize(uint32_t inputBytes)
{
    const uint64_t size = MaxSize(inputBytes);
    return size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
}

void CAdaptativeCompressor::FreeBuffers()
{
    m_sharedBuffer.reset();
    m_seedStore.clear();
    m_seedRows.reset();
    m_pOutput = nullptr;
    m_storedLength = kNoCompressedRow;
    m_geometry.Clear();
}

bool CAdaptativeCompressor::Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                                       const _ICompressorData* settings)
{
    Release();
    // The cast gives null for a null pointer and for another compressor's settings alike, so both
    // are refused below.
    const auto* data = dynamic_cast<const _TAdaptativeCompressorData*>(settings);
    m_enable = enable;
    if (!enable || format == nullptr || data == nullptr)
        return false;
    bool ok = false;
    try {
        m_format = *format;
        ok = m_geometry.Compute(m_format, rowUnits);
        // One row is coded at a time, so a single buffer for the widest plane serves them all.
        const uint64_t bufferSize = ok ? MaxSize(m_geometry.widestRow) : 0;
        ok = ok && bufferSize <= UINT32_MAX;
        if (ok) {
            m_sharedBuffer.reset(new (std::nothrow) uint8_t[bufferSize]);
            ok = m_sharedBuffer != nullptr;
        }
        const uint32_t planes = m_geometry.GetPlaneCount();
        if (ok) {
            m_seedRows.reset(new (std::nothrow) uint8_t*[planes]);
            ok = m_seedRows != nullptr;
        }
        // Room is taken up front so that emplace_back does not have to grow the vector, and
        // perhaps throw, while nothing owns the new row yet.
        if (ok)
            m_seedStore.reserve(planes);
        for (uint32_t n = 0; ok && n < planes; ++n) {
            const uint32_t length = m_geometry.rowLengths[n];
            m_seedStore.emplace_back(new (std::nothrow) uint8_t[length]);
            ok = m_seedStore.back() != nullptr;
            if (ok)
                std::memset(m_seedStore.back().get(), data->whiteByte, length);
            // m_seedStore owns the row; this table only lends its address to the Delta part.
            m_seedRows[n] = m_seedStore.back().get();
        }
        if (ok) {
            CTIFFCompressor::_TTIFFCompressorData tiff;
            tiff.percentLimit = kTIFFPercentLimit;
            tiff.outputBuffer = m_sharedBuffer.get();
            CRLECompressor::_TRLECompressorData rle;
            rle.percentLimit = kRLEPercentLimit;
            rle.outputBuffer = m_sharedBuffer.get();
            CDeltaCompressor::_TDeltaCompressorData delta;
            delta.percentLimit = kDeltaPercentLimit;
            delta.outputBuffer = m_sharedBuffer.get();
            delta.whiteByte = data->whiteByte;
            delta.seedRows = m_seedRows.get();
            // CompressRow below updates the seed rows itself, because rows sent by TIFF or RLE
            // must reach them too.
            delta.keepSeed = false;
            ok = m_tiff.Initialize(enable, format, rowUnits, &tiff) &&
                 m_rle.Initialize(enable, format, rowUnits, &rle) &&
                 m_delta.Initialize(enable, format, rowUnits, &delta);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // A failure at any step, a caught bad_alloc included, drops all that was built.
    if (!ok)
        Release();
    return ok;
}

uint32_t CAdaptativeCompressor::CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                                            uint32_t* rowsReady, uint32_t* methodUsed)
{
    // Cleared first, so a refused plane does not leave the previous row waiting.
    m_storedLength = kNoCompressedRow;
    m_pOutput = nullptr;
    *rowsReady = 0;
    *methodUsed = COMPRESSION_UNENCODED;
    if (planeIndex >= m_geometry.GetPlaneCount() || !m_seedRows)
        return 1;
    const uint32_t rowLength = m_geometry.rowLengths[planeIndex];
    // The seed row has room for rowLength bytes, and the copy at the end relies on this cut.
    if (bytes > rowLength)
        bytes = rowLength;
    uint8_t* seed = m_seedRows[planeIndex];

    uint32_t length = 0;
    // The first acceptance wins, not the smallest result. For a 1000-byte row the limits come to
    // 130, 250 and 1000 bytes, so an RLE result of 200 is taken without trying Delta. A refused
    // trial may leave bytes in the shared buffer, but only the accepting part's row is fetched.
    if (m_tiff.CompressRow(row, planeIndex, bytes, rowsReady, methodUsed) == 0) {
        m_pOutput = m_tiff.GetCompressedRow(&length);
    } else if (m_rle.CompressRow(row, planeIndex, bytes, rowsReady, methodUsed) == 0) {
        m_pOutput = m_rle.GetCompressedRow(&length);
    } else if (m_delta.CompressRow(row, planeIndex, bytes, rowsReady, methodUsed) == 0) {
        m_pOutput = m_delta.GetCompressedRow(&length);
    } else {
        // No coding is worth it: the row goes out as it stands, from its seed row.
        *rowsReady = 1;
        *methodUsed = COMPRESSION_UNENCODED;
        length = bytes;
        // The seed still holds the previous row here; the copy below puts this row's bytes in
        // before the caller can fetch them.
        m_pOutput = seed;
    }
    m_storedLength = length;
    // The seed row holds the row last sent, whatever coding carried it: the
    // printer's seed is that row too, also after a row that coded to nothing
    // (an all-zero TIFF row). Only a Delta row of 0 bytes equals it already.
    if (bytes != 0 && !(*methodUsed == COMPRESSION_DELTA && length == 0))
        std::memcpy(seed, row, bytes);
    return 0;
}

const uint8_t* CAdaptativeCompressor::GetCompressedRow(uint32_t* length)
{
    *length = m_storedLength;
    // The row is handed out once; a second call gives null. The pointer leads into the shared
    // buffer or a seed row, so it must be used before the next CompressRow or Release.
    m_storedLength = kNoCompressedRow;
    const uint8_t* out = m_pOutput;
    m_pOutput = nullptr;
    return out;
}

uint32_t CAdaptativeCompressor::GetPendingRowCount()
{
    return m_storedLength != kNoCompressedRow ? 1 : 0;
}

bool CAdaptativeCompressor::Release()
{
    // The parts go first, as they were given pointers to the buffers that FreeBuffers deletes.
    m_tiff.Release();
    m_rle.Release();
    m_delta.Release();
    FreeBuffers();
    return true;
}
