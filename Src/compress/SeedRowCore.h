// Per-format coding operations of the seed-row coders (Bert, Taos).
#pragma once

#include <cstdint>

struct TSeedRowCore
{
    // Fills the seed with the format's white pixel when keep is set (otherwise
    // the seed stays as the caller gave it) and sets the block's cache.
    void (*InitSeed)(uint32_t* seed, uint32_t width, bool keep, uint8_t whiteByte, uint32_t* cache);
    // Writes the commands of one row of width 32-bit pixels against the seed into
    // out and returns their length; cache carries over for coders whose cache
    // lives for the block. With updateSeed the seed holds the row on return.
    uint32_t (*EncodeRow)(const uint8_t* row, uint32_t* seed, uint32_t width, uint8_t* out,
                          uint32_t* cache, bool updateSeed);
    // Applies one encoded row to width pixels in place; malformed input stops the
    // row and leaves the pixels not yet reached as they were.
    void (*DecodeRow)(const uint8_t* data, uint32_t length, uint8_t* pixels, uint32_t width,
                      uint32_t* cache);
};

// Index of each working format in the core tables, in search order.
enum TSeedRowFormat : unsigned
{
    SEEDROW_BGRX = 0,
    SEEDROW_XRGB = 1,
    SEEDROW_CMYK = 2,
    SEEDROW_KCMY = 3,
    SEEDROW_FORMAT_COUNT = 4
};
