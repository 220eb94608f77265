/*
 * Holds one node of a tree whose children form a linked sibling chain, with the setters and
 * AddChild building it up and the other methods reading or searching it. Attributes lie in one
 * flat vector as alternating names and values. The typed readers look a value up through
 * FindAttribute and pass it to the local converters, so every integer reader shares the base
 * detection and capping of ScanMagnitude. FindChildren gathers matches through CollectMatches into
 * a list of plain pointers and registers that list with the document.
 */
#include "xml/XmlElement.h"

#include "xml/XmlDocument.h"
#include "xml/XmlElementList.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Takes the space and the range from tab to carriage return (0x09 to 0x0D), whatever the current
// locale.
bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only value is folded, so word must be given in lower case; an upper-case letter in word could
// never match.
bool EqualsIgnoringAsciiCase(const std::string& value, const char* word)
{
    size_t i = 0;
    for (; i < value.size() && word[i] != '\0'; ++i) {
        if (LowerAscii(value[i]) != word[i]) {
            return false;
        }
    }
    // Both strings must end together: "on" matches neither "o" nor "one".
    return i == value.size() && word[i] == '\0';
}

// Reads a number the way strtol/strtoul do with base 0: leading white space, an
// optional sign, then hexadecimal after 0x/0X, octal after a leading 0, decimal
// otherwise, up to the first character that is not a digit of that base. The
// magnitude is returned capped at 2^32, which is enough to saturate any 32-bit
// result.
uint64_t ScanMagnitude(const char* text, bool* negative)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (IsSpace(*p)) {
        ++p;
    }
    *negative = false;
    if (*p == '+' || *p == '-') {
        *negative = *p == '-';
        ++p;
    }
    unsigned base = 10;
    // Hexadecimal needs a digit after the x. For "0x" alone or "0xg" the base becomes 8, the zero
    // is read and the scan stops at the x, giving 0. p[2] is looked at only when p[1] is not the
    // terminator, so the read stays inside the string.
    if (*p == '0') {
        const unsigned char x = p[1];
        const unsigned char h = x != '\0' ? p[2] : '\0';
        const bool hexDigit =
            (h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F');
        if ((x == 'x' || x == 'X') && hexDigit) {
            base = 16;
            p += 2;
        } else {
            base = 8;
        }
    }
    const uint64_t cap = uint64_t(1) << 32;
    uint64_t magnitude = 0;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') {
            digit = *p - '0';
        } else if (*p >= 'a' && *p <= 'z') {
            digit = *p - 'a' + 10;
        } else if (*p >= 'A' && *p <= 'Z') {
            digit = *p - 'A' + 10;
        } else {
            break;
        }
        // Letters get values from 10 up, so this one test ends the number for every base: "089" is
        // octal and stops at the 8 with 0, and "12ab" gives 12.
        if (digit >= base) {
            break;
        }
        magnitude = magnitude * base + digit;
        // Capping after each digit keeps the product within 64 bits, since it never exceeds 2^32 *
        // 16 + 15. Once at the cap the value stays there however many digits follow.
        if (magnitude > cap) {
            magnitude = cap;
        }
    }
    return magnitude;
}

int32_t ToInt32(const char* text)
{
    bool negative;
    const uint64_t magnitude = ScanMagnitude(text, &negative);
    if (negative) {
        // 2^31 itself has no positive int32_t form, so it is answered with INT32_MIN before the
        // cast; "-2147483648" and "-9999999999" both end here.
        return magnitude >= 0x80000000u ? INT32_MIN : -static_cast<int32_t>(magnitude);
    }
    return magnitude > 0x7FFFFFFFu ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// A minus sign wraps the value modulo 2^32, so "-1" gives 4294967295. The range check comes first
// and ignores the sign: "-4294967296" also gives 4294967295.
uint32_t ToUInt32(const char* text)
{
    bool negative;
    const uint64_t magnitude = ScanMagnitude(text, &negative);
    if (magnitude > 0xFFFFFFFFu) {
        return 0xFFFFFFFFu;
    }
    const auto value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

} // namespace

CXmlElement::CXmlElement(CXmlDocument* document)
    : m_pDocument(document), m_pFirstChild(nullptr), m_pNextSibling(nullptr),
      m_pPrevSibling(nullptr), m_pLastChild(nullptr)
{}

CXmlElement::~CXmlElement()
{
    // Deletes the subtree without recursion so that a deeply nested document
    // cannot exhaust the stack: the children of every element in the work chain
    // are moved to the chain's end before the element itself is deleted, so each
    // delete sees an element without children.
    CXmlElement* head = m_pFirstChild;
    CXmlElement* tail = m_pLastChild;
    m_pFirstChild = m_pLastChild = nullptr;
    while (head != nullptr) {
        // For children A and B where A has a child A1, the chain A, B becomes A, B, A1 before A is
        // deleted. The head's own child pointers are cleared so that its destructor finds nothing
        // to walk.
        if (head->m_pFirstChild != nullptr) {
            tail->m_pNextSibling = head->m_pFirstChild;
            tail = head->m_pLastChild;
            head->m_pFirstChild = head->m_pLastChild = nullptr;
        }
        // Must be read after the splice: when head is also the tail, the splice has just set this
        // very link.
        CXmlElement* next = head->m_pNextSibling;
        delete head;
        head = next;
    }
}

// The pointer refers to m_Name's storage and does not outlast a SetName call or the element.
const char* CXmlElement::GetName() const
{
    return m_Name.c_str();
}

CXmlElement* CXmlElement::FirstChild() const
{
    return m_pFirstChild;
}

CXmlElement* CXmlElement::NextSibling() const
{
    return m_pNextSibling;
}

CXmlElement* CXmlElement::FindChild(const char* name) const
{
    for (CXmlElement* child = m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (child->m_Name == name) {
            return child;
        }
    }
    return nullptr;
}

// This element itself is not tested; each direct child starts with the full depth, which counts
// that child as level 1. Every call creates and registers a new list, so repeated searches add
// lists to the document.
CXmlElementList* CXmlElement::FindChildren(const char* name, unsigned depth)
{
    std::unique_ptr<CXmlElementList> list(new CXmlElementList);
    for (CXmlElement* child = m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        child->CollectMatches(name, depth, list.get());
    }
    // The unique_ptr keeps hold of the list until registration has returned, so an exception while
    // collecting or registering frees it.
    m_pDocument->RegisterNodeList(list.get());
    return list.release();
}

void CXmlElement::CollectMatches(const char* name, unsigned depth, CXmlElementList* list)
{
    const bool any = std::strcmp(name, "*") == 0;
    if (any || m_Name == name) {
        list->Add(this);
    }
    // Depth 1 means this is the last level wanted. Larger depths lose one per level, while 0 stays
    // 0 and so never reaches the limit: with depth 2, children are tested at 2 and grandchildren
    // at 1, where the walk stops.
    if (depth == 1 || m_pFirstChild == nullptr) {
        return;
    }
    // The descendants are walked without recursion. Each entry holds the next
    // element of one sibling chain with the depth that applies to it; the
    // children of an element are pushed on top, so they come before its next
    // sibling, in document order.
    std::vector<std::pair<CXmlElement*, unsigned>> pending;
    pending.emplace_back(m_pFirstChild, depth == 0 ? 0 : depth - 1);
    while (!pending.empty()) {
        CXmlElement* element = pending.back().first;
        const unsigned level = pending.back().second;
        // The entry is advanced or removed before the children are pushed, because the push makes
        // another entry the top and may move the vector's storage. The stack thus holds at most
        // one entry per level.
        if (element->m_pNextSibling != nullptr) {
            pending.back().first = element->m_pNextSibling;
        } else {
            pending.pop_back();
        }
        if (any || element->m_Name == name) {
            list->Add(element);
        }
        if (level != 1 && element->m_pFirstChild != nullptr) {
            pending.emplace_back(element->m_pFirstChild, level == 0 ? 0 : level - 1);
        }
    }
}

const char* CXmlElement::GetText() const
{
    return m_Text.empty() ? nullptr : m_Text.c_str();
}

bool CXmlElement::GetText(std::string& text) const
{
    text = m_Text;
    return !m_Text.empty();
}

const std::string* CXmlElement::FindAttribute(const char* name) const
{
    // Comparing i + 1 with the size skips a last name without a value and also works for an empty
    // vector, where size() - 1 would wrap.
    for (size_t i = 0; i + 1 < m_Attributes.size(); i += 2) {
        if (m_Attributes[i] == name) {
            return &m_Attributes[i + 1];
        }
    }
    return nullptr;
}

// Returns true for a value that was cut as well, so the result tells presence, not completeness.
// With size 5, "abcdef" is stored as "abcd" and one NUL, "ab" as two bytes and three NULs.
bool CXmlElement::GetAttribute(const char* name, char* buffer, unsigned size) const
{
    const std::string* value = FindAttribute(name);
    if (value == nullptr) {
        return false;
    }
    // Handled before the subtraction below, which would wrap to a huge room.
    if (size == 0) {
        return true;
    }
    const size_t room = size - 1;
    const size_t count = value->size() < room ? value->size() : room;
    std::memcpy(buffer, value->data(), count);
    std::memset(buffer + count, 0, size - count);
    return true;
}

bool CXmlElement::GetAttribute(const char* name, std::string& value) const
{
    const std::string* found = FindAttribute(name);
    if (found == nullptr) {
        return false;
    }
    value = *found;
    return true;
}

bool CXmlElement::GetAttributeBool(const char* name, bool* out) const
{
    *out = false;
    const std::string* value = FindAttribute(name);
    if (value == nullptr) {
        return false;
    }
    *out = EqualsIgnoringAsciiCase(*value, "true") || EqualsIgnoringAsciiCase(*value, "yes") ||
           EqualsIgnoringAsciiCase(*value, "on");
    return true;
}

// Saturation happens at 32 bits and only then are the low 16 bits kept: "40000" gives -25536, and
// "3000000000" is first limited to 0x7FFFFFFF and then gives -1.
bool CXmlElement::GetAttributeInt16(const char* name, short* out) const
{
    const std::string* value = FindAttribute(name);
    if (value == nullptr) {
        return false;
    }
    *out =
        static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(ToInt32(value->c_str()))));
    return true;
}

// True means only that the attribute exists; a value without leading digits, such as "abc" or an
// empty one, gives 0.
bool CXmlElement::GetAttributeInt32(const char* name, int* out) const
{
    const std::string* value = FindAttribute(name);
    if (value == nullptr) {
        return false;
    }
    *out = ToInt32(value->c_str());
    return true;
}

// Wraps instead of limiting to 255: "300" gives 44 and "-1" gives 255.
bool CXmlElement::GetAttributeUInt8(const char* name, unsigned char* out) const
{
    const std::string* value = FindAttribute(name);
    if (value == nullptr) {
        return false;
    }
    *out = static_cast<unsigned char>(ToUInt32(value->c_str()) & 0xFFu);
    return true;
}

// "65537" gives 1, while "99999999999" saturates at 32 bits first and gives 65535.
bool CXmlElement::GetAttributeUInt16(const char* name, unsigned short* out) const
{
    const std::string* value = FindAttribute(name);
    if (value == nullptr) {
        return false;
    }
    *out = static_cast<unsigned short>(ToUInt32(value->c_str()) & 0xFFFFu);
    return true;
}

bool CXmlElement::GetAttributeUInt32(const char* name, unsigned* out) const
{
    const std::string* value = FindAttribute(name);
    if (value == nullptr) {
        return false;
    }
    *out = ToUInt32(value->c_str());
    return true;
}

void CXmlElement::SetName(const char* name)
{
    m_Name = name;
}

// Replaces the earlier attributes; a null array leaves the element with none. The strings are
// copied, so the array need not outlive the call.
void CXmlElement::SetAttributes(const char** attributes)
{
    m_Attributes.clear();
    if (attributes == nullptr) {
        return;
    }
    size_t count = 0;
    while (attributes[count] != nullptr) {
        ++count;
    }
    m_Attributes.assign(attributes, attributes + count);
}

void CXmlElement::AppendText(const std::string& text)
{
    m_Text += text;
}

// The child must not be in another chain, as its sibling links are overwritten here. Its own
// children are left as they are.
void CXmlElement::AddChild(CXmlElement* child)
{
    child->m_pNextSibling = nullptr;
    child->m_pPrevSibling = m_pLastChild;
    if (m_pLastChild != nullptr) {
        m_pLastChild->m_pNextSibling = child;
    } else {
        m_pFirstChild = child;
    }
    m_pLastChild = child;
}
