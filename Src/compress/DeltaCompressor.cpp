/*
 * Codes each row against the seed row of its plane, which holds the previous row when seeds are
 * kept. Initialize sets up the shared output buffer first, because the seed rows take their
 * lengths from the geometry computed there. CompressRow then lets EncodeDelta compare, code and
 * update the seed in one step.
 */
#include "compress/DeltaCompressor.h"

#include <cstring>
#include <new>

#include "compress/RowCoding.h"

CDeltaCompressor::~CDeltaCompressor() = default;

uint32_t CDeltaCompressor::GetMaxCompressedSize(uint32_t inputBytes)
{
    // The size stays in 64 bits until the comparison, so overflow is seen before narrowing.
    const uint64_t size = rowcoding::DeltaMaxSize(inputBytes);
    return size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
}

void CDeltaCompressor::FreeSeeds()
{
    m_ownSeedRows.clear();
    m_ownSeedArray.reset();
    m_seedRows = nullptr;
    m_ownsSeeds = false;
}

bool CDeltaCompressor::Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                                  const _ICompressorData* settings)
{
    // Drops the seed rows of an earlier set-up, which SetUp itself does not touch.
    Release();
    const auto* data = dynamic_cast<const _TDeltaCompressorData*>(settings);
    if (data == nullptr)
        return false;
    if (!SetUp(enable, format, rowUnits, data->percentLimit, data->outputBuffer,
               rowcoding::DeltaMaxSize))
        return false;
    // The coder's own seeds are always kept up to date; keepSeed counts only for a caller's rows.
    m_ownsSeeds = data->seedRows == nullptr;
    m_keepSeeds = m_ownsSeeds || data->keepSeed;

    const uint32_t planes = m_geometry.GetPlaneCount();
    if (m_ownsSeeds) {
        try {
            m_ownSeedArray.reset(new (std::nothrow) uint8_t*[planes]);
            bool ok = m_ownSeedArray != nullptr;
            // With the capacity reserved, emplace_back need not reallocate, so it cannot throw and
            // leak the row just allocated.
            if (ok)
                m_ownSeedRows.reserve(planes);
            for (uint32_t n = 0; ok && n < planes; ++n) {
                m_ownSeedRows.emplace_back(new (std::nothrow) uint8_t[m_geometry.rowLengths[n]]);
                ok = m_ownSeedRows.back() != nullptr;
                m_ownSeedArray[n] = m_ownSeedRows.back().get();
            }
            if (!ok) {
                Release();
                return false;
            }
        } catch (const std::bad_alloc&) {
            Release();
            return false;
        }
        m_seedRows = m_ownSeedArray.get();
    } else {
        // The caller's pointer array is borrowed, not copied, so it and its rows must stay valid
        // while rows are coded.
        m_seedRows = data->seedRows;
    }
    // Without keeping, the caller's seed contents are left alone and serve as the reference as
    // they stand.
    if (m_keepSeeds) {
        for (uint32_t n = 0; n < planes; ++n)
            std::memset(m_seedRows[n], data->whiteByte, m_geometry.rowLengths[n]);
    }
    return true;
}

uint32_t CDeltaCompressor::CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                                       uint32_t* rowsReady, uint32_t* methodUsed)
{
    if (!BeginRow(planeIndex, &bytes, rowsReady, methodUsed, COMPRESSION_DELTA) ||
        m_seedRows == nullptr)
        return 1;
    uint8_t* seed = m_seedRows[planeIndex];
    uint32_t length;
    // A kept seed takes the row as it is coded; a row that coded to nothing
    // equals it already, and a refused one leaves it unchanged.
    if (!rowcoding::EncodeDelta(row, seed, bytes, m_pOutput,
                                rowcoding::PercentLimitBytes(bytes, m_percentLimit), &length,
                                m_keepSeeds))
        return 1;
    // Set only after coding succeeds; a refused row keeps the kNoCompressedRow set by BeginRow.
    m_storedLength = length;
    *rowsReady = 1;
    return 0;
}

bool CDeltaCompressor::Release()
{
    CByteRowCompressor::Release();
    FreeSeeds();
    m_keepSeeds = false;
    return true;
}
