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

CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig::_TPCL3GUITessarRasterLangConfig()
    : flags(0), copies(0), resolution(300), pageWidth((300 * 2100 + 127) / 254),
      pageHeight((300 * 2970 + 127) / 254), marginLeft(0), marginTop(0), marginRight(0),
      marginBottom(0), printableWidth(pageWidth), printableHeight(pageHeight), mediaDestination(-1),
      foldingMethodType(-1), foldingMethodEnum(-1), foldingCrossfold(-1), renderMode(-1),
      colorSpace(-1), renderIntent(-1), manualDuplex(-1), cutter(-1), userMaxDetail(-1),
      userEconoMode(-1), mismatchAction(-1), dualSide(-1), cropMarks(-1), marginType(2),
      marginLayout(-1), borderlessMethod(-1), printArea(-1), swColorTransform(-1), jobSource(-1),
      nullSequenceCount(0), commentLines(nullptr), accountingInfo(nullptr),
      mediaManagementInfo(nullptr), foldingLengths(nullptr), folderInfo(nullptr),
      colorLevelInfo(nullptr), folderFinishingSetting(0), folderOutputBin(0),
      hasGenericMediaSupport(false), hasMediaMisMatchActionSupport(false),
      hasMediaDestinationSupport(false), hasCollateScopeSupport(false),
      hasPrintingOrderSupport(false), hasDualSidePrintingSupport(false),
      pclMediaSourceCommandValue(-1234), pclMediaTypeCommandValue(-1234), pclQualityCommandValue(0),
      collateScope(-1), printingOrder(-1), privacyLevel(-1), dryTime(-1234), inkVolume(-1234),
      cmykCmyFactor(-1234), cmykKFactor(-1234), pclMediaTypeIndexCommandValue(-1234)
{}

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
