// Little-endian 32-bit fields of the encoded configuration file.
#pragma once

#include <cstdint>

// Lowest byte first, whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
inline void StoreLE32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline uint32_t LoadLE32(const unsigned char* p)
{
    // Each byte is widened before shifting; as a signed int, 0x80 << 24 would not fit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
