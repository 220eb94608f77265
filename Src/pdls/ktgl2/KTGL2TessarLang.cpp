#include "pdls/ktgl2/KTGL2TessarLang.h"

#include "pdls/CancelSequenceWriter.h"

namespace {

const pdls::TCancelPiece kPieces[] = {{pdls::kUEL, sizeof(pdls::kUEL)}};

} // namespace

uint64_t CKTGL2TessarLang::GetCancelSequenceLength(unsigned flags, unsigned nullCount)
{
    const uint64_t zeros = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    return zeros + sizeof(pdls::kUEL);
}

bool CKTGL2TessarLang::BuildCancelSequence(unsigned char* buffer, unsigned* pLength, unsigned flags,
                                           unsigned nullCount)
{
    const unsigned zeros = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    return pdls::WriteCancelSequence(buffer, pLength, zeros, kPieces, 1);
}
