// Filtered row pipelines: rows are normalized into a ring of four 32-bit pixel
// rows, smoothed group by group by a filter working in place on the ring, and
// coded oldest first by a seed-row coder. CKTACompressor and CKTA2Compressor
// are the two instances.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "compress/ICompressor.h"
#include "compress/IFilter.h"
#include "model/RasterFormat.h"

// CompressRow result of a pipeline that cannot take a row now: it holds a
// complete group that has not been fetched, or it is not initialised. Nothing
// changed and no row became ready.
constexpr uint32_t kCompressRowRefused = 2;

// One row of the pipelines' input table: an accepted input format and the
// working format its rows are normalized into.
struct TKTAInput
{
    const TRasterFormat* input;
    const TRasterFormat* working;
};

constexpr unsigned kKTAInputCount = 6;

// BGR, RGB, BGRX, XRGB, CMYK and KCMY with their working formats, in search order.
const TKTAInput* KTAInputTable();

// The filter threshold of a KTA or KTA2 block, from the block's source and
// destination sizes, the raster format's two thresholds and the job's
// compression control (0 to 100; more counts as 100). The threshold moves from
// thresholdMin at control 0 toward thresholdMax at 100, truncated toward
// thresholdMin, and so stays between the two whichever is the larger. An
// enlarged block (k, the larger of the whole width and height ratios, above 1;
// k is 1 when a source size is 0) smooths less: the threshold is scaled by
// (8 - k) / 7, and is 0 from k = 8 on. Computed in 64 bits: no bound or
// control makes it wrap.
uint32_t ComputeKTAFilterThreshold(uint32_t srcX, uint32_t srcY, uint32_t dstX, uint32_t dstY,
                                   uint32_t thresholdMin, uint32_t thresholdMax,
                                   uint32_t compressionLevel);

// TParts names the three stages and their settings records:
//   TNormalizer, TNormalizerData, TFilter, TFilterData (with threshold and
//   coderKind), TCoder, TCoderData (with outputBuffer, whiteByte, seedRow,
//   keepSeed), and the constants kCoderKind and kMethod.
template <class TParts> class CKTAPipeline : public ICompressor
{
public:
    ~CKTAPipeline() override { FreeRing(); }

    uint32_t GetMaxCompressedSize(uint32_t inputBytes) override
    {
        return m_coder.GetMaxCompressedSize(inputBytes);
    }

    bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                    const _ICompressorData* settings) override;
    uint32_t CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                         uint32_t* rowsReady, uint32_t* methodUsed) override;
    const uint8_t* GetCompressedRow(uint32_t* length) override;
    uint32_t GetPendingRowCount() override { return m_heldCount; }
    bool Release() override;

protected:
    struct TPipelineSettings
    {
        uint8_t whiteByte;
        uint32_t filterThreshold;
    };

    CKTAPipeline() = default;

    // Reads the class's own settings record; false for any other record.
    virtual bool ReadSettings(const _ICompressorData* settings, TPipelineSettings* out) const = 0;

private:
    static constexpr uint32_t kMaxRingSize = 4;

    void FreeRing();

    bool m_enable = true;
    const TKTAInput* m_pInput = nullptr; // selected by Initialize; none when not ready
    uint32_t m_width = 0;
    uint32_t m_heldCount = 0;  // rows in the ring (or decoded rows waiting) not yet taken
    uint32_t m_readyCount = 0; // rows of a complete group not yet taken
    // The ring rows, owned; m_ring holds their addresses for the filter and the
    // row path.
    std::unique_ptr<uint32_t[]> m_ringRows[kMaxRingSize];
    uint32_t* m_ring[kMaxRingSize] = {};
    uint32_t m_ringSize = 0; // 0 while no ring is allocated
    uint32_t m_ringStart = 0;

    typename TParts::TNormalizer m_normalizer;
    typename TParts::TFilter m_filter;
    typename TParts::TCoder m_coder;
};

template <class TParts>
bool CKTAPipeline<TParts>::Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                                      const _ICompressorData* settings)
{
    // A second Initialize starts from nothing.
    if (m_pInput != nullptr || m_ringSize != 0) {
        Release();
    }
    m_enable = enable;
    TPipelineSettings values{};
    if (format == nullptr || !ReadSettings(settings, &values)) {
        return false;
    }
    const TKTAInput* table = KTAInputTable();
    const TKTAInput* input = nullptr;
    for (unsigned i = 0; i < kKTAInputCount && input == nullptr; ++i) {
        if (table[i].input->HasSamePlanes(*format)) {
            input = &table[i];
        }
    }
    if (input == nullptr) {
        return false;
    }
    // A ring row and the coder's worst case for it must be countable in 32 bits.
    const uint64_t rowBytes = static_cast<uint64_t>(rowUnits) * 4u;
    if (rowUnits == 0 || rowBytes > UINT32_MAX) {
        return false;
    }
    const uint32_t worstCase = m_coder.GetMaxCompressedSize(static_cast<uint32_t>(rowBytes));
    if (worstCase < rowBytes || worstCase == UINT32_MAX) {
        return false;
    }

    m_width = rowUnits;
    m_ringSize = 0;
    m_heldCount = 0;
    m_readyCount = 0;

    bool ok = true;
    bool normalizerReady = false;
    bool filterReady = false;
    bool coderReady = false;
    // A part that runs out of memory may also throw; either way the call fails
    // and everything set up so far is undone.
    try {
        if (enable) {
            m_ringStart = 0;
            const uint32_t windowRows = m_filter.GetWindowRows();
            ok = windowRows >= 1 && windowRows <= kMaxRingSize;
            if (ok) {
                m_ringSize = windowRows;
                for (uint32_t i = 0; i < m_ringSize && ok; ++i) {
                    m_ringRows[i].reset(new (std::nothrow) uint32_t[m_width]);
                    m_ring[i] = m_ringRows[i].get();
                    ok = m_ring[i] != nullptr;
                }
            }
            if (ok) {
                const typename TParts::TNormalizerData normalizerData;
                ok = normalizerReady =
                    m_normalizer.Initialize(input->input, m_width, &normalizerData);
            }
            if (ok) {
                typename TParts::TFilterData filterData;
                filterData.threshold = values.filterThreshold;
                filterData.coderKind = TParts::kCoderKind;
                ok = filterReady =
                    m_filter.Initialize(input->working, m_width, m_ring, &filterData);
            }
        }
        if (ok) {
            typename TParts::TCoderData coderData;
            coderData.outputBuffer = nullptr;
            coderData.whiteByte = values.whiteByte;
            coderData.seedRow = nullptr;
            coderData.keepSeed = true;
            ok = coderReady = m_coder.Initialize(enable, input->working, m_width, &coderData);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        // Undo in order: normalizer, filter, coder, then the ring.
        if (normalizerReady) {
            m_normalizer.Release();
        }
        if (filterReady) {
            m_filter.Release();
        }
        if (coderReady) {
            m_coder.Release();
        }
        FreeRing();
        return false;
    }
    m_pInput = input;
    return true;
}

template <class TParts>
uint32_t CKTAPipeline<TParts>::CompressRow(const uint8_t* row, uint32_t /*planeIndex*/,
                                           uint32_t bytes, uint32_t* rowsReady,
                                           uint32_t* methodUsed)
{
    if (m_pInput == nullptr) {
        *rowsReady = 0;
        return kCompressRowRefused;
    }
    if (!m_enable) {
        // Decoding: the coder applies the encoded row to its seed.
        const uint32_t result = m_coder.CompressRow(row, 0, bytes, rowsReady, methodUsed);
        m_heldCount = *rowsReady;
        return result;
    }
    // A complete group must be fetched before the next row may overwrite the ring.
    if (m_readyCount != 0 || m_heldCount >= m_ringSize) {
        *rowsReady = 0;
        return kCompressRowRefused;
    }
    *methodUsed = TParts::kMethod;
    const uint32_t slot = (m_ringStart + m_heldCount) % m_ringSize;
    m_normalizer.NormalizeRow(row, reinterpret_cast<uint8_t*>(m_ring[slot]));
    m_heldCount += 1;
    m_readyCount = m_filter.AddRow();
    *rowsReady = m_readyCount;
    return 0;
}

template <class TParts> const uint8_t* CKTAPipeline<TParts>::GetCompressedRow(uint32_t* length)
{
    if (m_pInput == nullptr || m_heldCount == 0) {
        *length = kNoCompressedRow;
        return nullptr;
    }
    if (!m_enable) {
        m_heldCount -= 1;
        return m_coder.GetCompressedRow(length);
    }
    uint32_t coderRows = 0;
    uint32_t coderMethod = 0;
    m_coder.CompressRow(reinterpret_cast<const uint8_t*>(m_ring[m_ringStart]), 0, m_width * 4u,
                        &coderRows, &coderMethod);
    m_ringStart = (m_ringStart + 1) % m_ringSize;
    m_heldCount -= 1;
    if (m_readyCount != 0) {
        m_readyCount -= 1;
    }
    m_filter.RowConsumed();
    return m_coder.GetCompressedRow(length);
}

template <class TParts> bool CKTAPipeline<TParts>::Release()
{
    m_coder.Release();
    if (m_enable) {
        m_normalizer.Release();
        m_filter.Release();
    }
    FreeRing();
    m_pInput = nullptr;
    m_heldCount = 0;
    m_readyCount = 0;
    return true;
}

template <class TParts> void CKTAPipeline<TParts>::FreeRing()
{
    for (uint32_t i = 0; i < kMaxRingSize; ++i) {
        m_ringRows[i].reset();
        m_ring[i] = nullptr;
    }
    m_ringSize = 0;
    m_ringStart = 0;
}
