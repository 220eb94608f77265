// Checksum of the configuration codec. Stored files carry exactly this value: it
// is the most-significant-bit-first CRC-32 (polynomial 0x04C11DB7, initial value
// 0, no final XOR) of len copies of the first byte, so it depends only on the
// length and the first byte. zlib's own check guards the rest of the payload.
#pragma once

#include "config/Crypto.h"

class CChecksumPosix : public IChecksum
{
public:
    uint32_t Compute(const unsigned char* data, unsigned len) override;
};
