/*
 * Smooths groups of four rows in place in the caller's ring of row buffers. The caller fills a
 * slot and calls AddRow, which returns 0 until the fourth row completes the group, then 4. Pair
 * kernels mark blocks in the two flag rows, the quad kernel joins them across the pairs, and
 * ApplyMerges copies each block's value over its pixels. The caller must then call RowConsumed for
 * all four rows before adding the next, since AddRow acts on the exact count of held rows.
 */
#include "compress/ErnieFilter.h"

#include <new>

#include "compress/ErnieKernels.h"

CErnieFilter::~CErnieFilter()
{
    FreeFlags();
}

uint32_t CErnieFilter::GetWindowRows()
{
    return kWindowRows;
}

bool CErnieFilter::Initialize(const TRasterFormat* format, uint32_t widthPixels,
                              uint32_t* const* window, const _IFilterData* settings)
{
    FreeFlags();
    // Cleared before the checks, so a failed call does not leave the kernels of an earlier format
    // in place.
    m_pKernels = nullptr;
    if (format == nullptr || window == nullptr) {
        return false;
    }
    const TErnieKernels* table = ErnieKernelTable();
    const TErnieKernels* kernels = nullptr;
    for (unsigned i = 0; i < kErnieKernelCount && kernels == nullptr; ++i) {
        if (table[i].format->HasSamePlanes(*format)) {
            kernels = &table[i];
        }
    }
    if (kernels == nullptr) {
        return false;
    }

    // The flag rows are not cleared: the first group writes every word it reads.
    m_mergeFlags[0].reset(new (std::nothrow) uint32_t[widthPixels]);
    m_mergeFlags[1].reset(new (std::nothrow) uint32_t[widthPixels]);
    if (m_mergeFlags[0] == nullptr || m_mergeFlags[1] == nullptr) {
        FreeFlags();
        return false;
    }

    m_pKernels = kernels;
    m_widthPixels = widthPixels;
    for (uint32_t i = 0; i < kWindowRows; ++i) {
        m_window[i] = window[i];
    }
    m_ringStart = 0;
    m_heldRows = 0;
    m_phase = 0;
    const uint32_t startColumns[8] = {0, 5, 2, 7, 1, 4, 6, 3};
    for (unsigned i = 0; i < 8; ++i) {
        m_startColumns[i] = startColumns[i];
    }
    const auto* data = dynamic_cast<const _TErnieFilterData*>(settings);
    m_threshold = data != nullptr ? data->threshold : 0;
    m_coderKind = data != nullptr ? data->coderKind : 2;
    return true;
}

void CErnieFilter::RunPairKernel(uint32_t firstRow, unsigned flagRow)
{
    // Rows and flags are shifted by the same start column, so the kernel's column 0 is column s in
    // all three. In a row 5 pixels wide, phase 1 starts at column 5 and there is nothing to do;
    // without the test, the unsigned width minus s could wrap.
    const uint32_t s = m_startColumns[m_phase];
    if (s >= m_widthPixels) {
        return;
    }
    m_pKernels->mergeRowPair(*this, GroupRow(firstRow) + s, GroupRow(firstRow + 1) + s,
                             m_mergeFlags[flagRow].get() + s, m_widthPixels - s);
}

uint32_t CErnieFilter::AddRow()
{
    ++m_heldRows;
    if (m_heldRows == 2) {
        if (m_threshold != 0) {
            RunPairKernel(0, 0);
        }
        return 0;
    }
    if (m_heldRows != kWindowRows) {
        return 0;
    }
    if (m_threshold / 2 == 0) {
        // Below 2 the larger blocks could never merge: the group is done.
        return kWindowRows;
    }
    RunPairKernel(2, 1);
    uint32_t* const rows[kWindowRows] = {GroupRow(0), GroupRow(1), GroupRow(2), GroupRow(3)};
    m_pKernels->mergeRowQuad(*this, rows);
    // Copying waits for the quad kernel, which may turn blocks of the pairs into four-row blocks.
    ApplyMerges();

    // Next group: its pair kernels write from its start column on, while the
    // quad kernel and the completion pass read from column 0.
    m_phase = (m_phase + 1) % 8;
    const uint32_t s = m_startColumns[m_phase];
    // Moving from phase 0 to phase 1 gives s = 5, so columns 0 to 4 are zeroed and no flags of the
    // last group survive there. In a row 3 pixels wide, clearing stops at 3, the end of the flag
    // rows.
    const uint32_t clear = s < m_widthPixels ? s : m_widthPixels;
    for (uint32_t x = 0; x < clear; ++x) {
        m_mergeFlags[0][x] = 0;
        m_mergeFlags[1][x] = 0;
    }
    return kWindowRows;
}

void CErnieFilter::ApplyMerges()
{
    uint32_t* const rows[kWindowRows] = {GroupRow(0), GroupRow(1), GroupRow(2), GroupRow(3)};
    // Four-row blocks are copied in this first pass, as their opening flags sit in flag row 0.
    // Their tags in flag row 1 are not action flags, so the second pass steps over them.
    ApplyMergesOfPair(m_mergeFlags[0].get(), rows[0], rows[1], rows);
    ApplyMergesOfPair(m_mergeFlags[1].get(), rows[2], rows[3], rows);
}

void CErnieFilter::ApplyMergesOfPair(const uint32_t* flags, uint32_t* upper, uint32_t* lower,
                                     uint32_t* const* rows)
{
    const uint32_t width = m_widthPixels;
    uint32_t x = 0;
    // Walks left to right and jumps past each block it copies. The first matching branch decides
    // how a word is handled. The copies rely on the kernels opening a block only where all its
    // columns lie within the width.
    while (x < width) {
        const uint32_t f = flags[x];
        if ((f & ERNIE_ACTION_FLAGS) == 0) {
            x += 1;
            continue;
        }
        if ((f & ERNIE_2X2) != 0) {
            const uint32_t v = upper[x];
            upper[x + 1] = v;
            lower[x] = v;
            lower[x + 1] = v;
            x += 2;
        } else if ((f & ERNIE_V2) != 0) {
            lower[x] = upper[x];
            x += 1;
        } else if ((f & ERNIE_4X2) != 0) {
            const uint32_t v = upper[x];
            for (uint32_t k = 0; k < 4; ++k) {
                upper[x + k] = v;
                lower[x + k] = v;
            }
            x += 4;
        } else if ((f & (ERNIE_8X4 | ERNIE_2X4 | ERNIE_4X4 | ERNIE_V4)) != 0) {
            // Four-row blocks, whose value is in row 0.
            const uint32_t columns = (f & ERNIE_8X4) != 0   ? 8
                                     : (f & ERNIE_2X4) != 0 ? 2
                                     : (f & ERNIE_4X4) != 0 ? 4
                                                            : 1;
            // For ERNIE_4X4 at x = 8, the value of row 0, column 8 fills columns 8 to 11 of all
            // four rows, and the walk goes on at 12.
            const uint32_t v = rows[0][x];
            for (uint32_t k = 0; k < columns; ++k) {
                rows[0][x + k] = v;
                rows[1][x + k] = v;
                rows[2][x + k] = v;
                rows[3][x + k] = v;
            }
            x += columns;
        } else {
            // Horizontal runs: the upper row's run, then the lower row's. A run
            // of four advances by two only, so that the other row's flags at
            // x + 2 are acted on too.
            if ((f & ERNIE_H2_UP) != 0) {
                upper[x + 1] = upper[x];
            }
            if ((f & ERNIE_H4_UP) != 0) {
                const uint32_t v = upper[x];
                upper[x + 1] = v;
                upper[x + 2] = v;
                upper[x + 3] = v;
            }
            if ((f & ERNIE_H2_LOW) != 0) {
                lower[x + 1] = lower[x];
            } else if ((f & ERNIE_H4_LOW) != 0) {
                const uint32_t v = lower[x];
                lower[x + 1] = v;
                lower[x + 2] = v;
                lower[x + 3] = v;
            }
            // With an upper run of four at x = 8 and lower pairs at 8 and 10, the step to 10 finds
            // the second lower pair. The upper run is not copied again there, because its tag is
            // not an action flag.
            x += 2;
        }
    }
}

void CErnieFilter::RowConsumed()
{
    // Call this only while a row is held, as the unsigned count would wrap below zero. Four calls
    // bring m_ringStart back to the same slot.
    m_heldRows -= 1;
    m_ringStart = (m_ringStart + 1) % kWindowRows;
}

bool CErnieFilter::Release()
{
    // The window rows belong to the caller and are not freed. Initialize must run again before
    // further rows are filtered, because the kernels need the flag rows.
    FreeFlags();
    return true;
}

void CErnieFilter::FreeFlags()
{
    m_mergeFlags[0].reset();
    m_mergeFlags[1].reset();
}
