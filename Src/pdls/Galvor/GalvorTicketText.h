// Values of the press job ticket: lengths in dots and element text.
#pragma once

#include <cstdint>
#include <string>

namespace galvor {

// A length in 1/9600 inch as dots at dpi: sign x ((|v| x dpi + 4800) / 9600),
// rounded half away from zero, in 64 bits.
uint64_t LengthToDots(uint32_t value, uint32_t dpi);
int64_t LengthToDots(int32_t value, uint32_t dpi);

// text fit for element text of the ticket: "<" becomes "&lt;", ">" "&gt;",
// and an "&" that does not begin one of the five predefined references or a
// character reference to a character XML allows becomes "&amp;". The values
// of the job info keep their references as written, so those pass unchanged;
// quotes and every other byte stay as they are.
std::string EscapeTicketText(const std::string& text);

} // namespace galvor
