// What the tests read of a raster-language switch's handle: the shared value
// object, to see which handles share one, and how many do.
#pragma once

#include "model/Variant.h"

#include <cstdint>

class CVariantView : public variant_t
{
public:
    // The value object of v, null when v is empty.
    static const TImplBase* SharedObject(const variant_t& v) { return v.*(&CVariantView::m_pImpl); }
};

inline const variant_t::TImplBase* SharedObject(const variant_t& v)
{
    return CVariantView::SharedObject(v);
}

// The handles that share the value object of v; 0 when v is empty.
inline uint32_t Shares(const variant_t& v)
{
    return SharedObject(v) != nullptr ? SharedObject(v)->refCount.load() : 0u;
}
