/*
 * Finds the byte range of every tag by running expat once over the whole text. The start handler
 * appends a span and remembers its index on a stack of open elements; the end handler pops that
 * index and completes the span. Both share a TSpanState passed as user data, which also carries
 * failures out of the callbacks. ListXmlElementSpans examines these after the parser is freed and
 * empties the result on each failure.
 */
#include "xml/XmlElementSpans.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <exception>
#include <new>

namespace {

struct TSpanState
{
    XML_Parser parser = nullptr;
    const char* text = nullptr;
    std::size_t length = 0;
    std::vector<TXmlElementSpan>* spans = nullptr;
    // Indexes into spans of the elements open at this point.
    std::vector<std::size_t> open;
    bool outsideText = false;
    std::exception_ptr error;
};

// XML_FALSE makes the stop final, so XML_Parse returns an error status.
void Stop(TSpanState& state)
{
    XML_StopParser(state.parser, XML_FALSE);
}

// The bytes of the current event, when they lie in the text and begin with
// prefix and the element's name.
bool CurrentEvent(TSpanState& state, const char* prefix, const char* name, std::size_t& begin,
                  std::size_t& count)
{
    const XML_Index index = XML_GetCurrentByteIndex(state.parser);
    const int bytes = XML_GetCurrentByteCount(state.parser);
    if (index < 0 || bytes < 0 ||
        static_cast<unsigned long long>(index) + static_cast<unsigned>(bytes) > state.length) {
        return false;
    }
    begin = static_cast<std::size_t>(index);
    count = static_cast<std::size_t>(bytes);
    const std::size_t prefixLength = std::strlen(prefix);
    const std::size_t nameLength = std::strlen(name);
    // An empty event is accepted here for the end of "<b/>"; StartElement refuses it itself.
    // Otherwise the count must exceed prefix and name, leaving room for at least the ">" and
    // keeping both comparisons inside the event.
    return count == 0 || (count > prefixLength + nameLength &&
                          std::memcmp(state.text + begin, prefix, prefixLength) == 0 &&
                          std::memcmp(state.text + begin + prefixLength, name, nameLength) == 0);
}

void XMLCALL StartElement(void* userData, const char* name, const char**)
{
    TSpanState& state = *static_cast<TSpanState*>(userData);
    std::size_t begin = 0;
    std::size_t count = 0;
    if (!CurrentEvent(state, "<", name, begin, count) || count == 0) {
        state.outsideText = true;
        Stop(state);
        return;
    }
    // An exception must not pass through expat's C code, so it is stored and rethrown once parsing
    // has ended.
    try {
        TXmlElementSpan span;
        span.startBegin = begin;
        span.startEnd = begin + count;
        state.spans->push_back(span);
        // An index stays valid when spans grows and moves its storage; a pointer would not.
        state.open.push_back(state.spans->size() - 1);
    } catch (...) {
        state.error = std::current_exception();
        Stop(state);
    }
}

void XMLCALL EndElement(void* userData, const char* name)
{
    TSpanState& state = *static_cast<TSpanState*>(userData);
    std::size_t begin = 0;
    std::size_t count = 0;
    if (state.open.empty() || !CurrentEvent(state, "</", name, begin, count)) {
        state.outsideText = true;
        Stop(state);
        return;
    }
    // For "<a><b/></a>" the spans end up as a: 0, 3, 7, 11 and b: 3, 7, 7, 7.
    TXmlElementSpan& span = (*state.spans)[state.open.back()];
    state.open.pop_back();
    // The end of an empty-element tag is reported with no bytes of its own.
    if (count == 0) {
        span.endBegin = span.startEnd;
        span.endEnd = span.startEnd;
    } else {
        span.endBegin = begin;
        span.endEnd = begin + count;
    }
}

} // namespace

bool ListXmlElementSpans(const char* text, std::size_t len, std::vector<TXmlElementSpan>& spans)
{
    spans.clear();
    // XML_Parse takes the length as an int, so a longer text is refused before the cast below.
    if (len > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        throw std::bad_alloc();
    }
    TSpanState state;
    state.parser = parser;
    state.text = text;
    state.length = len;
    state.spans = &spans;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, StartElement, EndElement);
    // The text goes in as one final piece, so expat's byte indexes are offsets into text.
    const XML_Status status = XML_Parse(parser, text, static_cast<int>(len), XML_TRUE);
    // The error code has to be fetched while the parser still exists.
    const bool noMemory =
        status != XML_STATUS_OK && XML_GetErrorCode(parser) == XML_ERROR_NO_MEMORY;
    XML_ParserFree(parser);
    // Checked first, because a stop by a handler also makes the status an error and would
    // otherwise be reported as a plain false.
    if (state.error) {
        spans.clear();
        std::rethrow_exception(state.error);
    }
    if (noMemory) {
        spans.clear();
        throw std::bad_alloc();
    }
    if (status != XML_STATUS_OK || state.outsideText || !state.open.empty()) {
        spans.clear();
        return false;
    }
    return true;
}
