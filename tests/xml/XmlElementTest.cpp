/*
 * Parses short XML texts into a CXmlDocument and checks what its elements then report: descendant
 * searches, collected text and converted attribute values. Elements reach the tests through the
 * root that ParseBuffer hands out, and the document owns both the tree and the lists built from
 * it, so nothing here is freed by hand. The two fixtures hold the document as a member, which
 * keeps those pointers valid until the test ends or the document parses again. GoogleTest builds a
 * new fixture for each test, so no tree is shared between tests.
 */
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

CXmlElement* Parse(CXmlDocument& doc, const std::string& text)
{
    CXmlElement* root = nullptr;
    // The flags trim leading white space from text and leave predefined references as written. A
    // non-fatal check is needed because the function returns a value, so callers may still get
    // null or a partial root after a failure.
    EXPECT_TRUE(
        doc.ParseBuffer(text.data(), static_cast<unsigned>(text.size()), &root, true, false));
    return root;
}

// Each element is named by its name and, where it has one, its id attribute.
std::vector<std::string> Names(CXmlElementList* list)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        CXmlElement* element = list->GetAt(i);
        std::string name = element->GetName();
        std::string id;
        // An element without an id is listed by its bare name, since the reader returns false.
        if (element->GetAttribute("id", id)) {
            name += id;
        }
        names.push_back(name);
    }
    return names;
}

using Strings = std::vector<std::string>;

class FindChildren : public testing::Test
{
protected:
    void SetUp() override
    {
        // Level 1 holds a1 and b6, level 2 holds a2, b5 and a4, and level 3 holds a3. The ids are
        // not in document order, so a wrong traversal shows up in the results.
        m_root = Parse(m_doc, "<root>"
                              "  <a id='1'><a id='2'><a id='3'/></a><b id='5'/></a>"
                              "  <b id='6'><a id='4'/></b>"
                              "</root>");
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use m_root
        // unchecked.
        ASSERT_NE(m_root, nullptr);
    }
    CXmlDocument m_doc;
    CXmlElement* m_root = nullptr;
};

// Depth 1 means direct children only, and 0 means no limit. The deepest element is at level 3, so
// 3 and 0 give the same list.
TEST_F(FindChildren, DepthLimitsTheLevelsSearched)
{
    EXPECT_EQ(Names(m_root->FindChildren("a", 1)), (Strings{"a1"}));
    EXPECT_EQ(Names(m_root->FindChildren("a", 2)), (Strings{"a1", "a2", "a4"}));
    EXPECT_EQ(Names(m_root->FindChildren("a", 0)), (Strings{"a1", "a2", "a3", "a4"}));
    EXPECT_EQ(Names(m_root->FindChildren("a", 3)), (Strings{"a1", "a2", "a3", "a4"}));
}

// The walk goes down before it goes across: a3 at level 3 comes before b5 at level 2.
TEST_F(FindChildren, StarMatchesEveryElementInDocumentOrder)
{
    EXPECT_EQ(Names(m_root->FindChildren("*", 0)), (Strings{"a1", "a2", "a3", "b5", "b6", "a4"}));
    EXPECT_EQ(Names(m_root->FindChildren("*", 1)), (Strings{"a1", "b6"}));
    EXPECT_EQ(Names(m_root->FindChildren("*", 2)), (Strings{"a1", "a2", "b5", "b6", "a4"}));
}

TEST_F(FindChildren, NeverListsTheElementItselfAndMayBeEmpty)
{
    CXmlElement* a1 = m_root->FindChild("a");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(Names(a1->FindChildren("a", 0)), (Strings{"a2", "a3"}));
    // Names are case-sensitive, so "A" matches nothing, yet the result is an empty list and not
    // null.
    CXmlElementList* none = m_root->FindChildren("A", 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(), 0u);
    EXPECT_EQ(none->GetAt(0), nullptr);
}

TEST_F(FindChildren, GetAtBeyondTheCountGivesNull)
{
    CXmlElementList* list = m_root->FindChildren("a", 0);
    ASSERT_EQ(list->GetCount(), 4u);
    EXPECT_NE(list->GetAt(3), nullptr);
    EXPECT_EQ(list->GetAt(4), nullptr);
    // The largest index would slip through a bounds check that adds one to it, as the sum wraps to
    // 0.
    EXPECT_EQ(list->GetAt(UINT_MAX), nullptr);
}

TEST_F(FindChildren, FindChildTakesTheFirstDirectChildByExactName)
{
    CXmlElement* b = m_root->FindChild("b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetName(), "b");
    std::string id;
    EXPECT_TRUE(b->GetAttribute("id", id));
    // b5 comes earlier in the text but is a grandchild of the root, so the direct child b6 is the
    // one found.
    EXPECT_EQ(id, "6");
    EXPECT_EQ(m_root->FindChild("B"), nullptr);
    EXPECT_EQ(m_root->FindChild("root"), nullptr);
    EXPECT_EQ(b->FirstChild()->NextSibling(), nullptr);
}

// --- Text ---

TEST(ElementText, GetTextIntoAString)
{
    CXmlDocument doc;
    CXmlElement* root = Parse(doc, "<r><e>x</e><f>\n  </f></r>");
    ASSERT_NE(root, nullptr);
    // Starting with content shows that the failing read below empties the string and does not
    // leave the old text.
    std::string text = "previous";
    EXPECT_TRUE(root->FindChild("e")->GetText(text));
    EXPECT_EQ(text, "x");
    // The line break and blanks are trimmed away before they reach the element, so it counts as
    // having no text.
    EXPECT_FALSE(root->FindChild("f")->GetText(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(root->FindChild("f")->GetText(), nullptr);
}

// --- Attribute readers ---

class Attributes : public testing::Test
{
protected:
    // Each call parses into the same document and so destroys the element returned before. The
    // value is pasted between single quotes unescaped, so it must not contain a quote or markup.
    CXmlElement* Element(const std::string& value)
    {
        return Parse(m_doc, "<e v='" + value + "'/>");
    }
    CXmlDocument m_doc;
};

TEST_F(Attributes, FixedBufferCutsTheValue)
{
    CXmlElement* e = Element("abcdef");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The size includes the terminator: 4 leaves room for three characters and the NUL.
    EXPECT_TRUE(e->GetAttribute("v", buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x'); // nothing written past the size

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(e->GetAttribute("v", buffer, 7));
    EXPECT_STREQ(buffer, "abcdef");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(e->GetAttribute("v", buffer, 6));
    // Comparing six bytes by length makes the terminator in the last one part of the check.
    EXPECT_EQ(std::string(buffer, 6), std::string("abcde\0", 6));

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(e->GetAttribute("v", buffer, 1));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
}

TEST_F(Attributes, FixedBufferFillsTheRestWithNul)
{
    CXmlElement* e = Element("ab");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(e->GetAttribute("v", buffer, 6));
    EXPECT_EQ(std::string(buffer, 8), std::string("ab\0\0\0\0xx", 8));
}

TEST_F(Attributes, FixedBufferOfSizeZeroOrAbsentAttributeWritesNothing)
{
    CXmlElement* e = Element("abc");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The result tells whether the attribute exists, not whether anything was copied.
    EXPECT_TRUE(e->GetAttribute("v", buffer, 0));
    EXPECT_FALSE(e->GetAttribute("w", buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    std::string s = "kept";
    EXPECT_FALSE(e->GetAttribute("V", s));
    EXPECT_EQ(s, "kept");
}

TEST_F(Attributes, BoolIsTrueOnlyForTrueYesOn)
{
    const struct
    {
        const char* value;
        bool expected;
    } cases[] = {{"true", true},   {"TRUE", true},   {"Yes", true}, {"ON", true},
                 {"on", true},     {"1", false},     {"", false},   {"false", false},
                 {"truex", false}, {" true", false}, {"no", false}};
    for (const auto& c : cases) {
        // Starting from the opposite value makes an output that was never written fail the check.
        bool out = !c.expected;
        EXPECT_TRUE(Element(c.value)->GetAttributeBool("v", &out)) << c.value;
        EXPECT_EQ(out, c.expected) << c.value;
    }
    bool out = true;
    // Unlike the integer readers, this one writes false when the attribute is absent.
    EXPECT_FALSE(Element("true")->GetAttributeBool("w", &out));
    EXPECT_FALSE(out);
}

// The expected value is a long long so that both -2147483648 and 4294967295 fit.
struct IntCase
{
    const char* value;
    long long expected;
};

// A leading 0x selects hexadecimal and a leading 0 octal, so "012" is 8 + 2 = 10, while "08" stops
// at the 8 and gives 0. Text without digits gives 0 and still returns true.
TEST_F(Attributes, Int32ConvertsWithAutomaticBaseAndSaturates)
{
    const IntCase cases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"012", 10},
        {"08", 0},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"0x", 0},
        {"  -42", -42},
        {"+7", 7},
        {"-0x10", -16},
        {"- 5", 0},
        {"2147483647", 2147483647LL},
        {"2147483648", 2147483647LL},
        {"99999999999999999999", 2147483647LL},
        {"-2147483648", -2147483648LL},
        {"-2147483649", -2147483648LL},
        {"0xFFFFFFFF", 2147483647LL},
    };
    for (const IntCase& c : cases) {
        int out = 12345;
        EXPECT_TRUE(Element(c.value)->GetAttributeInt32("v", &out)) << c.value;
        EXPECT_EQ(out, c.expected) << c.value;
    }
}

// A minus sign negates modulo 2^32, so "-4294967295" becomes 1. A magnitude beyond 32 bits
// saturates first, so "-4294967296" gives the maximum.
TEST_F(Attributes, UInt32ConvertsWithAutomaticBaseAndSaturates)
{
    const IntCase cases[] = {
        {"-1", 4294967295LL},
        {"4294967295", 4294967295LL},
        {"4294967296", 4294967295LL},
        {"99999999999999999999", 4294967295LL},
        {"-4294967295", 1},
        {"-4294967296", 4294967295LL},
        {"0xFFFFFFFF", 4294967295LL},
        {"0x100000000", 4294967295LL},
        {"037777777777", 4294967295LL},
        {"0x1F", 31},
        {"012", 10},
        {"08", 0},
    };
    for (const IntCase& c : cases) {
        unsigned out = 12345;
        EXPECT_TRUE(Element(c.value)->GetAttributeUInt32("v", &out)) << c.value;
        EXPECT_EQ(out, c.expected) << c.value;
    }
}

// The value is first limited to 32 bits and then cut. "2147483648" saturates to 0x7FFFFFFF, whose
// low 16 bits read as -1, and "300" is 0x12C, whose low byte is 0x2C, or 44.
TEST_F(Attributes, NarrowReadersKeepTheLowBitsOfTheSaturatedResult)
{
    const IntCase int16Cases[] = {{"0xFFFF", -1},    {"32768", -32768},  {"-1", -1},
                                  {"65537", 1},      {"2147483648", -1}, {"-2147483649", 0},
                                  {"-32769", 32767}, {"1000", 1000}};
    for (const IntCase& c : int16Cases) {
        short out = 123;
        EXPECT_TRUE(Element(c.value)->GetAttributeInt16("v", &out)) << c.value;
        EXPECT_EQ(out, c.expected) << c.value;
    }
    const IntCase uint16Cases[] = {
        {"65536", 0}, {"-1", 65535}, {"4294967296", 65535}, {"0x12345", 0x2345}};
    for (const IntCase& c : uint16Cases) {
        unsigned short out = 123;
        EXPECT_TRUE(Element(c.value)->GetAttributeUInt16("v", &out)) << c.value;
        EXPECT_EQ(out, c.expected) << c.value;
    }
    const IntCase uint8Cases[] = {{"300", 44}, {"0x1FF", 255},      {"-1", 255},
                                  {"256", 0},  {"4294967296", 255}, {"017", 15}};
    for (const IntCase& c : uint8Cases) {
        unsigned char out = 123;
        EXPECT_TRUE(Element(c.value)->GetAttributeUInt8("v", &out)) << c.value;
        EXPECT_EQ(out, c.expected) << c.value;
    }
}

TEST_F(Attributes, AbsentAttributeLeavesIntegerOutputsUntouched)
{
    CXmlElement* e = Element("5");
    short s = 1;
    int i = 2;
    unsigned char u8 = 3;
    unsigned short u16 = 4;
    unsigned u32 = 5;
    EXPECT_FALSE(e->GetAttributeInt16("w", &s));
    EXPECT_FALSE(e->GetAttributeInt32("w", &i));
    EXPECT_FALSE(e->GetAttributeUInt8("w", &u8));
    EXPECT_FALSE(e->GetAttributeUInt16("w", &u16));
    EXPECT_FALSE(e->GetAttributeUInt32("w", &u32));
    EXPECT_EQ(s, 1);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(u8, 3);
    EXPECT_EQ(u16, 4);
    EXPECT_EQ(u32, 5u);
}

TEST_F(Attributes, ReadsWhiteSpaceNormalisedValues)
{
    // A line break in a value becomes a blank, which the converters skip.
    unsigned out = 0;
    // The value arrives as two blanks and 0x10, and the hexadecimal prefix is still recognised
    // after them.
    EXPECT_TRUE(Element("\n 0x10")->GetAttributeUInt32("v", &out));
    EXPECT_EQ(out, 16u);
}

} // namespace
