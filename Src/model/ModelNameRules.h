// What the library derives from a printer model's name and family: the
// entry-level models with their job defaults, the Ondara groups, the platforms
// whose media information the readers take, the variants of the readers and
// languages, and the platform selectors. Every test is case-sensitive; each
// says whether it matches the whole text, its beginning, or a part of it
// anywhere. Rules that look alike but match differently keep their own names.
#pragma once

#include <cstdint>
#include <string>

class CPrinterModel;

// Whole names and families.

// One of the four entry-level models: the whole name is "KT Tessarine R11",
// "Kestrin", "KT Tessarine R15 24in" or "KT Tessarine R15 36in".
bool IsEntryLevelModel(const std::string& modelName);
// The plain-paper media id of an entry-level model, which its jobs take when
// they name no print mode: "1004" for "KT Tessarine R11" and "Kestrin", "1000"
// for the two R15 models; NULL for every other name.
const char* EntryLevelPlainPaperMediaId(const std::string& modelName);

// A model that takes the margins-policy line: the whole name is
// "KT Ondara 460" or "KT Ondara 470".
bool IsMarginsPolicyModel(const std::string& modelName);

// The Kestrin family: the family string is exactly "Kestrin".
bool IsKestrinFamily(const std::string& family);

// Beginnings of the name.

// Ondara group A: the name begins with "KT Ondara 460", "KT Ondara 410" or
// "KT Ondara 430".
bool IsOndaraGroupAModel(const std::string& modelName);
// Ondara group B: the name begins with "KT Ondara 470" or "KT Ondara 210".
bool IsOndaraGroupBModel(const std::string& modelName);
// The Ondara platform, groups A and B: the name begins with "KT Ondara 460",
// "KT Ondara 410", "KT Ondara 430", "KT Ondara 470" or "KT Ondara 210"; holding
// one of them further on does not count.
bool IsOndaraModel(const std::string& modelName);

// Parts anywhere in the name.

// One of the five Ondara names stands anywhere in the name, not only at its
// beginning (the reconfiguration's anchors; compare IsOndaraModel).
bool ContainsOndaraModelName(const std::string& modelName);

// A press model: the name contains "Galvor".
bool IsGalvorModel(const std::string& modelName);

// An M-series (short-name) model: the name contains "M150", "M188", "M165" or
// "M161".
bool IsMSeriesModel(const std::string& modelName);
// The M-series variant with a speed and the econofast selector: the name
// contains "M188".
bool IsM188Model(const std::string& modelName);

// The Ilvex platform group of the reconfiguration: the name contains "V420",
// "R81", "R61", "V340", "R82", "V480", "V460" or "W630".
bool IsIlvexPlatformGroupModel(const std::string& modelName);
// The models whose plain media information goes to the Ilvex halftone reader:
// the name contains "V420", "R81", "R82", "R61", "V480", "V460" or "W630".
// Unlike the platform group, "V340" does not count.
bool IsIlvexHalftoneReaderModel(const std::string& modelName);

// The variants of the Ilvex media reader, each a part of the name: a model
// whose name holds none of them takes the general variant.
struct TIlvexModelVariant
{
    bool r8x;  // "R81" or "R82"
    bool r61;  // "R61"
    bool v340; // "V340"
    bool v460; // "V460"
};
TIlvexModelVariant IlvexModelVariant(const std::string& modelName);

// Models of the PCL3GUI language whose print quality follows the max-detail
// and econo-mode settings: the name contains "R43", "R23", "R24", "R51",
// "R31", "R45" or "R53".
bool IsQualityAdjustedModel(const std::string& modelName);
// Models of the PCL3GUI language that send the colour-space mode: the name
// contains "R11".
bool IsColorSpaceModeModel(const std::string& modelName);

// Parts anywhere in the name or in one of the aliases.

// Models of the PCL3GUI language that send the econo mode rather than
// econofast: "R51", "R21", "R41", "R81", "V420", "R82", "V480", "V460" or
// "W630".
bool IsPCL3GUIEconoModeModel(const CPrinterModel& model);
// Models of the KT-GL/2 language that send the econo mode rather than
// econofast: "R51", "R21" or "R41" only.
bool IsKTGL2EconoModeModel(const CPrinterModel& model);
// Models of the PCL3GUI language that take the print quality as a PJL line:
// "V420", "R81", "M150", "M165", "M188", "M161", "R82", "V480", "V460" or
// "W630".
bool IsPJLPrintQualityModel(const CPrinterModel& model);

// Positions in the name.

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
