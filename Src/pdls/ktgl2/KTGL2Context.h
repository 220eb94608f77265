// KT-GL/2 command generator: the vector-language page frame (begin plot, plot
// size, scaling, cutter, input window, line attributes, pixel placement,
// transparency, merge control, anchor corner, pen moves) and the page end.
//
// Instructions are a two-letter mnemonic followed by its parameters; the next
// mnemonic ends the previous instruction. Only an encoded polyline ("PE") can
// stay open across calls: the next instruction that may follow one closes it
// with ";" first. Most instructions go out only when their value differs from
// the context's mirror of the printer's state; SetConfig resets the mirrors.
#pragma once

#include "pdls/DeviceGeometry.h"
#include "pdls/IPDLContext.h"

#include <cstdint>
#include <string>
#include <vector>

// The order of the virtual functions after IPDLContext's is fixed:
// PolylineEncoded, SetPenPosition, GetPenPosition, IsTransparent.
class CKTGL2Context : public IPDLContext
{
public:
    struct _TKTGL2ContextConfig : public IPDLContext::_IPDLContextConfig
    {};

    // An A4 page at 300 dpi without margins; the pen table allocated.
    CKTGL2Context();
    ~CKTGL2Context() override;

    // Both take the configuration and reset every mirror (SetConfig); true.
    bool Configure(const IPDLContext::_IPDLContextConfig& config) override;
    bool EndJob() override { return true; }
    bool Reconfigure(const IPDLContext::_IPDLContextConfig& config) override;
    bool EndPage() override { return true; }

    // An encoded polyline segment to point (pen down). Nothing in the library
    // calls it; it is part of the interface.
    virtual void PolylineEncoded(const TPoint& point);
    // The pen position and the transparency state that the owning language
    // shares between its contexts.
    virtual void SetPenPosition(const TPoint& point) = 0;
    virtual TPoint* GetPenPosition() = 0;
    virtual bool IsTransparent() = 0;

    bool SetConfig(const IPDLContext::_IPDLContextConfig& config);

    // "BP5,1", ",2,%u" for two or more copies, the plot name when not empty,
    // "INWU0" and "NP%u" with the pen count. Never closes an open "PE".
    void SendBeginPlot(const std::string& name, uint32_t copies);
    // "QL%d". Never closes an open "PE".
    void SendQualityLevel(int32_t level);
    // Plot size and rotation, then the scaling points, relative scaling
    // points and scale of a page whose user unit is one dot.
    void SendPlotSetup();
    // "SC;IP%d,%d,%d,%d" unless both points equal the mirror.
    void SendScalingPoints(const TPoint& p1, const TPoint& p2);
    // "IR%d,%d", followed by ",%d,%d" when p2 is given.
    void SendRelativeScalingPoints(const TPoint& p1, const TPoint* p2 = nullptr);
    // "SC%d,%d,%d,%d" ("SC" alone for an empty range) unless it equals the mirror.
    void SendScale(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
    // "EC" for 1, "EC1" for 0, nothing for any other value.
    void SendEnableCutter(int32_t cutter);
    // "IW%d,%d,%d,%d" with the adjusted corners, unless rect equals the mirror.
    void SendInputWindow(const TRect& rect);
    // "AC%d,%d", always.
    void SendAnchorCorner(const TPoint& point);
    // "MC1,%u", always (the language keeps the mirror).
    void SendMergeControl(uint8_t rasterOperation);
    // "PP1" or "PP0" when the mode changes; with resendWindow the current input
    // window goes out again, adjusted for the new mode.
    void SetPixelPlacement(uint32_t mode, bool resendWindow);
    // "TR1" or "TR0" when the value changes.
    void SetTransparencyMode(bool transparent);
    void SetLineEnds(int32_t ends);    // "LA1,%d" when changed
    void SetLineJoin(int32_t join);    // "LA2,%d" when changed
    void SetMiterLimit(int32_t limit); // "LA3,%s" in thousandths when changed
    // Moves the pen up to point: "PE" unless one is open, "<", "=" unless
    // relative, the encoded coordinates. The pen position becomes point.
    void MovePenUp(const TPoint& point);
    // ";PG;" after an open "PE", else "PG;".
    void SendPageEnd();
    // "\e%1B", then the transparency the language asks for.
    void EnterKTGL2();
    // Closes an open "PE".
    void LeaveKTGL2();
    // ";" while a "PE" is open.
    void TerminateInstruction();
    // Polyline coordinates relative to the pen (true) or absolute.
    void SetRelativePE(bool relative) { relativePE = relative; }

protected:
    struct TPenRecord
    {
        int32_t width;
        int32_t colour;
        uint32_t kind;
        uint32_t state;
    };

    void WriteText(const char* text);
    // Writes the encoded form of one coordinate.
    void WriteEncodedNumber(int64_t n);
    void WritePoint(const TPoint& point);
    void ResetPenTable();

    TPoint plotSize;
    uint32_t rotation;
    std::vector<TPenRecord> penTable;
    TRect inputWindow;
    TPoint scalingP1;
    TPoint scalingP2;
    TPoint scaleMin;
    TPoint scaleMax;
    bool relativePE;
    bool windowInclusive;
    uint32_t pixelPlacement;
    int32_t lineJoin;
    int32_t lineEnds;
    int32_t miterLimit;
    uint32_t polylineAdjust;
    bool transparent;
    bool instructionOpen;
    _TKTGL2ContextConfig config;
};
