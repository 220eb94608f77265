// Tables of the accepted spellings of an enumerated word of the configuration
// or a job ticket, and their lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// One accepted spelling and the value it stands for.
struct TWord
{
    const char* text;
    int32_t value;
};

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
