// The spellings of the enumerated words that the configuration and the job
// ticket share: those of the print modes, and "Off" and "On", which the job
// ticket's other on/off settings read as 0 and 1 too. Each reader decides what
// an absent or empty word means.
#pragma once

#include "model/PrintMode.h"
#include "model/WordTable.h"

inline constexpr TWord kOnOffWords[] = {{"Off", ONOFF_OFF}, {"On", ONOFF_ON}};

inline constexpr TWord kDirectionWords[] = {
    {"Unidir", DIRECTION_UNIDIR}, {"unidir", DIRECTION_UNIDIR}, {"UNIDIR", DIRECTION_UNIDIR},
    {"Bidir", DIRECTION_BIDIR},   {"bidir", DIRECTION_BIDIR},   {"BIDIR", DIRECTION_BIDIR},
};

// The gloss enhancer of a halftone print mode, and of a standard one.
inline constexpr TWord kHalftoneGlossWords[] = {{"Off", GLOSS_OFF}, {"On", GLOSS_ON}};
inline constexpr TWord kStandardGlossWords[] = {
    {"Off", GLOSS_OFF}, {"EconoMode", GLOSS_ECONOMODE}, {"FullPage", GLOSS_FULLPAGE}};

// The efficiency mode of a contone print mode.
inline constexpr TWord kEfficiencyWords[] = {
    {"OFF", ONOFF_OFF}, {"Off", ONOFF_OFF}, {"off", ONOFF_OFF},
    {"ON", ONOFF_ON},   {"On", ONOFF_ON},   {"on", ONOFF_ON},
};

inline constexpr TWord kInkLevelWords[] = {
    {"High", INKLEVEL_HIGH}, {"HIGH", INKLEVEL_HIGH}, {"high", INKLEVEL_HIGH}, {"1", INKLEVEL_HIGH},
    {"Low", INKLEVEL_LOW},   {"LOW", INKLEVEL_LOW},   {"low", INKLEVEL_LOW},   {"0", INKLEVEL_LOW},
};
