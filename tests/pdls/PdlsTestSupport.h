// Shared pieces of the printer-language tests: byte strings written as hex,
// the raster formats the tests use and raster-block descriptions.
#pragma once

#include "model/RasterFormat.h"
#include "pdls/RasterLangTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pdlstest {

// The bytes of a text of two-digit hex numbers separated by blanks.
inline std::string Hex(const char* text)
{
    std::string bytes;
    unsigned value = 0;
    int consumed = 0;
    while (std::sscanf(text, " %2x%n", &value, &consumed) == 1) {
        bytes.push_back(char(value));
        text += consumed;
    }
    return bytes;
}

inline std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Escape sequences, split where a hex escape would swallow the next letter.
const std::string kEsc = "\x1B";
const std::string kUEL = kEsc + "%-12345X";
const std::string kReset = kEsc + "E";

// Planar K, C, M, Y of one bit each (or `bits`) at `dpi`, alignment 1.
inline TRasterFormat PlanarKCMY(TCompressionMethod method, uint32_t dpi = 300, uint32_t bits = 1)
{
    const TRasterPlane planes[] = {{'K', bits, 0, dpi, dpi},
                                   {'C', bits, 0, dpi, dpi},
                                   {'M', bits, 0, dpi, dpi},
                                   {'Y', bits, 0, dpi, dpi}};
    return TRasterFormat(planes, 4, 1, 1, TCompression{method, 0, 0});
}

// Chunky 8-bit components named by `letters` ("RGB", "CMYK", ...) at `dpi`.
inline TRasterFormat Chunky(const char* letters, TCompressionMethod method, uint32_t dpi = 300)
{
    std::vector<TRasterPlane> planes;
    for (const char* p = letters; *p != '\0'; ++p) {
        planes.push_back({*p, 8, 0, dpi, dpi});
    }
    return TRasterFormat(planes.data(), unsigned(planes.size()), 0, 1, TCompression{method, 0, 0});
}

inline TRasterInfo Block(const TRasterFormat& format, uint32_t srcX, uint32_t srcY,
                         uint32_t offX = 0, uint32_t offY = 0)
{
    TRasterInfo info;
    info.format = format;
    info.srcX = info.dstX = srcX;
    info.srcY = info.dstY = srcY;
    info.offX = offX;
    info.offY = offY;
    return info;
}

} // namespace pdlstest
