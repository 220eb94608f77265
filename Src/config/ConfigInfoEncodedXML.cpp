/*
 * Turns an encoded configuration image back into XML text and feeds it to the plain parser, or
 * produces such an image from text. Both directions call the codec twice, first without an output
 * buffer to learn the size, then with a buffer of that size. The codec context lives in a local
 * scope object, so every return and every exception releases it. Exceptions derived from
 * std::exception, such as a failed allocation, become a false result.
 */
#include "config/ConfigInfoEncodedXML.h"

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "config/Crypto.h"
#include "ktlog/library_log.h"

namespace {

// Largest plain text that an encoded image may announce; a larger stored
// length is refused before anything is allocated.
constexpr unsigned kMaxPlainLength = 256u * 1024u * 1024u;

// Releases a codec context at the end of a scope.
struct TCryptoScope
{
    TCryptoContext ctx{nullptr, nullptr, kDefaultVersionTag};
    TCryptoScope() { CryptoInit(&ctx, true, true, &kConfigVersionTag); }
    ~TCryptoScope() { CryptoRelease(&ctx); }
    // A copy would release the same context twice.
    TCryptoScope(const TCryptoScope&) = delete;
    TCryptoScope& operator=(const TCryptoScope&) = delete;
};

} // namespace

bool CConfigInfoEncodedXML::ReadFromFile(const std::string& path)
{
    std::vector<char> buffer;
    if (!ReadWholeFile(path, "CConfigInfoEncodedXML::ReadFromFile", buffer)) {
        return false;
    }
    return ReadFromData(reinterpret_cast<const unsigned char*>(buffer.data()),
                        static_cast<unsigned>(buffer.size()), nullptr, false);
}

bool CConfigInfoEncodedXML::WriteToFile(const std::string&, std::string, std::string)
{
    return false;
}

bool CConfigInfoEncodedXML::ReadFromData(const unsigned char* data, unsigned len,
                                         unsigned char** decoded, bool returnDecoded)
{
    static const char kFunction[] = "CConfigInfoEncodedXML::ReadFromData";
    if (returnDecoded && decoded == nullptr) {
        return false;
    }
    try {
        TCryptoScope codec;
        unsigned plainSize = 0;
        // The return code is not looked at; plainSize starts at 0, and a 0 is refused below.
        CryptoDecode(&codec.ctx, data, len, nullptr, &plainSize);
        // A deflate stream expands at most about 1032 times, so a stored length
        // beyond that of the bytes at hand cannot be genuine; refusing it here
        // keeps a few forged bytes from costing a buffer of up to the cap.
        const uint64_t mostPlainBytes = static_cast<uint64_t>(len) * 1032u + 1024u;
        // With 100 input bytes the expansion limit is 100 * 1032 + 1024 = 104224 bytes.
        if (plainSize == 0 || plainSize > kMaxPlainLength || plainSize > mostPlainBytes) {
            VANTRIX_LOG_ERROR(kFunction, "Unable to decode pData");
            return false;
        }
        std::vector<unsigned char> plain(plainSize);
        // Room going in, real text length coming out.
        unsigned plainLen = plainSize;
        if (CryptoDecode(&codec.ctx, data, len, plain.data(), &plainLen) != CRYPTO_OK) {
            VANTRIX_LOG_ERROR(kFunction, "Unable to decode pData");
            return false;
        }
        if (!returnDecoded) {
            // The qualified name calls the plain-text parser directly, without virtual dispatch.
            return CConfigInfoXML::ReadFromData(reinterpret_cast<const char*>(plain.data()),
                                                plainLen);
        }
        const size_t blockSize = static_cast<size_t>(plainLen) + 1;
        std::unique_ptr<unsigned char[]> block(new unsigned char[blockSize]);
        std::memcpy(block.get(), plain.data(), plainLen);
        block[plainLen] = 0;
        // The caller's old block goes only after the new one is complete, so a failed allocation
        // leaves *decoded as it was.
        delete[] * decoded;
        *decoded = block.release();
        return true;
    } catch (const std::exception&) {
        VANTRIX_LOG_INFO(kFunction, "ErrorMessage = Bad Allocation");
        return false;
    }
}

bool CConfigInfoEncodedXML::EncodeData(const unsigned char* xml, unsigned len, unsigned char** out,
                                       unsigned* outLen)
{
    if (out == nullptr || outLen == nullptr) {
        return false;
    }
    *out = nullptr;
    try {
        TCryptoScope codec;
        unsigned size = 0;
        if (CryptoEncode(&codec.ctx, xml, len, nullptr, &size) != CRYPTO_OK || size == 0) {
            *outLen = 0;
            return false;
        }
        std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
        // The size query gives only the room to reserve; *outLen takes the count from this second
        // call.
        unsigned written = size;
        if (CryptoEncode(&codec.ctx, xml, len, block.get(), &written) != CRYPTO_OK) {
            *outLen = 0;
            return false;
        }
        *out = block.release();
        *outLen = written;
        return true;
    } catch (const std::exception&) {
        *outLen = 0;
        return false;
    }
}
