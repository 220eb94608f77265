/*
 * Packs a plain byte block into an image and unpacks it again. An image is four tag bytes, then a
 * four-byte little-endian checksum if the context has one, then the payload, compressed if the
 * context has a compressor. Nothing in the image records which parts are present, so decoding
 * needs a context set up with the same choices as encoding. CryptoInit must run first and
 * CryptoRelease last; between them both directions read the context's two objects and its tag.
 * Calling either direction with a null dst gives the size for the caller's buffer.
 */
#include "config/Crypto.h"

#include <cstring>
#include <memory>

#include "config/ChecksumPosix.h"
#include "config/CompressorZLib.h"
#include "config/LittleEndian.h"

namespace {

// Bytes before the payload: 4 for the tag, plus 4 when a checksum is stored.
unsigned HeaderLength(const TCryptoContext* ctx)
{
    return ctx->checksum != nullptr ? 8u : 4u;
}

} // namespace

bool operator==(const TVersionTag& a, const TVersionTag& b)
{
    return a.majorVersion == b.majorVersion && a.minorVersion == b.minorVersion &&
           a.build == b.build;
}

bool operator!=(const TVersionTag& a, const TVersionTag& b)
{
    return !(a == b);
}

TCryptoContext* CryptoInit(TCryptoContext* ctx, bool useCompressor, bool useChecksum,
                           const TVersionTag* tag)
{
    // Overwrites whatever ctx held without deleting it, so a context already in use needs
    // CryptoRelease first.
    ctx->compressor = nullptr;
    ctx->checksum = nullptr;
    ctx->tag = tag != nullptr ? *tag : kDefaultVersionTag;
    // Held here until both exist, so that a failure leaves ctx holding neither.
    std::unique_ptr<ICryptoCompressor> compressor;
    std::unique_ptr<IChecksum> checksum;
    if (useCompressor) {
        compressor = std::make_unique<CCompressorZLib>();
    }
    if (useChecksum) {
        checksum = std::make_unique<CChecksumPosix>();
    }
    ctx->compressor = compressor.release();
    ctx->checksum = checksum.release();
    return ctx;
}

void CryptoRelease(TCryptoContext* ctx)
{
    // Deleting null does nothing and both pointers are cleared, so a second call is harmless.
    delete ctx->compressor;
    ctx->compressor = nullptr;
    delete ctx->checksum;
    ctx->checksum = nullptr;
}

int CryptoEncode(TCryptoContext* ctx, const unsigned char* src, unsigned srcLen, unsigned char* dst,
                 unsigned* dstLen)
{
    if (srcLen == 0 || dstLen == nullptr) {
        return CRYPTO_BAD_ARGUMENTS;
    }
    const unsigned header = HeaderLength(ctx);
    if (dst == nullptr) {
        // Summed in 64 bits because srcLen plus header can pass 32 bits: 4294967295 + 4 would wrap
        // to 3.
        uint64_t bound = srcLen;
        if (ctx->compressor != nullptr) {
            unsigned payloadBound = 0;
            if (!ctx->compressor->Compress(src, srcLen, nullptr, &payloadBound)) {
                return CRYPTO_FAILED;
            }
            bound = payloadBound;
        }
        bound += header;
        if (bound > UINT32_MAX) {
            return CRYPTO_FAILED;
        }
        *dstLen = static_cast<unsigned>(bound);
        return CRYPTO_OK;
    }
    if (src == nullptr || *dstLen == 0) {
        return CRYPTO_BAD_ARGUMENTS;
    }
    // At least one payload byte must fit; this also keeps the subtraction below from wrapping.
    if (*dstLen <= header) {
        return CRYPTO_FAILED;
    }
    unsigned char* payload = dst + header;
    unsigned payloadLen = *dstLen - header;
    if (ctx->compressor != nullptr) {
        if (!ctx->compressor->Compress(src, srcLen, payload, &payloadLen)) {
            return CRYPTO_FAILED;
        }
    } else {
        if (payloadLen < srcLen) {
            return CRYPTO_FAILED;
        }
        std::memcpy(payload, src, srcLen);
        payloadLen = srcLen;
    }
    // Computed over the payload as stored, after compression, and does not cover the tag.
    if (ctx->checksum != nullptr) {
        StoreLE32(dst + 4, ctx->checksum->Compute(payload, payloadLen));
    }
    dst[0] = ctx->tag.majorVersion;
    dst[1] = ctx->tag.minorVersion;
    // The build number goes high byte first, unlike the checksum: build 2 becomes 0, 2.
    dst[2] = static_cast<unsigned char>(ctx->tag.build >> 8);
    dst[3] = static_cast<unsigned char>(ctx->tag.build);
    *dstLen = payloadLen + header;
    return CRYPTO_OK;
}

int CryptoDecode(TCryptoContext* ctx, const unsigned char* src, unsigned srcLen, unsigned char* dst,
                 unsigned* dstLen)
{
    if (src == nullptr || srcLen == 0 || dstLen == nullptr) {
        return CRYPTO_BAD_ARGUMENTS;
    }
    const unsigned header = HeaderLength(ctx);
    if (dst == nullptr) {
        if (ctx->compressor != nullptr) {
            // A size query checks neither tag nor checksum, so its success does not mean that
            // decoding will succeed.
            if (srcLen <= header + 4) {
                return CRYPTO_FAILED;
            }
            unsigned plainLen = 0;
            if (!ctx->compressor->Decompress(src + header, srcLen - header, nullptr, &plainLen)) {
                return CRYPTO_FAILED;
            }
            *dstLen = plainLen;
            return CRYPTO_OK;
        }
        if (srcLen <= header) {
            return CRYPTO_FAILED;
        }
        *dstLen = srcLen - header;
        return CRYPTO_OK;
    }
    if (*dstLen == 0) {
        return CRYPTO_BAD_ARGUMENTS;
    }
    // Guards the reads of src[0] to src[3] and leaves restLen at least 1.
    if (srcLen <= 4) {
        return CRYPTO_FAILED;
    }
    if (ctx->tag != kDefaultVersionTag) {
        const TVersionTag fileTag = {src[0], src[1], static_cast<uint16_t>((src[2] << 8) | src[3])};
        if (fileTag != ctx->tag) {
            return CRYPTO_TAG_MISMATCH;
        }
    }
    const unsigned char* rest = src + 4;
    unsigned restLen = srcLen - 4;
    if (ctx->checksum != nullptr) {
        if (restLen <= 4) {
            return CRYPTO_FAILED;
        }
        const uint32_t stored = LoadLE32(rest);
        // Checked before decompression, so a damaged payload is reported as a mismatch and dst
        // stays untouched.
        if (ctx->checksum->Compute(rest + 4, restLen - 4) != stored) {
            return CRYPTO_CHECKSUM_MISMATCH;
        }
        rest += 4;
        restLen -= 4;
    }
    if (ctx->compressor != nullptr) {
        unsigned plainLen = *dstLen;
        if (!ctx->compressor->Decompress(rest, restLen, dst, &plainLen)) {
            return CRYPTO_FAILED;
        }
        *dstLen = plainLen;
        return CRYPTO_OK;
    }
    if (*dstLen < restLen) {
        return CRYPTO_FAILED;
    }
    std::memcpy(dst, rest, restLen);
    *dstLen = restLen;
    return CRYPTO_OK;
}
