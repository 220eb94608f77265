// Fuzz target of the XML element tree. The input is parsed on one document
// twice, as the library parses text held in memory (leading white space trimmed,
// predefined entity references kept) and as it parses files (trimmed, references
// decoded), and every element built is read through the lookups and every
// attribute reader. Besides sanitizer findings the target checks that the
// readers agree with each other and with the C library's number conversion.
#include "FuzzTarget.h"

#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Attribute names tried on every element besides the element's own name; the
// seed documents use them.
const char* const kAttributeNames[] = {"a", "b", "name", "id", "value", "enable", "x:a", ""};

bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The value strtol(text, nullptr, 0) has on a 32-bit long.
int32_t ExpectedInt32(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 0);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The value strtoul(text, nullptr, 0) has on a 32-bit long: the magnitude
// saturates at 4294967295, a minus sign negates modulo 2^32.
uint32_t ExpectedUInt32(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only digits may follow the sign; strtoull would accept a second sign.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') {
        return 0;
    }
    errno = 0;
    const unsigned long long magnitude = std::strtoull(text.c_str() + i, nullptr, 0);
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull) {
        return 0xFFFFFFFFu;
    }
    const auto value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

void CheckAttribute(const CXmlElement& element, const char* name)
{
    std::string value = "untouched";
    const bool present = element.GetAttribute(name, value);
    if (!present) {
        FUZZ_CHECK(value == "untouched");
    }

    // Fixed buffers of several sizes, each followed by a guard byte.
    for (unsigned size : {0u, 1u, 4u, 1024u}) {
        std::vector<char> buffer(size + 1, '\x5A');
        FUZZ_CHECK(element.GetAttribute(name, buffer.data(), size) == present);
        FUZZ_CHECK(buffer[size] == '\x5A');
        if (!present || size == 0) {
            FUZZ_CHECK(std::count(buffer.begin(), buffer.end(), '\x5A') ==
                       static_cast<long>(size + 1));
            continue;
        }
        const size_t copied = std::min<size_t>(value.size(), size - 1);
        FUZZ_CHECK(std::memcmp(buffer.data(), value.data(), copied) == 0);
        for (size_t i = copied; i < size; ++i) {
            FUZZ_CHECK(buffer[i] == '\0');
        }
    }

    bool flag = true;
    FUZZ_CHECK(element.GetAttributeBool(name, &flag) == present);
    if (!present) {
        FUZZ_CHECK(!flag);
    }

    int i32 = 7;
    short i16 = 7;
    unsigned u32 = 7;
    unsigned short u16 = 7;
    unsigned char u8 = 7;
    FUZZ_CHECK(element.GetAttributeInt32(name, &i32) == present);
    FUZZ_CHECK(element.GetAttributeInt16(name, &i16) == present);
    FUZZ_CHECK(element.GetAttributeUInt32(name, &u32) == present);
    FUZZ_CHECK(element.GetAttributeUInt16(name, &u16) == present);
    FUZZ_CHECK(element.GetAttributeUInt8(name, &u8) == present);
    if (!present) {
        FUZZ_CHECK(i32 == 7 && i16 == 7 && u32 == 7 && u16 == 7 && u8 == 7);
        return;
    }
    FUZZ_CHECK(i32 == ExpectedInt32(value));
    FUZZ_CHECK(i16 == static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(i32))));
    FUZZ_CHECK(u32 == ExpectedUInt32(value));
    FUZZ_CHECK(u16 == static_cast<unsigned short>(u32 & 0xFFFFu));
    FUZZ_CHECK(u8 == static_cast<unsigned char>(u32 & 0xFFu));
}

void CheckElement(CXmlElement& element, bool trimmed)
{
    const char* name = element.GetName();
    FUZZ_CHECK(name != nullptr);

    std::string text = "untouched";
    const bool hasText = element.GetText(text);
    const char* textPointer = element.GetText();
    FUZZ_CHECK(hasText == (textPointer != nullptr));
    FUZZ_CHECK(hasText == !text.empty());
    if (hasText) {
        FUZZ_CHECK(text == textPointer);
        // Every piece is trimmed at its front, so the first piece starts the text.
        FUZZ_CHECK(!trimmed || !IsCSpace(text[0]));
    }

    // The child chain against both lookups.
    std::vector<CXmlElement*> children;
    for (CXmlElement* child = element.FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        children.push_back(child);
    }
    CXmlElementList* direct = element.FindChildren("*", 1);
    FUZZ_CHECK(direct != nullptr && direct->GetCount() == children.size());
    for (unsigned i = 0; i < children.size(); ++i) {
        FUZZ_CHECK(direct->GetAt(i) == children[i]);
    }
    FUZZ_CHECK(direct->GetAt(direct->GetCount()) == nullptr);
    FUZZ_CHECK(direct->GetAt(UINT_MAX) == nullptr);
    if (!children.empty()) {
        const char* childName = children.back()->GetName();
        CXmlElement* first = element.FindChild(childName);
        FUZZ_CHECK(first != nullptr && std::strcmp(first->GetName(), childName) == 0);
        FUZZ_CHECK(*std::find_if(children.begin(), children.end(), [&](CXmlElement* c) {
            return std::strcmp(c->GetName(), childName) == 0;
        }) == first);
        // Two levels, each element before its descendants: the first match may be
        // a grandchild under an earlier child, but the first child is listed.
        CXmlElementList* named = element.FindChildren(childName, 2);
        FUZZ_CHECK(named != nullptr);
        bool listed = false;
        for (unsigned i = 0; i < named->GetCount(); ++i) {
            FUZZ_CHECK(std::strcmp(named->GetAt(i)->GetName(), childName) == 0);
            listed = listed || named->GetAt(i) == first;
        }
        FUZZ_CHECK(listed);
    }

    for (const char* attribute : kAttributeNames) {
        CheckAttribute(element, attribute);
    }
    CheckAttribute(element, name);
}

// What one element holds, for comparing the trees of the two parse modes.
struct TElementContent
{
    std::string name;
    std::string text;
    // Value of each tried attribute name; absent ones are marked.
    std::vector<std::pair<bool, std::string>> attributes;

    bool operator==(const TElementContent& other) const
    {
        return name == other.name && text == other.text && attributes == other.attributes;
    }
};

TElementContent ContentOf(const CXmlElement& element)
{
    TElementContent content;
    content.name = element.GetName();
    element.GetText(content.text);
    auto add = [&](const char* attribute) {
        std::string value;
        const bool present = element.GetAttribute(attribute, value);
        content.attributes.emplace_back(present, value);
    };
    for (const char* attribute : kAttributeNames) {
        add(attribute);
    }
    add(content.name.c_str());
    return content;
}

// Replaces the five predefined references by their characters, left to right.
std::string DecodeReferences(const std::string& text)
{
    static const std::pair<const char*, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& reference : kReferences) {
            const size_t length = std::strlen(reference.first);
            if (text.compare(i, length, reference.first) == 0) {
                out += reference.second;
                i += length;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

// True when every '&' of the text can only start one of the five predefined
// references in element text or an attribute value: no character reference, no
// CDATA section, no document type declaration (entities, attribute defaults) and
// no encoding other than UTF-8. Then the kept text, with the references decoded,
// must equal the decoded one.
bool OnlyPlainReferences(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) {
        return false;
    }
    for (const char* marker : {"&#", "<![CDATA[", "<!DOCTYPE", "encoding"}) {
        if (text.find(marker) != std::string::npos) {
            return false;
        }
    }
    return true;
}

// Walks the tree without recursion, so that deep documents cannot exhaust the
// stack of the target itself; returns the elements' content in document order.
std::vector<TElementContent> CheckTree(CXmlElement* root, bool trimmed)
{
    std::vector<TElementContent> contents;
    if (root == nullptr) {
        return contents;
    }
    std::vector<CXmlElement*> pending{root};
    while (!pending.empty()) {
        CXmlElement* element = pending.back();
        pending.pop_back();
        CheckElement(*element, trimmed);
        contents.push_back(ContentOf(*element));
        std::vector<CXmlElement*> children;
        for (CXmlElement* child = element->FirstChild(); child != nullptr;
             child = child->NextSibling()) {
            children.push_back(child);
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    CXmlElementList* all = root->FindChildren("*", 0);
    FUZZ_CHECK(all != nullptr && all->GetCount() + 1 == contents.size());
    for (unsigned i = 0; i < all->GetCount(); ++i) {
        FUZZ_CHECK(contents[i + 1].name == all->GetAt(i)->GetName());
    }
    return contents;
}

} // namespace

int FuzzXml(const uint8_t* data, size_t size)
{
    if (size > UINT_MAX) {
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<unsigned>(size);

    // One document refilled by the second parse, as the library refills its own.
    // The root is preset to a value no parse gives, to see that it is written.
    CXmlDocument document;
    CXmlElement unset(&document);
    CXmlElement* root = &unset;
    const bool kept = document.ParseBuffer(text, length, &root, true, false);
    FUZZ_CHECK(root != &unset);
    const std::vector<TElementContent> keptTree = CheckTree(root, true);

    root = &unset;
    const bool decoded = document.ParseBuffer(text, length, &root, true, true);
    FUZZ_CHECK(root != &unset);
    const std::vector<TElementContent> decodedTree = CheckTree(root, true);

    // Keeping the references changes text and attribute values, never whether
    // the document parses or the elements it holds.
    FUZZ_CHECK(kept == decoded);
    if (!kept) {
        return 0;
    }
    FUZZ_CHECK(keptTree.size() == decodedTree.size());
    const bool comparable = OnlyPlainReferences(data, size);
    for (size_t i = 0; i < keptTree.size(); ++i) {
        TElementContent keptContent = keptTree[i];
        FUZZ_CHECK(keptContent.name == decodedTree[i].name);
        if (!comparable) {
            continue;
        }
        keptContent.text = DecodeReferences(keptContent.text);
        for (auto& attribute : keptContent.attributes) {
            attribute.second = DecodeReferences(attribute.second);
        }
        FUZZ_CHECK(keptContent == decodedTree[i]);
    }
    return 0;
}

VANTRIX_FUZZ_TARGET(Xml)
