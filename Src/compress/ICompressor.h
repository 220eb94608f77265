// Row-compressor interface: one object codes every transmitted plane of every
// row of one raster block.
#pragma once

#include <cstdint>

#include "model/RasterFormat.h"

// Stored length of a compressor that has no encoded row waiting.
constexpr uint32_t kNoCompressedRow = 0xFFFFFFFFu;

class ICompressor
{
public:
    // Polymorphic base of the settings records. The creator builds the record of
    // the class it creates, passes it to Initialize and deletes it right after;
    // a compressor copies what it needs and never keeps the record.
    struct _ICompressorData
    {
        virtual ~_ICompressorData() = default;
    };

    virtual ~ICompressor() = default;

    // Largest encoded size that one row of inputBytes bytes can take.
    virtual uint32_t GetMaxCompressedSize(uint32_t inputBytes) = 0;

    // Prepares the compressor for one raster block; false leaves it holding nothing.
    virtual bool Initialize(bool enable, const TRasterFormat* format, uint32_t rowUnits,
                            const _ICompressorData* settings) = 0;

    // Codes bytes bytes of transmitted plane planeIndex of one row. Returns 0, or 1
    // when the percent limit was reached (then nothing is waiting).
    virtual uint32_t CompressRow(const uint8_t* row, uint32_t planeIndex, uint32_t bytes,
                                 uint32_t* rowsReady, uint32_t* methodUsed) = 0;

    // Hands out the next waiting encoded row; the row stays valid until the next
    // CompressRow or Release.
    virtual const uint8_t* GetCompressedRow(uint32_t* length) = 0;

    // Number of encoded rows still waiting.
    virtual uint32_t GetPendingRowCount() = 0;

    // Frees every buffer the compressor owns; always true.
    virtual bool Release() = 0;
};
