#include "pdls/pcl3gui/PCL3GUIBriselLang.h"

#include "pdls/CancelSequenceWriter.h"

namespace {

const pdls::TCancelPiece kPieces[] = {{pdls::kPCLReset, sizeof(pdls::kPCLReset)},
                                      {pdls::kUEL, sizeof(pdls::kUEL)}};

} // namespace

uint64_t CPCL3GUIBriselLang::GetCancelSequenceLength(unsigned flags, unsigned nullCount)
{
    const uint64_t zeros = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    return zeros + sizeof(pdls::kPCLReset) + sizeof(pdls::kUEL);
}

bool CPCL3GUIBriselLang::BuildCancelSequence(unsigned char* buffer, unsigned* pLength,
                                             unsigned flags, unsigned nullCount)
{
    const unsigned zeros = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    return pdls::WriteCancelSequence(buffer, pLength, zeros, kPieces, 2);
}
