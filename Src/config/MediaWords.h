// Words of the media-information XML that several media readers share: the
// on/off words, the direction words and the print-quality words, with the
// warnings the readers log when a value is none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace mediawords {

// --- On/off words ---------------------------------------------------------

enum TOnOffWord
{
    ONOFFWORD_OTHER = 0, // neither an on nor an off word
    ONOFFWORD_ON = 1,    // "ON", "On", "on", "true", "True", "TRUE", "1"
    ONOFFWORD_OFF = 2    // "OFF", "Off", "off", "false", "False", "FALSE", "0"
};

// Exact, case-sensitive comparison with the words above.
TOnOffWord ClassifyOnOff(const std::string& value);

// The LanguageCommands words of a switch.
inline const char* UpperOnOff(bool on)
{
    return on ? "ON" : "OFF";
}
// The Definition words of a switch.
inline const char* MixedOnOff(bool on)
{
    return on ? "On" : "Off";
}

// --- Direction words ------------------------------------------------------

// "unidir", "Unidir", "UNIDIR" give "Unidir"; "bidir", "Bidir", "BIDIR" give
// "Bidir". Any other text gives "Unidir" with *recognised false, and the
// reader logs kDirectionWarning with the text.
const char* NormaliseDirection(const std::string& text, bool* recognised);
inline bool IsUnidir(const char* normalised)
{
    return std::strcmp(normalised, "Unidir") == 0;
}

constexpr const char* kDirectionWarning =
    "Media Flexibility : The Media Information doesn't contain valid Direction "
    "information=%s, putting to UniDirection";

// --- Print-quality words --------------------------------------------------

// The two quality command values that a quality word stands for.
struct TQualityPair
{
    int32_t pcl;
    int32_t ktgl;
};

// What a reader writes for a value that is no quality word, and before any
// quality selector of a medium: draft.
constexpr TQualityPair kDraftQuality = {-1, 0};

struct TQualityWord
{
    const char* word;
    TQualityPair pair;
};

// One reader's quality words, compared exactly and case-sensitively.
struct TQualityWords
{
    const TQualityWord* rows;
    size_t count;
};

// Ilvex contone-and-halftone reader (both paths); the Ondara reader compares
// with the same words. MARVELOUS in three cases gives 2/101.
extern const TQualityWords kIlvexQualityWords;
// Ilvex halftone-only reader: LOW in three cases is draft, "fast", "normal"
// and "marvelous" are no words, MARVELOUS gives 2/151.
extern const TQualityWords kIlvexHalftoneQualityWords;

// M-series reader, which writes only the pcl value: HIGH and BEST in three
// cases are high, "NORMAL" normal, DRAFT and LOW in three cases draft.
extern const TQualityWords kMSeriesQualityWords;

// True and *pair set when value is a word of the table; false and *pair left
// as it is otherwise.
bool LookUpQuality(const TQualityWords& words, const std::string& value, TQualityPair* pair);

constexpr const char* kQualityWarningDraft =
    "Media Flexibility : The Media Information doesn't contain valid strPrintQuality "
    "information=%s, putting to Draft";
constexpr const char* kQualityWarningDRAFT =
    "Media Flexibility : The Media Information doesn't contain valid strPrintQuality "
    "information=%s, putting to DRAFT";

// --- Other warnings and errors shared by the readers --------------------

constexpr const char* kExtraPassesWarning =
    "Media Flexibility : The Media Information doesn't contain valid extraPasses "
    "information=%s, putting to OFF";
constexpr const char* kEconoModeWarning =
    "Media Flexibility : The Media Information doesn't contain valid econoMode "
    "information=%s, putting to OFF";
constexpr const char* kEconofastWarning =
    "Media Flexibility : The Media Information doesn't contain valid Econofast "
    "information=%s, putting to OFF";
constexpr const char* kInvalidMediaInformation =
    "Media Flexibility : The Media Information not valid XML data or Data is missing";
constexpr const char* kInvalidSelectorKey =
    "Media Flexibility : printmodeList:Selector key value is not valid in media information";

} // namespace mediawords
