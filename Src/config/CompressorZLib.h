// zlib compressor of the configuration codec: a 4-byte little-endian plain
// length followed by one zlib stream.
#pragma once

#include "config/Crypto.h"

class CCompressorZLib : public ICryptoCompressor
{
public:
    bool Compress(const unsigned char* src, unsigned srcLen, unsigned char* dst,
                  unsigned* dstLen) override;
    bool Decompress(const unsigned char* src, unsigned srcLen, unsigned char* dst,
                    unsigned* dstLen) override;
};
