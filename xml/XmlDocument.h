// In-memory XML document built with the expat parser.
#pragma once

#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <memory>
#include <string>
#include <vector>

// Parses a whole document in one call and holds its element tree and the element
// lists handed out for it. A parse either succeeds or returns false; no error text
// is kept.
//
// trimLeadingSpace drops the leading white space (space, tab, line feed, vertical
// tab, form feed, carriage return) of every piece of character data that the
// parser reports, so line breaks and indentation never reach element text. With
// decodePredefinedEntities false, the references "&amp;", "&lt;", "&gt;", "&apos;"
// and "&quot;" reach element text and attribute values as written; in text each
// one stays a piece of its own, so the text after it is trimmed on its own.
// Character references are decoded either way.
//
// Every parse that reaches the parser first clears the document, so elements and
// lists taken from the previous tree die at that moment. An allocation failure
// while the tree is built is thrown as std::bad_alloc once the parser is released.
class CXmlDocument
{
public:
    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Parses len bytes of XML text (no terminator needed). *root receives the
    // document element: after a failure the root of what was built before the
    // error, or NULL. A length above INT_MAX is refused: the document is cleared,
    // *root is NULL and the result false.
    bool ParseBuffer(const char* data, unsigned len, CXmlElement** root, bool trimLeadingSpace,
                     bool decodePredefinedEntities);

    // Reads the file whole and parses it like ParseBuffer. A file that cannot be
    // opened, sized or read whole, that is empty or of 4 GiB or more gives false
    // at once and touches neither the document nor *root.
    bool ParseFile(const char* path, CXmlElement** root, bool trimLeadingSpace,
                   bool decodePredefinedEntities);

    // Deletes the tree and every list handed out; the root becomes NULL.
    void Clear();

    // Parser steps, called only from inside a parse.
    void OnStartElement(const char* name, const char** attributes);
    void OnEndElement(const char* name);
    void AppendTextToOpenElement(const std::string& text);
    void PushOpenElement(CXmlElement* element);
    void PopOpenElement();
    CXmlElement* TopOpenElement() const;

    // Takes ownership of a list handed out for an element of this document.
    void RegisterNodeList(CXmlElementList* list);

    // Callbacks handed to the parser, with the document as user data.
    static void StartElementHandler(void* userData, const char* name, const char** attributes);
    static void EndElementHandler(void* userData, const char* name);
    static void CharacterDataHandler(void* userData, const char* data, int len);

private:
    struct TParseState;

    bool RunParser(TParseState& state);
    void NoteStartTag(TParseState& state, const char** attributes);

    CXmlElement* m_pRoot;
    std::vector<CXmlElement*> m_OpenElements;
    bool m_bTrimLeadingSpace;
    std::vector<std::unique_ptr<CXmlElementList>> m_NodeLists;
    // Set only while the parser runs.
    TParseState* m_pParseState;
};
