// Fuzz target of the Taos row decoder (CTaosCompressor initialised with enable
// false) on raw bytes; the input layout is that of SeedRowDecoding.h. Taos is
// lossless: the decoded rows must come back unchanged from its encoder.
#include "FuzzTarget.h"
#include "SeedRowDecoding.h"

#include "compress/TaosCompressor.h"

int FuzzTaos(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzSeedRowDecoder<CTaosCompressor, CTaosCompressor::_TTaosCompressorData>(
        data, size, true);
    return 0;
}

VANTRIX_FUZZ_TARGET(Taos)
