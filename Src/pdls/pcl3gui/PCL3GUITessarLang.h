// PCL3GUI raster language of the large-format family (raster-language id 0, also
// used for the industrial presses' abort sequence).
#pragma once

#include <cstdint>

class CPCL3GUITessarLang
{
public:
    // Length of the abort sequence for these flags and zero count.
    static uint64_t GetCancelSequenceLength(unsigned flags, unsigned nullCount);

    // Builds the abort sequence into buffer, whose room is *pLength on entry:
    // nullCount zero bytes with flag 0x40; with 0x80 the PCL cancel command, the
    // universal exit and "@PJL EOJ\n"; with 0x1 the PCL reset; then always the
    // universal exit. Other flag bits are ignored. On success *pLength is the
    // number of bytes written; a sequence that does not fit the room writes
    // nothing and returns false.
    static bool BuildCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned flags,
                                    unsigned nullCount);
};
