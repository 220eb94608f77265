/*
 * Keeps element pointers in the order they were added, duplicates included, and reads them back by
 * index.
 */
#include "xml/XmlElementList.h"

unsigned CXmlElementList::GetCount() const
{
    return static_cast<unsigned>(m_Elements.size());
}

CXmlElement* CXmlElementList::GetAt(unsigned index) const
{
    if (index >= m_Elements.size()) {
        return nullptr;
    }
    return m_Elements[index];
}

void CXmlElementList::Add(CXmlElement* element)
{
    m_Elements.push_back(element);
}
