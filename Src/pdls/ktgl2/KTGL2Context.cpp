/*
 * Writes KT-GL/2 instructions as text and encoded numbers, and leaves out those whose value the
 * printer already has. A setter with a mirror field compares the request with it, stores the new
 * value, closes an open "PE" through TerminateInstruction and then writes. SetConfig puts the
 * mirrors back to their starting values, so it has to run before the instructions of a page. Pen
 * moves leave "PE" open for further points. The derived language supplies WriteData, the pen
 * position and the transparency state.
 */
#include "pdls/ktgl2/KTGL2Context.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kPenCount = 256;
constexpr int32_t kPlotterUnitsPerInch = 1016;
// Mirror value that no real scaling point or scale equals.
constexpr TPoint kNoPoint = {-1000, -1000};

// A size in dots as plotter units (1016 per inch), rounded; 0 at resolution 0.
int32_t PlotterUnits(int32_t dots, uint32_t resolution)
{
    if (resolution == 0) {
        return 0;
    }
    const int64_t res = resolution;
    const int64_t v = dots;
    if (v >= 0) {
        // One dot is added before scaling, and half the resolution rounds the quotient: 299 dots
        // at 300 dpi give (300 * 1016 + 150) / 300 = 1016, and 0 dots give 3. The product is
        // 64-bit, so no 32-bit size overflows it.
        return static_cast<int32_t>(((v + 1) * kPlotterUnitsPerInch + res / 2) / res);
    }
    // Works on the magnitude and negates last, because integer division truncates towards zero: -1
    // dot at 300 dpi gives -((2 * 1016 + 150) / 300) = -7.
    return static_cast<int32_t>(-(((1 - v) * kPlotterUnitsPerInch + res / 2) / res));
}

} // namespace

CKTGL2Context::CKTGL2Context()
    : plotSize{0, 0}, rotation(0), penTable(kPenCount), inputWindow{0, 0, 0, 0},
      scalingP1(kNoPoint), scalingP2(kNoPoint), scaleMin(kNoPoint), scaleMax(kNoPoint),
      relativePE(false), windowInclusive(true), pixelPlacement(0), lineJoin(-1), lineEnds(-1),
      miterLimit(5000), polylineAdjust(1), transparent(true), instructionOpen(false), config()
{
    ResetPenTable();
}

CKTGL2Context::~CKTGL2Context() = default;

bool CKTGL2Context::Configure(const IPDLContext::_IPDLContextConfig& cfg)
{
    return SetConfig(cfg);
}

bool CKTGL2Context::Reconfigure(const IPDLContext::_IPDLContextConfig& cfg)
{
    return SetConfig(cfg);
}

bool CKTGL2Context::SetConfig(const IPDLContext::_IPDLContextConfig& cfg)
{
    // Assigns the base part only, since cfg is known here just as the common configuration.
    static_cast<IPDLContext::_IPDLContextConfig&>(config) = cfg;

    plotSize.x = PlotterUnits(static_cast<int32_t>(config.printableWidth), config.resolution);
    plotSize.y = PlotterUnits(static_cast<int32_t>(config.printableHeight), config.resolution);
    // A4 at 300 dpi, 2480 by 3508 dots, becomes 8402 by 11884 units, which is not wider than high
    // and gives 90. A square plot gives 90 too.
    rotation = plotSize.y < plotSize.x ? 180 : 90;

    ResetPenTable();
    windowInclusive = true;
    relativePE = false;
    pixelPlacement = 0;
    polylineAdjust = 1;
    lineJoin = lineEnds = -1;
    miterLimit = 5000;
    transparent = true;
    instructionOpen = false;

    // Values that no real page asks for, so the first window, scaling points and scale go out.
    // Mirrors such as pixelPlacement and miterLimit start at a real value instead, and a first
    // request for that value writes nothing.
    inputWindow = TRect{-1000, -1000, -1001, -1001}.Normalized();
    scalingP1 = scalingP2 = scaleMin = scaleMax = kNoPoint;
    return true;
}

void CKTGL2Context::ResetPenTable()
{
    for (TPenRecord& pen : penTable) {
        pen = TPenRecord{-1, -9999, 2, 2};
    }
}

void CKTGL2Context::WriteText(const char* text)
{
    WriteTextOfKind(PDL_DATA_KTGL2, text);
}

void CKTGL2Context::TerminateInstruction()
{
    if (instructionOpen) {
        // Cleared before the write, so a call nested inside WriteText finds nothing left to close.
        instructionOpen = false;
        WriteText(";");
    }
}

void CKTGL2Context::SendBeginPlot(const std::string& name, uint32_t copies)
{
    WriteText("BP5,1");
    if (copies >= 2) {
        WriteFormattedOfKind(PDL_DATA_KTGL2, ",2,%u", copies);
    }
    if (!name.empty()) {
        WriteText(",1,\"");
        // Sent by length, so the name does not depend on a terminating zero.
        WriteData(reinterpret_cast<const unsigned char*>(name.data()),
                  static_cast<unsigned>(name.size()), PDL_DATA_KTGL2);
        WriteText("\"");
    }
    WriteText("INWU0");
    WriteFormattedOfKind(PDL_DATA_KTGL2, "NP%u", static_cast<unsigned>(penTable.size()));
}

void CKTGL2Context::SendQualityLevel(int32_t level)
{
    WriteFormattedOfKind(PDL_DATA_KTGL2, "QL%d", level);
}

void CKTGL2Context::SendPlotSetup()
{
    WriteFormattedOfKind(PDL_DATA_KTGL2, "PS%u,%u", static_cast<unsigned>(plotSize.y),
                         static_cast<unsigned>(plotSize.x));
    if (rotation != 0) {
        WriteFormattedOfKind(PDL_DATA_KTGL2, "RO%d", static_cast<int>(rotation));
    }
    // The two points lie one inch apart on each axis, 1016 units with y reversed. The scale sent
    // below runs from 0 to the resolution, so 300 user units make an inch at 300 dpi.
    SendScalingPoints(TPoint{0, 0}, TPoint{kPlotterUnitsPerInch, -kPlotterUnitsPerInch});
    const TPoint relative = {0, 100};
    SendRelativeScalingPoints(relative);
    const int32_t res = static_cast<int32_t>(config.resolution);
    SendScale(0, res, 0, res);
}

void CKTGL2Context::SendScalingPoints(const TPoint& p1, const TPoint& p2)
{
    if (p1 == scalingP1 && p2 == scalingP2) {
        return;
    }
    scalingP1 = p1;
    scalingP2 = p2;
    TerminateInstruction();
    WriteFormattedOfKind(PDL_DATA_KTGL2, "SC;IP%d", p1.x);
    WriteFormattedOfKind(PDL_DATA_KTGL2, ",%d,%d,%d", p1.y, p2.x, p2.y);
}

void CKTGL2Context::SendRelativeScalingPoints(const TPoint& p1, const TPoint* p2)
{
    TerminateInstruction();
    WriteFormattedOfKind(PDL_DATA_KTGL2, "IR%d,%d", p1.x, p1.y);
    if (p2 != nullptr) {
        WriteFormattedOfKind(PDL_DATA_KTGL2, ",%d,%d", p2->x, p2->y);
    }
}

void CKTGL2Context::SendScale(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax)
{
    const TPoint newMin = {xmin, ymin};
    const TPoint newMax = {xmax, ymax};
    if (newMin == scaleMin && newMax == scaleMax) {
        return;
    }
    scaleMin = newMin;
    scaleMax = newMax;
    TerminateInstruction();
    // The mirror already holds the empty range, so asking for the same one again writes nothing.
    if (xmin == xmax || ymin == ymax) {
        WriteText("SC");
        return;
    }
    WriteFormattedOfKind(PDL_DATA_KTGL2, "SC%d,%d", xmin, xmax);
    WriteFormattedOfKind(PDL_DATA_KTGL2, ",%d,%d", ymin, ymax);
}

void CKTGL2Context::SendEnableCutter(int32_t cutter)
{
    if (cutter == 1) {
        WriteText("EC");
    } else if (cutter == 0) {
        WriteText("EC1");
    }
}

void CKTGL2Context::SendInputWindow(const TRect& rect)
{
    if (rect == inputWindow) {
        return;
    }
    // The mirror keeps the rectangle as requested, not the corners sent, so SetPixelPlacement can
    // send it again with another adjustment.
    inputWindow = rect;
    TRect sent = rect;
    if (windowInclusive) {
        // With placement 0 the far corner is pulled in by one dot: {0, 0, 3508, 2480} goes out as
        // "IW0,0,3507,2479". With placement 1 it goes out unchanged.
        if (pixelPlacement != 1) {
            sent.x2 -= 1;
            sent.y2 -= 1;
        }
    } else {
        if (pixelPlacement == 1) {
            sent.x1 += 1;
            sent.y1 += 1;
        }
        sent.x2 -= 1;
        sent.y2 -= 1;
    }
    TerminateInstruction();
    WriteFormattedOfKind(PDL_DATA_KTGL2, "IW%d,%d", sent.x1, sent.y1);
    WriteFormattedOfKind(PDL_DATA_KTGL2, ",%d,%d", sent.x2, sent.y2);
}

void CKTGL2Context::SendAnchorCorner(const TPoint& point)
{
    TerminateInstruction();
    WriteFormattedOfKind(PDL_DATA_KTGL2, "AC%d,%d", point.x, point.y);
}

void CKTGL2Context::SendMergeControl(uint8_t rasterOperation)
{
    TerminateInstruction();
    WriteFormattedOfKind(PDL_DATA_KTGL2, "MC1,%u", static_cast<unsigned>(rasterOperation));
}

void CKTGL2Context::SetPixelPlacement(uint32_t mode, bool resendWindow)
{
    if (mode == pixelPlacement) {
        return;
    }
    // Stored before the resend, because SendInputWindow reads it to choose the corner adjustment.
    pixelPlacement = mode;
    TerminateInstruction();
    WriteText(mode != 0 ? "PP1" : "PP0");
    if (resendWindow) {
        const TRect window = inputWindow;
        inputWindow.x1 += 1234; // makes the mirror differ, so the window goes out again
        SendInputWindow(window);
    }
}

void CKTGL2Context::SetTransparencyMode(bool value)
{
    if (value == transparent) {
        return;
    }
    transparent = value;
    TerminateInstruction();
    WriteText(value ? "TR1" : "TR0");
}

void CKTGL2Context::SetLineEnds(int32_t ends)
{
    if (ends == lineEnds) {
        return;
    }
    lineEnds = ends;
    TerminateInstruction();
    WriteFormattedOfKind(PDL_DATA_KTGL2, "LA1,%d", ends);
}

void CKTGL2Context::SetLineJoin(int32_t join)
{
    if (join == lineJoin) {
        return;
    }
    lineJoin = join;
    TerminateInstruction();
    WriteFormattedOfKind(PDL_DATA_KTGL2, "LA2,%d", join);
}

void CKTGL2Context::SetMiterLimit(int32_t limit)
{
    if (limit == miterLimit) {
        return;
    }
    miterLimit = limit;
    // Thousandths written with two decimals: 5000 is "5.00", 500 "0.50".
    uint32_t t = static_cast<uint32_t>(limit < 0 ? -static_cast<int64_t>(limit) : limit) / 10;
    // The longest text is nine digits, a point and a sign, so 16 bytes also hold the terminator.
    char reversed[16];
    unsigned n = 0;
    // Collects digits from the lowest up and puts the point after the second. 5000 gives t = 500
    // and the characters 0, 0, point, 5, which read backwards are "5.00". The test on n pads small
    // values: 50 gives t = 5 and still yields two decimals.
    do {
        reversed[n++] = static_cast<char>('0' + t % 10);
        t /= 10;
        if (n == 2) {
            reversed[n++] = '.';
        }
    } while (t != 0 || n < 3);
    // Only the decimals and the point were produced, so the zero before the point is added: 500
    // becomes "0.50".
    if (n == 3) {
        reversed[n++] = '0';
    }
    if (limit < 0) {
        reversed[n++] = '-';
    }
    char text[16];
    for (unsigned i = 0; i < n; ++i) {
        text[i] = reversed[n - 1 - i];
    }
    text[n] = '\0';
    TerminateInstruction();
    WriteFormattedOfKind(PDL_DATA_KTGL2, "LA3,%s", text);
}

void CKTGL2Context::WriteEncodedNumber(int64_t n)
{
    // The sign goes into the lowest bit and the magnitude above it. Base-64 digits follow, lowest
    // first; 63 is added to a digit with more to come and 191 to the last, which marks the end of
    // the number. 100 becomes 200 = 3 * 64 + 8 and is sent as bytes 71 and 194; -5 becomes 11 and
    // is sent as 202.
    uint64_t v = n >= 0 ? static_cast<uint64_t>(n) * 2 : static_cast<uint64_t>(-n) * 2 + 1;
    unsigned char bytes[12];
    unsigned count = 0;
    while (v >= 64) {
        bytes[count++] = static_cast<unsigned char>((v & 63) + 63);
        v >>= 6;
    }
    bytes[count++] = static_cast<unsigned char>(v + 191);
    WriteData(bytes, count, PDL_DATA_KTGL2);
}

void CKTGL2Context::WritePoint(const TPoint& point)
{
    // Relative coordinates are measured from the stored pen position, so a caller has to write the
    // point before it calls SetPenPosition.
    if (relativePE) {
        const TPoint* pen = GetPenPosition();
        WriteEncodedNumber(static_cast<int64_t>(point.x) - pen->x);
        WriteEncodedNumber(static_cast<int64_t>(point.y) - pen->y);
    } else {
        WriteEncodedNumber(point.x);
        WriteEncodedNumber(point.y);
    }
}

void CKTGL2Context::MovePenUp(const TPoint& point)
{
    if (!instructionOpen) {
        WriteText("PE");
        instructionOpen = true;
    }
    WriteText(relativePE ? "<" : "<=");
    WritePoint(point);
    SetPenPosition(point);
}

void CKTGL2Context::PolylineEncoded(const TPoint& point)
{
    if (!instructionOpen) {
        WriteText("PE");
        instructionOpen = true;
    }
    if (!relativePE) {
        WriteText("=");
    }
    TPoint end = point;
    if (polylineAdjust == 1 && pixelPlacement == 0) {
        // The end point moves one dot back towards the pen along the axes
        // that dominate the segment.
        const TPoint* pen = GetPenPosition();
        const int64_t dx = static_cast<int64_t>(point.x) - pen->x;
        const int64_t dy = static_cast<int64_t>(point.y) - pen->y;
        const int64_t adx = dx < 0 ? -dx : dx;
        const int64_t ady = dy < 0 ? -dy : dy;
        // An axis counts as dominant when its distance is more than half the other's. For dx = 10
        // and dy = 3 only x moves back, for 10 and 8 both do, and a segment of zero length is left
        // alone.
        if (2 * adx > ady) {
            end.x += dx <= 0 ? 1 : -1;
        }
        if (2 * ady > adx) {
            end.y += dy <= 0 ? 1 : -1;
        }
    }
    WritePoint(end);
    SetPenPosition(point);
}

void CKTGL2Context::SendPageEnd()
{
    TerminateInstruction();
    WriteText("PG;");
}

void CKTGL2Context::EnterKTGL2()
{
    // The language state has to be KT-GL/2 already, or WriteData would start another switch from
    // inside this one.
    WriteText("\x1B%1B");
    SetTransparencyMode(IsTransparent());
}

void CKTGL2Context::LeaveKTGL2()
{
    // Has to run before the language state changes, so that the ";" still belongs to KT-GL/2.
    TerminateInstruction();
}
