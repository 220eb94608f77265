// Fuzz target of the encoded configuration file ("vantorix.dat"): the input is
// the file's bytes. They are decoded and read as the library reads the file, and
// decoded alone as the media-settings reconfiguration does; both must agree, and a
// file that does not decode must have logged an error. Last, the input taken as configuration text
// goes through the encoder and back and must come out unchanged.
#include "FuzzTarget.h"

#include "config/ConfigInfoEncodedXML.h"

#include <climits>
#include <cstring>
#include <memory>

namespace {

struct TBlockDeleter
{
    void operator()(unsigned char* block) const { delete[] block; }
};
using TBlock = std::unique_ptr<unsigned char[], TBlockDeleter>;

// Offset of the stored plain length in an image.
constexpr size_t kPlainLengthOffset = 8;
// Images announcing more text than this are not decoded here: the decoder sizes its
// buffer from the stored length before it inflates, so every such input costs a
// large allocation (a second for 256 MiB) and nothing else, and slows the fuzzer
// down. The unit tests cover the refusal of oversized lengths.
constexpr uint32_t kMaxFuzzedPlainLength = 16u * 1024u * 1024u;

uint32_t StoredPlainLength(const uint8_t* data, size_t size)
{
    if (size < kPlainLengthOffset + 4) {
        return 0;
    }
    const uint8_t* p = data + kPlainLengthOffset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

int FuzzConfigEncoded(const uint8_t* data, size_t size)
{
    if (size > UINT_MAX) {
        return 0;
    }
    fuzzsupport::CLogCounter& log = fuzzsupport::LibraryLog();
    const auto length = static_cast<unsigned>(size);

    CConfigInfoEncodedXML codec;
    if (StoredPlainLength(data, size) <= kMaxFuzzedPlainLength) {
        CConfigInfoEncodedXML config;
        const bool read = config.ReadFromData(data, length, nullptr, false);

        log.Reset();
        unsigned char* decoded = nullptr;
        const bool decodedOk = codec.ReadFromData(data, length, &decoded, true);
        TBlock decodedBlock(decoded);
        FUZZ_CHECK(decodedOk == (decoded != nullptr));
        FUZZ_CHECK(decodedOk || log.ErrorLines() > 0);
        // Reading needs a decodable file; the decoder alone never touches the object.
        FUZZ_CHECK(!read || decodedOk);
        FUZZ_CHECK(codec.m_printerModels.empty() && codec.m_comments.empty());
    }

    // The encoder on the input as text; whatever it encodes decodes to the text.
    unsigned char* encoded = nullptr;
    unsigned encodedLength = 0;
    const bool encodedOk = codec.EncodeData(data, length, &encoded, &encodedLength);
    TBlock encodedBlock(encoded);
    FUZZ_CHECK(encodedOk == (encoded != nullptr));
    if (encodedOk) {
        unsigned char* back = nullptr;
        FUZZ_CHECK(codec.ReadFromData(encoded, encodedLength, &back, true));
        TBlock backBlock(back);
        FUZZ_CHECK(back != nullptr && std::memcmp(back, data, size) == 0 && back[size] == 0);
    }
    return 0;
}

VANTRIX_FUZZ_TARGET(ConfigEncoded)
