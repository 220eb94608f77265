// The printer-info structure and document built from printer-model records.
#include "config/PrinterInfo.h"

#include <gtest/gtest.h>

#include "tests/support/SwitchNames.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks what a printer model hands to its callers: the fixed-size PrinterInfo structure and the
// XML document. The helpers build small models by hand with a different number in each field, so a
// value in the wrong place shows. The structure tests fill a block preset to 0xCD and look at the
// bytes that must stay untouched as well as at those written. The document tests search the
// generated text for exact pieces. Before a fill, the structure needs its size and its two
// abort-sequence members set, which TGuardedInfo does.
TMediaSource Source(const std::string& id, TMediaSourceType type, uint32_t maxWidth)
{
    TMediaSource s;
    s.id = id;
    s.type = type;
    s.marginsSmall = {1, 2, 3, 4};
    s.marginsNormal = {11, 12, 13, 14};
    s.marginsExtended = {21, 22, 23, 24};
    s.minWidth = 100;
    s.minLength = 200;
    s.maxWidth = maxWidth;
    s.maxLength = 400;
    return s;
}

// Sets the named switches to true and leaves the others out of the map, so the tests also cover
// switches that a configuration does not mention.
TRasterLang Language(TRasterLangId id, std::initializer_list<const char*> trueSwitches)
{
    TRasterLang lang;
    lang.id = id;
    for (const char* name : trueSwitches) {
        lang.switches[name] = true;
    }
    return lang;
}

// The smallest useful model: one automatic source and one language without switches. Tests change
// only what they are about.
CPrinterModel Model()
{
    CPrinterModel m;
    m.Name = "KT Test 100";
    m.Manufacturer = "KT Imaging";
    m.Family = "Kestrin";
    m.basicCaps = 0x1;
    m.basicCaps2 = 0x10;
    m.mediaSources = {Source("AutoSelect", MEDIASOURCE_AUTOSELECT, 300)};
    m.overspray = {5, 6, 7, 8};
    m.rasterLangs = {Language(RASTERLANG_PCL3GUI_TESSAR, {})};
    m.defaultRasterLang = 0;
    return m;
}

// A structure inside a larger block, everything preset to 0xCD, so that bytes the
// filler must not touch can be checked.
struct TGuardedInfo
{
    // Sets the members that are input to the fill. The two null pointers mean that no abort
    // sequence is wanted; a test that wants one replaces them.
    TGuardedInfo()
    {
        std::memset(bytes, 0xCD, sizeof(bytes));
        Info().size = VANTRIX_PRINTERINFO_SIZE;
        Info().pAbortSequence = nullptr;
        Info().pNumBytesInAbortSequence = nullptr;
    }
    // The structure starts eight bytes into the block, behind the first guard.
    PrinterInfo& Info() { return *reinterpret_cast<PrinterInfo*>(bytes + 8); }
    // Compares the eight bytes before the structure and the eight after it with the preset value;
    // one changed byte means a write outside the structure.
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < 8; ++i) {
            if (bytes[i] != 0xCD || bytes[8 + sizeof(PrinterInfo) + i] != 0xCD) {
                return false;
            }
        }
        return true;
    }
    // The 16 extra bytes are the two guards. With the block aligned to 8, an offset of 8 leaves
    // the structure aligned to 8 too.
    alignas(8) unsigned char bytes[sizeof(PrinterInfo) + 16];
};

TEST(FillPrinterInfo, CutsTextsAndLeavesPaddingAndUnusedEntries)
{
    CPrinterModel m = Model();
    // Each text is longer than its field: 70 characters for 64, 60 for 50, and a source id of 25
    // for 20. The cut texts are compared whole below.
    m.Manufacturer = std::string(70, 'M');
    m.Family = std::string(60, 'F');
    m.mediaSources[0].id = "AutoSelect";
    m.mediaSources.push_back(Source(std::string(25, 'S'), MEDIASOURCE_SHEET, 500));
    TGuardedInfo g;
    m.FillPrinterInfo(&g.Info(), RASTERLANG_PCL3GUI_TESSAR);
    const PrinterInfo& info = g.Info();

    EXPECT_EQ(1080u, info.size);
    EXPECT_EQ(std::string(64, 'M'), info.manufacturer);
    // The terminator comes after the 64 characters, so the field takes 65 bytes.
    EXPECT_EQ('\0', info.manufacturer[64]);
    EXPECT_EQ(std::string(50, 'F'), info.family);
    EXPECT_EQ(2u, info.numMediaSources);
    EXPECT_EQ(std::string(20, 'S'), info.mediaSources[1].id);
    EXPECT_EQ(MEDIASOURCE_SHEET, info.mediaSources[1].type);
    EXPECT_EQ(5u, info.overspray.left);
    EXPECT_EQ(8u, info.overspray.bottom);
    EXPECT_EQ(0x1u, info.capabilities.basicCaps);
    EXPECT_EQ(0x10u, info.capabilities.basicCaps2);

    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&info);
    // These four bytes belong to no member. They keep the preset, so the filler has to write
    // member by member; clearing or copying the whole structure would fail here.
    for (size_t i = 1052; i < 1056; ++i) {
        EXPECT_EQ(0xCD, raw[i]) << "structure padding at " << i;
    }
    const unsigned char* entry = reinterpret_cast<const unsigned char*>(&info.mediaSources[0]);
    // The id takes bytes 0 to 20, which is 20 characters and the terminator. Bytes 21 to 23 are
    // padding before the next member.
    for (size_t i = 21; i < 24; ++i) {
        EXPECT_EQ(0xCD, entry[i]) << "entry padding at " << i;
    }
    const unsigned char* unused = reinterpret_cast<const unsigned char*>(&info.mediaSources[2]);
    // Two of the ten entries are in use, so the remaining eight must still hold the preset.
    for (size_t i = 0; i < sizeof(MediaSourceInfo) * 8; ++i) {
        ASSERT_EQ(0xCD, unused[i]) << "unused entries touched";
    }
    EXPECT_EQ(nullptr, info.pAbortSequence);
    EXPECT_TRUE(g.GuardsIntact());
}

// The tests give each source its own maximum width as a mark, so this list shows the order of the
// entries. It reads as many as the filler counted.
std::vector<uint32_t> MaxWidths(const PrinterInfo& info)
{
    std::vector<uint32_t> widths;
    for (unsigned i = 0; i < info.numMediaSources; ++i) {
        widths.push_back(info.mediaSources[i].maxWidth);
    }
    return widths;
}

TEST(FillPrinterInfo, AutomaticSourceComesFirst)
{
    CPrinterModel m = Model();
    // The source is known by its id "AutoSelect" and not by its type, which is deliberately a
    // sheet here. It moves to the front and the others keep their order: 1, 2, 3 becomes 2, 1, 3.
    m.mediaSources = {Source("Roll", MEDIASOURCE_ROLL, 1),
                      Source("AutoSelect", MEDIASOURCE_SHEET, 2),
                      Source("Sheet", MEDIASOURCE_SHEET, 3)};
    TGuardedInfo g;
    m.FillPrinterInfo(&g.Info(), 0);
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 3}), MaxWidths(g.Info()));
    EXPECT_EQ(MEDIASOURCE_SHEET, g.Info().mediaSources[0].type);
}

// Only the first "AutoSelect" source takes the first entry; a second one is
// placed like any other source instead of overwriting it.
TEST(FillPrinterInfo, SecondAutomaticSourceDoesNotOverwriteTheFirst)
{
    CPrinterModel m = Model();
    m.mediaSources = {
        Source("Sheet", MEDIASOURCE_SHEET, 1), Source("AutoSelect", MEDIASOURCE_AUTOSELECT, 2),
        Source("Roll", MEDIASOURCE_ROLL, 3), Source("AutoSelect", MEDIASOURCE_ROLL, 4)};
    TGuardedInfo g;
    m.FillPrinterInfo(&g.Info(), 0);
    // The source with width 2 goes to the front. The second "AutoSelect", with width 4, stays
    // behind the roll, where the configuration has it.
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 3, 4}), MaxWidths(g.Info()));
}

// At most ten entries are written and counted, whatever the configuration lists.
TEST(FillPrinterInfo, ElevenSourcesFillTenEntries)
{
    CPrinterModel m = Model();
    m.mediaSources.clear();
    for (uint32_t i = 1; i <= 10; ++i) {
        m.mediaSources.push_back(Source("S" + std::to_string(i), MEDIASOURCE_SHEET, i));
    }
    // The automatic source is the eleventh in the list, so a filler that stopped reading after ten
    // would miss it.
    m.mediaSources.push_back(Source("AutoSelect", MEDIASOURCE_AUTOSELECT, 11));
    std::vector<unsigned char> abort(VANTRIX_MIN_ABORT_SEQUENCE_ROOM, 0xEE);
    uint32_t room = static_cast<uint32_t>(abort.size());
    TGuardedInfo g;
    g.Info().pAbortSequence = abort.data();
    g.Info().pNumBytesInAbortSequence = &room;
    m.FillPrinterInfo(&g.Info(), 0);

    EXPECT_EQ(10u, g.Info().numMediaSources);
    // The first entry is kept for the automatic source, which leaves nine for the sheets: S1 to S9
    // are written and S10 is dropped.
    EXPECT_EQ((std::vector<uint32_t>{11, 1, 2, 3, 4, 5, 6, 7, 8, 9}), MaxWidths(g.Info()));
    // The pointer is input and must survive a list of sources longer than the array.
    EXPECT_EQ(abort.data(), g.Info().pAbortSequence);
    // The room goes in as the buffer's size and comes back as the length written. Nine bytes is
    // the length for this language without switches, that of the universal exit sequence
    // ESC%-12345X.
    EXPECT_EQ(9u, room);
    EXPECT_TRUE(g.GuardsIntact());
}

struct TCapsCase
{
    // Becomes part of the test's name, so it must be unique in the list and made of letters and
    // digits.
    const char* name;
    TRasterLangId id;
    std::vector<std::string> switches;
    // The bits that must come out, no more and no fewer, since the test clears the model's own
    // capabilities first.
    uint32_t caps;
    uint32_t caps2;
};

// Empty, because it only ties the parameter type to the test; each entry of the list below becomes
// one run.
class SwitchCapabilities : public ::testing::TestWithParam<TCapsCase>
{};

TEST_P(SwitchCapabilities, AddTheLanguagesBits)
{
    const TCapsCase& c = GetParam();
    CPrinterModel m = Model();
    // With both words at zero, what the structure shows afterwards comes from the language's
    // switches alone.
    m.basicCaps = 0;
    m.basicCaps2 = 0;
    TRasterLang lang;
    lang.id = c.id;
    for (const std::string& name : c.switches) {
        lang.switches[name] = true;
    }
    m.rasterLangs = {lang};
    TGuardedInfo g;
    m.FillPrinterInfo(&g.Info(), c.id);
    EXPECT_EQ(c.caps, g.Info().capabilities.basicCaps)
        << std::hex << g.Info().capabilities.basicCaps;
    EXPECT_EQ(c.caps2, g.Info().capabilities.basicCaps2)
        << std::hex << g.Info().capabilities.basicCaps2;
}

// Every switch of the large-format column, true.
const std::vector<std::string>& kAllSwitches = testsupport::CapabilitySwitchNames();

// Three rules are covered. Switches that refine a command give no bit on their own: clip-inside
// alone yields 0, together with the layout command 0x8000. The two Tessar languages and Galvor
// turn the full list into the same bits. Brisel has a mapping of its own:
// BorderlessMethodAutofitSupport gives 0x10000 there but nothing for Tessar, while the borderless
// command, extended margin and copies switches give Brisel nothing.
INSTANTIATE_TEST_SUITE_P(
    Languages, SwitchCapabilities,
    ::testing::Values(
        TCapsCase{"TessarNone", RASTERLANG_PCL3GUI_TESSAR, {}, 0, 0},
        TCapsCase{"TessarClipInsideAlone",
                  RASTERLANG_PCL3GUI_TESSAR,
                  {"MarginLayoutCommandClipInsideSupport", "MarginLayoutCommandOverSizeSupport",
                   "BorderlessMethodCommandAutofitSupport", "BorderlessMethodCommandCropSupport",
                   "PrintAreaModeCommandInkedAreaSupport", "BorderlessMethodAutofitSupport"},
                  0,
                  0},
        TCapsCase{"TessarLayoutPairs",
                  RASTERLANG_PCL3GUI_TESSAR,
                  {"MarginLayoutCommandSupport", "MarginLayoutCommandClipInsideSupport"},
                  0x8000,
                  0},
        TCapsCase{"TessarAll", RASTERLANG_PCL3GUI_TESSAR, kAllSwitches, 0x91BBF000, 0x230000E},
        TCapsCase{"RtlAll", RASTERLANG_RTL_TESSAR, kAllSwitches, 0x91BBF000, 0x230000E},
        TCapsCase{"GalvorAll", RASTERLANG_RASTER_GALVOR, kAllSwitches, 0x91BBF000, 0x230000E},
        TCapsCase{"BriselAll", RASTERLANG_PCL3GUI_BRISEL, kAllSwitches, 0x102B3000, 0x300000},
        TCapsCase{"BriselAutofit",
                  RASTERLANG_PCL3GUI_BRISEL,
                  {"BorderlessMethodAutofitSupport"},
                  0x10000,
                  0},
        TCapsCase{"BriselCommandSwitchesDoNothing",
                  RASTERLANG_PCL3GUI_BRISEL,
                  {"BorderlessMethodCommandSupport", "BorderlessMethodCommandAutofitSupport",
                   "MarginTypeExtendedSupport", "CopiesSupport"},
                  0,
                  0}),
    [](const ::testing::TestParamInfo<TCapsCase>& info) { return std::string(info.param.name); });

TEST(FillPrinterInfo, SwitchBitsOnlyAdd)
{
    CPrinterModel m = Model();
    // 0x2000 and the 0x2 below are among the bits that switches can set. No switch is set here,
    // and the values from the configuration still have to stay.
    m.basicCaps = 0x2000 | 0x1;
    m.basicCaps2 = 0x2;
    TGuardedInfo g;
    m.FillPrinterInfo(&g.Info(), 0);
    EXPECT_EQ(0x2001u, g.Info().capabilities.basicCaps);
    EXPECT_EQ(0x2u, g.Info().capabilities.basicCaps2);
}

TEST(FillPrinterInfo, SmallAndExtendedMarginsFollowTheCapabilities)
{
    CPrinterModel m = Model();
    TGuardedInfo without;
    m.FillPrinterInfo(&without.Info(), 0);
    const MediaSourceInfo& a = without.Info().mediaSources[0];
    // Without the switches the small and extended slots are not left empty: they repeat the normal
    // margins 11 to 14, although the source has values of its own for them.
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 13, 14, 11, 12, 13, 14, 11, 12, 13, 14}),
              (std::vector<uint32_t>{a.marginsSmallLeft, a.marginsSmallTop, a.marginsSmallRight,
                                     a.marginsSmallBottom, a.marginsNormalLeft, a.marginsNormalTop,
                                     a.marginsNormalRight, a.marginsNormalBottom,
                                     a.marginsExtendedLeft, a.marginsExtendedTop,
                                     a.marginsExtendedRight, a.marginsExtendedBottom}));

    m.rasterLangs[0].switches["MarginTypeSmallSupport"] = true;
    m.rasterLangs[0].switches["MarginTypeExtendedSupport"] = true;
    // The records hold signed margins and the structure unsigned ones. A negative value comes out
    // modulo 2^32: 4294967296 - 189 = 4294967107.
    m.mediaSources[0].marginsSmall.left = -189;
    TGuardedInfo with;
    m.FillPrinterInfo(&with.Info(), 0);
    const MediaSourceInfo& b = with.Info().mediaSources[0];
    EXPECT_EQ(4294967107u, b.marginsSmallLeft);
    EXPECT_EQ(4u, b.marginsSmallBottom);
    EXPECT_EQ(21u, b.marginsExtendedLeft);
    EXPECT_EQ(24u, b.marginsExtendedBottom);
    EXPECT_EQ(11u, b.marginsNormalLeft);
}

TEST(FillPrinterInfo, AbortSequenceOfEachLanguage)
{
    // Each case gives the three switches that can matter and the expected length. For PCL3GUI
    // Tessar the reset adds two bytes to the bare nine, giving 11. For Brisel the count adds one
    // byte each, 11 + 600 = 611, while the reset and driverware switches change nothing: with both
    // off and a count of 0 it is still 11.
    struct TCase
    {
        TRasterLangId id;
        unsigned count;
        bool driverware;
        bool reset;
        uint64_t length;
    } cases[] = {
        {RASTERLANG_RTL_TESSAR, 4, true, true, 13},
        {RASTERLANG_PCL3GUI_TESSAR, 0, false, true, 11},
        {RASTERLANG_PCL3GUI_TESSAR, 2, true, true, 41},
        {RASTERLANG_RASTER_GALVOR, 2, true, true, 41},
        {RASTERLANG_PCL3GUI_BRISEL, 600, true, true, 611},
        {RASTERLANG_PCL3GUI_BRISEL, 0, false, false, 11},
    };
    for (const TCase& c : cases) {
        CPrinterModel m = Model();
        TRasterLang lang;
        lang.id = c.id;
        lang.switches["NullSequenceToExitRasterRow"] = c.count;
        lang.switches["PCLCancelDriverwareSupport"] = c.driverware;
        lang.switches["ResetBeforeUEL"] = c.reset;
        m.rasterLangs = {lang};
        // The length function and the filler have to agree, because a caller may size its buffer
        // with one and receive the sequence from the other.
        EXPECT_EQ(c.length, GetAbortSequenceLength(m, c.id));
        // 700 bytes hold even the longest case of 611 and leave preset bytes behind it.
        std::vector<unsigned char> buffer(700, 0xEE);
        uint32_t room = static_cast<uint32_t>(buffer.size());
        TGuardedInfo g;
        g.Info().pAbortSequence = buffer.data();
        g.Info().pNumBytesInAbortSequence = &room;
        m.FillPrinterInfo(&g.Info(), c.id);
        EXPECT_EQ(c.length, room) << "language " << c.id;
        // The byte right after the reported length still has its preset value, so the filler wrote
        // no further than it says.
        EXPECT_EQ(0xEE, buffer[room]);
    }
}

TEST(FillPrinterInfo, NoAbortBufferLeavesTheLengthAlone)
{
    CPrinterModel m = Model();
    uint32_t room = 77;
    TGuardedInfo g;
    // Only the length pointer is set; the buffer pointer stays null from the constructor. Without
    // a buffer nothing is written, and the length must not be reset to 0 either.
    g.Info().pNumBytesInAbortSequence = &room;
    m.FillPrinterInfo(&g.Info(), 0);
    EXPECT_EQ(77u, room);
}

// ---------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------

std::string Document(const CPrinterModel& m, unsigned id = 0)
{
    std::string doc;
    BuildPrinterInfoXML(m, id, doc);
    return doc;
}

// Builds a format from its planes, each given as letter, bits, split flag, horizontal and vertical
// resolution. multiPlane decides whether the planes share one element or get their own.
TRasterFormat Format(int32_t multiPlane, std::initializer_list<TRasterPlane> planes)
{
    TRasterFormat f;
    f.multiPlane = multiPlane;
    f.alignment = 1;
    f.planes = planes;
    return f;
}

TEST(PrinterInfoXML, PlanesOfChunkyAndPlanarFormats)
{
    CPrinterModel m = Model();
    TRasterLang& lang = m.rasterLangs[0];
    lang.rasterFormats = {
        Format(0, {{'R', 8, 0, 300, 300}, {'G', 8, 0, 300, 300}, {'B', 8, 0, 300, 300}}),
        Format(1, {{'K', 2, 1, 600, 300}, {'C', 8, 0, 300, 300}})};
    // The ids belong to the formats by position. The negative one must be written with its sign.
    lang.rasterFormatIds = {7, -2};
    const std::string doc = Document(m);
    // The chunky format becomes one Plane whose layout has a letter for each bit: eight R, eight
    // G, eight B. In the planar format the split K plane of two bits becomes two elements of one
    // letter, with orders 0 and 1, so the unsplit C plane is order 2.
    EXPECT_NE(std::string::npos,
              doc.find("<RasterFormats><RasterFormat id=\"7\" alignment=\"1\"><Plane order=\"0\" "
                       "hres=\"300\" vres=\"300\" layout=\"" +
                       std::string(8, 'R') + std::string(8, 'G') + std::string(8, 'B') +
                       "\"/></RasterFormat><RasterFormat id=\"-2\" alignment=\"1\"><Plane "
                       "order=\"0\" hres=\"600\" vres=\"300\" layout=\"K\"/><Plane order=\"1\" "
                       "hres=\"600\" vres=\"300\" layout=\"K\"/><Plane order=\"2\" hres=\"300\" "
                       "vres=\"300\" layout=\"CCCCCCCC\"/></RasterFormat></RasterFormats>"))
        << doc;
}

TEST(PrinterInfoXML, PrintModesKeepOnlyTheLanguagesIds)
{
    CPrinterModel m = Model();
    // The two formats are the same on purpose: only their ids, 3 and 12, decide which print modes
    // are kept.
    m.rasterLangs[0].rasterFormats = {Format(0, {{'K', 1, 0, 300, 300}}),
                                      Format(0, {{'K', 1, 0, 300, 300}})};
    m.rasterLangs[0].rasterFormatIds = {3, 12};
    CPrintModeStandard usable;
    usable.qualityId = "Q";
    // Filtering keeps the mode's own order and its repeats: 12, 5, 3, 12 loses the unknown 5 and
    // is written as 12,3,12.
    usable.ValidRasterFormatIds = {12, 5, 3, 12};
    CPrintModeStandard unusable;
    unusable.qualityId = "Gone";
    // Neither id belongs to the language, so the whole mode is left out instead of being written
    // with an empty list.
    unusable.ValidRasterFormatIds = {5, 6};
    m.standardPrintModes = {unusable, usable};
    const std::string doc = Document(m);
    EXPECT_NE(std::string::npos,
              doc.find("<PrintModes><PrintMode type=\"Standard\"><Quality>Q</Quality>"
                       "<MinRasterResolution>0</MinRasterResolution><MaxRasterResolution>0"
                       "</MaxRasterResolution><PrinterResolution>0</PrinterResolution>"
                       "<ValidRasterFormatIds>12,3,12</ValidRasterFormatIds></PrintMode>"
                       "</PrintModes>"))
        << doc;
    EXPECT_EQ(std::string::npos, doc.find("Gone"));

    m.standardPrintModes = {unusable};
    // The element stays even when no mode is left, so a reader finds it in either case.
    EXPECT_NE(std::string::npos, Document(m).find("<PrintModes></PrintModes>"));
}

// Texts that reached the records decoded must not break the document; predefined
// references that the configuration kept as written pass unchanged.
TEST(PrinterInfoXML, EscapesWhatWouldBreakTheDocument)
{
    CPrinterModel m = Model();
    // Puts the cases side by side: a bare & and < are escaped, &amp; passes, but the numeric
    // reference &#38; gets its & escaped, and the > of ]]> is replaced. The plain quote stays,
    // since it does no harm in element text.
    m.Name = "A<B & C &amp; D &#38; ]]> E\"";
    m.aliases = {"x &lt;y&gt; &apos;&quot;"};
    m.mediaSources[0].id = "AutoSelect";
    // In an attribute a plain quote would end the value, so here it becomes &quot;, while the
    // reference already present is not escaped again.
    m.mediaSources.push_back(Source("a\"b<c&d&quot;", MEDIASOURCE_ROLL, 1));
    const std::string doc = Document(m);
    EXPECT_NE(std::string::npos,
              doc.find("<Name>A&lt;B &amp; C &amp; D &amp;#38; ]]&gt; E\"</Name><Alias>x &lt;y&gt; "
                       "&apos;&quot;</Alias>"))
        << doc;
    EXPECT_NE(std::string::npos,
              doc.find("<MediaSource id=\"a&quot;b&lt;c&amp;d&quot;\" type=\"Roll\""))
        << doc;
}

TEST(PrinterInfoXML, GetPrinterInfoXMLHonoursTheRoom)
{
    const CPrinterModel m = Model();
    const std::string doc = Document(m);
    std::vector<char> buffer(doc.size() + 8, 'Z');
    uint32_t length = 0;
    // The room equals the text length and leaves no place for the terminator, so the call is
    // refused. It still reports the length, without the terminator, so a caller can allocate
    // length + 1 and try again.
    EXPECT_FALSE(m.GetPrinterInfoXML(buffer.data(), static_cast<uint32_t>(doc.size()), 0, &length));
    EXPECT_EQ(doc.size(), length);
    // A refusal leaves the buffer alone; there is no cut-off document in it.
    EXPECT_EQ(std::vector<char>(doc.size() + 8, 'Z'), buffer);

    ASSERT_TRUE(
        m.GetPrinterInfoXML(buffer.data(), static_cast<uint32_t>(doc.size() + 1), 0, &length));
    EXPECT_EQ(doc, std::string(buffer.data()));
    // The text and its terminator fill exactly size + 1 bytes, and the next one keeps its preset.
    EXPECT_EQ('Z', buffer[doc.size() + 1]);
}

} // namespace
