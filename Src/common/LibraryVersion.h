// The library's version, in the two forms that hosts see: the number of the
// library-info query and the text of the start-up log line. Both come from the
// project's version, which the build passes as VANTRIX_VERSION_MAJOR, _MINOR,
// _PATCH and _TWEAK, so that the installed library's file name and soname agree
// with what it reports.
#pragma once

#include <cstdint>

#if !defined(VANTRIX_VERSION_MAJOR) || !defined(VANTRIX_VERSION_MINOR) ||                          \
    !defined(VANTRIX_VERSION_PATCH) || !defined(VANTRIX_VERSION_TWEAK)
#error "the build defines the VANTRIX_VERSION_ parts"
#endif

namespace libversion {

// One byte per part: 3.13.0.2 is 0x030D0002.
constexpr uint32_t kNumber =
    (uint32_t{VANTRIX_VERSION_MAJOR} << 24) | (uint32_t{VANTRIX_VERSION_MINOR} << 16) |
    (uint32_t{VANTRIX_VERSION_PATCH} << 8) | uint32_t{VANTRIX_VERSION_TWEAK};
static_assert(VANTRIX_VERSION_MAJOR < 100 && VANTRIX_VERSION_MINOR < 100 &&
                  VANTRIX_VERSION_PATCH < 100 && VANTRIX_VERSION_TWEAK < 100,
              "each part is written with two digits");

// "v.MM.mm.PPTT": 3.13.0.2 is "v.03.13.0002".
struct TText
{
    char text[13];
};
constexpr TText MakeText()
{
    TText t{};
    const uint32_t parts[4] = {VANTRIX_VERSION_MAJOR, VANTRIX_VERSION_MINOR, VANTRIX_VERSION_PATCH,
                               VANTRIX_VERSION_TWEAK};
    const int at[4] = {2, 5, 8, 10};
    t.text[0] = 'v';
    t.text[1] = '.';
    t.text[4] = '.';
    t.text[7] = '.';
    for (int i = 0; i < 4; ++i) {
        t.text[at[i]] = static_cast<char>('0' + parts[i] / 10);
        t.text[at[i] + 1] = static_cast<char>('0' + parts[i] % 10);
    }
    t.text[12] = '\0';
    return t;
}
inline constexpr TText kText = MakeText();

} // namespace libversion
