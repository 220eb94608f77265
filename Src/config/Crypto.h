// Codec of the encoded configuration file: an optional compressor, an optional
// checksum and a version tag, combined by four plain functions. There is no key
// and no cipher.
#pragma once

#include <cstdint>

// Version tag stored in the first four bytes of an encoded image.
struct TVersionTag
{
    uint8_t majorVersion;
    uint8_t minorVersion;
    uint16_t build;
};

bool operator==(const TVersionTag& a, const TVersionTag& b);
bool operator!=(const TVersionTag& a, const TVersionTag& b);

// The tag that means "do not compare the image's tag".
constexpr TVersionTag kDefaultVersionTag = {0xFF, 0xFF, 0xFFFF};
// The tag of the configuration file.
constexpr TVersionTag kConfigVersionTag = {3, 13, 2};

// Byte-block compressor of the codec.
class ICryptoCompressor
{
public:
    virtual ~ICryptoCompressor() = default;
    // dst NULL: size query, *dstLen receives the bound for srcLen bytes.
    // Otherwise compresses into dst whose room is *dstLen; *dstLen becomes the
    // bytes written.
    virtual bool Compress(const unsigned char* src, unsigned srcLen, unsigned char* dst,
                          unsigned* dstLen) = 0;
    // dst NULL: size query, *dstLen receives the stored plain length.
    // Otherwise decompresses into dst whose room is *dstLen; *dstLen becomes the
    // plain length produced.
    virtual bool Decompress(const unsigned char* src, unsigned srcLen, unsigned char* dst,
                            unsigned* dstLen) = 0;
};

// Checksum of the codec.
class IChecksum
{
public:
    virtual ~IChecksum() = default;
    virtual uint32_t Compute(const unsigned char* data, unsigned len) = 0;
};

// Codec context: a plain record on the caller's stack. CryptoRelease deletes the
// two objects.
struct TCryptoContext
{
    ICryptoCompressor* compressor;
    IChecksum* checksum;
    TVersionTag tag;
};

// Results of CryptoEncode and CryptoDecode.
enum
{
    CRYPTO_OK = 0,
    CRYPTO_FAILED = 1,        // room too small, input too short, (de)compression failed
    CRYPTO_BAD_ARGUMENTS = 2, // no input, empty input, or no output room
    CRYPTO_CHECKSUM_MISMATCH = 3,
    CRYPTO_TAG_MISMATCH = 4
};

// Sets up ctx with a zlib compressor and/or a checksum (NULL where not asked) and
// the tag (the default tag when tag is NULL). May throw std::bad_alloc.
TCryptoContext* CryptoInit(TCryptoContext* ctx, bool useCompressor, bool useChecksum,
                           const TVersionTag* tag);

// Deletes the compressor and the checksum of ctx.
void CryptoRelease(TCryptoContext* ctx);

// dst NULL: size query into *dstLen. Otherwise encodes src into dst whose room is
// *dstLen and sets *dstLen to the bytes written.
int CryptoEncode(TCryptoContext* ctx, const unsigned char* src, unsigned srcLen, unsigned char* dst,
                 unsigned* dstLen);

// dst NULL: size query into *dstLen (the plain length). Otherwise decodes src into
// dst whose room is *dstLen and sets *dstLen to the plain length.
int CryptoDecode(TCryptoContext* ctx, const unsigned char* src, unsigned srcLen, unsigned char* dst,
                 unsigned* dstLen);
