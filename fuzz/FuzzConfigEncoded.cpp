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

} // namespace

int FuzzConfigEncoded(const uint8_t* data, size_t size)
{
    if (size > UINT_MAX) {
        return 0;
    }
    fuzzsupport::CLogCounter& log = fuzzsupport::LibraryLog();
    const auto length = static_cast<unsigned>(size);

    CConfigInfoEncodedXML codec;
    {
        // The decoder refuses a stored length that the stream cannot hold before
        // it allocates, so every input is decoded at the cost of its own size.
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
