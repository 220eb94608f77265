// The library's configuration object: reads the plain file through
// CConfigInfoXML and the encoded file ("vantorix.dat": version tag 3.13.2,
// checksum, zlib stream of the configuration XML), and offers the codec to the
// media-settings reconfiguration.
#pragma once

#include <string>

#include "config/ConfigInfoXML.h"

class CConfigInfoEncodedXML : public CConfigInfoXML
{
public:
    CConfigInfoEncodedXML() = default;
    ~CConfigInfoEncodedXML() override = default;

    // Reads the encoded file and parses its text.
    bool ReadFromFile(const std::string& path) override;
    using CConfigInfoXML::ReadFromData;
    // Never called by the library; leaves any existing file unchanged and
    // returns false.
    bool WriteToFile(const std::string& path, std::string, std::string) override;

    // Decodes an encoded image. returnDecoded false: parses the text into this
    // object. returnDecoded true: leaves the object alone, frees *decoded (with
    // delete[]) when it is not NULL and stores a new block (new[]) holding the
    // text and one NUL byte; the caller frees it with delete[]. A NULL decoded
    // with returnDecoded true gives false.
    virtual bool ReadFromData(const unsigned char* data, unsigned len, unsigned char** decoded,
                              bool returnDecoded);
    // Encodes len bytes of configuration text. On success *out holds a new block
    // (new[]) of *outLen bytes that the caller frees with delete[]; on failure
    // *out is NULL.
    virtual bool EncodeData(const unsigned char* xml, unsigned len, unsigned char** out,
                            unsigned* outLen);
};
