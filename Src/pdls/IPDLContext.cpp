/*
 * Turns command text, fixed or printf-style, into bytes without the terminating NUL and hands them
 * to the virtual WriteData.
 */
#include "pdls/IPDLContext.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void IPDLContext::WriteTextOfKind(TPDLDataKind kind, const char* text)
{
    WriteData(reinterpret_cast<const unsigned char*>(text),
              static_cast<unsigned>(std::strlen(text)), kind);
}

void IPDLContext::WriteFormattedOfKind(TPDLDataKind kind, const char* format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n > 0) {
        // vsnprintf returns the length before cutting: a 200-character command gives n = 200, yet
        // buffer holds 127 characters and the NUL.
        const unsigned length = static_cast<unsigned>(n) < sizeof(buffer) ? static_cast<unsigned>(n)
                                                                          : sizeof(buffer) - 1;
        WriteData(reinterpret_cast<const unsigned char*>(buffer), length, kind);
    }
}
