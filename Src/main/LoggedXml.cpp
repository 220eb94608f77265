#include "main/LoggedXml.h"

#include <cstring>

namespace {

constexpr char kPinName[] = "PrivacyPin";
constexpr size_t kPinNameLength = sizeof(kPinName) - 1;

// The name "PrivacyPin" starts at p and is not the start of a longer name.
bool IsPinName(const char* p)
{
    if (std::strncmp(p, kPinName, kPinNameLength) != 0) {
        return false;
    }
    const char next = p[kPinNameLength];
    return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' ||
           next == '\n';
}

// The '>' that ends the tag whose name begins at p, skipping quoted attribute
// values; NULL when the text ends first.
const char* EndOfTag(const char* p)
{
    char quote = '\0';
    for (; *p != '\0'; ++p) {
        if (quote != '\0') {
            if (*p == quote) {
                quote = '\0';
            }
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '>') {
            return p;
        }
    }
    return nullptr;
}

// The first "</PrivacyPin" end tag at or after p; NULL when there is none.
const char* FindEndTag(const char* p)
{
    for (const char* close = std::strstr(p, "</"); close != nullptr;
         close = std::strstr(close + 2, "</")) {
        if (IsPinName(close + 2)) {
            return close;
        }
    }
    return nullptr;
}

} // namespace

std::string WithoutPrivacyPin(const char* xml)
{
    std::string out;
    const char* p = xml;
    for (;;) {
        const char* open = std::strchr(p, '<');
        while (open != nullptr && !IsPinName(open + 1)) {
            open = std::strchr(open + 1, '<');
        }
        if (open == nullptr) {
            out.append(p);
            return out;
        }
        const char* tagEnd = EndOfTag(open + 1 + kPinNameLength);
        if (tagEnd == nullptr) {
            out.append(p);
            return out;
        }
        out.append(p, tagEnd + 1);
        p = tagEnd + 1;
        if (tagEnd[-1] == '/') {
            continue; // an empty element
        }
        // Everything up to the end tag is the element's content; without an end
        // tag, the rest of the text is.
        const char* close = FindEndTag(p);
        if (close == nullptr) {
            return out;
        }
        p = close;
    }
}
