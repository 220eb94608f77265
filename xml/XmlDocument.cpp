#include "xml/XmlDocument.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

// expat always decodes the five predefined entity references. When they must stay
// as written, two things are done:
// - In element text the parser reports each reference as a piece of its own
//   holding the one character it names. The piece is recognised by its position:
//   the bytes of the current event in the input are the reference itself, which a
//   character reference, a CDATA run or an entity expansion never are. The piece
//   is then replaced by the reference text, so piece boundaries stay as they are.
// - Attribute values arrive decoded and carry no positions. When a start tag holds
//   a reference, the text is parsed a second time with every such reference inside
//   a start tag replaced by a character reference to a sentinel character, and the
//   sentinels are turned back into the reference text. The sentinels are chosen
//   among the characters that appear in no attribute value of the first parse, so
//   they cannot collide with the document's own text, wherever that text comes
//   from (literal characters, character references, entities or defaults).
// Documents in UTF-16 keep the parser's own decoding: only text whose markup is
// ASCII-compatible (UTF-8, ISO-8859-1, US-ASCII) is recognised.

namespace {

struct TReference
{
    const char* text;
    size_t length;
    char character;
};

constexpr int kReferenceCount = 5;
const TReference kReferences[kReferenceCount] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'},
};

// Index of the reference that names c, or -1.
int ReferenceNaming(char c)
{
    for (int i = 0; i < kReferenceCount; ++i) {
        if (kReferences[i].character == c) {
            return i;
        }
    }
    return -1;
}

// Index of the reference that starts at p, or -1.
int ReferenceAt(const char* p, size_t available)
{
    for (int i = 0; i < kReferenceCount; ++i) {
        const TReference& ref = kReferences[i];
        if (available >= ref.length && std::memcmp(p, ref.text, ref.length) == 0) {
            return i;
        }
    }
    return -1;
}

bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Decodes one UTF-8 sequence (the parser hands out valid UTF-8); returns its length.
size_t DecodeUtf8(const unsigned char* p, size_t available, uint32_t* codePoint)
{
    size_t length = 1;
    uint32_t value = p[0];
    if (p[0] >= 0xF0) {
        length = 4;
        value = p[0] & 0x07u;
    } else if (p[0] >= 0xE0) {
        length = 3;
        value = p[0] & 0x0Fu;
    } else if (p[0] >= 0xC0) {
        length = 2;
        value = p[0] & 0x1Fu;
    }
    if (length > available) {
        *codePoint = p[0];
        return 1;
    }
    for (size_t i = 1; i < length; ++i) {
        value = (value << 6) | (p[i] & 0x3Fu);
    }
    *codePoint = value;
    return length;
}

// Sentinels are taken from U+E000 upwards; their UTF-8 forms start with 0xEE or above.
constexpr uint32_t kFirstSentinel = 0xE000;
constexpr unsigned char kSentinelLeadByte = 0xEE;

bool HasSentinelLeadByte(const char* value)
{
    for (const auto* p = reinterpret_cast<const unsigned char*>(value); *p != 0; ++p) {
        if (*p >= kSentinelLeadByte) {
            return true;
        }
    }
    return false;
}

// Picks one character per reference that is a valid XML character and not in used.
bool ChooseSentinels(std::vector<uint32_t>& used, uint32_t* sentinels)
{
    std::sort(used.begin(), used.end());
    size_t next = 0;
    int chosen = 0;
    for (uint32_t cp = kFirstSentinel; cp <= 0x10FFFF && chosen < kReferenceCount; ++cp) {
        if (cp == 0xFFFE) {
            cp = 0xFFFF; // U+FFFE and U+FFFF are no XML characters
            continue;
        }
        while (next < used.size() && used[next] < cp) {
            ++next;
        }
        if (next < used.size() && used[next] == cp) {
            continue;
        }
        sentinels[chosen++] = cp;
    }
    return chosen == kReferenceCount;
}

// Copies text with every predefined reference inside the given start tags replaced
// by a character reference to its sentinel.
void ReplaceReferencesInTags(const char* text, size_t length,
                             const std::vector<std::pair<size_t, size_t>>& tags,
                             const uint32_t* sentinels, std::string& out)
{
    out.reserve(length + tags.size() * 16);
    size_t copied = 0;
    for (const auto& tag : tags) {
        const size_t end = tag.first + tag.second;
        if (tag.first < copied || end > length) {
            continue;
        }
        out.append(text + copied, tag.first - copied);
        for (size_t i = tag.first; i < end;) {
            const int ref = text[i] == '&' ? ReferenceAt(text + i, end - i) : -1;
            if (ref < 0) {
                out += text[i++];
                continue;
            }
            char charRef[16];
            std::snprintf(charRef, sizeof charRef, "&#x%X;", static_cast<unsigned>(sentinels[ref]));
            out += charRef;
            i += kReferences[ref].length;
        }
        copied = end;
    }
    out.append(text + copied, length - copied);
}

// Copies value with every sentinel turned back into its reference text.
std::string RestoreReferences(const char* value, const uint32_t* sentinels)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(value);
    size_t remaining = std::strlen(value);
    while (remaining > 0) {
        if (*p < kSentinelLeadByte) {
            out += static_cast<char>(*p++);
            --remaining;
            continue;
        }
        uint32_t cp;
        const size_t length = DecodeUtf8(p, remaining, &cp);
        const uint32_t* hit = std::find(sentinels, sentinels + kReferenceCount, cp);
        if (hit != sentinels + kReferenceCount) {
            out += kReferences[hit - sentinels].text;
        } else {
            out.append(reinterpret_cast<const char*>(p), length);
        }
        p += length;
        remaining -= length;
    }
    return out;
}

} // namespace

struct CXmlDocument::TParseState
{
    const char* text = nullptr;
    size_t length = 0;
    XML_Parser parser = nullptr;
    // Predefined references stay as written.
    bool keepReferences = false;
    // First parse of a text that holds an ampersand: note the start tags holding a
    // predefined reference and the characters used in attribute values.
    bool scanTags = false;
    std::vector<std::pair<size_t, size_t>> tagRanges;
    std::vector<uint32_t> usedCodePoints;
    // Second parse: attribute values carry sentinels to be turned back.
    bool sentinelsActive = false;
    uint32_t sentinels[kReferenceCount] = {};
    // An exception thrown inside a callback, rethrown once the parser is released.
    std::exception_ptr error;
};

CXmlDocument::CXmlDocument() : m_pRoot(nullptr), m_bTrimLeadingSpace(false), m_pParseState(nullptr)
{}

CXmlDocument::~CXmlDocument()
{
    Clear();
}

void CXmlDocument::Clear()
{
    delete m_pRoot;
    m_pRoot = nullptr;
    m_OpenElements.clear();
    m_NodeLists.clear();
}

bool CXmlDocument::ParseBuffer(const char* data, unsigned len, CXmlElement** root,
                               bool trimLeadingSpace, bool decodePredefinedEntities)
{
    m_bTrimLeadingSpace = trimLeadingSpace;
    Clear();
    *root = nullptr;
    // The parser takes the length as an int.
    if (len > static_cast<unsigned>(INT_MAX)) {
        return false;
    }

    TParseState first;
    first.text = data;
    first.length = len;
    first.keepReferences = !decodePredefinedEntities;
    first.scanTags = first.keepReferences && len > 0 && std::memchr(data, '&', len) != nullptr;
    bool parsed = RunParser(first);

    if (!first.tagRanges.empty()) {
        TParseState second;
        std::string replaced;
        if (ChooseSentinels(first.usedCodePoints, second.sentinels)) {
            ReplaceReferencesInTags(data, len, first.tagRanges, second.sentinels, replaced);
        }
        if (!replaced.empty() && replaced.size() <= static_cast<size_t>(INT_MAX)) {
            Clear();
            second.text = replaced.data();
            second.length = replaced.size();
            second.keepReferences = true;
            second.sentinelsActive = true;
            parsed = RunParser(second);
        }
    }

    *root = m_pRoot;
    return parsed;
}

bool CXmlDocument::ParseFile(const char* path, CXmlElement** root, bool trimLeadingSpace,
                             bool decodePredefinedEntities)
{
    struct TFileCloser
    {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<FILE, TFileCloser> file(std::fopen(path, "rb"));
    if (!file) {
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        return false;
    }
    // A file the parser cannot take in one piece (INT_MAX bytes and more, so
    // every file of 4 GiB or more) counts as unreadable, like an empty one.
    const long size = std::ftell(file.get());
    if (size <= 0 || size > INT_MAX) {
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return false;
    }
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size)]);
    if (std::fread(buffer.get(), 1, static_cast<size_t>(size), file.get()) !=
        static_cast<size_t>(size)) {
        return false;
    }
    file.reset();
    return ParseBuffer(buffer.get(), static_cast<unsigned>(size), root, trimLeadingSpace,
                       decodePredefinedEntities);
}

bool CXmlDocument::RunParser(TParseState& state)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        return false;
    }
    state.parser = parser;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, StartElementHandler, EndElementHandler);
    XML_SetCharacterDataHandler(parser, CharacterDataHandler);

    m_pParseState = &state;
    const XML_Status status =
        XML_Parse(parser, state.text, static_cast<int>(state.length), XML_TRUE);
    m_pParseState = nullptr;
    m_OpenElements.clear();
    XML_ParserFree(parser);
    state.parser = nullptr;

    if (state.error) {
        std::rethrow_exception(state.error);
    }
    return status == XML_STATUS_OK;
}

void CXmlDocument::NoteStartTag(TParseState& state, const char** attributes)
{
    // The current event is the start tag as written; inside an expanded entity it
    // is the entity reference, which holds no predefined reference.
    const XML_Index index = XML_GetCurrentByteIndex(state.parser);
    const int count = XML_GetCurrentByteCount(state.parser);
    if (index >= 0 && count > 0 &&
        static_cast<uint64_t>(index) + static_cast<uint64_t>(count) <= state.length) {
        const char* tag = state.text + index;
        const char* end = tag + count;
        for (const char* p = tag; p < end; ++p) {
            if (*p == '&' && ReferenceAt(p, end - p) >= 0) {
                state.tagRanges.emplace_back(static_cast<size_t>(index),
                                             static_cast<size_t>(count));
                break;
            }
        }
    }
    for (const char** a = attributes; *a != nullptr && a[1] != nullptr; a += 2) {
        const char* value = a[1];
        if (!HasSentinelLeadByte(value)) {
            continue;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(value);
        size_t remaining = std::strlen(value);
        while (remaining > 0) {
            uint32_t cp;
            const size_t length = DecodeUtf8(p, remaining, &cp);
            if (cp >= kFirstSentinel) {
                state.usedCodePoints.push_back(cp);
            }
            p += length;
            remaining -= length;
        }
    }
}

void CXmlDocument::StartElementHandler(void* userData, const char* name, const char** attributes)
{
    auto* document = static_cast<CXmlDocument*>(userData);
    TParseState* state = document->m_pParseState;
    if (state == nullptr || state->error) {
        return;
    }
    try {
        if (state->scanTags) {
            document->NoteStartTag(*state, attributes);
        }
        bool restore = false;
        if (state->sentinelsActive) {
            for (const char** a = attributes; *a != nullptr && a[1] != nullptr; a += 2) {
                restore = restore || HasSentinelLeadByte(a[1]);
            }
        }
        if (!restore) {
            document->OnStartElement(name, attributes);
            return;
        }
        std::vector<std::string> values;
        std::vector<const char*> restored;
        size_t count = 0;
        while (attributes[count] != nullptr) {
            ++count;
        }
        values.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            values.push_back(i % 2 == 1 ? RestoreReferences(attributes[i], state->sentinels)
                                        : std::string(attributes[i]));
        }
        for (const std::string& value : values) {
            restored.push_back(value.c_str());
        }
        restored.push_back(nullptr);
        document->OnStartElement(name, restored.data());
    } catch (...) {
        state->error = std::current_exception();
        XML_StopParser(state->parser, XML_FALSE);
    }
}

void CXmlDocument::EndElementHandler(void* userData, const char* name)
{
    auto* document = static_cast<CXmlDocument*>(userData);
    TParseState* state = document->m_pParseState;
    if (state == nullptr || state->error) {
        return;
    }
    document->OnEndElement(name);
}

void CXmlDocument::CharacterDataHandler(void* userData, const char* data, int len)
{
    auto* document = static_cast<CXmlDocument*>(userData);
    TParseState* state = document->m_pParseState;
    if (state == nullptr || state->error || len <= 0) {
        return;
    }
    const char* piece = data;
    size_t length = static_cast<size_t>(len);
    if (state->keepReferences && length == 1) {
        const int ref = ReferenceNaming(data[0]);
        if (ref >= 0) {
            const XML_Index index = XML_GetCurrentByteIndex(state->parser);
            const int count = XML_GetCurrentByteCount(state->parser);
            const TReference& reference = kReferences[ref];
            if (index >= 0 && count == static_cast<int>(reference.length) &&
                static_cast<uint64_t>(index) + reference.length <= state->length &&
                std::memcmp(state->text + index, reference.text, reference.length) == 0) {
                piece = reference.text;
                length = reference.length;
            }
        }
    }
    if (document->m_bTrimLeadingSpace) {
        while (length > 0 && IsSpace(static_cast<unsigned char>(*piece))) {
            ++piece;
            --length;
        }
        if (length == 0) {
            return;
        }
    }
    try {
        document->AppendTextToOpenElement(std::string(piece, length));
    } catch (...) {
        state->error = std::current_exception();
        XML_StopParser(state->parser, XML_FALSE);
    }
}

void CXmlDocument::OnStartElement(const char* name, const char** attributes)
{
    std::unique_ptr<CXmlElement> element(new CXmlElement(this));
    element->SetName(name);
    element->SetAttributes(attributes);
    CXmlElement* created = element.get();
    if (m_pRoot == nullptr) {
        m_pRoot = element.release();
    } else {
        CXmlElement* parent = TopOpenElement();
        if (parent == nullptr) {
            return; // a second document element; the parser rejects it
        }
        parent->AddChild(element.release());
    }
    PushOpenElement(created);
}

void CXmlDocument::OnEndElement(const char* /*name*/)
{
    PopOpenElement();
}

void CXmlDocument::AppendTextToOpenElement(const std::string& text)
{
    CXmlElement* element = TopOpenElement();
    if (element != nullptr) {
        element->AppendText(text);
    }
}

void CXmlDocument::PushOpenElement(CXmlElement* element)
{
    m_OpenElements.push_back(element);
}

void CXmlDocument::PopOpenElement()
{
    if (!m_OpenElements.empty()) {
        m_OpenElements.pop_back();
    }
}

CXmlElement* CXmlDocument::TopOpenElement() const
{
    return m_OpenElements.empty() ? nullptr : m_OpenElements.back();
}

void CXmlDocument::RegisterNodeList(CXmlElementList* list)
{
    m_NodeLists.emplace_back(list);
}
