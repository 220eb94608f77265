// A configuration text as the configuration reader reads it, and where its
// elements stand: what the configuration rewrite finds its sections by.
#pragma once

#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementSpans.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// The configuration text as the configuration reader reads it (the element
// tree with the values the reader sees), and where each element stands in the
// text. The rewrite finds what it replaces in the tree, so that it takes the
// same elements as the reader however the text is written, and edits the text
// at the places of their tags.
class CConfigurationLayout
{
public:
    // False when the text is not well-formed XML or has elements whose tags are
    // not in it (from an entity's replacement text).
    bool Read(const std::string& text);

    const CXmlElement* Root() const { return m_pRoot; }
    const TXmlElementSpan& Span(const CXmlElement* element) const
    {
        return m_spans[m_index.at(element)];
    }

private:
    CXmlDocument m_document;
    CXmlElement* m_pRoot = nullptr;
    std::vector<TXmlElementSpan> m_spans;
    std::unordered_map<const CXmlElement*, std::size_t> m_index;
};

// Where the section of a model stands in a configuration text.
struct TPrinterSection
{
    std::size_t begin = 0;        // its "<Printer" start tag
    std::size_t modelLineEnd = 0; // just after the line that holds its name
    std::size_t close = 0;        // its end tag
};

// The model's section: its bounds in the text and its element.
struct TSection
{
    TPrinterSection bounds;
    const CXmlElement* printer = nullptr;
};

// The first "Printer" of "PrinterSpecific" whose model name, as the
// configuration reader reads it, is the name, found as the reader finds its
// printers. False when there is none.
bool FindSection(const CConfigurationLayout& layout, const std::string& config,
                 const std::string& modelName, TSection& section);
