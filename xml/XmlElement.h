// One element of an in-memory XML tree built by CXmlDocument.
#pragma once

#include <string>
#include <vector>

class CXmlDocument;
class CXmlElementList;

// An element with its name, attributes, text and children. The document owns the
// root element and every element owns its children; deleting an element deletes
// its whole subtree. Elements stay valid until the owning document is cleared
// (by its next parse or its destruction).
class CXmlElement
{
public:
    explicit CXmlElement(CXmlDocument* document);
    ~CXmlElement();
    CXmlElement(const CXmlElement&) = delete;
    CXmlElement& operator=(const CXmlElement&) = delete;

    // The element name exactly as written, namespace prefix included.
    const char* GetName() const;

    CXmlElement* FirstChild() const;
    CXmlElement* NextSibling() const;

    // The first direct child whose name equals name (byte-wise), or NULL.
    CXmlElement* FindChild(const char* name) const;

    // The descendants named name ("*" matches every name) in document order, each
    // element before its descendants. depth 1 takes the direct children, depth n
    // n levels below this element, depth 0 all levels. The list belongs to the
    // document; a call that matches nothing gives an empty list.
    CXmlElementList* FindChildren(const char* name, unsigned depth);

    // The element's own text, or NULL when it is empty.
    const char* GetText() const;
    // Sets text to the element's text; true when that text is not empty.
    bool GetText(std::string& text) const;

    // Attribute readers. The first attribute of the given name (byte-wise) is used.
    // Each returns whether the attribute is present; an absent attribute leaves
    // the output untouched unless stated otherwise.

    // Copies at most size - 1 bytes of the value, NUL-fills the rest of the buffer
    // and cuts a longer value. A size of 0 writes nothing.
    bool GetAttribute(const char* name, char* buffer, unsigned size) const;
    bool GetAttribute(const char* name, std::string& value) const;

    // *out is set to false first, also when the attribute is absent; it becomes
    // true for "true", "yes" or "on" in any ASCII case.
    bool GetAttributeBool(const char* name, bool* out) const;

    // Integer readers: the value is converted as a 32-bit number with automatic
    // base (0x hexadecimal, leading 0 octal, decimal otherwise), stopping at the
    // first character that is not a digit, saturating at the 32-bit limits; the
    // narrow readers keep the low bits of that 32-bit result.
    bool GetAttributeInt16(const char* name, short* out) const;
    bool GetAttributeInt32(const char* name, int* out) const;
    bool GetAttributeUInt8(const char* name, unsigned char* out) const;
    bool GetAttributeUInt16(const char* name, unsigned short* out) const;
    bool GetAttributeUInt32(const char* name, unsigned* out) const;

    // Building operations used while a document is parsed.
    void SetName(const char* name);
    // Copies a NULL-terminated array of name, value, name, value, ...
    void SetAttributes(const char** attributes);
    void AppendText(const std::string& text);
    // Appends child as the last child and takes ownership of it.
    void AddChild(CXmlElement* child);

private:
    void CollectMatches(const char* name, unsigned depth, CXmlElementList* list);
    const std::string* FindAttribute(const char* name) const;

    std::string m_Name;
    // name, value, name, value, ... in document order.
    std::vector<std::string> m_Attributes;
    std::string m_Text;
    CXmlDocument* m_pDocument;
    CXmlElement* m_pFirstChild;
    CXmlElement* m_pNextSibling;
    CXmlElement* m_pPrevSibling;
    // Kept so that appending a child does not walk the whole child chain.
    CXmlElement* m_pLastChild;
};
