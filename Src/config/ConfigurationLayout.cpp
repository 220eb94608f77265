/*
 * Pairs each element of the parsed tree with the place of its tags in the text, then finds one
 * model's section through that pairing. Read must have returned true before FindSection runs,
 * which follows the root and looks up spans. The section found points into the layout's tree, so
 * the layout must outlive it.
 */
#include "config/ConfigurationLayout.h"

#include <climits>
#include <cstring>

bool CConfigurationLayout::Read(const std::string& text)
{
    if (text.size() > UINT_MAX ||
        !m_document.ParseBuffer(text.data(), static_cast<unsigned>(text.size()), &m_pRoot, true,
                                false) ||
        m_pRoot == nullptr || !ListXmlElementSpans(text.data(), text.size(), m_spans)) {
        return false;
    }
    // Both list the elements in the order of their start tags.
    std::vector<const CXmlElement*> pending{m_pRoot};
    while (!pending.empty()) {
        const CXmlElement* element = pending.back();
        pending.pop_back();
        // More elements than spans: a further index would lie past the end of the span list.
        if (m_index.size() == m_spans.size()) {
            return false;
        }
        m_index.emplace(element, m_index.size());
        std::vector<const CXmlElement*> children;
        for (const CXmlElement* child = element->FirstChild(); child != nullptr;
             child = child->NextSibling()) {
            children.push_back(child);
        }
        // Reversed so that the first child is popped next: a root with children A (holding C) and
        // B is numbered root 0, A 1, C 2, B 3.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return m_index.size() == m_spans.size();
}

bool FindSection(const CConfigurationLayout& layout, const std::string& config,
                 const std::string& modelName, TSection& section)
{
    const CXmlElement* specific = layout.Root()->FindChild("PrinterSpecific");
    for (const CXmlElement* printer = specific != nullptr ? specific->FirstChild() : nullptr;
         printer != nullptr; printer = printer->NextSibling()) {
        const CXmlElement* identity =
            std::strcmp(printer->GetName(), "Printer") == 0 ? printer->FindChild("Model") : nullptr;
        const CXmlElement* name = identity != nullptr ? identity->FindChild("Name") : nullptr;
        std::string text;
        if (name == nullptr || !name->GetText(text) || text != modelName) {
            continue;
        }
        const TXmlElementSpan& span = layout.Span(printer);
        const std::size_t afterName = layout.Span(name).endEnd;
        const std::size_t lineEnd = config.find('\n', afterName);
        section.bounds.begin = span.startBegin;
        // If the next line end lies past the section's end tag, as in a one-line section, the
        // bound stays just after the name.
        section.bounds.modelLineEnd =
            lineEnd == std::string::npos || lineEnd >= span.endBegin ? afterName : lineEnd + 1;
        section.bounds.close = span.endBegin;
        section.printer = printer;
        return true;
    }
    return false;
}
