// The value of a raster-language switch: a flag or an unsigned number, shared
// between the copies of a printer-model record.
#pragma once

#include <atomic>
#include <cstdint>

// A handle to an immutable, reference-counted value object, or empty. Copies
// share the object; assigning a value gives the handle a new object and leaves
// the other handles with the old one. The typed readers answer false or 0 when
// the handle is empty or holds the other type.
class variant_t
{
public:
    class TImplBase
    {
    public:
        TImplBase() : refCount(1) {}
        virtual ~TImplBase();
        TImplBase(const TImplBase&) = delete;
        TImplBase& operator=(const TImplBase&) = delete;

        std::atomic<uint32_t> refCount; // handles that share this object
    };

    template <typename T> class TImpl : public TImplBase
    {
    public:
        explicit TImpl(T v) : value(v) {}

        const T value;
    };

    variant_t() noexcept : m_pImpl(nullptr) {}
    variant_t(const variant_t& other) noexcept;
    ~variant_t();

    // Takes a share of the other handle's object before letting go of its own,
    // so assigning a handle to itself keeps the value.
    variant_t& operator=(const variant_t& other) noexcept;
    variant_t& operator=(bool value);
    variant_t& operator=(unsigned int value);

    // Drops one share of the object and deletes it with the last one.
    static void Release(TImplBase* object) noexcept;

    bool GetBool() const;
    unsigned int GetUInt() const;
    // The stored flag, or a process-wide false that nothing writes.
    const bool& GetBoolRef() const;

protected:
    // The shared value object; null when the handle is empty.
    TImplBase* m_pImpl;

private:
    void Replace(TImplBase* object) noexcept;
};
