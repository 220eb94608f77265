// State and operations shared by the Bert and Taos row coders.
#pragma once

#include <cstdint>
#include <memory>

#include "compress/ICompressor.h"
#include "compress/SeedRowCore.h"
#include "model/RasterFormat.h"

// Codes rows of 32-bit pixels of one working format (BGRX, XRGB, CMYK, KCMY)
// against a seed row, the previous row as the printer holds it. Initialised
// with enable false it decodes instead: each row handed to CompressRow is an
// encoded row, applied to the seed, and GetCompressedRow hands out the pixels.
class CSeedRowCoder : public ICompressor
{
public:
    ~CSeedRowCoder() override;

    uint32_t GetMaxCompressedSize(uint32_t inputBytes) override;
    uint32_t CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                         uint32_t* rowsReady, uint32_t* methodUsed) override;
    const uint8_t* GetCompressedRow(uint32_t* length) override;
    uint32_t GetPendingRowCount() override;
    bool Release() override;

protected:
    // The fields that the Bert and Taos settings records share.
    struct TCoderSettings
    {
        uint8_t* outputBuffer;
        uint8_t whiteByte;
        uint32_t* seedRow;
        bool keepSeed;
    };

    // cores: one per working format, in TSeedRowFormat order; methodValue: the
    // method reported for every encoded row.
    CSeedRowCoder(const TSeedRowCore* cores, uint32_t methodValue);

    bool InitializeCoder(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                         const TCoderSettings& settings);

private:
    const TSeedRowCore* const m_pCores;
    const uint32_t m_methodValue;

    bool m_enable = true;
    const TSeedRowCore* m_pCore = nullptr; // selected at Initialize; none before and after Release
    TRasterFormat m_format;
    uint32_t m_width = 0;
    uint32_t* m_pSeed = nullptr;
    uint8_t* m_pOutput = nullptr;
    uint32_t m_storedLength = kNoCompressedRow;
    bool m_keepSeed = false;
    uint32_t m_cache = 0; // used by the coders whose cache lives for the block
    std::unique_ptr<uint8_t[]>
        m_ownOutput;                       // allocated here when encoding without a caller's buffer
    std::unique_ptr<uint32_t[]> m_ownSeed; // allocated here without a caller's seed row
};
