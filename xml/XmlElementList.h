// An ordered list of elements, as handed out by CXmlElement::FindChildren.
#pragma once

#include <vector>

class CXmlElement;

// Refers to elements of one document and owns none of them. The document that
// handed the list out owns it and deletes it when it is cleared; callers never
// delete a list.
class CXmlElementList
{
public:
    // Number of elements in the list.
    unsigned GetCount() const;

    // The element at index, or NULL when index is at or beyond the count.
    CXmlElement* GetAt(unsigned index) const;

    // Appends an element.
    void Add(CXmlElement* element);

private:
    std::vector<CXmlElement*> m_Elements;
};
