// Smoothing kernels of the Ernie filter, one pair kernel and one quad kernel
// per working format.
#pragma once

#include <cstdint>

#include "compress/ErnieFilter.h"

void MergeRowPairBGRX(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower, uint32_t* flags,
                      uint32_t columns);
void MergeRowPairXRGB(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower, uint32_t* flags,
                      uint32_t columns);
void MergeRowPairCMYK(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower, uint32_t* flags,
                      uint32_t columns);
void MergeRowPairKCMY(const CErnieFilter& filter, uint32_t* upper, uint32_t* lower, uint32_t* flags,
                      uint32_t columns);

void MergeRowQuadBGRX(CErnieFilter& filter, uint32_t* const* rows);
void MergeRowQuadXRGB(CErnieFilter& filter, uint32_t* const* rows);
void MergeRowQuadCMYK(CErnieFilter& filter, uint32_t* const* rows);
void MergeRowQuadKCMY(CErnieFilter& filter, uint32_t* const* rows);

constexpr unsigned kErnieKernelCount = 4;

// The kernels of BGRX, XRGB, CMYK and KCMY, searched in that order.
const TErnieKernels* ErnieKernelTable();
