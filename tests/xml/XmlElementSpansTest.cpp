// The places of the elements in a text, against the tags as written.
#include "xml/XmlElementSpans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The start and end tag of each element, as "start|end".
std::vector<std::string> Tags(const std::string& text)
{
    std::vector<TXmlElementSpan> spans;
    EXPECT_TRUE(ListXmlElementSpans(text.data(), text.size(), spans)) << text;
    std::vector<std::string> tags;
    for (const TXmlElementSpan& span : spans) {
        tags.push_back(text.substr(span.startBegin, span.startEnd - span.startBegin) + "|" +
                       text.substr(span.endBegin, span.endEnd - span.endBegin));
    }
    return tags;
}

TEST(XmlElementSpans, GivesEveryTagAsWrittenInDocumentOrder)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<!-- <x> -->\n<a k = 'v>w'>\n"
                             "  <b/><c\n t=\"1\" ></c ><![CDATA[<d>]]><e><f /></e>\n</a>";
    EXPECT_EQ(Tags(text), (std::vector<std::string>{"<a k = 'v>w'>|</a>", "<b/>|",
                                                    "<c\n t=\"1\" >|</c >", "<e>|</e>", "<f />|"}));
    std::vector<TXmlElementSpan> spans;
    ASSERT_TRUE(ListXmlElementSpans(text.data(), text.size(), spans));
    // The end of an empty-element tag is the empty range just after it.
    EXPECT_EQ(spans[1].endBegin, spans[1].startEnd);
    EXPECT_EQ(spans[1].endEnd, spans[1].startEnd);
}

TEST(XmlElementSpans, RefusesTextItCannotPlace)
{
    for (const std::string text :
         {"<a><b></a>", "<a>", "", "<a/><b/>", "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>"}) {
        std::vector<TXmlElementSpan> spans(1);
        EXPECT_FALSE(ListXmlElementSpans(text.data(), text.size(), spans)) << text;
        EXPECT_TRUE(spans.empty()) << text;
    }
    // Entities that hold no element are fine.
    const std::string text = "<!DOCTYPE a [<!ENTITY e \"x\">]><a k=\"&e;\">&e;</a>";
    EXPECT_EQ(Tags(text), (std::vector<std::string>{"<a k=\"&e;\">|</a>"}));
}

} // namespace
