/*
 * Checks how CXmlDocument turns XML into a tree of CXmlElement: element text, attribute values,
 * document structure and reading from files. Most tests go through Parse, which trims text and
 * takes the decoding mode, and then compare strings from TextOf and AttributeOf. The tree belongs
 * to the document and a successful new parse replaces it, so a test that parses twice with one
 * document finishes with the first root before it uses the second. The table-driven tests hold the
 * piece and reference rules, and the single tests cover what a table row cannot express.
 */
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Names the last bool of ParseBuffer. On reads &amp; as one character, Off keeps the five
// characters as written.
enum class Decoding
{
    Off,
    On
};

// Parses with trimming on. Without ok, a failed parse counts as a test failure; with ok, the
// caller receives the result and judges it. The root is returned either way and can be null or the
// top of a partial tree, so check it before use.
CXmlElement* Parse(CXmlDocument& doc, const std::string& text, Decoding decoding,
                   bool* ok = nullptr)
{
    CXmlElement* root = nullptr;
    const bool parsed = doc.ParseBuffer(text.data(), static_cast<unsigned>(text.size()), &root,
                                        true, decoding == Decoding::On);
    if (ok != nullptr) {
        *ok = parsed;
    } else {
        EXPECT_TRUE(parsed) << text;
    }
    return root;
}

// Keeps a null text apart from an empty one, which a plain conversion to std::string could not do.
// The element itself must not be null.
std::string TextOf(const CXmlElement* element)
{
    const char* text = element->GetText();
    return text == nullptr ? std::string("<null>") : std::string(text);
}

std::string AttributeOf(const CXmlElement* element, const char* name)
{
    // This start value shows in the comparison if GetAttribute leaves value untouched, so an
    // absent attribute does not look like an empty one.
    std::string value = "<absent>";
    element->GetAttribute(name, value);
    return value;
}

// A folder of its own for the files a test writes.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string and not a literal.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantrix-xml-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string File(const std::string& name, const std::string& content) const
    {
        const std::string path = (m_path / name).string();
        // The temporary stream is destroyed at the end of this statement, so the content is
        // flushed and the file closed before the path is handed to the parser.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::filesystem::path Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// --- Element text: the pieces of character data and their trimming ---

struct TextCase
{
    // Placed between <r> and </r> without escaping, so it may hold child elements, CDATA and
    // comments.
    const char* content;
    Decoding decoding;
    const char* text; // "<null>" when GetText() must return NULL
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// case. PrintToString escapes line breaks, so they stay visible in the output.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.content))
        << (c.decoding == Decoding::On ? " decoded" : " kept");
}

class ElementText : public testing::TestWithParam<TextCase>
{};

TEST_P(ElementText, ReadsAsExpected)
{
    const TextCase& c = GetParam();
    CXmlDocument doc;
    CXmlElement* root = Parse(doc, std::string("<r>") + c.content + "</r>", c.decoding);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TextOf(root), c.text) << c.content;
}

// Text is cut into pieces at line breaks, references and markup. Each piece loses its leading
// white space, keeps its trailing white space, and the rest is joined. For example, "a &amp; b"
// gives "a ", "&" and " b", which join to "a &b" when decoded. In "a&#32;b" the blank is a piece
// of its own and vanishes, leaving "ab". A decoded result is not scanned again: "&#x26;amp;"
// becomes "&" followed by "amp;" and stays "&amp;" in both modes.
const TextCase kTextCases[] = {
    // The worked results, in both modes.
    {"  Large format  ", Decoding::Off, "Large format  "},
    {"  Large format  ", Decoding::On, "Large format  "},
    {"\n    <c/>\n", Decoding::Off, "<null>"},
    {"\n    <c/>\n", Decoding::On, "<null>"},
    {"first\n  second", Decoding::Off, "firstsecond"},
    {"first\n  second", Decoding::On, "firstsecond"},
    {"a &amp; b", Decoding::On, "a &b"},
    {"a &amp; b", Decoding::Off, "a &amp;b"},
    {"a&#32;b", Decoding::Off, "ab"},
    {"a&#32;b", Decoding::On, "ab"},
    {"x<c>inner</c>y", Decoding::Off, "xy"},
    {"x<c>inner</c>y", Decoding::On, "xy"},
    // Every predefined reference is a piece of its own.
    {"&lt;&gt; &apos; &quot; &amp;", Decoding::Off, "&lt;&gt;&apos;&quot;&amp;"},
    {"&lt;&gt; &apos; &quot; &amp;", Decoding::On, "<>'\"&"},
    // Character references are decoded in both modes, also when they name '&'.
    {"&#38;&#x3C;", Decoding::Off, "&<"},
    {"&#x26;amp;", Decoding::Off, "&amp;"},
    {"&#x26;amp;", Decoding::On, "&amp;"},
    {"caf&#xE9;", Decoding::Off, "caf\xC3\xA9"},
    // CR LF and CR are line breaks of their own.
    {"a\r\n  b\r  c", Decoding::Off, "abc"},
    // CDATA: the text stays literal, runs end before ']' and line breaks.
    {"<![CDATA[ a &amp; <b>]]>", Decoding::Off, "a &amp; <b>"},
    {"<![CDATA[ a &amp; <b>]]>", Decoding::On, "a &amp; <b>"},
    {"<![CDATA[x] y]]>", Decoding::Off, "x] y"},
    {"<![CDATA[&]]>&amp;", Decoding::Off, "&&amp;"},
    {"<![CDATA[a\n  b]]>", Decoding::Off, "ab"},
    // Comments and processing instructions produce nothing.
    {"a<!-- &amp; -->&amp;<?pi &amp;?> b", Decoding::Off, "a&amp;b"},
    // Trailing white space stays; a white-space-only piece adds nothing.
    {"a \n \n", Decoding::Off, "a "},
};

// The number in a test's name is its row in the table, so a row inserted in the middle renumbers
// the later tests.
INSTANTIATE_TEST_SUITE_P(Pieces, ElementText, testing::ValuesIn(kTextCases));

TEST(ElementText, TextAfterAChildBelongsToTheParent)
{
    for (Decoding decoding : {Decoding::Off, Decoding::On}) {
        CXmlDocument doc;
        // The parent's pieces are "x", "y ", the reference, a lone blank before <d/> that is
        // dropped, and " z" trimmed to "z". The text of <c> goes to that child alone, and <d/> has
        // none, so its text is null.
        CXmlElement* root = Parse(doc, "<r>x<c>in &amp; c</c>y &amp; <d/> z</r>", decoding);
        ASSERT_NE(root, nullptr);
        const bool on = decoding == Decoding::On;
        EXPECT_EQ(TextOf(root), on ? "xy &z" : "xy &amp;z");
        EXPECT_EQ(TextOf(root->FindChild("c")), on ? "in &c" : "in &amp;c");
        EXPECT_EQ(TextOf(root->FindChild("d")), "<null>");
    }
}

TEST(ElementText, TrimOffKeepsEveryPiece)
{
    CXmlDocument doc;
    CXmlElement* root = nullptr;
    const std::string text = "<r> a &amp; b\n c </r>";
    // Calls ParseBuffer directly because Parse always trims. The fourth argument turns trimming
    // off, the fifth decoding; the second call shows that decoding works without trimming.
    ASSERT_TRUE(doc.ParseBuffer(text.data(), text.size(), &root, false, false));
    EXPECT_EQ(TextOf(root), " a &amp; b\n c ");
    ASSERT_TRUE(doc.ParseBuffer(text.data(), text.size(), &root, false, true));
    EXPECT_EQ(TextOf(root), " a & b\n c ");
}

TEST(ElementText, EntitiesOfTheDocumentTypeAreTheParsersOwn)
{
    // References inside a declared entity are expanded by the parser in both modes.
    const std::string text = "<!DOCTYPE r [<!ENTITY e \"x &amp; y\">]><r>&e;|&amp;</r>";
    CXmlDocument doc;
    // The parser resolves the &amp; inside the entity itself, so &e; yields "x ", "&" and " y",
    // trimmed to "x &y" in both modes. Only the &amp; written directly in the element follows the
    // mode.
    EXPECT_EQ(TextOf(Parse(doc, text, Decoding::Off)), "x &y|&amp;");
    EXPECT_EQ(TextOf(Parse(doc, text, Decoding::On)), "x &y|&");
}

TEST(ElementText, LatinOneDocumentKeepsReferences)
{
    // Byte E9 is é in ISO-8859-1. The tree holds UTF-8, so it reads back as C3 A9, while the
    // references beside it stay as written.
    const std::string text = "<?xml version='1.0' encoding='ISO-8859-1'?>"
                             "<r a='\xE9&amp;'>\xE9 &amp; x</r>";
    CXmlDocument doc;
    CXmlElement* root = Parse(doc, text, Decoding::Off);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TextOf(root), "\xC3\xA9 &amp;x");
    EXPECT_EQ(AttributeOf(root, "a"), "\xC3\xA9&amp;");
}

// --- Attribute values ---

struct AttributeCase
{
    const char* written; // inside single quotes
    // Expected value with Decoding::On.
    const char* decoded;
    // Expected value with Decoding::Off. It differs from decoded only for predefined references,
    // since character references are expanded in both modes.
    const char* kept;
};

void PrintTo(const AttributeCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.written));
}

class AttributeValue : public testing::TestWithParam<AttributeCase>
{};

TEST_P(AttributeValue, ReadsAsExpectedInBothModes)
{
    const AttributeCase& c = GetParam();
    const std::string text = std::string("<r v='") + c.written + "'/>";
    CXmlDocument doc;
    // AttributeOf returns a copy, so the value outlives the tree that the next parse with the same
    // document replaces.
    EXPECT_EQ(AttributeOf(Parse(doc, text, Decoding::On), "v"), c.decoded);
    EXPECT_EQ(AttributeOf(Parse(doc, text, Decoding::Off), "v"), c.kept);
}

// Unlike element text, attribute values are neither cut into pieces nor trimmed: " lead  trail "
// keeps its blanks. In "&#38;&#x26;amp;" both character references give "&", and the second is
// followed by the literal "amp;", so the result is "&&amp;" even with decoding on.
const AttributeCase kAttributeCases[] = {
    {"a&amp;b", "a&b", "a&amp;b"},
    {"&lt;&gt;&apos;&quot;&amp;", "<>'\"&", "&lt;&gt;&apos;&quot;&amp;"},
    {" lead  trail ", " lead  trail ", " lead  trail "},
    // Normalisation: each tab, line break or CR LF becomes one blank; character
    // references are expanded without it.
    {"x\ty\nz\r\nw\rv", "x y z w v", "x y z w v"},
    {"x&#9;y&#10;z", "x\ty\nz", "x\ty\nz"},
    {"&#38;&#x26;amp;", "&&amp;", "&&amp;"},
    {"", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Values, AttributeValue, testing::ValuesIn(kAttributeCases));

TEST(AttributeValue, ReferencesStayInEveryTagAndTextIsUnchanged)
{
    const std::string text = "<r a='1&amp;2' b=\"&quot;q&quot;\">t &lt; u"
                             "<c d='&gt;'/><![CDATA[&amp;]]><e f='plain'>&apos;</e></r>";
    CXmlDocument doc;
    CXmlElement* root = Parse(doc, text, Decoding::Off);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(AttributeOf(root, "a"), "1&amp;2");
    EXPECT_EQ(AttributeOf(root, "b"), "&quot;q&quot;");
    // The final "&amp;" is the literal CDATA content, not a reference that was kept. The blank
    // before "u" is gone because "u" starts a new piece after the reference.
    EXPECT_EQ(TextOf(root), "t &lt;u&amp;");
    EXPECT_EQ(AttributeOf(root->FindChild("c"), "d"), "&gt;");
    EXPECT_EQ(AttributeOf(root->FindChild("e"), "f"), "plain");
    EXPECT_EQ(TextOf(root->FindChild("e")), "&apos;");
}

TEST(AttributeValue, DefaultsAndEntitiesOfTheDocumentTypeAreTheParsersOwn)
{
    // The character reference in the entity declaration is expanded at once, so the replacement
    // text of e is "x&#38;y", which gives "x&y" where &e; is used. The default value of d is
    // likewise resolved by the parser even with decoding off; only the &amp; written in the tag
    // itself is kept.
    const std::string text = "<!DOCTYPE r [<!ATTLIST r d CDATA 'p&amp;q'>"
                             "<!ENTITY e 'x&#38;#38;y'>]><r a='&e;&amp;'/>";
    CXmlDocument doc;
    CXmlElement* root = Parse(doc, text, Decoding::Off);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(AttributeOf(root, "d"), "p&q");
    EXPECT_EQ(AttributeOf(root, "a"), "x&y&amp;");
}

// The characters used internally to carry references through attribute values
// come from U+E000 upwards; a document's own such characters must read unchanged.
TEST(AttributeValue, DocumentsContainingPrivateUseCharactersReadUnchanged)
{
    std::string run; // U+E000 to U+E0FF as literal UTF-8
    for (unsigned cp = 0xE000; cp <= 0xE0FF; ++cp) {
        // Three-byte UTF-8: the top 4 bits, then 6 and 6. U+E000 gives EE 80 80 and U+E0FF gives
        // EE 83 BF.
        run += static_cast<char>(0xE0 | (cp >> 12));
        run += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        run += static_cast<char>(0x80 | (cp & 0x3F));
    }
    const std::string e000 = "\xEE\x80\x80";
    const std::string e001 = "\xEE\x80\x81";
    const std::string e100 = "\xEE\x84\x80";
    // The characters arrive by three routes: literally, as character references such as &#xE002;,
    // and through the entity e, whose replacement text is the reference &#xE100;. Each is mixed
    // with predefined references, so a mix-up between the two would change an expected value.
    const std::string text = "<!DOCTYPE r [<!ENTITY e '&#38;#xE100;'>]>"
                             "<r all='" +
                             run + "' mixed='" + e000 + "&amp;" + e001 +
                             "&#xE002;&lt;' ent='&e;&quot;'>" + e000 + " &amp; " + e001 +
                             "&#xE000;<c v='&#xE101;&apos;'/></r>";
    CXmlDocument doc;
    CXmlElement* root = Parse(doc, text, Decoding::Off);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(AttributeOf(root, "all"), run);
    EXPECT_EQ(AttributeOf(root, "mixed"), e000 + "&amp;" + e001 + "\xEE\x80\x82&lt;");
    EXPECT_EQ(AttributeOf(root, "ent"), e100 + "&quot;");
    EXPECT_EQ(TextOf(root), e000 + " &amp;" + e001 + e000);
    EXPECT_EQ(AttributeOf(root->FindChild("c"), "v"), "\xEE\x84\x81&apos;");
    // With decoding the same document reads the references decoded.
    root = Parse(doc, text, Decoding::On);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(AttributeOf(root, "mixed"), e000 + "&" + e001 + "\xEE\x80\x82<");
}

// --- Document structure ---

TEST(XmlDocument, NamesAndAttributesAreKeptAsWritten)
{
    CXmlDocument doc;
    CXmlElement* root = Parse(doc,
                              "<?xml version='1.0'?><!-- lead --><p:Root xmlns:p='urn:x' "
                              "b='2' a='1'><p:Child/></p:Root><!-- tail -->",
                              Decoding::Off);
    ASSERT_NE(root, nullptr);
    // The prefix is part of the name and xmlns:p is an ordinary attribute, so lookups need the
    // spelling used in the document.
    EXPECT_STREQ(root->GetName(), "p:Root");
    EXPECT_EQ(AttributeOf(root, "xmlns:p"), "urn:x");
    EXPECT_EQ(AttributeOf(root, "b"), "2");
    ASSERT_NE(root->FirstChild(), nullptr);
    EXPECT_STREQ(root->FirstChild()->GetName(), "p:Child");
    EXPECT_EQ(root->FirstChild()->NextSibling(), nullptr);
}

TEST(XmlDocument, MalformedDocumentGivesFalseWithThePartBuilt)
{
    for (Decoding decoding : {Decoding::Off, Decoding::On}) {
        CXmlDocument doc;
        // Starts as true so that the check below proves the parse reported the failure.
        bool ok = true;
        // The error comes at </x>, which does not match the open <d>. By then r, b, d and e have
        // been started, so they are all in the partial tree with their attributes and text.
        CXmlElement* root =
            Parse(doc, "<r a='&amp;'><b c='&lt;'>one &amp; two</b><d><e/></x></r>", decoding, &ok);
        EXPECT_FALSE(ok);
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->GetName(), "r");
        const bool on = decoding == Decoding::On;
        EXPECT_EQ(AttributeOf(root, "a"), on ? "&" : "&amp;");
        CXmlElement* b = root->FindChild("b");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(AttributeOf(b, "c"), on ? "<" : "&lt;");
        EXPECT_EQ(TextOf(b), on ? "one &two" : "one &amp;two");
        CXmlElement* d = root->FindChild("d");
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d->FindChild("e"), nullptr);
    }
}

TEST(XmlDocument, NothingParsedGivesNullRoot)
{
    CXmlDocument doc;
    for (const char* text : {"", "  \n", "<!-- only -->", "not xml"}) {
        // A non-null marker that is never dereferenced; it shows that ParseBuffer itself stores
        // null when there is no root element.
        CXmlElement* root = reinterpret_cast<CXmlElement*>(1);
        EXPECT_FALSE(doc.ParseBuffer(text, std::strlen(text), &root, true, false)) << text;
        EXPECT_EQ(root, nullptr) << text;
    }
}

TEST(XmlDocument, ReadsOnlyTheGivenLength)
{
    const char text[] = "<r>a</r>trailing garbage <<<";
    CXmlDocument doc;
    CXmlElement* root = nullptr;
    // 8 is the length of "<r>a</r>" (3 + 1 + 4). One byte more would bring in text after the root
    // and make the document malformed.
    EXPECT_TRUE(doc.ParseBuffer(text, 8, &root, true, false));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TextOf(root), "a");
}

TEST(XmlDocument, LengthAboveIntMaxIsRefused)
{
    CXmlDocument doc;
    Parse(doc, "<old/>", Decoding::Off);
    const char text[] = "<r/>";
    CXmlElement* root = reinterpret_cast<CXmlElement*>(1);
    // 0x80000000 is INT_MAX + 1. The real buffer holds only a few bytes, so the refusal has to
    // come before any of it is read by that length.
    EXPECT_FALSE(doc.ParseBuffer(text, 0x80000000u, &root, true, false));
    EXPECT_EQ(root, nullptr);
}

TEST(XmlDocument, ParseReplacesTheEarlierTree)
{
    CXmlDocument doc;
    CXmlElement* first = Parse(doc, "<a><b/></a>", Decoding::Off);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FindChildren("b", 1)->GetCount(), 1u);
    // From here on first points into the replaced tree, so only second is used.
    CXmlElement* second = Parse(doc, "<c x='&amp;'/>", Decoding::Off);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "c");
    EXPECT_EQ(second->FirstChild(), nullptr);
}

TEST(XmlDocument, DeepAndWideDocumentsAreBuiltAndFreed)
{
    // Deep enough that one recursive call per level while building, searching or freeing could
    // exhaust the stack. The wide document puts the same number of elements side by side.
    const int depth = 200000;
    std::string deep;
    for (int i = 0; i < depth; ++i) {
        deep += "<e>";
    }
    for (int i = 0; i < depth; ++i) {
        deep += "</e>";
    }
    std::string wide = "<r>";
    for (int i = 0; i < depth; ++i) {
        wide += "<e/>";
    }
    wide += "</r>";
    CXmlDocument doc;
    CXmlElement* root = Parse(doc, deep, Decoding::Off);
    ASSERT_NE(root, nullptr);
    // Level 0 searches the whole depth below the root. The root is itself an <e> but is not
    // counted, hence depth - 1.
    EXPECT_EQ(root->FindChildren("e", 0)->GetCount(), unsigned(depth - 1));
    // Replaces the deep tree, so this is also where its 200000 nested elements are freed.
    root = Parse(doc, wide, Decoding::Off);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FindChildren("*", 1)->GetCount(), unsigned(depth));
}

// --- Files ---

TEST(ParseFile, DecodesReferencesWhenAsked)
{
    TempDir dir;
    const std::string path = dir.File("doc.xml", "<r v='a&amp;b'>\n  a &amp; b</r>");
    CXmlDocument doc;
    CXmlElement* root = nullptr;
    ASSERT_TRUE(doc.ParseFile(path.c_str(), &root, true, true));
    ASSERT_NE(root, nullptr);
    // The line break ends a white-space-only piece that is dropped; "a ", "&" and " b" remain and
    // give "a &b".
    EXPECT_EQ(TextOf(root), "a &b");
    EXPECT_EQ(AttributeOf(root, "v"), "a&b");
    ASSERT_TRUE(doc.ParseFile(path.c_str(), &root, true, false));
    EXPECT_EQ(TextOf(root), "a &amp;b");
    EXPECT_EQ(AttributeOf(root, "v"), "a&amp;b");
}

TEST(ParseFile, UnreadableFileKeepsTheEarlierTree)
{
    TempDir dir;
    const std::string good = dir.File("good.xml", "<old><kept/></old>");
    const std::string empty = dir.File("empty.xml", "");
    const std::string huge = dir.File("huge.xml", "");
    // 4 GiB has all low 32 bits zero, so a size cut to 32 bits would look like an empty file.
    std::filesystem::resize_file(huge, uint64_t(1) << 32); // sparse: never read
    const std::string missing = (dir.Path() / "missing.xml").string();
    const std::string folder = dir.Path().string(); // opens, but cannot be read

    CXmlDocument doc;
    CXmlElement* old = nullptr;
    ASSERT_TRUE(doc.ParseFile(good.c_str(), &old, true, true));
    // Fetched before the failing calls to show that they leave lists of the old tree alive too.
    CXmlElementList* list = old->FindChildren("kept", 1);
    for (const std::string& path : {missing, empty, folder, huge}) {
        CXmlElement* root = reinterpret_cast<CXmlElement*>(1);
        EXPECT_FALSE(doc.ParseFile(path.c_str(), &root, true, true)) << path;
        // A file that cannot be read leaves root alone, whereas ParseBuffer sets it to null when
        // it refuses a length.
        EXPECT_EQ(root, reinterpret_cast<CXmlElement*>(1)) << path;
    }
    // The old tree and its list are still there.
    EXPECT_STREQ(old->GetName(), "old");
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_STREQ(list->GetAt(0)->GetName(), "kept");
}

TEST(ParseFile, FileTooLongForTheParserIsRefused)
{
    TempDir dir;
    const std::string big = dir.File("big.xml", "");
    // 3 GiB fits in an unsigned 32-bit length but exceeds INT_MAX, so it tests a different limit
    // from the 4 GiB file.
    std::filesystem::resize_file(big, uint64_t(3) << 30); // sparse: never read
    CXmlDocument doc;
    CXmlElement* old = Parse(doc, "<old/>", Decoding::Off);
    CXmlElement* root = reinterpret_cast<CXmlElement*>(1);
    EXPECT_FALSE(doc.ParseFile(big.c_str(), &root, true, true));
    // Unreadable like an empty file: the old tree stays and *root is untouched.
    EXPECT_EQ(root, reinterpret_cast<CXmlElement*>(1));
    EXPECT_STREQ(old->GetName(), "old");
}

TEST(ParseFile, MalformedFileGivesFalseWithThePartBuilt)
{
    TempDir dir;
    // The input ends inside the <Broken tag and Logging is never closed, yet the completed Logger
    // stays in the tree. Unlike an unreadable file, this one does set root.
    const std::string path = dir.File("bad.xml", "<Logging><Logger name='x'/><Broken");
    CXmlDocument doc;
    CXmlElement* root = nullptr;
    EXPECT_FALSE(doc.ParseFile(path.c_str(), &root, true, true));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "Logging");
    EXPECT_NE(root->FindChild("Logger"), nullptr);
}

} // namespace
