// Shared writer of the abort sequences that the raster languages build for the
// printer-info query: a run of zero bytes followed by fixed command pieces.
#pragma once

#include <cstdint>
#include <cstring>

namespace pdls {

// Bits of the flags word that the abort-sequence builders read.
constexpr unsigned kCancelFlagResetBeforeUEL = 0x1;
constexpr unsigned kCancelFlagNullSequence = 0x40;
constexpr unsigned kCancelFlagPCLCancelDriverware = 0x80;

// The PJL universal exit language command.
constexpr unsigned char kUEL[] = {0x1B, '%', '-', '1', '2', '3', '4', '5', 'X'};
// The PCL printer reset.
constexpr unsigned char kPCLReset[] = {0x1B, 'E'};

struct TCancelPiece
{
    const unsigned char* data;
    unsigned size;
};

// Writes zeroCount zero bytes and then the pieces into buffer, whose room is
// *pLength on entry. The length is computed in 64 bits first: when the sequence
// does not fit, or an argument is NULL, nothing is written (neither the buffer nor
// *pLength) and the result is false. Otherwise *pLength becomes the number of
// bytes written.
inline bool WriteCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned zeroCount,
                                const TCancelPiece* pieces, unsigned pieceCount)
{
    if (buffer == nullptr || pLength == nullptr) {
        return false;
    }
    uint64_t total = zeroCount;
    for (unsigned i = 0; i < pieceCount; ++i) {
        total += pieces[i].size;
    }
    if (total > *pLength) {
        return false;
    }
    unsigned length = 0;
    std::memset(buffer, 0, zeroCount);
    length += zeroCount;
    for (unsigned i = 0; i < pieceCount; ++i) {
        std::memcpy(buffer + length, pieces[i].data, pieces[i].size);
        length += pieces[i].size;
    }
    *pLength = length;
    return true;
}

} // namespace pdls
