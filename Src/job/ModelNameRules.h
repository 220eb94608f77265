// What the library derives from a printer-model name: the entry-level models
// with their job defaults, the Ondara groups, the press flag and the platform
// selectors.
#pragma once

#include <cstdint>
#include <string>

// One of the four entry-level models: the whole name is "KT Tessarine R11",
// "Kestrin", "KT Tessarine R15 24in" or "KT Tessarine R15 36in".
bool IsEntryLevelModel(const std::string& modelName);

// Ondara group A: the name begins with "KT Ondara 460", "KT Ondara 410" or
// "KT Ondara 430".
bool IsOndaraGroupAModel(const std::string& modelName);
// Ondara group B: the name begins with "KT Ondara 470" or "KT Ondara 210".
bool IsOndaraGroupBModel(const std::string& modelName);

// A press model: the name contains "Galvor".
bool IsGalvorModel(const std::string& modelName);

// The positions (0-based) of the first "R81", "R82", "M188", "M165" and
// "M161" in the name, -1 where the text does not occur.
void FindPlatformSelectors(const std::string& modelName, int32_t selectors[5]);

// Indexes of FindPlatformSelectors' result.
enum TPlatformSelector
{
    PLATFORM_R81 = 0,
    PLATFORM_R82 = 1,
    PLATFORM_M188 = 2,
    PLATFORM_M165 = 3,
    PLATFORM_M161 = 4
};
