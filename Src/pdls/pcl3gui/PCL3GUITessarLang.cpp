#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include "pdls/CancelSequenceWriter.h"

namespace {

// PCL cancel of a driverware job: "\e*o5W" followed by its five data bytes.
constexpr unsigned char kPCLCancelDriverware[] = {0x1B, '*',  'o',  '5',  'W',
                                                  0x45, 0xED, 0x00, 0x00, 0x00};
constexpr unsigned char kPJLEndOfJob[] = {'@', 'P', 'J', 'L', ' ', 'E', 'O', 'J', '\n'};

unsigned CollectPieces(unsigned flags, pdls::TCancelPiece* pieces)
{
    unsigned n = 0;
    if (flags & pdls::kCancelFlagPCLCancelDriverware) {
        pieces[n++] = {kPCLCancelDriverware, sizeof(kPCLCancelDriverware)};
        pieces[n++] = {pdls::kUEL, sizeof(pdls::kUEL)};
        pieces[n++] = {kPJLEndOfJob, sizeof(kPJLEndOfJob)};
    }
    if (flags & pdls::kCancelFlagResetBeforeUEL) {
        pieces[n++] = {pdls::kPCLReset, sizeof(pdls::kPCLReset)};
    }
    pieces[n++] = {pdls::kUEL, sizeof(pdls::kUEL)};
    return n;
}

} // namespace

uint64_t CPCL3GUITessarLang::GetCancelSequenceLength(unsigned flags, unsigned nullCount)
{
    pdls::TCancelPiece pieces[5];
    const unsigned n = CollectPieces(flags, pieces);
    uint64_t total = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    for (unsigned i = 0; i < n; ++i) {
        total += pieces[i].size;
    }
    return total;
}

bool CPCL3GUITessarLang::BuildCancelSequence(unsigned char* buffer, unsigned* pLength,
                                             unsigned flags, unsigned nullCount)
{
    pdls::TCancelPiece pieces[5];
    const unsigned n = CollectPieces(flags, pieces);
    const unsigned zeros = (flags & pdls::kCancelFlagNullSequence) ? nullCount : 0;
    return pdls::WriteCancelSequence(buffer, pLength, zeros, pieces, n);
}
