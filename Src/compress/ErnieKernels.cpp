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

template <class TPixel>
void MergeRowPair(const CErnieFilter& filter, uint32_t* U, uint32_t* L, uint32_t* F, uint32_t n)
{
    const uint32_t t = filter.GetThreshold();
    const uint32_t t2 = t / 2;
    const uint32_t t4 = t2 / 2;
    const uint32_t white = TPixel::White(filter.GetCoderKind());
    const uint32_t mask = TPixel::Mask(filter.GetCoderKind());

    bool vPrev = false; // column x - 1 became a vertical block
    bool block = false; // a 2×2 block opened in this aligned group of four columns
    uint32_t P = 0;     // value of the last vertical or 2×2 block
    for (uint32_t x = 0; x < n; ++x) {
        if ((x & 3) == 0) {
            block = false;
        }
        const uint32_t A = U[x];
        const uint32_t B = L[x];
        F[x] = (A != white ? ERNIE_UPPER_INK : 0) | (B != white ? ERNIE_LOWER_INK : 0);
        if (A == white || B == white) {
            vPrev = false;
            continue;
        }
        if (TPixel::Distance(A, B) < t) {
            F[x] = ERNIE_V2;
            const uint32_t V = Average(A, B, mask);
            if ((x & 1) == 0 || !vPrev) {
                if ((x & 1) != 0) {
                    block = false;
                }
                U[x] = V;
                P = V;
            } else if (TPixel::Distance(P, V) >= t2) {
                U[x] = V;
                block = false;
                P = V;
            } else {
                // Columns x - 1 and x form a 2×2 block.
                F[x - 1] = ERNIE_2X2;
                F[x] = ERNIE_2X2_NEXT;
                const uint32_t Q = Average(V, P, mask);
                if ((x & 3) == 3 && block && TPixel::Distance(U[x - 3], Q) < t4) {
                    // With the 2×2 block at x - 3: one 4×2 block.
                    F[x - 3] = ERNIE_4X2;
                    F[x - 2] = ERNIE_4X2_NEXT;
                    F[x - 1] = ERNIE_4X2_NEXT;
                    F[x] = ERNIE_4X2_NEXT;
                    U[x - 3] = Average(Q, U[x - 3], mask);
                    P = U[x - 3];
                } else {
                    U[x - 1] = Q;
                    block = true;
                    P = Q;
                }
            }
            vPrev = true;
            continue;
        }
        if (vPrev) {
            // A column next to a vertical block does not pair horizontally with it.
            vPrev = false;
            continue;
        }
        if ((x & 1) != 0) {
            MergeHorizontal<TPixel>(U, F, x, A, t, t2, mask, ERNIE_UPPER_FLAGS, ERNIE_H2_UP,
                                    ERNIE_H2_UP_NEXT, ERNIE_H4_UP, ERNIE_H4_UP_NEXT);
            MergeHorizontal<TPixel>(L, F, x, B, t, t2, mask, ERNIE_LOWER_FLAGS, ERNIE_H2_LOW,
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
