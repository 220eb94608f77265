/*
 * Answers questions about a printer model from the text of its name, so that model-specific
 * behaviour is chosen by fixed lists of names and name parts. Three kinds of match are used: the
 * whole name, its beginning, or a part found anywhere in it. Some rules also search the model's
 * aliases, and those take the whole model instead of a string. The functions keep no state, and
 * every comparison is case-sensitive.
 */
#include "model/ModelNameRules.h"

#include "model/PrinterModel.h"

#include <algorithm>
#include <initializer_list>

namespace {

using TParts = std::initializer_list<const char*>;

bool BeginsWithOneOf(const std::string& text, TParts prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const char* prefix) {
        // compare clips the range to the text's length, so a name shorter than the prefix, even an
        // empty one, simply does not match.
        return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
    });
}

bool ContainsOneOf(const std::string& text, TParts parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return text.find(part) != std::string::npos; });
}

bool NameOrAliasContainsOneOf(const CPrinterModel& model, TParts parts)
{
    return ContainsOneOf(model.Name, parts) ||
           std::any_of(model.aliases.begin(), model.aliases.end(),
                       [&](const std::string& alias) { return ContainsOneOf(alias, parts); });
}

int32_t Position(const std::string& text, const char* part)
{
    // A part at the very start gives 0, so a hit is any value from 0 up and only -1 means absent.
    const std::string::size_type at = text.find(part);
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

constexpr TParts kOndaraGroupA = {"KT Ondara 460", "KT Ondara 410", "KT Ondara 430"};
constexpr TParts kOndaraGroupB = {"KT Ondara 470", "KT Ondara 210"};

} // namespace

const char* EntryLevelPlainPaperMediaId(const std::string& modelName)
{
    // Whole names only: "KT Tessarine R15 24in" gives "1000", but "KT Tessarine R15" gives NULL
    // and so does not count as entry level.
    if (modelName == "KT Tessarine R11" || modelName == "Kestrin") {
        return "1004";
    }
    if (modelName == "KT Tessarine R15 24in" || modelName == "KT Tessarine R15 36in") {
        return "1000";
    }
    return nullptr;
}

bool IsEntryLevelModel(const std::string& modelName)
{
    return EntryLevelPlainPaperMediaId(modelName) != nullptr;
}

bool IsMarginsPolicyModel(const std::string& modelName)
{
    return modelName == "KT Ondara 460" || modelName == "KT Ondara 470";
}

bool IsKestrinFamily(const std::string& family)
{
    return family == "Kestrin";
}

bool IsOndaraGroupAModel(const std::string& modelName)
{
    return BeginsWithOneOf(modelName, kOndaraGroupA);
}

bool IsOndaraGroupBModel(const std::string& modelName)
{
    return BeginsWithOneOf(modelName, kOndaraGroupB);
}

bool IsOndaraModel(const std::string& modelName)
{
    return IsOndaraGroupAModel(modelName) || IsOndaraGroupBModel(modelName);
}

bool ContainsOndaraModelName(const std::string& modelName)
{
    // Unlike IsOndaraModel, this also accepts a name with text before the "KT".
    return ContainsOneOf(modelName, kOndaraGroupA) || ContainsOneOf(modelName, kOndaraGroupB);
}

bool IsGalvorModel(const std::string& modelName)
{
    return modelName.find("Galvor") != std::string::npos;
}

bool IsMSeriesModel(const std::string& modelName)
{
    return ContainsOneOf(modelName, {"M150", "M188", "M165", "M161"});
}

bool IsM188Model(const std::string& modelName)
{
    return modelName.find("M188") != std::string::npos;
}

bool IsIlvexPlatformGroupModel(const std::string& modelName)
{
    return ContainsOneOf(modelName, {"V420", "R81", "R61", "V340", "R82", "V480", "V460", "W630"});
}

bool IsIlvexHalftoneReaderModel(const std::string& modelName)
{
    // The list of IsIlvexPlatformGroupModel without "V340"; a model added to one may belong in the
    // other.
    return ContainsOneOf(modelName, {"V420", "R81", "R82", "R61", "V480", "V460", "W630"});
}

TIlvexModelVariant IlvexModelVariant(const std::string& modelName)
{
    // The values fill the structure by position, so their order must follow its member order.
    return {ContainsOneOf(modelName, {"R81", "R82"}), ContainsOneOf(modelName, {"R61"}),
            ContainsOneOf(modelName, {"V340"}), ContainsOneOf(modelName, {"V460"})};
}

bool IsQualityAdjustedModel(const std::string& modelName)
{
    return ContainsOneOf(modelName, {"R43", "R23", "R24", "R51", "R31", "R45", "R53"});
}

bool IsColorSpaceModeModel(const std::string& modelName)
{
    return modelName.find("R11") != std::string::npos;
}

bool IsPCL3GUIEconoModeModel(const CPrinterModel& model)
{
    return NameOrAliasContainsOneOf(
        model, {"R51", "R21", "R41", "R81", "V420", "R82", "V480", "V460", "W630"});
}

bool IsKTGL2EconoModeModel(const CPrinterModel& model)
{
    return NameOrAliasContainsOneOf(model, {"R51", "R21", "R41"});
}

bool IsPJLPrintQualityModel(const CPrinterModel& model)
{
    return NameOrAliasContainsOneOf(
        model, {"V420", "R81", "M150", "M165", "M188", "M161", "R82", "V480", "V460", "W630"});
}

void FindPlatformSelectors(const std::string& modelName, int32_t selectors[5])
{
    // All five slots are written on each call, with -1 for a part not found. For "KT R82" only the
    // PLATFORM_R82 slot gets a position, 3.
    selectors[PLATFORM_R81] = Position(modelName, "R81");
    selectors[PLATFORM_R82] = Position(modelName, "R82");
    selectors[PLATFORM_M188] = Position(modelName, "M188");
    selectors[PLATFORM_M165] = Position(modelName, "M165");
    selectors[PLATFORM_M161] = Position(modelName, "M161");
}
