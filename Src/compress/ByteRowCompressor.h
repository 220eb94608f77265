// Common state of the row compressors that code each plane row into one output
// buffer (RLE, TIFF, Delta): the plane geometry, the copy of the format, the
// output buffer (own or the caller's), the waiting row and the percent limit.
#pragma once

#include <cstdint>
#include <memory>

#include "compress/ICompressor.h"
#include "compress/PlaneGeometry.h"

class CByteRowCompressor : public ICompressor
{
public:
    ~CByteRowCompressor() override;

    // Stores the waiting row's byte count (kNoCompressedRow when none) and
    // returns the output buffer; the row counts as fetched.
    const uint8_t* GetCompressedRow(uint32_t* length) override;
    uint32_t GetPendingRowCount() override;
    // Frees an owned output buffer and forgets the buffer; always true.
    bool Release() override;

protected:
    using MaxSizeFunction = uint64_t (*)(uint64_t);

    CByteRowCompressor() = default;
    CByteRowCompressor(const CByteRowCompressor&) = delete;
    CByteRowCompressor& operator=(const CByteRowCompressor&) = delete;

    // The part of Initialize the coders share: copies the format, computes the
    // geometry and takes `outputBuffer` or allocates maxSize(widest row) bytes.
    // False, holding nothing, when the geometry or the buffer size does not
    // work out or the allocation fails.
    bool SetUp(bool enable, const TRasterFormat* format, uint32_t rowUnits, uint32_t percentLimit,
               uint8_t* outputBuffer, MaxSizeFunction maxSize);

    // Start of CompressRow: no row waiting, rowsReady 0, methodUsed `method`.
    // False when planeIndex is not a transmitted plane of the block; otherwise
    // `bytes` is cut to the plane's row length.
    bool BeginRow(uint32_t planeIndex, uint32_t* bytes, uint32_t* rowsReady, uint32_t* methodUsed,
                  uint32_t method);

    bool m_enable = false;
    TPlaneGeometry m_geometry;
    TRasterFormat m_format;
    uint8_t* m_pOutput = nullptr;
    uint32_t m_storedLength = kNoCompressedRow;
    uint32_t m_percentLimit = 0;
    bool m_ownsOutput = false;

private:
    std::unique_ptr<uint8_t[]> m_ownOutput;
};
