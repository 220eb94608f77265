// Delta row coder: each plane row as its differences from the previous row of
// the same transmitted plane (printer compression method 3, delta row).
#pragma once

#include <memory>
#include <vector>

#include "compress/ByteRowCompressor.h"

class CDeltaCompressor : public CByteRowCompressor
{
public:
    struct _TDeltaCompressorData : public ICompressor::_ICompressorData
    {
        uint32_t percentLimit = 0;       // 0: no limit
        uint8_t* outputBuffer = nullptr; // NULL: the compressor allocates its own
        uint8_t whiteByte = 0;           // value of the fresh seed rows
        // One row per transmitted plane, each at least that plane's row length;
        // NULL: the compressor allocates its own.
        uint8_t** seedRows = nullptr;
        // Fill the seed rows with whiteByte and update them with every coded row;
        // always so for the compressor's own seed rows.
        bool keepSeed = true;
    };

    ~CDeltaCompressor() override;

    // (n × 150 + 99) / 100 + 100; saturates at 0xFFFFFFFF.
    uint32_t GetMaxCompressedSize(uint32_t inputBytes) override;
    bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                    const _ICompressorData* settings) override;
    // methodUsed 4; planeIndex selects the seed row.
    uint32_t CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                         uint32_t* rowsReady, uint32_t* methodUsed) override;
    // Frees the owned output buffer, seed rows and their array; always true.
    bool Release() override;

protected:
    // One seed row per transmitted plane (own or the caller's); NULL while
    // there is none.
    uint8_t** m_seedRows = nullptr;
    bool m_ownsSeeds = false;
    bool m_keepSeeds = false;

private:
    void FreeSeeds();

    std::vector<std::unique_ptr<uint8_t[]>> m_ownSeedRows;
    std::unique_ptr<uint8_t*[]> m_ownSeedArray;
};
