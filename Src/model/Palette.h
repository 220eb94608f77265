// The colour table of an indexed raster block.
#pragma once

#include <cstdint>

// A plain record copied member-wise; it allocates nothing. Entries hold red in
// bits 0-7, green in 8-15 and blue in 16-23. Indexes of 256 or more are ignored
// when written and read as 0; a count above 256 is clamped to 256.
struct TPalette
{
    static constexpr uint32_t maxEntries = 256;

    uint32_t entries[maxEntries];
    uint32_t count; // entries in use, 0 to 256

    // Count 0. The entries start as 0 too, so that an entry never written
    // reads as black rather than as leftover memory.
    TPalette();

    uint32_t GetCount() const { return count; }
    void SetCount(uint32_t n);
    uint32_t GetMaxEntries() const { return maxEntries; }
    uint32_t GetEntry(uint32_t index) const;
    void SetEntry(uint32_t index, uint32_t colour);
    // Count 0; the entries are kept.
    void Clear() { count = 0; }
};
