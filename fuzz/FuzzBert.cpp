// Fuzz target of the Bert row decoder (CBertCompressor initialised with enable
// false) on raw bytes; the input layout is that of SeedRowDecoding.h. Bert is
// near-lossless, so the rows that come back from its encoder are not compared.
#include "FuzzTarget.h"
#include "SeedRowDecoding.h"

#include "compress/BertCompressor.h"

int FuzzBert(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzSeedRowDecoder<CBertCompressor, CBertCompressor::_TBertCompressorData>(
        data, size, false);
    return 0;
}

VANTRIX_FUZZ_TARGET(Bert)
