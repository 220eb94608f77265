/*
 * Answers questions about a printer-model name by case-sensitive text tests that keep no state.
 * The entry-level test needs the whole name, the Ondara groups a prefix, and the press flag a part
 * at any place. The platform selectors are positions and not flags, so 0 is a hit and only -1 a
 * miss.
 */
#include "job/ModelNameRules.h"

namespace {

bool BeginsWith(const std::string& text, const char* prefix)
{
    // A name shorter than the prefix compares as unequal, so empty names need no extra test.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

int32_t Position(const std::string& text, const char* part)
{
    const std::string::size_type at = text.find(part);
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

} // namespace

bool IsEntryLevelModel(const std::string& modelName)
{
    return modelName == "KT Tessarine R11" || modelName == "Kestrin" ||
           modelName == "KT Tessarine R15 24in" || modelName == "KT Tessarine R15 36in";
}

bool IsOndaraGroupAModel(const std::string& modelName)
{
    return BeginsWith(modelName, "KT Ondara 460") || BeginsWith(modelName, "KT Ondara 410") ||
           BeginsWith(modelName, "KT Ondara 430");
}

bool IsOndaraGroupBModel(const std::string& modelName)
{
    return BeginsWith(modelName, "KT Ondara 470") || BeginsWith(modelName, "KT Ondara 210");
}

bool IsGalvorModel(const std::string& modelName)
{
    return modelName.find("Galvor") != std::string::npos;
}

void FindPlatformSelectors(const std::string& modelName, int32_t selectors[5])
{
    // All five entries are written on each call: "KT Ondara R81" gives 10 for R81 and -1 for the
    // rest.
    selectors[PLATFORM_R81] = Position(modelName, "R81");
    selectors[PLATFORM_R82] = Position(modelName, "R82");
    selectors[PLATFORM_M188] = Position(modelName, "M188");
    selectors[PLATFORM_M165] = Position(modelName, "M165");
    selectors[PLATFORM_M161] = Position(modelName, "M161");
}
