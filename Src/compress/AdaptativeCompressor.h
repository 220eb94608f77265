// Adaptative compressor: chooses a coding for every plane row, trying TIFF, RLE
// and Delta in that order, each with a percent limit, and sends the row
// unencoded when none stays under its limit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compress/DeltaCompressor.h"
#include "compress/ICompressor.h"
#include "compress/PlaneGeometry.h"
#include "compress/RLECompressor.h"
#include "compress/TIFFCompressor.h"

class CAdaptativeCompressor : public ICompressor
{
public:
    struct _TAdaptativeCompressorData : public ICompressor::_ICompressorData
    {
        uint8_t whiteByte = 0; // value of the fresh seed rows
    };

    // Limits of the trial codings, in percent of the row.
    static constexpr uint32_t kTIFFPercentLimit = 13;
    static constexpr uint32_t kRLEPercentLimit = 25;
    static constexpr uint32_t kDeltaPercentLimit = 100;

    CAdaptativeCompressor() = default;
    CAdaptativeCompressor(const CAdaptativeCompressor&) = delete;
    CAdaptativeCompressor& operator=(const CAdaptativeCompressor&) = delete;
    ~CAdaptativeCompressor() override;

    // The largest of the three parts' values, and at least n; saturates at 0xFFFFFFFF.
    uint32_t GetMaxCompressedSize(uint32_t inputBytes) override;
    bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                    const _ICompressorData* settings) override;
    // methodUsed 2 (TIFF), 1 (RLE), 4 (Delta) or 0 (the row unencoded);
    // rowsReady 1; result 0, or 1 for a planeIndex that is not a transmitted plane.
    uint32_t CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                         uint32_t* rowsReady, uint32_t* methodUsed) override;
    // The waiting row, or NULL with length kNoCompressedRow when none.
    const uint8_t* GetCompressedRow(uint32_t* length) override;
    uint32_t GetPendingRowCount() override;
    bool Release() override;

private:
    static uint64_t MaxSize(uint64_t n);
    void FreeBuffers();

    // The parts come first so that they are destroyed after the buffers they use.
    CTIFFCompressor m_tiff;
    CRLECompressor m_rle;
    CDeltaCompressor m_delta;

protected:
    TPlaneGeometry m_geometry;
    // One seed row per transmitted plane, the row last sent; NULL while there
    // is none.
    std::unique_ptr<uint8_t*[]> m_seedRows;

private:
    bool m_enable = false;
    TRasterFormat m_format;
    std::unique_ptr<uint8_t[]> m_sharedBuffer;
    std::vector<std::unique_ptr<uint8_t[]>> m_seedStore;
    const uint8_t* m_pOutput = nullptr;
    uint32_t m_storedLength = kNoCompressedRow;
};
