// Small helpers shared by the job-ticket parsers: child texts, words and the
// texts of scaled numbers.
#pragma once

#include "model/NumberText.h"
#include "model/WordTable.h"
#include "xml/XmlElement.h"

#include <cstring>
#include <string>

namespace jobticket {

// The text of the first child of that name; NULL when it is absent or empty.
inline const char* ChildText(const CXmlElement* pParent, const char* name)
{
    const CXmlElement* pChild = pParent->FindChild(name);
    return pChild != nullptr ? pChild->GetText() : nullptr;
}

// True when text is not NULL and equals word exactly.
inline bool TextIs(const char* text, const char* word)
{
    return text != nullptr && std::strcmp(text, word) == 0;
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
