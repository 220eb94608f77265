/*
 * Turns the pages of a job into one printer stream by driving three contexts, PJL, KT-GL/2 and
 * RTL, that are bases of the same object. Context output arrives at WriteData with its kind, and
 * SwitchLanguage writes the leave and enter sequences when that kind differs from languageState.
 * StartJob prepares the contexts, and the first StartPage sends the job header. Each accepted
 * StartPage resets the mirrors, then sends the PJL settings and the vector page frame; raster
 * blocks that follow go to the RTL context.
 */
#include "pdls/ktgl2/KTGL2TessarLang.h"

#include "model/MarginLayout.h"
#include "model/ModelNameRules.h"
#include "model/PrintMode.h"
#include "pdls/CancelSequenceWriter.h"
#include "pdls/DataDump.h"
#include "pdls/PDLClock.h"

#include <cstring>

namespace {

// GetCancelSequenceLength counts exactly this one piece, so a piece added here has to be added to
// that sum too.
const pdls::TCancelPiece kPieces[] = {{pdls::kUEL, sizeof(pdls::kUEL)}};

// A quality level with this value makes SendPageFrame leave out the quality instruction.
constexpr int32_t kNotSent = -1234;
// Marks the raster operation mirror as unset. SetTwoOperandRasterOperation produces multiples of
// 5, so it never yields 252 and its first request after a reset goes out.
constexpr uint8_t kRasterOperationUnknown = 252;

} // namespace

// The default page is A4 in tenths of a millimetre, converted at 254 to the inch with 127 added
// for rounding: 2100 gives 2480 dots and 2970 gives 3508 at 300 dpi.
CKTGL2TessarLang::_TKTGL2TessarRasterLangConfig::_TKTGL2TessarRasterLangConfig()
    : flags(0), copies(0), resolution(300), pageWidth((300 * 2100 + 127) / 254),
      pageHeight((300 * 2970 + 127) / 254), marginLeft(0), marginTop(0), marginRight(0),
      marginBottom(0), printableWidth(pageWidth), printableHeight(pageHeight), mediaDestination(-1),
      foldingMethodType(-1), foldingMethodEnum(-1), folderFinishingSetting(0), folderOutputBin(0),
      foldingCrossfold(-1), renderMode(-1), colorSpace(-1), renderIntent(-1), manualDuplex(-1),
      mirror(0), cutter(-1), userMaxDetail(-1), userEconoMode(-1), mismatchAction(-1), dualSide(-1),
      cropMarks(-1), marginType(2), marginLayout(-1), borderlessMethod(-1), printArea(-1),
      imageLocation(-1), swColorTransform(-1), jobSource(-1), privacyLevel(-1),
      reservedPointer(nullptr), nullSequenceCount(0), commentLines(nullptr),
      accountingInfo(nullptr), mediaManagementInfo(nullptr), foldingLengths(nullptr),
      colorLevelInfo(nullptr), hasGenericMediaSupport(false), ktglQualityCommandValue(51),
      cmykCmyFactor(kNotSent), cmykKFactor(kNotSent)
{}

// The PJL context keeps the address of the language's own model copy, which
// is built right after the bases; it reads the record only later.
CKTGL2TessarLang::CKTGL2TessarLang(CDataDump* dump, const CPrinterModel* model,
                                   const TPrintModeMatchContext* matchContext)
    : IRasterLang(), CPJLContext(&this->model), CKTGL2Context(), CRTLContext(), jobName(),
      pageCounter(0), dump(dump), model(model != nullptr ? *model : CPrinterModel()),
      pageRecord(), penPosition{0, 0}, relativeMovesMirror(false), anchorCorner{0, 0},
      rasterOperation(kRasterOperationUnknown), transparent(true), languageState(kLanguageNone),
      matchContext(matchContext)
{}

CKTGL2TessarLang::~CKTGL2TessarLang() = default;

// Has to agree with BuildCancelSequence: both count the zeros only when the flag is set and ignore
// nullCount otherwise.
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

// Output and the language switch.

bool CKTGL2TessarLang::WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind)
{
    // The switch comes before the data, so the bytes land in the language they are written for. It
    // runs without a dump too, which keeps languageState in step although the write then reports
    // false.
    SwitchLanguage(static_cast<int32_t>(kind));
    return dump != nullptr && dump->Write(data, length);
}

void CKTGL2TessarLang::SwitchLanguage(int32_t kind)
{
    const int32_t current = languageState;
    if (kind == current) {
        return;
    }
    // Each step sets the state before it writes, so that its own bytes pass
    // through WriteData without a further switch.
    switch (current) {
    case kLanguageNone:
        // From no language, only PJL gets an introduction; for the other kinds the state changes
        // and nothing is written.
        languageState = kind;
        if (kind == PDL_DATA_PJL) {
            CPJLContext::SendUEL();
        }
        break;
    case PDL_DATA_PJL:
        if (kind == kLanguageNone) {
            // Sent while the state is still PJL, because the line is PJL text. With the state
            // already at none, WriteData would begin PJL again with a UEL.
            SendEnterLanguage("NONE");
            languageState = kLanguageNone;
        } else if (kind == PDL_DATA_KTGL2 || kind == PDL_DATA_RTL) {
            SendEnterLanguage("KTGL2");
            languageState = PDL_DATA_KTGL2;
            EnterKTGL2();
            // From PJL the way to RTL leads through KT-GL/2, so that language is entered and left
            // again before RTL starts.
            if (kind == PDL_DATA_RTL) {
                LeaveKTGL2();
                languageState = PDL_DATA_RTL;
                EnterRTL();
            }
        }
        break;
    case PDL_DATA_KTGL2:
        if (kind == PDL_DATA_RTL) {
            // The leave call runs in the old state and the enter call in the new one. In the
            // opposite order, the ";" that closes an open "PE" would itself ask for a switch.
            LeaveKTGL2();
            languageState = PDL_DATA_RTL;
            EnterRTL();
        } else if (kind == PDL_DATA_PJL) {
            LeaveKTGL2();
            languageState = PDL_DATA_PJL;
            CPJLContext::SendUEL();
        }
        break;
    case PDL_DATA_RTL:
        if (kind == PDL_DATA_KTGL2) {
            LeaveRTL(true);
            languageState = PDL_DATA_KTGL2;
            EnterKTGL2();
        } else if (kind == PDL_DATA_PJL) {
            LeaveRTL(true);
            languageState = PDL_DATA_PJL;
            CPJLContext::SendUEL();
        }
        break;
    default:
        break;
    }
}

void CKTGL2TessarLang::WriteZeroRun(uint32_t count)
{
    static const unsigned char kZeros[1024] = {};
    // Goes straight to the dump and past SwitchLanguage, so the zeros change no language state and
    // bring no enter sequence. A count of 2500 is written as 1024, 1024 and 452 bytes; without a
    // dump the loop does not run.
    while (count > 0 && dump != nullptr) {
        const uint32_t piece = count < sizeof(kZeros) ? count : sizeof(kZeros);
        dump->Write(kZeros, piece);
        count -= piece;
    }
}

// Slots shared by the contexts.

void CKTGL2TessarLang::SetPenPosition(const TPoint& point)
{
    penPosition = point;
}

TPoint* CKTGL2TessarLang::GetPenPosition()
{
    return &penPosition;
}

bool CKTGL2TessarLang::IsTransparent()
{
    return transparent;
}

void CKTGL2TessarLang::SetInputWindow(const TRect& rect)
{
    // Checked before the language is touched, so an unchanged window costs no trip out of RTL.
    if (rect == inputWindow) {
        return;
    }
    const bool inRTL = languageState == PDL_DATA_RTL;
    // Done by hand because the switch inside WriteData would call LeaveRTL(true). In the other
    // languages SendInputWindow's own write makes the switch, and the stream then stays in
    // KT-GL/2.
    if (inRTL) {
        // A short visit to KT-GL/2 that keeps the RTL palette pushed.
        LeaveRTL(false);
        languageState = PDL_DATA_KTGL2;
        EnterKTGL2();
    }
    SendInputWindow(rect);
    if (inRTL) {
        LeaveKTGL2();
        languageState = PDL_DATA_RTL;
        EnterRTL();
    }
}

// Job and page.

void CKTGL2TessarLang::ConfigureContexts(bool pageStart)
{
    CRTLContext::_TRTLContextConfig rtl;
    CKTGL2Context::_TKTGL2ContextConfig ktgl2;
    CPJLContext::_TPJLContextConfig pjl;
    SetContextGeometry(rtl, pageRecord);
    SetContextGeometry(ktgl2, pageRecord);
    SetContextGeometry(pjl, pageRecord);
    StampLocalTime(pjl);
    // Only the RTL context is told a page start from a job start. The KT-GL/2 context resets all
    // its mirrors either way, and SendPageFrame relies on that.
    if (pageStart) {
        CRTLContext::Reconfigure(rtl);
    } else {
        CRTLContext::Configure(rtl);
    }
    CKTGL2Context::Configure(ktgl2);
    CPJLContext::Configure(pjl);
}

bool CKTGL2TessarLang::StartJob(const std::string& name)
{
    jobName = name;
    pageCounter = 0;
    // The default record gives the contexts a valid geometry before any page is known, and its
    // flags of 0 make AbortJob write nothing until a page has been accepted.
    pageRecord = _TKTGL2TessarRasterLangConfig();
    ConfigureContexts(false);
    return true;
}

bool CKTGL2TessarLang::EndJob()
{
    // The closing text is sent before the contexts are told that the job is over.
    SendEndOfJob();
    CPJLContext::EndJob();
    CKTGL2Context::EndJob();
    CRTLContext::EndJob();
    return true;
}

bool CKTGL2TessarLang::StartPage(const _IRasterLangConfig& config)
{
    // The pointer form of the cast gives null for another configuration type instead of throwing.
    // A rejected page returns before the counter, the mirrors or the stream change, so the next
    // accepted page can still be the first.
    const auto* page = dynamic_cast<const _TKTGL2TessarRasterLangConfig*>(&config);
    // The plot size, the paper size and every raster conversion divide by the
    // page resolution.
    if (page == nullptr || page->resolution == 0) {
        return false;
    }
    pageRecord = *page;
    pageCounter += 1;
    if (pageCounter == 1) {
        // Makes the first PJL text of the job start with a UEL, whatever language the previous job
        // ended in.
        languageState = kLanguageNone;
    }
    SetRelativeMoves(false);
    // A placeholder until SendPageFrame moves the pen to the origin. That move is written in
    // absolute coordinates, so this value never enters the output.
    penPosition = TPoint{-99999, -99999};
    rasterOperation = kRasterOperationUnknown;
    transparent = true;
    // Differs from the origin, so the frame's SetAnchorCorner call is not skipped as a repeat.
    anchorCorner = TPoint{-1000, -10001};
    ConfigureContexts(true);
    SetMaxCoordinate(4192000);

    // The header and the settings are PJL and have to precede the frame, whose first write leaves
    // PJL for KT-GL/2.
    if (pageCounter == 1) {
        SendJobHeader();
    }
    SendPJLSettings();
    SendPageFrame();
    // The records the page record points to belong to the job and are valid
    // only during this call.
    pageRecord.commentLines = nullptr;
    pageRecord.accountingInfo = nullptr;
    pageRecord.mediaManagementInfo = nullptr;
    pageRecord.foldingLengths = nullptr;
    pageRecord.colorLevelInfo = nullptr;
    return true;
}

void CKTGL2TessarLang::SendJobHeader()
{
    const uint32_t flags = pageRecord.flags;
    if (flags & RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW) {
        // Written ahead of the job start, while no language is active yet.
        WriteZeroRun(pageRecord.nullSequenceCount);
    }
    // The flag decides only whether the name also appears in the job start; SendJobName below gets
    // it in either case.
    SendJobStart((flags & RASTERLANG_FLAG_SEND_JOB_TITLE_IN_PJL_START_OF_JOB) ? &jobName : nullptr);
    SendStringCodeSet(0);
    SendJobName(jobName);
    if (pageRecord.commentLines != nullptr) {
        for (const std::string& line : *pageRecord.commentLines) {
            SendComment(line);
        }
    }
    if (flags & RASTERLANG_FLAG_PJL_TIMESTAMP_SUPPORT) {
        SendTimeStamp();
    }
    if (pageRecord.accountingInfo != nullptr) {
        SendJobAttributes(*pageRecord.accountingInfo);
    }
    if (pageRecord.mediaManagementInfo != nullptr) {
        SendMediaAttributes(*pageRecord.mediaManagementInfo);
    }
}

void CKTGL2TessarLang::SendPJLSettings()
{
    // Runs for each page, not just the first. On a later page the first PJL write leaves the
    // previous page's language and sends a UEL.
    const _TKTGL2TessarRasterLangConfig& page = pageRecord;
    SendMirror(page.mirror);
    SendPaletteSource();
    SendRenderMode(page.renderMode);
    SendColorSpace(page.colorSpace);
    SendRenderIntent(page.renderIntent);
    SendRet(page.pjlRETCommandValue);
    // A user choice replaces the print mode's own value; -1 means that the user made none.
    if (page.userMaxDetail == -1) {
        SendMaxDetail(page.pjlMaxDetailCommandValue);
    } else {
        SendMaxDetailOnOff(page.userMaxDetail);
    }
    SendExtraPasses(page.pjlExtraPassesCommandValue);
    SendGlossEnhancer(page.pjlGlossEnhancerCommandValue);
    // The same print mode value goes out under one of two commands, depending on the model.
    if (IsKTGL2EconoModeModel(model)) {
        SendEconoMode(page.pjlEconoModeCommandValue);
    } else {
        SendEconoFast(page.pjlEconoModeCommandValue);
    }
    SendUnidirectional(page.pjlUnidirectionalCommandValue);
    SendExtendedPM(page.pjlExtendedPMCommandValue);
    SendManualDuplex(page.manualDuplex);
    SendPrintArea(page.printArea);
    SendResolution();
    SendPaperSize();
    SendOrientation();
    SendMargins(page.marginType);
    // A page record without a margin type holds -1.
    if (page.marginType == kMarginTypeSmall || page.marginType == kMarginTypeNormal ||
        page.marginType == kMarginTypeExtended || page.marginType == -1) {
        SendMarginLayout(page.marginLayout);
    }
    // Layout and borderless method exclude each other: a page without margins gets the method, and
    // the margin types tested above get the layout.
    if (page.marginType == kMarginTypeNoMargins) {
        SendBorderlessMethod(page.borderlessMethod);
    }
    if (page.flags & RASTERLANG_FLAG_PJL_MARGIN_VALUES_SUPPORT) {
        SendLeftMargin();
        SendTopMargin();
        SendRightMargin();
        SendBottomMargin();
    }
    SendMediaSource(page.pjlMediaSourceCommandValue);
    SendEconoModeOnOff(page.userEconoMode);
    SendMediaType(page.pjlMediaTypeCommandValue);
    SendMismatchAction(page.mismatchAction);
    SendMediaDestination(page.mediaDestination);
    SendFoldingMethodType(page.foldingMethodType);
    SendFoldingMethodEnum(page.foldingMethodEnum);
    SendDualSide(page.dualSide);
    SendFoldingCrossFold(page.foldingCrossfold);
    if (page.foldingLengths != nullptr) {
        SendFoldingValues(*page.foldingLengths);
    }
    if (page.folderFinishingSetting != 0) {
        SendFolderFinishingSettings(page.folderFinishingSetting);
    }
    SendFolderOutputBin(page.folderOutputBin);
    if (page.colorLevelInfo != nullptr) {
        SendColorAdjustments(*page.colorLevelInfo);
    }
    // The match context may be null, in which case the page's own media id is used. A request for
    // any media type replaces that id with "0".
    const bool anyMedia = matchContext != nullptr && matchContext->anyMediaTypeRequested;
    const std::string mediaId = anyMedia ? std::string("0") : page.mediaId;
    if (page.hasGenericMediaSupport) {
        SendMediaIdNoBlank(mediaId);
    } else {
        SendMediaId(mediaId);
    }
    SendImageLocation(page.imageLocation);
    SendSWColorTransform(page.swColorTransform);
    SendCMYKCMYFactor(page.cmykCmyFactor);
    SendCMYKKFactor(page.cmykKFactor);
    SendJobSource(page.jobSource);
    if (page.privacyLevel != -1) {
        SendPrivacyLevel(page.privacyLevel);
    }
    if (!page.privacyPin.empty()) {
        SendPrivacyPin(page.privacyPin);
    }
}

void CKTGL2TessarLang::SendPageFrame()
{
    const _TKTGL2TessarRasterLangConfig& page = pageRecord;
    // Has to come first, since its "BP" begins the plot that the rest of the frame describes. The
    // plot is left unnamed; the job name has already gone out in PJL.
    SendBeginPlot(std::string(), page.copies);
    if (page.ktglQualityCommandValue != kNotSent) {
        SendQualityLevel(page.ktglQualityCommandValue);
    }
    SendPlotSetup();
    SendEnableCutter(page.cutter);
    // The stream is in KT-GL/2 here and code 1 maps to operation 0, so this goes out as "MC1,0".
    SetTwoOperandRasterOperation(1);
    // Opens a "PE" with two absolute zeros, each sent as the single byte 191. SetAnchorCorner on
    // the next line closes it before writing "AC0,0".
    MovePenUp(TPoint{0, 0});
    SetAnchorCorner(TPoint{0, 0});

    // The page's image configuration: 24-bit direct colour by pixel.
    const TRasterPlane bgr[] = {{'B', 8, 0, page.resolution, page.resolution},
                                {'G', 8, 0, page.resolution, page.resolution},
                                {'R', 8, 0, page.resolution, page.resolution}};
    SendConfigureImageData(TRasterFormat(bgr, 3, 0, 1, TCompression{COMPRESSION_DELTA, 0, 0}),
                           true);
    SetPatternTransparency(false);
    // Code 13 maps to operation 240. It differs from the 0 set above, so it is sent again, in the
    // form that suits the current language.
    SetTwoOperandRasterOperation(13);
    if (page.flags & RASTERLANG_FLAG_KTGL2_PAGE) {
        SendNoNegativeMotion();
    }
    // The x axis runs along the printable height and y along the width, the same order in which
    // SendPlotSetup sends the plot size.
    const TRect window = {0, 0, static_cast<int32_t>(page.printableHeight),
                          static_cast<int32_t>(page.printableWidth)};
    SendInputWindow(window.Normalized());
    SetLineEnds(4);
    SetLineJoin(4);
    // Writes nothing, because SetConfig has just left the mirror at 5000. The two calls above do
    // write, since their mirrors start at -1.
    SetMiterLimit(5000);
    // The mode goes from 0 to 1, so the window just sent goes out a second time, now without the
    // one-dot reduction of its far corner.
    SetPixelPlacement(1, true);
    SetTransparency(false);
    SetRasterOperation(204);
    SetForegroundColor(0);
}

void CKTGL2TessarLang::SetRelativeMoves(bool relative)
{
    // One mirror covers both contexts, so they have to be changed together here. Setting only one
    // of them would let RTL moves and encoded polylines disagree about relative coordinates.
    if (relative == relativeMovesMirror) {
        return;
    }
    CRTLContext::SetRelativeMoves(relative);
    SetRelativePE(relative);
    relativeMovesMirror = relative;
}

void CKTGL2TessarLang::SetTwoOperandRasterOperation(uint32_t code)
{
    // Spreads a four-bit code over eight bits: each pair of bits fills a half byte twice, which is
    // what the factor 5 does. Code 1 gives 0, code 13 gives c = 12, then 48 * 5 = 240, and code 16
    // gives 51 * 5 = 255. Higher bits of the code are dropped.
    const uint32_t c = code - 1;
    SetRasterOperation(static_cast<uint8_t>(((c & 3) | ((c & 12) << 2)) * 5));
}

void CKTGL2TessarLang::SetRasterOperation(uint8_t rop)
{
    if (rop == rasterOperation) {
        return;
    }
    // The mirror is shared by both languages, so a value sent as merge control is not repeated as
    // a logical operation after a switch. Outside KT-GL/2 the logical operation is used.
    if (languageState == PDL_DATA_KTGL2) {
        SendMergeControl(rop);
    } else {
        SendLogicalOperation(rop);
    }
    rasterOperation = rop;
}

void CKTGL2TessarLang::SetTransparency(bool value)
{
    SetTransparencyMode(value);
    // Kept here as well, because EnterKTGL2 asks IsTransparent for the mode each time the stream
    // comes back to KT-GL/2.
    transparent = value;
}

void CKTGL2TessarLang::SetAnchorCorner(const TPoint& point)
{
    if (point == anchorCorner) {
        return;
    }
    // Both languages get the same point, the anchor corner for KT-GL/2 and the pattern reference
    // point for RTL, so one mirror is enough for the two.
    SendAnchorCorner(point);
    SetPatternReferencePoint(point);
    anchorCorner = point;
}

bool CKTGL2TessarLang::EndPage()
{
    // The write brings the stream back to KT-GL/2 if the page ended in another language, so "PG;"
    // is not taken for raster data. The contexts end their page only afterwards.
    SendPageEnd();
    CPJLContext::EndPage();
    CKTGL2Context::EndPage();
    CRTLContext::EndPage();
    return true;
}

// Raster blocks.

bool CKTGL2TessarLang::StartRaster(const TRasterInfo& info)
{
    // The qualified name picks the RTL context's version; without it the call would come back to
    // this function.
    return CRTLContext::StartRaster(info);
}

void CKTGL2TessarLang::SendRasterRow(const unsigned char* data, unsigned plane)
{
    CRTLContext::SendRasterRow(data, plane);
}

bool CKTGL2TessarLang::EndRaster(bool endOfPage)
{
    return CRTLContext::EndRaster(endOfPage);
}

void CKTGL2TessarLang::AbortJob()
{
    // Uses the flags and the count of the last accepted page, which outlive StartPage because they
    // are plain values in the record. The zeros go out in whatever language is active, with no
    // switch before them.
    if (pageRecord.flags & RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW) {
        WriteZeroRun(pageRecord.nullSequenceCount);
    }
}

bool CKTGL2TessarLang::IsCancelled()
{
    // Without a dump there is nothing to ask, and the job counts as not cancelled.
    return dump != nullptr && dump->IsCancelled();
}

bool CKTGL2TessarLang::EmbedPrintPreview(const unsigned char* data, unsigned size)
{
    (void)data;
    (void)size;
    // Tells the caller that no preview was embedded; the stream is left untouched.
    return false;
}
