/*
 * Formats PJL lines and hands them to WriteData. A few helpers do the work: number codes are
 * looked up in word tables, texts are cleaned and put into a format, and numbers are printed into
 * a small buffer. For most settings an unset value writes no line, which lets a caller pass a
 * whole record through without testing it. The configuration taken by SetConfig supplies the
 * flags, time, resolution, page size and margins, so it must be in place before the lines that
 * depend on them. The senders keep no note of what was sent; the order and any repetition are up
 * to the caller.
 */
#include "pdls/pjl/PJLContext.h"

#include "model/ModelNameRules.h"
#include "model/PrinterModel.h"
#include "pdls/pjl/PJLText.h"
#include "platform/TimeStamp.h"
#include "platform/platform.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Takes the array by reference, so the count is fixed when compiling; a bare pointer does not
// compile and cannot give a wrong bound to SendPJLWord.
template <unsigned N> constexpr unsigned CountOf(const char* const (&)[N])
{
    return N;
}

// Value words of the word settings, indexed by the argument + 1; an empty word
// sends nothing.
const char* const kOffOn[] = {"", "OFF", "ON"};
// Values 1 and 4 share the word GRAYSCALE, so the printer cannot tell the two modes apart from
// this line.
const char* const kRenderModes[] = {"",          "COLOR",         "GRAYSCALE",
                                    "TRUEBLACK", "BLACKANDWHITE", "GRAYSCALE"};
const char* const kColorSpaces[] = {"", "DEVICE", "SRGB", "ADOBERGB", "UNINKLIMITEDNATIVE"};
const char* const kRenderIntents[] = {"", "PERCEPTUAL", "SATURATION"};
// Only value 1 writes a line; 0 and 2 lie inside the table but have empty words.
const char* const kManualDuplex[] = {"", "", "ON", ""};
const char* const kPrintAreas[] = {"", "FULLSIZE", "INKEDAREA"};
// Value 4, the user-defined type, has an empty word on purpose of the table's rule: it is in range
// yet writes no MARGINS line.
const char* const kMargins[] = {"", "NOMARGINS", "SMALLER", "NORMAL", "EXTENDED", ""};
const char* const kMarginLayouts[] = {"", "STANDARD", "CLIPINSIDE", "OVERSIZE"};
const char* const kOnOff[] = {"", "ON", "OFF"};
const char* const kBorderlessMethods[] = {"", "AUTOFIT", "CROP"};
const char* const kImageLocations[] = {"", "DISK", "RAM"};
const char* const kJobSources[] = {"", "RIP", "DRIVER", "SCANNER"};
const char* const kPrivacyLevels[] = {"", "PUBLIC", "DELETE", "PERSONAL", "PIN"};
const char* const kMismatchActions[] = {"", "PRINT", "HOLD", "LOADMEDIA"};
const char* const kMediaDestinations[] = {"", "BIN", "FOLDER", "STACKER"};
const char* const kFoldingMethodTypes[] = {"", "STANDARD", "USER"};
const char* const kDualSides[] = {"", "A", "B", "OFF"};
const char* const kCollateScopes[] = {"", "NONE", "DOCUMENT", "PROJECT"};
const char* const kPrintingOrders[] = {"", "DIRECT", "REVERSE"};
const char* const kStringCodeSets[] = {"", "UTF8"};

// Closes the quote that the head of an attribute line opens, so each head passed to
// WritePJLAttributeLine must contain the opening one.
const char kAttributeTail[] = "\" \n";

} // namespace

// Only stores the address. A derived class may pass a model that is not built yet, as long as it
// exists before the first line is sent and outlives the context.
CPJLContext::CPJLContext(const CPrinterModel* model) : m_pjlConfig(), m_pPrinterModel(model) {}

CPJLContext::CPJLContext() : CPJLContext(nullptr) {}

bool CPJLContext::SetConfig(const _IPDLContextConfig& config)
{
    // Assigns through the base type, so only the part common to all contexts is replaced and
    // anything the PJL configuration adds to it keeps its value.
    static_cast<_IPDLContextConfig&>(m_pjlConfig) = config;
    return true;
}

bool CPJLContext::IsKestrinModel() const
{
    // A context without a model counts as not Kestrin.
    return m_pPrinterModel != nullptr && IsKestrinFamily(m_pPrinterModel->Family);
}

void CPJLContext::WritePJL(const char* text)
{
    // This overload stops at the first zero byte, while the one for std::string sends the full
    // size. Neither passes on the result of WriteData, so a sender's caller does not learn of a
    // failed write.
    WriteData(reinterpret_cast<const unsigned char*>(text),
              static_cast<unsigned>(std::strlen(text)), PDL_DATA_PJL);
}

void CPJLContext::WritePJL(const std::string& text)
{
    WriteData(reinterpret_cast<const unsigned char*>(text.data()),
              static_cast<unsigned>(text.size()), PDL_DATA_PJL);
}

void CPJLContext::WritePJLValueLine(const char* head, const std::string& value, const char* tail)
{
    // Only the value is cleaned; head and tail go out as given and must already be valid PJL. An
    // empty value does not suppress the line, so callers that want it left out test first.
    std::string safe;
    ReplacePJLValueChars(value, safe);
    WritePJL(head);
    WritePJL(safe);
    WritePJL(tail);
}

void CPJLContext::WritePJLAttributeLine(const char* head, const std::string& value)
{
    WritePJL(head);
    // An empty value still gives a complete line with nothing before the closing quote. Callers
    // rely on this to send an attribute as blank.
    if (!value.empty()) {
        std::string safe;
        ReplacePJLValueChars(value, safe);
        WritePJL(safe);
    }
    WritePJL(kAttributeTail);
}

void CPJLContext::WritePJLFormatted(const char* format, const std::string& word)
{
    // Every format holds exactly one "%s"; the line is built without a fixed
    // buffer, so a value of any length goes out whole.
    const char* slot = std::strstr(format, "%s");
    // The word is joined in, not interpreted, so a percent sign in it goes out unchanged. Adding 2
    // skips the slot itself: "@PJL SET RET = %s \n" with the word ON becomes "@PJL SET RET = ON
    // \n".
    std::string line(format, slot);
    line += word;
    line += slot + 2;
    WritePJL(line);
}

void CPJLContext::SendPJLWord(const char* format, const char* const* words, unsigned count,
                              int value)
{
    // The sum is made in 64 bits so that the largest int does not overflow. With the four words of
    // kDualSides, -1 picks the empty word, 2 picks OFF, and 3 is refused because 3 + 1 reaches the
    // count. Values out of range are dropped silently.
    if (value < -1 || static_cast<int64_t>(value) + 1 >= count) {
        return;
    }
    const char* word = words[value + 1];
    if (*word != '\0') {
        WritePJLFormatted(format, word);
    }
}

void CPJLContext::SendPJLText(const char* format, const std::string& value)
{
    // An empty text means not set and drops the whole line, including any quotes in the format.
    if (value.empty()) {
        return;
    }
    std::string safe;
    ReplacePJLValueChars(value, safe);
    WritePJLFormatted(format, safe);
}

// Framing.

void CPJLContext::WriteUEL()
{
    // The flag puts a printer reset ahead of the exit. The literal is split because a hex escape
    // takes every hex digit that follows, and the E would become part of it.
    if (m_pjlConfig.flags & RASTERLANG_FLAG_RESET_BEFORE_UEL) {
        WritePJL("\x1B"
                 "E");
    }
    WritePJL("\x1B%-12345X");
}

void CPJLContext::SendUEL()
{
    WriteUEL();
}

void CPJLContext::SendJobStart(const std::string* title)
{
    // NULL and an empty title differ: NULL leaves out the NAME part, while an empty title still
    // writes NAME with its quotes. The title also goes through another cleaning function than the
    // values of the settings.
    if (title == nullptr) {
        WritePJL("@PJL JOB \n");
        return;
    }
    std::string safe;
    ReplaceInvalidPJLChars(*title, safe);
    WritePJL("@PJL JOB NAME = \"");
    WritePJL(safe);
    WritePJL("\" \n");
}

void CPJLContext::SendEndOfJob()
{
    // The end-of-job line must reach the printer in PJL. In these two cases the page end has not
    // left the page language, so the exit is written here; otherwise the last EndPage of the
    // language has already sent it.
    if ((m_pjlConfig.flags & RASTERLANG_FLAG_NO_PJL_BETWEEN_PAGES) || IsKestrinModel()) {
        WriteUEL();
    }
    WritePJL("@PJL EOJ \n");
}

void CPJLContext::SendEnterLanguage(const char* name)
{
    // Ends the PJL part: what follows must be in the named language until the next exit. The name
    // is written as given, without cleaning.
    WritePJL("@PJL ENTER LANGUAGE = ");
    WritePJL(name);
    WritePJL(" \n");
}

void CPJLContext::SendStringCodeSet(int codeSet)
{
    // The table has one word, so 0 writes UTF8 and other values write nothing.
    SendPJLWord("@PJL SET STRINGCODESET = %s \n", kStringCodeSets, CountOf(kStringCodeSets),
                codeSet);
}

void CPJLContext::SendJobName(const std::string& name)
{
    // Written even for an empty name, which goes out between the quotes.
    WritePJLValueLine("@PJL SET JOBNAME = \"", name, "\" \n");
}

void CPJLContext::SendComment(const std::string& text)
{
    WritePJLValueLine("@PJL COMMENT ", text, " \n");
}

void CPJLContext::SendFolderComments(const TFolderInfo& folder)
{
    // Each name stands alone: an empty one leaves out its own line and not the others.
    if (!folder.FolderName.empty()) {
        WritePJLValueLine("@PJL COMMENT SET FOLDERNAME ", folder.FolderName, "\n");
    }
    if (!folder.FolderMethodName.empty()) {
        WritePJLValueLine("@PJL COMMENT SET FOLDERMETHOD ", folder.FolderMethodName, "\n");
    }
    if (!folder.FolderFinishingSettingName.empty()) {
        WritePJLValueLine("@PJL COMMENT SET FOLDER FINISHINGSETTING ",
                          folder.FolderFinishingSettingName, "\n");
    }
}

// Writes head, the configured local time as 14 digits, and tail, in one write.
void CPJLContext::WritePJLTimeStampLine(const char* head, const char* tail)
{
    char stamp[platform::kTimeStampSize];
    // A return of 0 means no stamp could be made. The whole line is then left out, since a line
    // with an empty time would be worse than none.
    if (platform::FormatLocalTimeStamp(stamp, sizeof(stamp), m_pjlConfig.timeStamp) == 0) {
        return;
    }
    const std::string line = std::string(head) + stamp + tail;
    WriteData(reinterpret_cast<const unsigned char*>(line.data()),
              static_cast<unsigned>(line.size()), PDL_DATA_PJL);
}

void CPJLContext::SendTimeStamp()
{
    WritePJLTimeStampLine("@PJL SET TIMESTAMP = \"", "\" \n");
}

// Word settings.

void CPJLContext::SendMirror(int value)
{
    // For the settings that use kOffOn, 0 writes OFF, 1 writes ON, and -1 or any other number
    // writes nothing.
    SendPJLWord("@PJL SET MIRROR = %s \n", kOffOn, CountOf(kOffOn), value);
}

void CPJLContext::SendRenderMode(int value)
{
    SendPJLWord("@PJL SET RENDERMODE = %s \n", kRenderModes, CountOf(kRenderModes), value);
}

void CPJLContext::SendColorSpace(int value)
{
    SendPJLWord("@PJL SET COLORSPACE = %s \n", kColorSpaces, CountOf(kColorSpaces), value);
}

void CPJLContext::SendRenderIntent(int value)
{
    SendPJLWord("@PJL SET RENDERINTENT = %s \n", kRenderIntents, CountOf(kRenderIntents), value);
}

void CPJLContext::SendManualDuplex(int value)
{
    SendPJLWord("@PJL SET MANUALDUPLEX = %s \n", kManualDuplex, CountOf(kManualDuplex), value);
}

void CPJLContext::SendPrintArea(int value)
{
    SendPJLWord("@PJL SET PRINTAREA = %s \n", kPrintAreas, CountOf(kPrintAreas), value);
}

void CPJLContext::SendMargins(int value)
{
    SendPJLWord("@PJL SET MARGINS = %s \n", kMargins, CountOf(kMargins), value);
}

void CPJLContext::SendMarginLayout(int value)
{
    SendPJLWord("@PJL SET MARGINLAYOUT = %s \n", kMarginLayouts, CountOf(kMarginLayouts), value);
}

void CPJLContext::SendMinimizeBottomMargin(int value)
{
    // 0 is ON and 1 OFF here, the reverse of the other on/off settings.
    SendPJLWord("@PJL SET MINIMIZEBOTTOMMARGIN = %s \n", kOnOff, CountOf(kOnOff), value);
}

void CPJLContext::SendBorderlessMethod(int value)
{
    SendPJLWord("@PJL SET BORDERLESSMETHOD = %s \n", kBorderlessMethods,
                CountOf(kBorderlessMethods), value);
}

void CPJLContext::SendImageLocation(int value)
{
    SendPJLWord("@PJL SET IMAGELOCATION = %s \n", kImageLocations, CountOf(kImageLocations), value);
}

void CPJLContext::SendSWColorTransform(int value)
{
    SendPJLWord("@PJL SET SWCOLORTRANSFORM = %s \n", kOffOn, CountOf(kOffOn), value);
}

void CPJLContext::SendJobSource(int value)
{
    SendPJLWord("@PJL SET JOBSOURCE = %s \n", kJobSources, CountOf(kJobSources), value);
}

void CPJLContext::SendPrivacyLevel(int value)
{
    // Level 3 writes the word PIN only; the number itself needs a separate call of SendPrivacyPin.
    SendPJLWord("@PJL SET PRIVACYLEVEL = %s \n", kPrivacyLevels, CountOf(kPrivacyLevels), value);
}

void CPJLContext::SendCutter(int value)
{
    SendPJLWord("@PJL SET CUTTER = %s \n", kOffOn, CountOf(kOffOn), value);
}

void CPJLContext::SendMaxDetailOnOff(int value)
{
    // Writes the same setting name as SendMaxDetail, but from a number. A caller should pick one
    // of the two, or the job carries two MAXDETAIL lines.
    SendPJLWord("@PJL SET MAXDETAIL = %s \n", kOffOn, CountOf(kOffOn), value);
}

void CPJLContext::SendEconoModeOnOff(int value)
{
    // The numeric counterpart of SendEconoMode, with the same need to choose one of them.
    SendPJLWord("@PJL SET ECONOMODE = %s \n", kOffOn, CountOf(kOffOn), value);
}

void CPJLContext::SendMismatchAction(int value)
{
    SendPJLWord("@PJL SET MISMATCHACTION = %s \n", kMismatchActions, CountOf(kMismatchActions),
                value);
}

void CPJLContext::SendMediaDestination(int value)
{
    SendPJLWord("@PJL SET MEDIADESTINATION = %s \n", kMediaDestinations,
                CountOf(kMediaDestinations), value);
}

void CPJLContext::SendFoldingMethodType(int value)
{
    SendPJLWord("@PJL SET FOLDINGMETHODTYPE = %s \n", kFoldingMethodTypes,
                CountOf(kFoldingMethodTypes), value);
}

void CPJLContext::SendFoldingCrossFold(int value)
{
    SendPJLWord("@PJL SET FOLDINGCROSSFOLD  = %s \n", kOffOn, CountOf(kOffOn), value);
}

void CPJLContext::SendDualSide(int value)
{
    SendPJLWord("@PJL SET DUALSIDE = %s \n", kDualSides, CountOf(kDualSides), value);
}

void CPJLContext::SendCropMarks(int value)
{
    SendPJLWord("@PJL SET CROPMARKS = %s \n", kOffOn, CountOf(kOffOn), value);
}

void CPJLContext::SendCollateScope(int value)
{
    SendPJLWord("@PJL SET COLLATESCOPE = %s \n", kCollateScopes, CountOf(kCollateScopes), value);
}

void CPJLContext::SendPrintingOrder(int value)
{
    SendPJLWord("@PJL SET PRINTINGORDER = %s \n", kPrintingOrders, CountOf(kPrintingOrders), value);
}

// Text settings.

void CPJLContext::SendRet(const std::string& value)
{
    // The text settings take their words ready-made from the caller, so no table limits them;
    // beyond the cleaning in SendPJLText the value is not checked.
    SendPJLText("@PJL SET RET = %s \n", value);
}

void CPJLContext::SendEfficiencyMode(const std::string& value)
{
    SendPJLText("@PJL SET EFFICIENCYMODE = %s \n", value);
}

void CPJLContext::SendInkDensity(const std::string& value)
{
    SendPJLText("@PJL SET INKDENSITY = %s \n", value);
}

void CPJLContext::SendMaxDetail(const std::string& value)
{
    SendPJLText("@PJL SET MAXDETAIL = %s \n", value);
}

void CPJLContext::SendExtraPasses(const std::string& value)
{
    SendPJLText("@PJL SET EXTRAPASSES = %s \n", value);
}

void CPJLContext::SendGlossEnhancer(const std::string& value)
{
    SendPJLText("@PJL SET GLOSSENHANCER = %s \n", value);
}

void CPJLContext::SendEconoMode(const std::string& value)
{
    SendPJLText("@PJL SET ECONOMODE = %s \n", value);
}

void CPJLContext::SendEconoFast(const std::string& value)
{
    // A setting of its own, not another spelling of ECONOMODE in the stream; the caller decides by
    // model which name to use.
    SendPJLText("@PJL SET ECONOFAST = %s \n", value);
}

void CPJLContext::SendUnidirectional(const std::string& value)
{
    SendPJLText("@PJL SET UNIDIRECTIONAL = %s \n", value);
}

void CPJLContext::SendExtendedPM(const std::string& value)
{
    SendPJLText("@PJL SET EXTENDEDPM = %s \n", value);
}

void CPJLContext::SendMediaSource(const std::string& value)
{
    SendPJLText("@PJL SET MEDIASOURCE = %s \n", value);
}

void CPJLContext::SendMediaType(const std::string& value)
{
    SendPJLText("@PJL SET MEDIATYPE = %s \n", value);
}

void CPJLContext::SendMediaId(const std::string& value)
{
    // The quotes belong to the format, so an empty id leaves out the line and does not send a pair
    // of empty quotes.
    SendPJLText("@PJL SET MEDIAID = \"%s\" \n", value);
}

void CPJLContext::SendMediaIdNoBlank(const std::string& value)
{
    // Differs from SendMediaId only in having no blank between the closing quote and the newline.
    SendPJLText("@PJL SET MEDIAID = \"%s\"\n", value);
}

void CPJLContext::SendPrivacyPin(std::string value)
{
    SendPJLText("@PJL SET PRIVACYPIN = %s \n", value);
}

// Number settings. The lines are short and bounded, so a small buffer holds
// each of them whole.

void CPJLContext::SendCopies(unsigned count)
{
    // 0 means that no number of copies was given, so the line is left out.
    if (count == 0) {
        return;
    }
    char line[64];
    std::snprintf(line, sizeof(line), "@PJL SET COPIES = %u \n", count);
    WritePJL(line);
}

void CPJLContext::SendResolution()
{
    char line[64];
    // Nothing is divided by the resolution here, so unlike the paper size and margins this line is
    // written for a resolution of 0 too.
    std::snprintf(line, sizeof(line), "@PJL SET RESOLUTION = %u \n", m_pjlConfig.resolution);
    WritePJL(line);
}

void CPJLContext::SendCMYKCMYFactor(int factor)
{
    // Only the mark -1234 suppresses the line. A factor of 0 is a real value and is sent, and the
    // range is not checked.
    if (factor == -1234) {
        return;
    }
    char line[64];
    std::snprintf(line, sizeof(line), "@PJL SET CMYKCMYFACTOR = %d \n", factor);
    WritePJL(line);
}

void CPJLContext::SendCMYKKFactor(int factor)
{
    if (factor == -1234) {
        return;
    }
    char line[64];
    std::snprintf(line, sizeof(line), "@PJL SET CMYKKFACTOR = %d \n", factor);
    WritePJL(line);
}

void CPJLContext::SendFoldingMethodEnum(int number)
{
    // 0 is a valid number here and is sent; only -1 means not set. Any other negative number would
    // be printed as a large unsigned one, for example -2 as 4294967294.
    if (number == -1) {
        return;
    }
    char line[64];
    std::snprintf(line, sizeof(line), "@PJL SET FOLDINGMETHODENUM = %u \n",
                  static_cast<unsigned>(number));
    WritePJL(line);
}

void CPJLContext::SendFolderOutputBin(unsigned bin)
{
    // Here 0 means not set, unlike the folding method number above.
    if (bin == 0) {
        return;
    }
    char line[64];
    std::snprintf(line, sizeof(line), "@PJL SET FOLDEROUTPUTBIN = %u \n", bin);
    WritePJL(line);
}

void CPJLContext::SendPaperSize()
{
    // In 1/720 inch: the page plus one dot, rounded, plus 720 / R + 1 units.
    // 64-bit throughout: a large page at a low resolution does not wrap.
    const uint64_t r = m_pjlConfig.resolution;
    if (r == 0) {
        return;
    }
    // The integer division makes the addition at least one unit: 3 at 300 dpi, and 1 at any
    // resolution above 720.
    const uint64_t extra = 720 / r + 1;
    // Adding r / 2 before the division rounds to the nearest unit. For a page of 2480 by 3508 dots
    // at 300 dpi, the length is (3509 * 720 + 150) / 300 = 8422 plus 3, which gives 8425, and the
    // width is (2481 * 720 + 150) / 300 = 5954 plus 3, which gives 5957.
    const uint64_t length = ((m_pjlConfig.pageHeight + uint64_t{1}) * 720 + r / 2) / r + extra;
    const uint64_t width = ((m_pjlConfig.pageWidth + uint64_t{1}) * 720 + r / 2) / r + extra;
    char line[64];
    // A page of height 0 sends its width alone. Without the test, the added dot and units would
    // turn it into a length of 5 at 300 dpi.
    if (m_pjlConfig.pageHeight != 0) {
        std::snprintf(line, sizeof(line), "@PJL SET PAPERLENGTH = %" PRIu64 " \n", length);
        WritePJL(line);
    }
    std::snprintf(line, sizeof(line), "@PJL SET PAPERWIDTH = %" PRIu64 " \n", width);
    WritePJL(line);
}

void CPJLContext::SendPJLMargin(const char* format, uint32_t margin)
{
    // The resolution is the divisor below, so without one no margin line is written.
    const uint64_t r = m_pjlConfig.resolution;
    if (r == 0) {
        return;
    }
    // The configuration holds margins as unsigned, but they may be negative; the cast brings the
    // sign back, so 0xFFFFFFF6 reads as -10. Widening to 64 bits first lets even the smallest
    // 32-bit value be negated.
    const int64_t m = static_cast<int32_t>(margin);
    const uint64_t magnitude = static_cast<uint64_t>(m < 0 ? -m : m);
    // Rounds the size without its sign and puts the sign back afterwards, so that both directions
    // round alike: at 600 dpi, 13 dots are 15.6 units and give 16, and -13 gives -16. Adding the
    // half to a negative number directly would give -15.
    const int64_t rounded = static_cast<int64_t>((magnitude * 720 + r / 2) / r);
    const int64_t value = m > 0 ? rounded : -rounded;
    char line[100];
    // The format comes from the caller and must hold exactly one conversion for a 64-bit signed
    // value, which is why the four margin senders build theirs with PRId64.
    std::snprintf(line, sizeof(line), format, value);
    WritePJL(line);
}

void CPJLContext::SendLeftMargin()
{
    // A margin of 0 is still written, as 0. Whether margins are sent at all is the caller's
    // choice.
    SendPJLMargin("@PJL SET LEFTMARGIN = %" PRId64 " \n", m_pjlConfig.marginLeft);
}

void CPJLContext::SendTopMargin()
{
    SendPJLMargin("@PJL SET TOPMARGIN = %" PRId64 " \n", m_pjlConfig.marginTop);
}

void CPJLContext::SendRightMargin()
{
    SendPJLMargin("@PJL SET RIGHTMARGIN = %" PRId64 " \n", m_pjlConfig.marginRight);
}

void CPJLContext::SendBottomMargin()
{
    SendPJLMargin("@PJL SET BOTTOMMARGIN = %" PRId64 " \n", m_pjlConfig.marginBottom);
}

// Fixed lines.

void CPJLContext::SendMarginsPolicy()
{
    // A fixed line with no test of the model, so the caller must check that the printer takes it.
    WritePJL("@PJL SET MARGINSPOLICY =   ALIGN_TO_PLATTEN \n");
}

void CPJLContext::SendPaletteSource()
{
    WritePJL("@PJL SET PALETTESOURCE = SOFTWARE \n");
}

void CPJLContext::SendOrientation()
{
    WritePJL("@PJL SET ORIENTATION = PORTRAIT \n");
}

// Groups.

void CPJLContext::SendFoldingValues(const TFolderInfo& folding)
{
    // The record type is shared with SendFolderComments but its fields mean something else here:
    // the folder name carries the FOLDINGFF value, the method name FOLDINGCF and the finishing
    // setting name FOLDINGMARGIN. Passing the record with the real folder names would send those
    // names as folding values.
    if (!folding.FolderName.empty()) {
        WritePJLValueLine("@PJL SET FOLDINGFF = ", folding.FolderName, "\n");
    }
    if (!folding.FolderMethodName.empty()) {
        WritePJLValueLine("@PJL SET FOLDINGCF = ", folding.FolderMethodName, "\n");
    }
    if (!folding.FolderFinishingSettingName.empty()) {
        WritePJLValueLine("@PJL SET FOLDINGMARGIN = ", folding.FolderFinishingSettingName, "\n");
    }
}

void CPJLContext::SendFolderFinishingSettings(uint32_t mask)
{
    char line[80];
    // Writes 32 lines, one for each bit, with the OFF ones included. A mask of 5 sets Setting[0]
    // and Setting[2] to ON and the other 30 to OFF. A mask of 0 would therefore switch all of them
    // off, so a caller that wants nothing sent must not call this. The unsigned 1 keeps the shift
    // by 31 well defined.
    for (int i = 0; i < 32; ++i) {
        std::snprintf(line, sizeof(line), "@PJL SET FOLDERFINISHINGSETTING = Setting[%d] = %s\n", i,
                      (mask & (uint32_t{1} << i)) ? "ON" : "OFF");
        WritePJL(line);
    }
}

void CPJLContext::SendColorAdjustments(const TColorLevelInfo& levels)
{
    // The thirteen levels are independent texts: each empty one leaves out its own line, so a
    // partly filled record sends just the levels it holds.
    SendPJLText("@PJL SET REDBRIGHTNESS = %s \n", levels.RedBrightness);
    SendPJLText("@PJL SET GREENBRIGHTNESS = %s \n", levels.GreenBrightness);
    SendPJLText("@PJL SET BLUEBRIGHTNESS = %s \n", levels.BlueBrightness);
    SendPJLText("@PJL SET LIGHTNESS = %s \n", levels.Lightness);
    SendPJLText("@PJL SET GRAYHIGHLIGHTLEVEL = %s \n", levels.GrayHighLightLevel);
    SendPJLText("@PJL SET GRAYHIGHLIGHTX = %s \n", levels.GrayHighLightX);
    SendPJLText("@PJL SET GRAYHIGHLIGHTY = %s \n", levels.GrayHighLightY);
    SendPJLText("@PJL SET GRAYMIDTONELEVEL = %s \n", levels.GrayMidToneLevel);
    SendPJLText("@PJL SET GRAYMIDTONEX = %s \n", levels.GrayMidToneX);
    SendPJLText("@PJL SET GRAYMIDTONEY = %s \n", levels.GrayMidToneY);
    SendPJLText("@PJL SET GRAYSHADOWLEVEL = %s \n", levels.GrayShadowLevel);
    SendPJLText("@PJL SET GRAYSHADOWX = %s \n", levels.GrayShadowX);
    SendPJLText("@PJL SET GRAYSHADOWY = %s \n", levels.GrayShadowY);
}

// Attribute lines.

void CPJLContext::SendJobAttributes(const TAccountingInfo& accounting)
{
    // Unlike most settings, an empty field here still sends its line with a blank value. The
    // exceptions are the time stamp, left out when it cannot be formatted, and the application
    // version.
    WritePJLAttributeLine("@PJL SET JOBATTR = \"JobAcct1=", accounting.AccountableUserName);

    WritePJLTimeStampLine("@PJL SET JOBATTR = \"JobAcct4=", "\" \n");

    WritePJLAttributeLine("@PJL SET JOBATTR = \"JobAcct5=", accounting.JobUUID);
    WritePJLAttributeLine("@PJL SET JOBATTR = \"JobAcct6=", accounting.PartnerID);
    // The version line is left out when empty, where the other texts go out blank.
    if (!accounting.ApplicationVersion.empty()) {
        WritePJLAttributeLine("@PJL SET JOBATTR = \"JobAcct7=", accounting.ApplicationVersion);
    }
    WritePJLAttributeLine("@PJL SET JOBATTR = \"JobAcct8=", accounting.AccountID);
    WritePJLAttributeLine("@PJL SET JOBATTR = \"JobAcct10=", accounting.UserDefined);
    // The user name goes out a second time under its own setting. The head ends right at the
    // opening quote, so the shared tail closes it too.
    WritePJLAttributeLine("@PJL SET USERNAME = \"", accounting.AccountableUserName);
}

void CPJLContext::SendMediaAttributes(const TMediaManagementInfo& media)
{
    // The attribute helper takes strings, so the switch words are built once for the whole group.
    const std::string on = "ON";
    const std::string off = "OFF";
    const std::string none;

    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"InputTension=", media.inputTension);
    // A plain bool has no unset state, so this line is always sent, with OFF for false. The texts
    // around it go out even when empty.
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"TIREL=", media.navigableByTirel ? on : off);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"AdvanceFactor=", media.advanceFactor);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"Vacuum=", media.vacuum);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"DryTemp=", media.dryTemp);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"CureTemp=", media.cureTemp);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"DryWarmUpOffsetTemp=", media.dryWarmUpOffsetTemp);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"CureWarmUpOffsetTemp=",
                          media.cureWarmUpOffsetTemp);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"DryCoolDownOffsetTemp=",
                          media.dryCoolDownOffsetTemp);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"CureCoolDownOffsetTemp=",
                          media.cureCoolDownOffsetTemp);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"DryPowerMin=", media.dryPowerMin);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"HeatAirFlow=", media.heatAirFlow);
    WritePJLAttributeLine("@PJL SET MEDIAATTR = \"MediaName=", media.mediaName);
    // Below 0 the attribute is unset and no line is written. 0 gives OFF, 1 gives ON, and a larger
    // number still writes the line but with a blank value.
    if (media.dnx > -1) {
        WritePJLAttributeLine("@PJL SET MEDIAATTR = \"DNX=",
                              media.dnx == 1 ? on : (media.dnx == 0 ? off : none));
    }
    // The flag decides, not the text: a value marked as given but empty is sent as blank, and one
    // not marked is left out whatever it holds. The swath delay follows the same rule.
    if (media.bowCompensationGiven) {
        WritePJLAttributeLine("@PJL SET MEDIAATTR = \"BowCompensation=", media.bowCompensation);
    }
    if (media.interSwathDelayOffsetGiven) {
        WritePJLAttributeLine("@PJL SET MEDIAATTR = \"InterSwathDelayOffset=",
                              media.interSwathDelayOffset);
    }
}
