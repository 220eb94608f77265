/*
 * Maps the spelling variants found in media information to the few values the readers work with,
 * by exact comparison against constant word tables. On/off and direction words go through one
 * linear search over arrays of literals, while the quality lookup walks whichever row table the
 * caller passes in, so each reader keeps its own vocabulary. No state is kept between calls and
 * nothing is logged here: an unknown word only shows in the result, and the warning is left to the
 * caller.
 */
#include "config/MediaWords.h"

namespace mediawords {

namespace {

bool IsOneOf(const std::string& value, const char* const* words, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (value == words[i]) {
            return true;
        }
    }
    return false;
}

// Takes the length from the array type, so a word added to a table is searched with no count to
// update. The call inside passes three arguments and therefore reaches the pointer overload, not
// this template again.
template <size_t N> bool IsOneOf(const std::string& value, const char* const (&words)[N])
{
    return IsOneOf(value, words, N);
}

const char* const kOnWords[] = {"ON", "On", "on", "true", "True", "TRUE", "1"};
const char* const kOffWords[] = {"OFF", "Off", "off", "false", "False", "FALSE", "0"};
const char* const kUnidirWords[] = {"unidir", "Unidir", "UNIDIR"};
const char* const kBidirWords[] = {"bidir", "Bidir", "BIDIR"};

// The order inside a pair is pcl, then ktgl: high is pcl 1 and ktgl 100.
constexpr TQualityPair kHigh = {1, 100};
constexpr TQualityPair kNormal = {0, 51};
constexpr TQualityPair kAutoSelect = {-2, -51};

const TQualityWord kIlvexRows[] = {
    {"HIGH", kHigh},
    {"High", kHigh},
    {"high", kHigh},
    {"BEST", kHigh},
    {"best", kHigh},
    {"Best", kHigh},
    {"Fast", kDraftQuality},
    {"FAST", kDraftQuality},
    {"fast", kDraftQuality},
    {"DRAFT", kDraftQuality},
    {"Draft", kDraftQuality},
    {"draft", kDraftQuality},
    {"NORMAL", kNormal},
    {"Normal", kNormal},
    {"normal", kNormal},
    {"MARVELOUS", {2, 101}},
    {"Marvelous", {2, 101}},
    {"marvelous", {2, 101}},
    {"AUTOSELECT", kAutoSelect},
    {"AutoSelect", kAutoSelect},
};

// Merging this with the table above would change results: "fast" would become a word here, and
// MARVELOUS would give ktgl 101 instead of 151.
const TQualityWord kIlvexHalftoneRows[] = {
    {"HIGH", kHigh},
    {"High", kHigh},
    {"high", kHigh},
    {"BEST", kHigh},
    {"best", kHigh},
    {"Best", kHigh},
    {"FAST", kDraftQuality},
    {"Fast", kDraftQuality},
    {"DRAFT", kDraftQuality},
    {"Draft", kDraftQuality},
    {"draft", kDraftQuality},
    {"LOW", kDraftQuality},
    {"Low", kDraftQuality},
    {"low", kDraftQuality},
    {"NORMAL", kNormal},
    {"Normal", kNormal},
    {"MARVELOUS", {2, 151}},
    {"Marvelous", {2, 151}},
    {"AUTOSELECT", kAutoSelect},
    {"AutoSelect", kAutoSelect},
};

const TQualityWord kMSeriesRows[] = {
    {"HIGH", kHigh},          {"High", kHigh},          {"high", kHigh},
    {"BEST", kHigh},          {"best", kHigh},          {"Best", kHigh},
    {"NORMAL", kNormal},      {"DRAFT", kDraftQuality}, {"Draft", kDraftQuality},
    {"draft", kDraftQuality}, {"LOW", kDraftQuality},   {"Low", kDraftQuality},
    {"low", kDraftQuality},
};

} // namespace

// The header's extern declaration gives these constants external linkage; without it a const at
// namespace scope would be visible in this file only.
const TQualityWords kIlvexQualityWords = {kIlvexRows, sizeof(kIlvexRows) / sizeof(kIlvexRows[0])};
const TQualityWords kIlvexHalftoneQualityWords = {
    kIlvexHalftoneRows, sizeof(kIlvexHalftoneRows) / sizeof(kIlvexHalftoneRows[0])};
const TQualityWords kMSeriesQualityWords = {kMSeriesRows,
                                            sizeof(kMSeriesRows) / sizeof(kMSeriesRows[0])};

TOnOffWord ClassifyOnOff(const std::string& value)
{
    if (IsOneOf(value, kOnWords)) {
        return ONOFFWORD_ON;
    }
    if (IsOneOf(value, kOffWords)) {
        return ONOFFWORD_OFF;
    }
    return ONOFFWORD_OTHER;
}

// The flag is written on every path, so recognised must not be null. The result is a string
// literal and stays valid after text is gone.
const char* NormaliseDirection(const std::string& text, bool* recognised)
{
    *recognised = true;
    if (IsOneOf(text, kUnidirWords)) {
        return "Unidir";
    }
    if (IsOneOf(text, kBidirWords)) {
        return "Bidir";
    }
    *recognised = false;
    return "Unidir";
}

bool LookUpQuality(const TQualityWords& words, const std::string& value, TQualityPair* pair)
{
    for (size_t i = 0; i < words.count; ++i) {
        if (value == words.rows[i].word) {
            *pair = words.rows[i].pair;
            return true;
        }
    }
    return false;
}

} // namespace mediawords
