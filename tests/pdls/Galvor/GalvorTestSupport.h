// Shared pieces of the press-language tests: 1-bit planar raster formats, block
// descriptions and rows.
#pragma once

#include "model/RasterFormat.h"
#include "pdls/RasterLangTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace galvortest {

// Planar format of `planes` 1-bit planes at dpi in the press's plane order
// (K, C, M, Y, then W for five planes, c and m for six), method GALVOR.
inline TRasterFormat PlanarFormat(unsigned planes, uint32_t dpi = 360)
{
    const char* letters = planes == 5 ? "KCMYW" : "KCMYcmWXYZ";
    std::vector<TRasterPlane> table;
    for (unsigned i = 0; i < planes; ++i) {
        table.push_back(TRasterPlane{letters[i], 1, 0, dpi, dpi});
    }
    return TRasterFormat(table.data(), planes, 1, 1, TCompression{COMPRESSION_GALVOR, 0, 0});
}

inline TRasterInfo Block(unsigned planes, uint32_t width, uint32_t height)
{
    TRasterInfo info;
    info.format = PlanarFormat(planes);
    info.srcX = info.dstX = width;
    info.srcY = info.dstY = height;
    return info;
}

// Row r of the reference job's block: per plane p, r then (bytes - 1) bytes of
// 0x11 x (p + 1).
inline std::vector<unsigned char> PatternRow(unsigned planes, uint32_t bytes, uint32_t r)
{
    std::vector<unsigned char> row;
    for (unsigned p = 0; p < planes; ++p) {
        row.push_back(static_cast<unsigned char>(r));
        row.insert(row.end(), bytes - 1, static_cast<unsigned char>(0x11 * (p + 1)));
    }
    return row;
}

inline std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (unsigned v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

// Band records of the pattern rows first .. first + count - 1 at 44 pixels (6
// bytes a plane row, 8 padded): header, then r v v v 00 00 v (v & F0).
inline std::string PatternBands(unsigned planes, uint32_t first, uint32_t count)
{
    std::string bands;
    for (unsigned p = 0; p < planes; ++p) {
        const unsigned v = 0x11 * (p + 1);
        bands += Bytes({count, p + 1, 0, 0, first & 0xFF, (first >> 8) & 0xFF, 0, 0});
        for (uint32_t r = first; r < first + count; ++r) {
            bands += Bytes({r, v, v, v, 0, 0, v, v & 0xF0});
        }
    }
    return bands;
}

} // namespace galvortest
