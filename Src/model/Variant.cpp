#include "model/Variant.h"

namespace {

// Returned by the typed readers for an empty handle or a value of the other type.
const bool defaultBool = false;
const unsigned int defaultUInt = 0;

void AddRef(variant_t::TImplBase* object)
{
    if (object != nullptr) {
        object->refCount.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

variant_t::TImplBase::~TImplBase() = default;

variant_t::variant_t(const variant_t& other) noexcept : m_pImpl(other.m_pImpl)
{
    AddRef(m_pImpl);
}

variant_t::~variant_t()
{
    Release(m_pImpl);
}

void variant_t::Release(TImplBase* object) noexcept
{
    if (object != nullptr && object->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete object;
    }
}

void variant_t::Replace(TImplBase* object) noexcept
{
    TImplBase* old = m_pImpl;
    m_pImpl = object;
    Release(old);
}

variant_t& variant_t::operator=(const variant_t& other) noexcept
{
    AddRef(other.m_pImpl);
    Replace(other.m_pImpl);
    return *this;
}

variant_t& variant_t::operator=(bool value)
{
    // The new object is made first: if that fails, the handle keeps its value.
    Replace(new TImpl<bool>(value));
    return *this;
}

variant_t& variant_t::operator=(unsigned int value)
{
    Replace(new TImpl<unsigned int>(value));
    return *this;
}

bool variant_t::GetBool() const
{
    return GetBoolRef();
}

unsigned int variant_t::GetUInt() const
{
    const auto* number = dynamic_cast<const TImpl<unsigned int>*>(m_pImpl);
    return number != nullptr ? number->value : defaultUInt;
}

const bool& variant_t::GetBoolRef() const
{
    const auto* flag = dynamic_cast<const TImpl<bool>*>(m_pImpl);
    return flag != nullptr ? flag->value : defaultBool;
}
