#include "config/CompressorZLib.h"

#include <zlib.h>

#include "config/LittleEndian.h"

bool CCompressorZLib::Compress(const unsigned char* src, unsigned srcLen, unsigned char* dst,
                               unsigned* dstLen)
{
    if (srcLen == 0 || dstLen == nullptr) {
        return false;
    }
    if (dst == nullptr) {
        // The bound: the input, half as much again, and the length field. It is
        // computed in 64 bits; a bound beyond 32 bits cannot be described.
        const uint64_t bound =
            static_cast<uint64_t>(srcLen) + (static_cast<uint64_t>(srcLen) + 1) / 2 + 4;
        if (bound > UINT32_MAX) {
            return false;
        }
        *dstLen = static_cast<unsigned>(bound);
        return true;
    }
    if (src == nullptr || *dstLen < 5) {
        return false;
    }
    StoreLE32(dst, srcLen);
    uLongf streamLen = *dstLen - 4;
    if (compress(dst + 4, &streamLen, src, srcLen) != Z_OK) {
        return false;
    }
    *dstLen = static_cast<unsigned>(4 + streamLen);
    return true;
}

bool CCompressorZLib::Decompress(const unsigned char* src, unsigned srcLen, unsigned char* dst,
                                 unsigned* dstLen)
{
    if (src == nullptr || srcLen <= 4 || dstLen == nullptr) {
        return false;
    }
    if (dst == nullptr) {
        *dstLen = LoadLE32(src);
        return true;
    }
    // The stored length only sizes the buffer; the result is what zlib produced.
    uLongf plainLen = *dstLen;
    if (uncompress(dst, &plainLen, src + 4, srcLen - 4) != Z_OK) {
        return false;
    }
    *dstLen = static_cast<unsigned>(plainLen);
    return true;
}
