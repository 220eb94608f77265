// Ernie filter: lossy smoothing of groups of four 32-bit pixel rows. Blocks of
// similar non-white neighbouring pixels take their average colour, which makes
// the rows cheaper for the seed-row coders that follow.
#pragma once

#include <cstdint>
#include <memory>

#include "compress/IFilter.h"
#include "model/RasterFormat.h"

// Merge flags: one word per column of a pair of rows. Flags that open a block
// sit in its first column, whose first pixel holds the block's value; the other
// columns of the block carry a tag.
constexpr uint32_t ERNIE_UPPER_INK = 0x1;           // upper pixel is not white
constexpr uint32_t ERNIE_LOWER_INK = 0x2;           // lower pixel is not white
constexpr uint32_t ERNIE_V2 = 0x4;                  // 1 column × 2 rows
constexpr uint32_t ERNIE_V4 = 0x8;                  // 1 × 4, in flag row 0
constexpr uint32_t ERNIE_V4_LOW = 0x10;             // its tag in flag row 1
constexpr uint32_t ERNIE_H2_UP = 0x20;              // upper row, 2 columns
constexpr uint32_t ERNIE_H2_UP_NEXT = 0x40;         // tag of the second column
constexpr uint32_t ERNIE_H2_LOW = 0x80;             // lower row, 2 columns
constexpr uint32_t ERNIE_H2_LOW_NEXT = 0x100;       // tag of the second column
constexpr uint32_t ERNIE_2X2 = 0x200;               // 2 columns × 2 rows
constexpr uint32_t ERNIE_2X2_NEXT = 0x400;          // tag of the second column
constexpr uint32_t ERNIE_2X4 = 0x800;               // 2 × 4, in flag row 0
constexpr uint32_t ERNIE_2X4_NEXT = 0x1000;         // tag of the second column
constexpr uint32_t ERNIE_2X4_LOW = 0x2000;          // flag row 1, first column
constexpr uint32_t ERNIE_2X4_LOW_NEXT = 0x4000;     // flag row 1, second column
constexpr uint32_t ERNIE_H4_UP = 0x8000;            // upper row, 4 columns
constexpr uint32_t ERNIE_H4_UP_NEXT = 0x10000;      // tag of columns 2 to 4
constexpr uint32_t ERNIE_H4_LOW = 0x20000;          // lower row, 4 columns
constexpr uint32_t ERNIE_H4_LOW_NEXT = 0x40000;     // tag of columns 2 to 4
constexpr uint32_t ERNIE_4X2 = 0x80000;             // 4 columns × 2 rows
constexpr uint32_t ERNIE_4X2_NEXT = 0x100000;       // tag of columns 2 to 4
constexpr uint32_t ERNIE_4X4 = 0x200000;            // 4 × 4, in flag row 0
constexpr uint32_t ERNIE_4X4_NEXT = 0x400000;       // tag of columns 2 to 4
constexpr uint32_t ERNIE_4X4_LOW = 0x800000;        // flag row 1, first column
constexpr uint32_t ERNIE_4X4_LOW_NEXT = 0x1000000;  // flag row 1, columns 2 to 4
constexpr uint32_t ERNIE_8X4 = 0x2000000;           // 8 × 4, in flag row 0
constexpr uint32_t ERNIE_8X4_NEXT = 0x4000000;      // tag of columns 2 to 8
constexpr uint32_t ERNIE_8X4_LOW = 0x8000000;       // flag row 1, first column
constexpr uint32_t ERNIE_8X4_LOW_NEXT = 0x10000000; // flag row 1, columns 2 to 8

// Flags of the upper and of the lower row of a pair.
constexpr uint32_t ERNIE_UPPER_FLAGS =
    ERNIE_UPPER_INK | ERNIE_H2_UP | ERNIE_H2_UP_NEXT | ERNIE_H4_UP | ERNIE_H4_UP_NEXT;
constexpr uint32_t ERNIE_LOWER_FLAGS =
    ERNIE_LOWER_INK | ERNIE_H2_LOW | ERNIE_H2_LOW_NEXT | ERNIE_H4_LOW | ERNIE_H4_LOW_NEXT;
// Flags on which the completion pass copies a block's value over the block.
constexpr uint32_t ERNIE_ACTION_FLAGS = ERNIE_V2 | ERNIE_V4 | ERNIE_H2_UP | ERNIE_H2_LOW |
                                        ERNIE_2X2 | ERNIE_2X4 | ERNIE_H4_UP | ERNIE_H4_LOW |
                                        ERNIE_4X2 | ERNIE_4X4 | ERNIE_8X4;

class CErnieFilter;

// Pair kernel: finds the blocks of an upper and a lower row. The rows and the
// flag row start at the group's start column; columns counts from there.
using TMergeRowPair = void (*)(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower,
                               uint32_t* flags, uint32_t columns);
// Quad kernel: joins the blocks of the two pairs of a group (rows[0] to
// rows[3]) over the whole width, with the filter's two flag rows.
using TMergeRowQuad = void (*)(CErnieFilter& filter, uint32_t* const* rows);

// The kernels of one working format.
struct TErnieKernels
{
    const TRasterFormat* format;
    TMergeRowPair mergeRowPair;
    TMergeRowQuad mergeRowQuad;
};

class CErnieFilter : public IFilter
{
public:
    static constexpr uint32_t kWindowRows = 4;

    struct _TErnieFilterData : public IFilter::_IFilterData
    {
        uint32_t threshold = 0; // 0: no filtering
        uint32_t coderKind = 2; // 1: rows go to the Bert coder; any other value: Taos
    };

    CErnieFilter() = default;
    ~CErnieFilter() override;
    CErnieFilter(const CErnieFilter&) = delete;
    CErnieFilter& operator=(const CErnieFilter&) = delete;

    uint32_t GetWindowRows() override;
    bool Initialize(const TRasterFormat* format, uint32_t widthPixels, uint32_t* const* window,
                    const _IFilterData* settings) override;
    uint32_t AddRow() override;
    void RowConsumed() override;
    bool Release() override;

    // What the kernels read.
    uint32_t GetThreshold() const { return m_threshold; }
    uint32_t GetCoderKind() const { return m_coderKind; }
    uint32_t GetWidthPixels() const { return m_widthPixels; }
    // Flag row 0 describes rows 0 and 1 of a group, flag row 1 rows 2 and 3.
    uint32_t* GetMergeFlags(unsigned flagRow) const { return m_mergeFlags[flagRow].get(); }

private:
    // Window slot of row n (0 to 3) of the current group.
    uint32_t* GroupRow(uint32_t n) const { return m_window[(m_ringStart + n) % kWindowRows]; }
    void RunPairKernel(uint32_t firstRow, unsigned flagRow);
    // Copies every block's value over the block.
    void ApplyMerges();
    void ApplyMergesOfPair(const uint32_t* flags, uint32_t* upper, uint32_t* lower,
                           uint32_t* const* rows);
    void FreeFlags();

    const TErnieKernels* m_pKernels = nullptr;
    uint32_t m_widthPixels = 0;
    uint32_t* m_window[kWindowRows] = {};
    uint32_t m_threshold = 0;
    uint32_t m_coderKind = 2;
    uint32_t m_ringStart = 0;
    uint32_t m_heldRows = 0;
    // Start column of the pair kernels per phase: the block grid moves between groups.
    uint32_t m_startColumns[8] = {0, 5, 2, 7, 1, 4, 6, 3};
    uint32_t m_phase = 0;
    std::unique_ptr<uint32_t[]> m_mergeFlags[2];
};
