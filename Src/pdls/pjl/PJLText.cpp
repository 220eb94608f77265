/*
 * Rewrites a text byte by byte for use inside a PJL line; the output is cleared before the input
 * is read, so they must be different strings.
 */
#include "pdls/pjl/PJLText.h"

void ReplaceInvalidPJLChars(const std::string& in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    for (char ch : in) {
        const unsigned char c = static_cast<unsigned char>(ch);
        out += (c >= 32 && c <= 127 && c != '"') ? ch : '-';
    }
}

void ReplacePJLValueChars(const std::string& in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    for (char ch : in) {
        const unsigned char c = static_cast<unsigned char>(ch);
        out += (c >= 32 && c != '"') ? ch : '-';
    }
}
