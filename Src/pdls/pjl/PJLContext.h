// PJL command generator of the languages that frame their output with PJL.
// One operation per command; each builds its line and writes it through
// WriteData with PDL_DATA_PJL. The owning language decides which commands are
// sent and in which order; the context keeps only its record and the model
// pointer, so every command can be sent any number of times.
#pragma once

#include "model/JobTicketRecords.h"
#include "pdls/IPDLContext.h"

#include <cstdint>
#include <string>

class CPrinterModel;

class CPJLContext : public IPDLContext
{
public:
    // The PJL context's record: the base record's fields, nothing more.
    struct _TPJLContextConfig : public IPDLContext::_IPDLContextConfig
    {};

    // A default record (A4 at 300 dpi, no margins, no time stamp) and the
    // database's record of the job's model, which is not owned; only its
    // Family is read. NULL is the same as the constructor without a model.
    explicit CPJLContext(const CPrinterModel* model);
    CPJLContext();
    ~CPJLContext() override = default;

    CPJLContext(const CPJLContext&) = delete;
    CPJLContext& operator=(const CPJLContext&) = delete;

    // Both take the record's flags, resolution, geometry and time stamp; true.
    bool Configure(const _IPDLContextConfig& config) override { return SetConfig(config); }
    bool Reconfigure(const _IPDLContextConfig& config) override { return SetConfig(config); }
    // Do nothing here; the owning language's own EndJob and EndPage answer
    // these slots when reached through the context.
    bool EndJob() override { return true; }
    bool EndPage() override { return true; }
    // Answered by the owning language, which routes the bytes to the sink.
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override = 0;

    bool SetConfig(const _IPDLContextConfig& config);

    // Framing. Texts from the host keep to one line: control bytes and double
    // quotes become "-" (the job title of SendJobStart also loses every byte
    // above 127).

    // "\e%-12345X", with "\eE" before it under RESETBEFOREUEL.
    void SendUEL();
    // "@PJL JOB \n" without a title, else "@PJL JOB NAME = \"<title>\" \n".
    void SendJobStart(const std::string* title);
    // "@PJL EOJ \n", after a universal exit when NoPJLBetweenPages is set or
    // the model is of the Kestrin family.
    void SendEndOfJob();
    // "@PJL ENTER LANGUAGE = <name> \n".
    void SendEnterLanguage(const char* name);
    // -1 sends nothing, 0 the UTF8 code set; other values send nothing.
    void SendStringCodeSet(int codeSet);
    void SendJobName(const std::string& name);
    // One comment line, also for an empty text.
    void SendComment(const std::string& text);
    // One comment line for each of the three names that is not empty.
    void SendFolderComments(const TFolderInfo& folder);
    // The record's time stamp as 14 digits.
    void SendTimeStamp();

    // Word settings: -1, a value outside the setting's table or one the table
    // leaves empty sends nothing.
    void SendMirror(int value);
    void SendRenderMode(int value);
    void SendColorSpace(int value);
    void SendRenderIntent(int value);
    void SendManualDuplex(int value);
    void SendPrintArea(int value);
    void SendMargins(int value);
    void SendMarginLayout(int value);
    void SendMinimizeBottomMargin(int value);
    void SendBorderlessMethod(int value);
    void SendImageLocation(int value);
    void SendSWColorTransform(int value);
    void SendJobSource(int value);
    void SendPrivacyLevel(int value);
    void SendCutter(int value);
    void SendMaxDetailOnOff(int value);
    void SendEconoModeOnOff(int value);
    void SendMismatchAction(int value);
    void SendMediaDestination(int value);
    void SendFoldingMethodType(int value);
    void SendFoldingCrossFold(int value);
    void SendDualSide(int value);
    void SendCropMarks(int value);
    void SendCollateScope(int value);
    void SendPrintingOrder(int value);

    // Text settings: an empty text sends nothing; any other is sent whole, in
    // one write, however long.
    void SendRet(const std::string& value);
    void SendEfficiencyMode(const std::string& value);
    void SendInkDensity(const std::string& value);
    void SendMaxDetail(const std::string& value);
    void SendExtraPasses(const std::string& value);
    void SendGlossEnhancer(const std::string& value);
    void SendEconoMode(const std::string& value);
    void SendEconoFast(const std::string& value);
    void SendUnidirectional(const std::string& value);
    void SendExtendedPM(const std::string& value);
    void SendMediaSource(const std::string& value);
    void SendMediaType(const std::string& value);
    void SendMediaId(const std::string& value);
    // The same line without the blank before the line feed.
    void SendMediaIdNoBlank(const std::string& value);
    void SendPrivacyPin(std::string value);

    // Number settings.
    void SendCopies(unsigned count);        // not for 0
    void SendResolution();                  // the record's resolution
    void SendCMYKCMYFactor(int factor);     // not for -1234
    void SendCMYKKFactor(int factor);       // not for -1234
    void SendFoldingMethodEnum(int number); // not for -1; printed unsigned
    void SendFolderOutputBin(unsigned bin); // not for 0
    // PAPERLENGTH (unless the page height is 0), then PAPERWIDTH, in 1/720
    // inch from the record's page size. Nothing at a resolution of 0.
    void SendPaperSize();
    // The record's margins in 1/720 inch, rounded half away from zero; the
    // margins are read as signed values. Nothing at a resolution of 0.
    void SendLeftMargin();
    void SendTopMargin();
    void SendRightMargin();
    void SendBottomMargin();

    // Fixed lines.
    void SendMarginsPolicy();
    void SendPaletteSource();
    void SendOrientation();

    // Groups. The folding record holds the fan-folding length, the
    // cross-folding length and the folding margin in the three names of
    // TFolderInfo, in that order; each that is not empty gets its line.
    void SendFoldingValues(const TFolderInfo& folding);
    // 32 lines, one per bit of the mask, setting 0 first.
    void SendFolderFinishingSettings(uint32_t mask);
    // One line per colour-level text that is not empty.
    void SendColorAdjustments(const TColorLevelInfo& levels);

    // Job and media attribute lines of the job header.
    void SendJobAttributes(const TAccountingInfo& accounting);
    void SendMediaAttributes(const TMediaManagementInfo& media);

protected:
    // The universal exit of SendUEL and SendEndOfJob.
    void WriteUEL();

    // The record of Configure and Reconfigure.
    _TPJLContextConfig m_pjlConfig;

private:
    void WritePJL(const char* text);
    void WritePJL(const std::string& text);
    // head, the value under the value filter, tail: three writes, the value's
    // one of length 0 when the value is empty.
    void WritePJLValueLine(const char* head, const std::string& value, const char* tail);
    void WritePJLTimeStampLine(const char* head, const char* tail);
    // The same, but with no value write at all when the value is empty.
    void WritePJLAttributeLine(const char* head, const std::string& value);
    // format with its one "%s" filled by the word, in one write.
    void WritePJLFormatted(const char* format, const std::string& word);
    void SendPJLWord(const char* format, const char* const* words, unsigned count, int value);
    void SendPJLText(const char* format, const std::string& value);
    void SendPJLMargin(const char* format, uint32_t margin);
    bool IsKestrinModel() const;

    const CPrinterModel* m_pPrinterModel;
};
