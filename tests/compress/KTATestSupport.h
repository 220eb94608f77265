// Helpers shared by the tests of the normalizers, the Ernie filter and the
// KTA pipelines.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "model/RasterFormat.h"

namespace ktatest {

// A pixel from its four bytes in memory order.
inline uint32_t Pixel(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    const uint8_t bytes[4] = {b0, b1, b2, b3};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
    }
    return bytes;
}

inline std::vector<uint8_t> RowBytes(const std::vector<uint32_t>& row)
{
    std::vector<uint8_t> bytes(row.size() * 4);
    std::memcpy(bytes.data(), row.data(), bytes.size());
    return bytes;
}

// A copy of a built-in format with its header fields changed.
inline TRasterFormat Variant(const TRasterFormat& base, int32_t multiPlane, uint32_t alignment)
{
    TRasterFormat format = base;
    format.multiPlane = multiPlane;
    format.alignment = alignment;
    return format;
}

// A deterministic pseudo-random sequence (xorshift).
class CRandom
{
public:
    explicit CRandom(uint32_t seed) : m_state(seed != 0 ? seed : 1) {}
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint32_t m_state;
};

} // namespace ktatest
