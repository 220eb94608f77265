// Command half of the press language: the job-format command lines (each the
// escape byte, a word and CR LF) and the job ticket's text.
#pragma once

#include "pdls/IPDLContext.h"

#include <string>

// Every operation writes through WriteData with kind PDL_DATA_GALVOR_COMMAND;
// none reads the configuration record.
class CGalvorPrintJobCommandContext : public IPDLContext
{
public:
    struct _TGalvorPrintJobCommandContextConfig : public IPDLContext::_IPDLContextConfig
    {};

    // Default configuration (A4 at 300 dpi), no image open.
    CGalvorPrintJobCommandContext();
    ~CGalvorPrintJobCommandContext() override;

    CGalvorPrintJobCommandContext(const CGalvorPrintJobCommandContext&) = delete;
    CGalvorPrintJobCommandContext& operator=(const CGalvorPrintJobCommandContext&) = delete;

    // Copies the record; Configure also starts a job with no image open. True.
    bool Configure(const _IPDLContextConfig& config) override;
    bool Reconfigure(const _IPDLContextConfig& config) override;
    // Do nothing; true.
    bool EndJob() override;
    bool EndPage() override;

    void SendJobStart();       // "\eJOB START\r\n"
    void SendJobEnd();         // "\eJOB END\r\n"
    void SendJobTicketStart(); // "\eJOB TICKET START\r\n"
    void SendJobTicketEnd();   // "\eJOB TICKET END\r\n"
    // "\eIMAGE START\r\n"; an image is open from then on.
    void SendImageStart();
    // "\eIMAGE END\r\n" when an image is open, which it closes; nothing else.
    void SendImageEnd();
    bool IsImageOpen() const { return m_imageOpen; }
    // The text's bytes.
    void SendText(const std::string& text);
    // "\eCOMMENT ", the text with every byte below 32 replaced by '-' (so that
    // the text cannot end the line), then "\r\n": three writes.
    void SendComment(const std::string& text);

private:
    void SendCommand(const char* command, unsigned length);

    _TGalvorPrintJobCommandContextConfig m_config;
    bool m_imageOpen;
};
