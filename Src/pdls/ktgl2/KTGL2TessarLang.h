// KT-GL/2 and RTL raster language of the large-format family (raster-language id 2).
#pragma once

#include <cstdint>

class CKTGL2TessarLang
{
public:
    // Length of the abort sequence for these flags and zero count.
    static uint64_t GetCancelSequenceLength(unsigned flags, unsigned nullCount);

    // Builds the abort sequence into buffer, whose room is *pLength on entry:
    // nullCount zero bytes with flag 0x40, then the universal exit. Only flag 0x40
    // is read. On success *pLength is the number of bytes written; a sequence
    // that does not fit the room writes nothing and returns false.
    static bool BuildCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned flags,
                                    unsigned nullCount);
};
