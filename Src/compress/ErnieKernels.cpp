#include "compress/ErnieKernels.h"

// Pixels are 32-bit words whose lowest byte is the pixel's first byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the kernels assume little-endian words");

namespace {

// What distinguishes the working formats: the weight of each pixel byte in the
// colour distance (0 for a pad byte), its divisor, and per coder kind the white
// pixel and the mask applied to every average. For the Bert coder the lowest
// bit of B (or Y) is always clear, since its full colour form cannot carry it.
template <uint32_t W0, uint32_t W1, uint32_t W2, uint32_t W3, uint32_t Divisor, uint32_t BertWhite,
          uint32_t OtherWhite, uint32_t BertMask, uint32_t OtherMask>
struct TErniePixel
{
    static uint32_t Distance(uint32_t a, uint32_t b)
    {
        return (W0 * AbsDiff(a, b, 0) + W1 * AbsDiff(a, b, 8) + W2 * AbsDiff(a, b, 16) +
                W3 * AbsDiff(a, b, 24)) /
               Divisor;
    }
    static uint32_t White(uint32_t coderKind) { return coderKind == 1 ? BertWhite : OtherWhite; }
    static uint32_t Mask(uint32_t coderKind) { return coderKind == 1 ? BertMask : OtherMask; }

private:
    static uint32_t AbsDiff(uint32_t a, uint32_t b, unsigned shift)
    {
        const int32_t d =
            static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
        return static_cast<uint32_t>(d < 0 ? -d : d);
    }
};

// Bytes B, G, R, X: R weighs 3, G 4, B 2.
using TBGRXPixel = TErniePixel<2, 4, 3, 0, 8, 0x00FFFFFEu, 0x00FFFFFFu, 0x00FFFFFEu, 0x00FFFFFFu>;
// Bytes X, R, G, B.
using TXRGBPixel = TErniePixel<0, 3, 4, 2, 8, 0xFEFFFF00u, 0xFFFFFF00u, 0xFEFFFF00u, 0xFFFFFF00u>;
// Bytes C, M, Y, K: C weighs 3, M 6, Y 1, K 6.
using TCMYKPixel = TErniePixel<3, 6, 1, 6, 16, 0u, 0u, 0xFFFEFFFFu, 0xFFFFFFFFu>;
// Bytes K, C, M, Y.
using TKCMYPixel = TErniePixel<6, 3, 6, 1, 16, 0u, 0u, 0xFEFFFFFFu, 0xFFFFFFFFu>;

// Per-byte average with the remainder dropped, then the format's mask.
inline uint32_t Average(uint32_t a, uint32_t b, uint32_t mask)
{
    return ((a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu)) & mask;
}

// Horizontal pair of columns x - 1 and x in one row of the pair (A is the
// row's pixel at x), or, with the pair opening at x - 3, a run of four.
template <class TPixel>
inline void MergeHorizontal(uint32_t* row, uint32_t* flags, uint32_t x, uint32_t A, uint32_t t,
                            uint32_t t2, uint32_t mask, uint32_t rowFlags, uint32_t h2,
                            uint32_t h2Next, uint32_t h4, uint32_t h4Next)
{
    const uint32_t p = row[x - 1];
    if (TPixel::Distance(p, A) >= t) {
        return;
    }
    const uint32_t H = Average(p, A, mask);
    if (x >= 3 && (flags[x - 3] & h2) != 0 && TPixel::Distance(H, row[x - 3]) < t2) {
        row[x - 3] = Average(H, row[x - 3], mask);
        flags[x - 3] = (flags[x - 3] & ~rowFlags) | h4;
        for (uint32_t k = x - 2; k <= x; ++k) {
            flags[k] = (flags[k] & ~rowFlags) | h4Next;
        }
    } else {
        row[x - 1] = H;
        flags[x - 1] = (flags[x - 1] & ~rowFlags) | h2;
        flags[x] = (flags[x] & ~rowFlags) | h2Next;
    }
}

// Walks the columns in pairs (even, odd), counted from the group's start
// column. The even column of a pair only decides whether it is a vertical
// block; the odd column then joins it into a 2×2 block (and, in the second pair
// of an aligned group of four, the two 2×2 blocks into a 4×2 block), stays a
// vertical block of its own, or pairs horizontally with the even column.
template <class TPixel>
void MergeRowPair(const CErnieFilter& filter, uint32_t* U, uint32_t* L, uint32_t* F, uint32_t n)
{
    const uint32_t t = filter.GetThreshold();
    const uint32_t t2 = t / 2;
    const uint32_t t4 = t2 / 2;
    const uint32_t white = TPixel::White(filter.GetCoderKind());
    const uint32_t mask = TPixel::Mask(filter.GetCoderKind());
    const uint32_t bothInk = ERNIE_UPPER_INK | ERNIE_LOWER_INK;

    bool block = false; // the first pair of this aligned group of four is a 2×2 block
    for (uint32_t x = 0; x < n; x += 2) {
        const bool firstPair = (x & 2) == 0;
        if (firstPair) {
            block = false;
        }
        // Even column: a vertical block when both pixels have ink and are close.
        const uint32_t A0 = U[x];
        const uint32_t B0 = L[x];
        const uint32_t ink0 =
            (A0 != white ? ERNIE_UPPER_INK : 0) | (B0 != white ? ERNIE_LOWER_INK : 0);
        const bool vertical0 = ink0 == bothInk && TPixel::Distance(A0, B0) < t;
        const uint32_t V0 = Average(A0, B0, mask);
        F[x] = vertical0 ? ERNIE_V2 : ink0;
        U[x] = vertical0 ? V0 : A0;

        const uint32_t x1 = x + 1;
        if (x1 == n) {
            break;
        }
        const uint32_t A1 = U[x1];
        const uint32_t B1 = L[x1];
        const uint32_t ink1 =
            (A1 != white ? ERNIE_UPPER_INK : 0) | (B1 != white ? ERNIE_LOWER_INK : 0);
        F[x1] = ink1;
        if (ink1 != bothInk) {
            continue;
        }
        if (TPixel::Distance(A1, B1) < t) {
            const uint32_t V1 = Average(A1, B1, mask);
            if (!vertical0 || TPixel::Distance(V0, V1) >= t2) {
                F[x1] = ERNIE_V2;
                U[x1] = V1;
                continue;
            }
            // Columns x and x1 form a 2×2 block.
            const uint32_t Q = Average(V1, V0, mask);
            if (!firstPair && block && TPixel::Distance(U[x - 2], Q) < t4) {
                // With the 2×2 block at x - 2: one 4×2 block.
                F[x - 2] = ERNIE_4X2;
                F[x - 1] = ERNIE_4X2_NEXT;
                F[x] = ERNIE_4X2_NEXT;
                F[x1] = ERNIE_4X2_NEXT;
                U[x - 2] = Average(Q, U[x - 2], mask);
            } else {
                F[x] = ERNIE_2X2;
                F[x1] = ERNIE_2X2_NEXT;
                U[x] = Q;
                block = true;
            }
        } else if (!vertical0) {
            // A column next to a vertical block does not pair horizontally
            // with it; otherwise each row tries its left neighbour.
            MergeHorizontal<TPixel>(U, F, x1, A1, t, t2, mask, ERNIE_UPPER_FLAGS, ERNIE_H2_UP,
                                    ERNIE_H2_UP_NEXT, ERNIE_H4_UP, ERNIE_H4_UP_NEXT);
            MergeHorizontal<TPixel>(L, F, x1, B1, t, t2, mask, ERNIE_LOWER_FLAGS, ERNIE_H2_LOW,
                                    ERNIE_H2_LOW_NEXT, ERNIE_H4_LOW, ERNIE_H4_LOW_NEXT);
        }
    }
}

template <class TPixel> void MergeRowQuad(CErnieFilter& filter, uint32_t* const* rows)
{
    const uint32_t t2 = filter.GetThreshold() / 2;
    const uint32_t t4 = t2 / 2;
    const uint32_t t8 = t4 / 2;
    const uint32_t t16 = t8 / 2;
    const uint32_t mask = TPixel::Mask(filter.GetCoderKind());
    const uint32_t width = filter.GetWidthPixels();
    uint32_t* const F0 = filter.GetMergeFlags(0);
    uint32_t* const F1 = filter.GetMergeFlags(1);
    uint32_t* const R0 = rows[0];
    uint32_t* const R1 = rows[1];
    uint32_t* const R2 = rows[2];

    uint32_t x = 0;
    while (width > 3 && x < width - 3) {
        const uint32_t f0 = F0[x];
        const uint32_t f1 = F1[x];
        if ((f0 & f1 & ERNIE_4X2) != 0) {
            if (TPixel::Distance(R0[x], R2[x]) < t8) {
                const uint32_t S = Average(R0[x], R2[x], mask);
                R0[x] = S;
                F0[x] = ERNIE_4X4;
                F1[x] = ERNIE_4X4_LOW;
                for (uint32_t k = x + 1; k <= x + 3; ++k) {
                    F0[k] = ERNIE_4X4_NEXT;
                    F1[k] = ERNIE_4X4_LOW_NEXT;
                }
                if (x >= 4 && (F1[x - 4] & ERNIE_4X4_LOW) != 0 &&
                    TPixel::Distance(R0[x - 4], S) <= t16) {
                    R0[x - 4] = Average(R0[x - 4], S, mask);
                    F0[x - 4] = ERNIE_8X4;
                    F1[x - 4] = ERNIE_8X4_LOW;
                    for (uint32_t k = x - 3; k <= x + 3; ++k) {
                        F0[k] = ERNIE_8X4_NEXT;
                        F1[k] = ERNIE_8X4_LOW_NEXT;
                    }
                }
            }
            x += 4;
        } else if ((f0 & f1 & ERNIE_2X2) != 0) {
            if (TPixel::Distance(R0[x], R2[x]) < t4) {
                R0[x] = Average(R0[x], R2[x], mask);
                F0[x] = ERNIE_2X4;
                F0[x + 1] = ERNIE_2X4_NEXT;
                F1[x] = ERNIE_2X4_LOW;
                F1[x + 1] = ERNIE_2X4_LOW_NEXT;
            }
            x += 2;
        } else if ((f0 & f1 & ERNIE_V2) != 0) {
            if (TPixel::Distance(R0[x], R2[x]) < t2) {
                R0[x] = Average(R0[x], R2[x], mask);
                F0[x] = ERNIE_V4;
                F1[x] = ERNIE_V4_LOW;
            }
            x += 1;
        } else if ((f0 & ERNIE_H2_LOW) != 0 && (f1 & ERNIE_H2_UP) != 0) {
            // Horizontal pairs of the two middle rows over columns x and x + 1.
            if (TPixel::Distance(R1[x], R2[x]) < t2) {
                const uint32_t S = Average(R1[x], R2[x], mask);
                R1[x] = S;
                R1[x + 1] = S;
                R2[x] = S;
                R2[x + 1] = S;
                // The block is complete: the completion pass must leave it alone.
                F0[x] &= ~ERNIE_H2_LOW;
                F0[x + 1] &= ~ERNIE_H2_LOW_NEXT;
                F1[x] &= ~ERNIE_H2_UP;
                F1[x + 1] &= ~ERNIE_H2_UP_NEXT;
            }
            x += 2;
        } else {
            x += 1;
        }
    }
}

} // namespace

void MergeRowPairBGRX(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower, uint32_t* flags,
                      uint32_t columns)
{
    MergeRowPair<TBGRXPixel>(filter, upper, lower, flags, columns);
}

void MergeRowPairXRGB(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower, uint32_t* flags,
                      uint32_t columns)
{
    MergeRowPair<TXRGBPixel>(filter, upper, lower, flags, columns);
}

void MergeRowPairCMYK(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower, uint32_t* flags,
                      uint32_t columns)
{
    MergeRowPair<TCMYKPixel>(filter, upper, lower, flags, columns);
}

void MergeRowPairKCMY(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower, uint32_t* flags,
                      uint32_t columns)
{
    MergeRowPair<TKCMYPixel>(filter, upper, lower, flags, columns);
}

void MergeRowQuadBGRX(CErnieFilter& filter, uint32_t* const* rows)
{
    MergeRowQuad<TBGRXPixel>(filter, rows);
}

void MergeRowQuadXRGB(CErnieFilter& filter, uint32_t* const* rows)
{
    MergeRowQuad<TXRGBPixel>(filter, rows);
}

void MergeRowQuadCMYK(CErnieFilter& filter, uint32_t* const* rows)
{
    MergeRowQuad<TCMYKPixel>(filter, rows);
}

void MergeRowQuadKCMY(CErnieFilter& filter, uint32_t* const* rows)
{
    MergeRowQuad<TKCMYPixel>(filter, rows);
}

const TErnieKernels* ErnieKernelTable()
{
    // Built on first use, so a filter works from any global constructor too.
    static const TErnieKernels table[kErnieKernelCount] = {
        {&rasterFormatBGRX, MergeRowPairBGRX, MergeRowQuadBGRX},
        {&rasterFormatXRGB, MergeRowPairXRGB, MergeRowQuadXRGB},
        {&rasterFormatCMYK, MergeRowPairCMYK, MergeRowQuadCMYK},
        {&rasterFormatKCMY, MergeRowPairKCMY, MergeRowQuadKCMY},
    };
    return table;
}
