/*
 * Writes the escape-led command lines that frame a job, its ticket and its images, plus free text
 * and comments. Everything passes through SendCommand to WriteData, so the stream keeps the order
 * of the calls. The only state that steers output is m_imageOpen, which SendImageStart sets and
 * SendImageEnd needs.
 */
#include "pdls/Galvor/GalvorPrintJobCommandContext.h"

namespace {

constexpr char kJobStart[] = "\x1B"
                             "JOB START\r\n";
constexpr char kJobEnd[] = "\x1B"
                           "JOB END\r\n";
constexpr char kJobTicketStart[] = "\x1B"
                                   "JOB TICKET START\r\n";
constexpr char kJobTicketEnd[] = "\x1B"
                                 "JOB TICKET END\r\n";
constexpr char kImageStart[] = "\x1B"
                               "IMAGE START\r\n";
constexpr char kImageEnd[] = "\x1B"
                             "IMAGE END\r\n";
// The literal is split because a hexadecimal escape takes in every hex digit after it, and the C
// of COMMENT is one.
constexpr char kComment[] = "\x1B"
                            "COMMENT ";
constexpr char kLineEnd[] = "\r\n";

} // namespace

CGalvorPrintJobCommandContext::CGalvorPrintJobCommandContext() : m_config(), m_imageOpen(false) {}

CGalvorPrintJobCommandContext::~CGalvorPrintJobCommandContext() = default;

bool CGalvorPrintJobCommandContext::Configure(const _IPDLContextConfig& config)
{
    static_cast<_IPDLContextConfig&>(m_config) = config;
    m_imageOpen = false;
    return true;
}

bool CGalvorPrintJobCommandContext::Reconfigure(const _IPDLContextConfig& config)
{
    // The image flag is left alone, so an image open across a new page record can still be ended.
    static_cast<_IPDLContextConfig&>(m_config) = config;
    return true;
}

bool CGalvorPrintJobCommandContext::EndJob()
{
    return true;
}

bool CGalvorPrintJobCommandContext::EndPage()
{
    return true;
}

void CGalvorPrintJobCommandContext::SendCommand(const char* command, unsigned length)
{
    WriteData(reinterpret_cast<const unsigned char*>(command), length, PDL_DATA_GALVOR_COMMAND);
}

void CGalvorPrintJobCommandContext::SendJobStart()
{
    // The size less one leaves out the terminating NUL.
    SendCommand(kJobStart, sizeof kJobStart - 1);
}

void CGalvorPrintJobCommandContext::SendJobEnd()
{
    SendCommand(kJobEnd, sizeof kJobEnd - 1);
}

void CGalvorPrintJobCommandContext::SendJobTicketStart()
{
    SendCommand(kJobTicketStart, sizeof kJobTicketStart - 1);
}

void CGalvorPrintJobCommandContext::SendJobTicketEnd()
{
    SendCommand(kJobTicketEnd, sizeof kJobTicketEnd - 1);
}

void CGalvorPrintJobCommandContext::SendImageStart()
{
    SendCommand(kImageStart, sizeof kImageStart - 1);
    m_imageOpen = true;
}

void CGalvorPrintJobCommandContext::SendImageEnd()
{
    if (!m_imageOpen) {
        return;
    }
    // Cleared here so that a second call writes nothing.
    m_imageOpen = false;
    SendCommand(kImageEnd, sizeof kImageEnd - 1);
}

void CGalvorPrintJobCommandContext::SendText(const std::string& text)
{
    SendCommand(text.data(), static_cast<unsigned>(text.size()));
}

void CGalvorPrintJobCommandContext::SendComment(const std::string& text)
{
    std::string line(text);
    for (char& c : line) {
        // Without the cast, bytes from 128 up would be negative where char is signed and would
        // turn into '-', spoiling UTF-8 text. A CR LF inside the text becomes "--".
        if (static_cast<unsigned char>(c) < 32) {
            c = '-';
        }
    }
    SendCommand(kComment, sizeof kComment - 1);
    SendText(line);
    SendCommand(kLineEnd, sizeof kLineEnd - 1);
}
