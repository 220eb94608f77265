/*
 * Puts the job's settings, its page record and the shared parse contexts into a known state before
 * tickets are read into them. Construction gives each setting a first value and then runs Reset,
 * which later restores the values a job start sets again. BeginParse does the same for the flags
 * of a context and has to run before the first parser, because the parsers set given flags and
 * clear statusOk but do not undo either.
 */
#include "job/JobSettings.h"

#include "model/MarginLayout.h"
#include "model/PrintMode.h"

#include <cstring>

// Static storage zeroes the plain members first, so the pointers are null and statusOk is false
// until a caller binds the context and calls BeginParse.
JobStartData jobStartData;
JobStartData pageStartData;

// The only place that sets the construction-only members, such as dualSidePrinting and
// collateScope, as Reset skips them. printerInfo is cleared bytewise, so it must stay plain data:
// a std::string member in it would be corrupted.
TJobSettings::TJobSettings()
    : pPrinterModel(nullptr), pRasterLangRecord(nullptr), pMediaSource(nullptr),
      pPrintMode(nullptr), mediaTypeSendCommand(-1), marginType(2), marginLayoutMethod(0),
      userMarginLeft(0), userMarginTop(0), userMarginRight(0), userMarginBottom(0),
      oversprayLeft(0), oversprayTop(0), oversprayRight(0), oversprayBottom(0), cropMarks(-1),
      cutter(-1), userMaxDetail(-1), userEconoMode(-1), crossfolding(-1), mediaMisMatchAction(-1),
      mediaDestination(-1), foldingMethodType(-1), foldingMethodEnum(-1), folderFinishingSetting(0),
      folderOutputBin(0), dualSidePrinting(-1), dryTime(-1), inkVolume(-1), rgbColorMode(-1),
      rgbColorManagement(-1), cmykSwColorTransformation(-1), printAreaMode(0), jobSource(-1),
      privacyLevel(-1), compressionControl(-1), genericMediaApplied(false), copies(0),
      unInkLimitedNative(-1), contoneCMYKPath(-1), cmyFactor(-1), kFactor(-1), firstPageWidth(0),
      firstPageHeight(0), pageNumber(0), collateScope(-1), printingOrder(-1)
{
    // The printer info is filled by the print-mode search; it starts zeroed so
    // that nothing undefined is ever read from it.
    std::memset(&printerInfo, 0, sizeof(printerInfo));
    // Supplies what the initialiser list leaves out, such as the job name "Untitled".
    Reset();
}

TJobSettings::~TJobSettings()
{
    Clear();
}

// A new setting that each job start should begin afresh must be added here as well as to the
// constructor, or its old value survives.
void TJobSettings::Reset()
{
    jobName = "Untitled";
    pPrinterModel = nullptr;
    pRasterLangRecord = nullptr;
    pMediaSource = nullptr;
    // Dropped before genericPrintMode is destroyed below, because it may point at that copy and
    // would otherwise dangle.
    pPrintMode = nullptr;
    mediaTypeName.clear();
    mediaTypeSendCommand = -1;
    marginType = kMarginTypeNormal;
    marginLayoutMethod = kLayoutMethodExcluded;
    userMarginLeft = userMarginTop = userMarginRight = userMarginBottom = 0;
    oversprayLeft = oversprayTop = oversprayRight = oversprayBottom = 0;
    cropMarks = -1;
    cutter = -1;
    userMaxDetail = -1;
    userEconoMode = -1;
    crossfolding = -1;
    foldingMethodEnum = -1;
    folderFinishingSetting = 0;
    folderOutputBin = 0;
    dryTime = -1;
    inkVolume = -1;
    rgbColorMode = -1;
    rgbColorManagement = -1;
    cmykSwColorTransformation = -1;
    printAreaMode = 0;
    jobSource = -1;
    privacyLevel = -1;
    privacyPin.clear();
    compressionControl = -1;
    accountingInfo = TAccountingInfo();
    genericMediaApplied = false;
    genericPrintMode.reset();
    commentLines.clear();
    copies = 0;
    unInkLimitedNative = -1;
    contoneCMYKPath = -1;
    cmyFactor = -1;
    kFactor = -1;
    firstPageWidth = 0;
    firstPageHeight = 0;
    pageNumber = 0;
}

void TJobSettings::Clear()
{
    commentLines.clear();
    Reset();
}

TRasterJobData::TRasterJobData()
{
    ResetCounters();
}

TRasterJobData::~TRasterJobData()
{
    ResetCountersOnly();
}

// Covers all fields of the record, page size and format included. The constructor relies on this
// alone, so a field added without a line here starts undefined.
void TRasterJobData::ResetCounters()
{
    pageWidth = pageHeight = 0;
    printableWidth = printableHeight = 0;
    pageResolution = 0;
    // Only the reference is dropped; the record does not own the format.
    pRasterFormat = nullptr;
    horizontalOffset = 0;
    srcX = srcY = dstX = dstY = 0;
    minHres = minVres = 0;
    blockCount = 0;
    currentY = 0;
    rowsInBlock = 0;
}

void TRasterJobData::ResetCountersOnly()
{
    ResetCounters();
}

// The contexts are process-wide and reused, so without this a flag from the previous ticket would
// make an absent element look given.
void JobStartData::BeginParse()
{
    statusOk = true;
    mediaTypeGiven = customMediaGiven = extraPassesGiven = glossEnhancerGiven = false;
    econoModeGiven = inkLevelGiven = extendedPMGiven = bppGiven = false;
    cropMarksGiven = cutterGiven = mediaMisMatchActionGiven = dualSidePrintingGiven = false;
    mediaDestinationGiven = colorLevelGiven = foldingMethodTypeGiven = false;
    collateScopeGiven = printingOrderGiven = privacyLevelGiven = privacyPinGiven = false;
    userMaxDetailGiven = userEconoModeGiven = dryTimeGiven = inkVolumeGiven = false;
    cmykSwColorTransformationGiven = accountingGiven = mediaManagementGiven = false;
    commentsGiven = jobSourceGiven = copiesGiven = sendCommandGiven = false;
    unInkLimitedNativeGiven = false;
}
