// A command generator of one printer language (PJL, PCL3GUI, KT-GL/2, RTL, the
// press job commands and bands). A context never touches the output: every byte
// goes through WriteData, which the owning language answers.
#pragma once

#include "pdls/RasterLangTypes.h"

#include <cstdint>
#include <ctime>

// The order of the virtual functions is fixed: destructor, Configure, EndJob,
// Reconfigure, EndPage, WriteData.
class IPDLContext
{
public:
    // Polymorphic base of the context records; each context names its own
    // derived type with the same fields.
    struct _IPDLContextConfig
    {
        uint32_t flags;      // TRasterLangFlags
        uint32_t resolution; // dots per inch
        uint32_t pageWidth;  // dots
        uint32_t pageHeight;
        uint32_t marginLeft; // dots
        uint32_t marginTop;
        uint32_t marginRight;
        uint32_t marginBottom;
        uint32_t printableWidth; // dots
        uint32_t printableHeight;
        bool hasTimeStamp; // the local time at which the language configured the context
        std::tm timeStamp;

        // An A4 page at 300 dpi without margins, no time stamp.
        _IPDLContextConfig()
            : flags(0), resolution(300), pageWidth((300 * 2100 + 127) / 254),
              pageHeight((300 * 2970 + 127) / 254), marginLeft(0), marginTop(0), marginRight(0),
              marginBottom(0), printableWidth(pageWidth), printableHeight(pageHeight),
              hasTimeStamp(false), timeStamp()
        {}
        virtual ~_IPDLContextConfig() = default;
    };

    virtual ~IPDLContext() = default;

    // Takes the job-level configuration and clears the per-job state.
    virtual bool Configure(const _IPDLContextConfig& config) = 0;
    // Does nothing in a context; a language's own EndJob answers it.
    virtual bool EndJob() = 0;
    // Takes the page-level configuration.
    virtual bool Reconfigure(const _IPDLContextConfig& config) = 0;
    // Does nothing in a context; a language's own EndPage answers it.
    virtual bool EndPage() = 0;
    // Answered by the owning language, which routes the bytes to the sink.
    virtual bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) = 0;

protected:
    // Writes a NUL-terminated command text through WriteData.
    void WriteTextOfKind(TPDLDataKind kind, const char* text);
    // Formats a command of at most 127 characters (longer ones are cut) and
    // writes it through WriteData; nothing when formatting fails.
    void WriteFormattedOfKind(TPDLDataKind kind, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

// Copies the flags, the resolution and the page geometry of a language's page
// record into a context record. The margins, signed in the page records, are
// taken as they are.
template <typename TPageRecord>
void SetContextGeometry(IPDLContext::_IPDLContextConfig& config, const TPageRecord& page)
{
    config.flags = page.flags;
    config.resolution = page.resolution;
    config.pageWidth = page.pageWidth;
    config.pageHeight = page.pageHeight;
    config.marginLeft = static_cast<uint32_t>(page.marginLeft);
    config.marginTop = static_cast<uint32_t>(page.marginTop);
    config.marginRight = static_cast<uint32_t>(page.marginRight);
    config.marginBottom = static_cast<uint32_t>(page.marginBottom);
    config.printableWidth = page.printableWidth;
    config.printableHeight = page.printableHeight;
}
