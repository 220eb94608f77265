// Where the elements of an XML text stand in it, for code that edits the text
// itself and must leave what it does not change byte for byte.
#pragma once

#include <cstddef>
#include <vector>

// The tags of one element, as byte offsets into the text.
struct TXmlElementSpan
{
    std::size_t startBegin = 0; // the "<" of its start tag
    std::size_t startEnd = 0;   // just after the ">" of its start tag
    std::size_t endBegin = 0;   // the "<" of its end tag; startEnd for an empty-element tag
    std::size_t endEnd = 0;     // just after the ">" of its end tag; startEnd likewise
};

// Parses the len bytes of text and lists the span of every element in document
// order, each element before its descendants: the order in which CXmlDocument
// creates the elements of the same text. False, with spans empty, when the text
// is not well-formed XML or an element comes from the replacement text of an
// entity (its tags are not in the text). May throw std::bad_alloc.
bool ListXmlElementSpans(const char* text, std::size_t len, std::vector<TXmlElementSpan>& spans);
