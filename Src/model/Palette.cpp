/*
 * Bounds entry access by the array size, not by count, so entries past the count stay readable and
 * writable.
 */
#include "model/Palette.h"

TPalette::TPalette() : entries(), count(0) {}

void TPalette::SetCount(uint32_t n)
{
    count = n < maxEntries ? n : maxEntries;
}

uint32_t TPalette::GetEntry(uint32_t index) const
{
    return index < maxEntries ? entries[index] : 0u;
}

void TPalette::SetEntry(uint32_t index, uint32_t colour)
{
    if (index < maxEntries) {
        entries[index] = colour;
    }
}
