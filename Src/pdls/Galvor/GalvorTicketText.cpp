/*
 * Converts lengths to dots and escapes element text for the ticket. EscapeTicketText asks
 * ReferenceLength at each '&' whether a complete reference starts there, and copies it whole or
 * escapes the '&' alone.
 */
#include "pdls/Galvor/GalvorTicketText.h"

#include <cstring>

namespace galvor {

uint64_t LengthToDots(uint32_t value, uint32_t dpi)
{
    // The 4800 is half the divisor: value 16 at 300 dpi is exactly half a dot and gives 1.
    return (static_cast<uint64_t>(value) * dpi + 4800) / 9600;
}

int64_t LengthToDots(int32_t value, uint32_t dpi)
{
    // Widening before the negation keeps the most negative 32-bit value representable. Rounding
    // the magnitude makes -16 at 300 dpi give -1.
    const uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value))
                                         : static_cast<uint64_t>(value);
    const int64_t dots = static_cast<int64_t>((magnitude * dpi + 4800) / 9600);
    return value < 0 ? -dots : dots;
}

namespace {

bool IsXmlChar(uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Length of the reference that begins at text[at] (an '&'), or 0 when none
// begins there.
std::size_t ReferenceLength(const std::string& text, std::size_t at)
{
    static const char* const kPredefined[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    for (const char* name : kPredefined) {
        const std::size_t length = std::strlen(name);
        // compare stops at the end of the string, so a cut-off "&am" just fails to match.
        if (text.compare(at, length, name) == 0) {
            return length;
        }
    }
    if (text.compare(at, 2, "&#") != 0) {
        return 0;
    }
    std::size_t i = at + 2;
    // Only a lowercase x marks hexadecimal; "&#X41;" has no digit at this point and is refused.
    const bool hex = i < text.size() && text[i] == 'x';
    if (hex) {
        ++i;
    }
    const std::size_t firstDigit = i;
    uint32_t code = 0;
    for (int digit; i < text.size() && (digit = DigitValue(text[i], hex)) >= 0; ++i) {
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        // Testing after every digit keeps code from overflowing, however many digits follow.
        if (code > 0x10FFFF) {
            return 0;
        }
    }
    if (i == firstDigit || i >= text.size() || text[i] != ';' || !IsXmlChar(code)) {
        return 0;
    }
    return i + 1 - at;
}

} // namespace

std::string EscapeTicketText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else if (c == '&') {
            const std::size_t length = ReferenceLength(text, i);
            if (length == 0) {
                escaped += "&amp;";
            } else {
                escaped.append(text, i, length);
                // The loop's own increment supplies the last step. "&lt; & x" becomes "&lt; &amp;
                // x".
                i += length - 1;
            }
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace galvor
