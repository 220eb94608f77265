// Small helpers shared by the job-ticket parsers: word tables and the texts of
// scaled numbers.
#pragma once

#include "model/NumberText.h"
#include "xml/XmlElement.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace jobticket {

// The text of the first child of that name; NULL when it is absent or empty.
inline const char* ChildText(const CXmlElement* pParent, const char* name)
{
    const CXmlElement* pChild = pParent->FindChild(name);
    return pChild != nullptr ? pChild->GetText() : nullptr;
}

struct TWord
{
    const char* text;
    int32_t value;
};

// True when text is not NULL and equals word exactly.
inline bool TextIs(const char* text, const char* word)
{
    return text != nullptr && std::strcmp(text, word) == 0;
}

// The value of the word that equals text exactly (case-sensitive); false when
// text is NULL or no word matches, leaving *value untouched.
template <std::size_t N> bool LookUpWord(const char* text, const TWord (&words)[N], int32_t* value)
{
    if (text == nullptr) {
        return false;
    }
    for (const TWord& word : words) {
        if (std::strcmp(text, word.text) == 0) {
            *value = word.value;
            return true;
        }
    }
    return false;
}

// A floating-point text times factor, the product taken in single precision,
// rounded half away from zero and written in decimal: "3.5" times 100 gives
// "350". A text without a number gives "0".
inline std::string ScaledNumberText(const char* text, float factor)
{
    const float product = numtext::DecimalToFloat(text) * factor;
    return std::to_string(numtext::RoundHalfAwayToInt32(product));
}

} // namespace jobticket
