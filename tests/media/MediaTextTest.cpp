// Escaping of generated configuration text and the words shared by the media
// readers.
#include "config/MediaWords.h"
#include "model/PrinterModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tables of inputs and expected outputs pin down the in-place replacement, the XML escaping built
// for attribute text, and the word lookups in mediawords. The functions under test need no
// document or model object, so each row stands alone. The lookup tests preset their output
// variables with values that differ from the expected ones, which shows whether the function wrote
// to them.
struct TReplaceCase
{
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
};

TEST(ReplaceAll, ReplacesLeftToRightWithoutSearchingInsertedText)
{
    // In "&&" the search goes on behind each inserted "&amp;"; starting again at the front would
    // find the new ampersand and never end. In "abab" the match "aba" uses up the first three
    // characters, so only "b" is left and the result is "Xb".
    const TReplaceCase cases[] = {
        {"&&", "&", "&amp;", "&amp;&amp;"}, // grows once, not for ever
        {"aaa", "a", "aa", "aaaaaa"},
        {"abcabc", "bc", "", "aa"},
        {"abab", "aba", "X", "Xb"},
        {"short", "longer than the text", "X", "short"},
        {"", "a", "b", ""},
        {"unchanged", "", "X", "unchanged"}, // an empty pattern changes nothing
        {"", "", "X", ""},
    };
    for (const TReplaceCase& c : cases) {
        // ReplaceAll changes its argument, so each row works on a copy of its text.
        std::string text = c.text;
        CPrinterModel::ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.from << " / " << c.to;
    }
}

TEST(EscapeXmlString, EscapesTheFiveSpecialCharactersOnce)
{
    // The row with all five characters also fixes the order: an ampersand brought in by one
    // replacement must not be escaped by another, or the quote would come out as "&amp;quot;".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Glossy Paper 180 g/m2", "Glossy Paper 180 g/m2"},
        {"\"'&<>", "&quot;&apos;&amp;&lt;&gt;"},
        {"&amp;", "&amp;amp;"}, // an existing reference is escaped again
        {"a<b>c&d\"e'f", "a&lt;b&gt;c&amp;d&quot;e&apos;f"},
    };
    for (const auto& c : cases) {
        // Kept as a named string so that the last check can show that the escaped text is returned
        // and the argument left alone.
        const std::string argument = c.first;
        EXPECT_EQ(CPrinterModel::EscapeXmlString(argument), c.second) << c.first;
        EXPECT_EQ(argument, c.first);
    }
}

TEST(MediaWords, OnOffWordsAreExactAndCaseSensitive)
{
    // Seven spellings for each state are accepted; a mixed form such as "oN" is not among them.
    for (const char* on : {"ON", "On", "on", "true", "True", "TRUE", "1"}) {
        EXPECT_EQ(mediawords::ClassifyOnOff(on), mediawords::ONOFFWORD_ON) << on;
    }
    for (const char* off : {"OFF", "Off", "off", "false", "False", "FALSE", "0"}) {
        EXPECT_EQ(mediawords::ClassifyOnOff(off), mediawords::ONOFFWORD_OFF) << off;
    }
    // These words fit neither state. " ON" shows that blanks are not trimmed, and "01" that digits
    // are compared as text and not as a number.
    for (const char* other : {"", "oN", "yes", "01", " ON", "tRUE"}) {
        EXPECT_EQ(mediawords::ClassifyOnOff(other), mediawords::ONOFFWORD_OTHER) << other;
    }
}

TEST(MediaWords, DirectionWords)
{
    const struct
    {
        const char* text;
        const char* direction;
        // False marks a fallback: the function still returns "Unidir", and only this flag tells it
        // from a real "unidir". "BiDir" is such a case, as only three spellings of each direction
        // count.
        bool recognised;
    } cases[] = {
        {"unidir", "Unidir", true}, {"Unidir", "Unidir", true}, {"UNIDIR", "Unidir", true},
        {"bidir", "Bidir", true},   {"Bidir", "Bidir", true},   {"BIDIR", "Bidir", true},
        {"BiDir", "Unidir", false}, {"", "Unidir", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the check below fails if the function
        // leaves it unwritten.
        bool recognised = !c.recognised;
        EXPECT_STREQ(mediawords::NormaliseDirection(c.text, &recognised), c.direction) << c.text;
        EXPECT_EQ(recognised, c.recognised) << c.text;
    }
}

TEST(MediaWords, TheTwoIlvexQualityTablesDiffer)
{
    const struct
    {
        // "fast" is found in the full table only and "low" in the halftone table only, both with
        // -1 as the pcl value. "MARVELOUS" is in both, but its ktgl value is 101 in one and 151 in
        // the other. Where a word is not in a table, its pair in the row is a filler that is not
        // compared.
        const char* word;
        bool inFull;
        mediawords::TQualityPair full;
        bool inHalftone;
        mediawords::TQualityPair halftone;
    } cases[] = {
        {"Best", true, {1, 100}, true, {1, 100}},
        {"fast", true, {-1, 0}, false, {0, 0}},
        {"low", false, {0, 0}, true, {-1, 0}},
        {"normal", true, {0, 51}, false, {0, 0}},
        {"Normal", true, {0, 51}, true, {0, 51}},
        {"MARVELOUS", true, {2, 101}, true, {2, 151}},
        {"marvelous", true, {2, 101}, false, {0, 0}},
        {"AutoSelect", true, {-2, -51}, true, {-2, -51}},
        {"autoselect", false, {0, 0}, false, {0, 0}},
    };
    for (const auto& c : cases) {
        // No row expects 7, so a 7 left in the pair after a miss shows that the lookup did not
        // touch it.
        mediawords::TQualityPair pair = {7, 7};
        EXPECT_EQ(mediawords::LookUpQuality(mediawords::kIlvexQualityWords, c.word, &pair),
                  c.inFull)
            << c.word;
        if (c.inFull) {
            EXPECT_EQ(pair.pcl, c.full.pcl) << c.word;
            EXPECT_EQ(pair.ktgl, c.full.ktgl) << c.word;
        } else {
            EXPECT_EQ(pair.pcl, 7) << c.word;
        }
        // The first lookup may have written to the pair, so it is preset again before the second.
        pair = {7, 7};
        EXPECT_EQ(mediawords::LookUpQuality(mediawords::kIlvexHalftoneQualityWords, c.word, &pair),
                  c.inHalftone)
            << c.word;
        if (c.inHalftone) {
            EXPECT_EQ(pair.pcl, c.halftone.pcl) << c.word;
            EXPECT_EQ(pair.ktgl, c.halftone.ktgl) << c.word;
        }
    }
}

} // namespace
