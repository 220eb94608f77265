// The raster block start: the size rule, the host's raster-format document and
// the configured format it selects, the palette, the offsets on the page, the
// block description the language receives, and each result with its log line.
#include "StartedJobFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The name each test hands to Errors() to get the log lines of a block start.
const char* const kFunction = "CRasterJob::RasterStart";
// One text covers every size fault: the table of unequal or missing sizes expects it, and so do
// the sizes and offsets that overflow 32 bits. The tests compare whole strings, so a change of
// wording here must match the job's message exactly.
const char* const kSizeMessage =
    "srcX==0 or dstX==0 or srcY==dstY==0 but unknown page height not supported or "
    "srcY==0/dstY==0 but not the other or srcY!=0 but page height not provided or srcX!=dstX or "
    "srcY!=dstY";
// Follows a more specific line when the document cannot be read or lacks its basic shape, and
// stands alone when the fault lies within the Plane elements.
const char* const kBadFormat =
    "Invalid parameters. Bad Raster Format XML contents or raster format invalid";
const char* const kNotSupported = "Raster format not supported";
const char* const kBadPalette = "Invalid parameters. Bad Palette XML contents";
// The basicCaps bit under which a page may start without a height and a block on it may give srcY
// and dstY as 0.
constexpr uint32_t kUnknownPageHeight = 0x80000;

// The layout holds one letter per bit of a pixel, so "KKKKKKKK" describes the same plane as a
// configured {'K', 8, ...}. The text goes in unescaped, so it must not contain quotes or markup.
std::string Plane(unsigned order, unsigned hres, unsigned vres, const std::string& layout)
{
    return "<Plane order=\"" + std::to_string(order) + "\" hres=\"" + std::to_string(hres) +
           "\" vres=\"" + std::to_string(vres) + "\" layout=\"" + layout + "\"/>";
}

// Joins the planes in the order given, which need not be that of their order attributes. One test
// relies on this by listing order 1 before order 0.
std::string FormatXml(const std::vector<std::string>& planes, unsigned alignment = 1)
{
    std::string xml = "<RasterFormat alignment=\"" + std::to_string(alignment) + "\">";
    for (const std::string& plane : planes) {
        xml += plane;
    }
    return xml + "</RasterFormat>";
}

// Builds the configured side of a match, the twin of what FormatXml describes. Each plane is given
// as letter, bits, a flag for sending the component bit by bit, then horizontal and vertical
// resolution. The compression has no counterpart in the host's XML, so tests vary it to tell
// otherwise equal twins apart.
TRasterFormat Configured(std::vector<TRasterPlane> planes, int32_t multiPlane,
                         TCompressionMethod method = COMPRESSION_TIFF, uint32_t alignment = 1)
{
    TRasterFormat format;
    format.planes = std::move(planes);
    format.multiPlane = multiPlane;
    format.alignment = alignment;
    format.compression.method = method;
    return format;
}

class RasterStartTest : public StartedJobTest
{
protected:
    // Adds a format to the recording model's raster language.
    void Configure(const TRasterFormat& format, int32_t id)
    {
        TRasterLang& lang = Model().rasterLangs.front();
        // The format and its id share a position in two separate lists, so both must grow
        // together. A running job's pRasterFormat points into rasterFormats, so formats are added
        // before the job that uses them is started.
        lang.rasterFormats.push_back(format);
        lang.rasterFormatIds.push_back(id);
    }
    // Returns a reference into the model, so ids and resolution limits set through it change the
    // print mode itself and not a copy.
    CPrintModeStandard& Mode() { return Model().standardPrintModes.front(); }

    // A block start on a fresh page that the test expects refused with rc and
    // exactly these error lines, leaving the job in page state.
    void ExpectRefused(VANTRIX_RESULTCODE rc, const std::vector<std::string>& errors,
                       const std::string& format, const char* palette, uint32_t offX, uint32_t offY,
                       uint32_t srcX, uint32_t srcY, uint32_t dstX, uint32_t dstY,
                       const std::string& page = testsupport::PageInfo())
    {
        CRasterJob& job = StartPage(page);
        // Drops what the job and page starts recorded, so the checks below see the block start
        // alone.
        m_jobs.m_events.clear();
        m_capture.Clear();
        EXPECT_EQ(rc, job.RasterStart(format.c_str(), palette, offX, offY, srcX, srcY, dstX, dstY));
        EXPECT_EQ(errors, Errors(kFunction));
        EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
        // A refused start still counts as a block: the count goes from 0 to 1 on a fresh page.
        // What a refusal must not do is change the state or raise an event.
        EXPECT_EQ(1u, job.m_rasterJobData.blockCount);
        EXPECT_TRUE(m_jobs.m_events.empty());
        // Ends the job here so that the caller can change the model before it starts the next
        // page.
        m_job.reset();
    }
};

// ---------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------

TEST_F(RasterStartTest, TheSizeRuleRefusesUnequalOrMissingSizes)
{
    // In the first case both widths are 0, so they are equal and the zero width alone must cause
    // the refusal. The open-height cases keep equal widths of 4 for the same reason: each leaves
    // one height rule to fail.
    const struct
    {
        const char* name;
        uint32_t srcX, srcY, dstX, dstY;
        bool openPage;
        uint32_t caps;
    } cases[] = {
        {"NoSourceWidth", 0, 2, 0, 2, false, 0},
        {"NoDestinationWidth", 4, 2, 0, 2, false, 0},
        {"WidthsDiffer", 4, 2, 5, 2, false, 0},
        {"HeightsDiffer", 4, 2, 4, 3, false, 0},
        {"OnlyTheSourceHeightOpen", 4, 0, 4, 10, true, kUnknownPageHeight},
        {"OnlyTheDestinationHeightOpen", 4, 10, 4, 0, true, kUnknownPageHeight},
        {"OpenHeightWithoutTheCapability", 4, 0, 4, 0, true, 0},
        {"OpenHeightOnAPageOfKnownHeight", 4, 0, 4, 0, false, kUnknownPageHeight},
        {"AHeightOnAPageOfOpenHeight", 4, 2, 4, 2, true, kUnknownPageHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model().basicCaps = c.caps | kUnknownPageHeight;
        // The page is started with open heights allowed; the block sees the
        // case's capabilities.
        CRasterJob& job = StartPage(c.openPage ? Page(9600) : Page(9600, 9600));
        job.m_jobSettings.printerInfo.capabilities.basicCaps = c.caps;
        m_capture.Clear();
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
                  job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, c.srcX,
                                  c.srcY, c.dstX, c.dstY));
        EXPECT_EQ((std::vector<std::string>{kSizeMessage}), Errors(kFunction));
        EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
        m_job.reset();
    }
    // An open block on a page of open height.
    Model().basicCaps = kUnknownPageHeight;
    CRasterJob& job = StartPage(Page(9600));
    EXPECT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, 4, 0, 4, 0));
    // Without a height there is no number of rows to fill up to.
    EXPECT_FALSE(Lang().m_raster.completeWithBlanks);
}

// Values derived from the sizes are taken in 64 bits; a block whose plane
// sizes, row, offsets or end row do not fit 32 bits is refused, one that fits
// exactly is not.
TEST_F(RasterStartTest, BlocksBeyond32BitsAreRefused)
{
    // Four planes of 8 bits: 4 × 2^30 bytes do not fit one row, 4 × (2^30 - 1) do.
    Configure(Configured({{'C', 8, 0, 300, 300},
                          {'M', 8, 0, 300, 300},
                          {'Y', 8, 0, 300, 300},
                          {'K', 8, 0, 300, 300}},
                         1),
              7);
    const std::string cmyk =
        FormatXml({Plane(0, 300, 300, "CCCCCCCC"), Plane(1, 300, 300, "MMMMMMMM"),
                   Plane(2, 300, 300, "YYYYYYYY"), Plane(3, 300, 300, "KKKKKKKK")});
    // Overflow has no message of its own: all the refusals below log the size message.
    const std::vector<std::string> size{kSizeMessage};
    // 2^30 pixels of one byte are 2^30 bytes per plane, which fits, but the four planes of the row
    // add up to 2^32, one more than 32 bits hold.
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, size, cmyk, nullptr, 0, 0, 1u << 30, 1,
                  1u << 30, 1);
    // A plane of 1200 dpi in a block of 300: four times the width.
    Configure(Configured({{'K', 8, 0, 1200, 300}, {'C', 8, 0, 300, 300}}, 1), 8);
    // Here a single plane is already too large: 2^30 pixels at 300 dpi become 2^30 * 1200 / 300 =
    // 2^32 bytes in the K plane.
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, size,
                  FormatXml({Plane(0, 1200, 300, "KKKKKKKK"), Plane(1, 300, 300, "CCCCCCCC")}),
                  nullptr, 0, 0, 1u << 30, 1, 1u << 30, 1);
    // Offsets and the block's end on a 600 dpi page of a 300 dpi block.
    const std::string gray = testsupport::RasterFormat();
    // The offset is given in block dots and doubles on the page: 2^31 * 600 / 300 = 2^32. The next
    // case does the same with the vertical offset.
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, size, gray, nullptr, 1u << 31, 0, 4, 1, 4,
                  1);
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, size, gray, nullptr, 0, 1u << 31, 4, 1, 4,
                  1);
    // The height doubles as well: 2^31 rows of 300 dpi end at page row 2^32.
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, size, gray, nullptr, 0, 0, 4, 1u << 31, 4,
                  1u << 31);
    // Offset and height fit when taken alone, each 2^30 * 2 = 2^31 page rows, but the end row is
    // their sum, 2^32. Checking the two values separately would miss this case.
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, size, gray, nullptr, 0, 1u << 30, 4,
                  1u << 30, 4, 1u << 30);

    CRasterJob& job = StartPage();
    ASSERT_EQ(0,
              job.RasterStart(cmyk.c_str(), nullptr, 0, 0, (1u << 30) - 1, 1, (1u << 30) - 1, 1));
    EXPECT_EQ((std::vector<uint32_t>(4, (1u << 30) - 1)), job.m_rowLayout.planeBytes);
    // 4 * (2^30 - 1) is 2^32 - 4, so the expected value itself does not wrap in unsigned
    // arithmetic.
    EXPECT_EQ(4 * ((1u << 30) - 1), job.m_rowLayout.rowBytes);
    ASSERT_EQ(0, job.RasterEnd());
    // The page's last row: (2^31 - 1) rows of 300 dpi on 600 dpi with offset 0.
    CRasterJob& tall = StartPage();
    ASSERT_EQ(0,
              tall.RasterStart(gray.c_str(), nullptr, 0, 0, 4, (1u << 31) - 1, 4, (1u << 31) - 1));
    ASSERT_EQ(0, tall.RasterEnd());
    // No row was sent, yet the page moved by the block's full height: (2^31 - 1) * 2 = 2^32 - 2,
    // which is UINT32_MAX - 1.
    EXPECT_EQ(UINT32_MAX - 1, tall.m_rasterJobData.currentY);
}

// ---------------------------------------------------------------------------
// The raster-format document
// ---------------------------------------------------------------------------

TEST_F(RasterStartTest, DocumentsThatDescribeNoFormatAreRefused)
{
    // Faults are reported at three depths. Text that does not parse or has another root logs this
    // line and kBadFormat; a root without alignment or without a Plane directly below it logs the
    // "bad format" line and kBadFormat; a fault in the planes themselves logs kBadFormat alone.
    const std::string parse =
        "Error parsing pRasterFormatXML or TAG_RASTERFORMATXML_RASTERFORMAT_ROOT element not found";
    const std::string bad = "pRasterFormatXML bad format";
    // Element names are matched by case, so <plane/> counts as no plane. Orders must run from 0
    // without a gap. A component may not come back after another one, as K does in "K" then "CK",
    // and planes must share their vertical resolution, while their horizontal resolutions may
    // differ.
    const struct
    {
        const char* name;
        std::string format;
        std::vector<std::string> errors;
    } cases[] = {
        {"NotXml", "RasterFormat", {parse, kBadFormat}},
        {"OtherRoot",
         "<Palette alignment=\"1\">" + Plane(0, 300, 300, "KKKKKKKK") + "</Palette>",
         {parse, kBadFormat}},
        {"NoAlignment",
         "<RasterFormat>" + Plane(0, 300, 300, "KKKKKKKK") + "</RasterFormat>",
         {bad, kBadFormat}},
        {"NoPlane", "<RasterFormat alignment=\"1\"><plane/></RasterFormat>", {bad, kBadFormat}},
        {"PlaneBelowAnotherElement",
         "<RasterFormat alignment=\"1\"><P>" + Plane(0, 300, 300, "K") + "</P></RasterFormat>",
         {bad, kBadFormat}},
        {"NoOrder",
         "<RasterFormat alignment=\"1\"><Plane hres=\"300\" vres=\"300\" layout=\"K\"/>"
         "</RasterFormat>",
         {kBadFormat}},
        {"OrderMissingBeforeTheOneFound",
         "<RasterFormat alignment=\"1\"><Plane hres=\"300\" vres=\"300\" layout=\"C\"/>" +
             Plane(0, 300, 300, "K") + "</RasterFormat>",
         {kBadFormat}},
        {"OrdersWithAGap",
         FormatXml({Plane(0, 300, 300, "K"), Plane(2, 300, 300, "C")}),
         {kBadFormat}},
        {"NoHres",
         "<RasterFormat alignment=\"1\"><Plane order=\"0\" vres=\"300\" layout=\"K\"/>"
         "</RasterFormat>",
         {kBadFormat}},
        {"NoLayout",
         "<RasterFormat alignment=\"1\"><Plane order=\"0\" hres=\"300\" vres=\"300\"/>"
         "</RasterFormat>",
         {kBadFormat}},
        {"ALetterTwice",
         FormatXml({Plane(0, 300, 300, "K"), Plane(1, 300, 300, "CK")}),
         {kBadFormat}},
        {"AComponentChangesResolution",
         FormatXml({Plane(0, 300, 300, "KK"), Plane(1, 600, 300, "K")}),
         {kBadFormat}},
        {"PlanesOfDifferentHeights",
         FormatXml({Plane(0, 300, 300, "K"), Plane(1, 300, 600, "C")}),
         {kBadFormat}},
        {"IndexedWithAnotherComponent",
         FormatXml({Plane(0, 300, 300, "IIIIIIIIKKKKKKKK")}),
         {kBadFormat}},
        {"EmptyLayout", FormatXml({Plane(0, 300, 300, "")}), {kBadFormat}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 4 by 1 size is valid and the offsets are 0, so the document is the one thing left to
        // refuse.
        ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, c.errors, c.format, nullptr, 0, 0, 4,
                      1, 4, 1);
    }
}

// The host's description selects a configured format by layout; the block
// then has the configured format, compression included.
TEST_F(RasterStartTest, TheHostsLayoutSelectsTheConfiguredFormat)
{
    // In these formats multiPlane is 0 for the three components packed into one Plane element and
    // 1 for the rest, even for a lone K. The bit-by-bit flag is set for a single one-bit
    // component, for a component spread over elements, and for one-bit planes when planeMajor is
    // on.
    const struct
    {
        const char* name;
        std::string xml;
        TRasterFormat format;
        bool planeMajor;
    } cases[] = {
        {"OneBitOnePlaneIsBitSplit", FormatXml({Plane(0, 300, 300, "K")}),
         Configured({{'K', 1, 1, 300, 300}}, 1, COMPRESSION_TIFF), false},
        {"TwoBitsOnePlaneTravelTogether", FormatXml({Plane(0, 300, 300, "KK")}),
         Configured({{'K', 2, 0, 300, 300}}, 1, COMPRESSION_DELTA), false},
        {"ChunkyRGB", FormatXml({Plane(0, 300, 300, "RRRRRRRRGGGGGGGGBBBBBBBB")}),
         Configured({{'R', 8, 0, 300, 300}, {'G', 8, 0, 300, 300}, {'B', 8, 0, 300, 300}}, 0),
         false},
        // Orders, not document order, give the components' order.
        {"PlanesInOrderOfTheirOrder",
         FormatXml({Plane(1, 600, 300, "C"), Plane(0, 300, 300, "K"), Plane(2, 300, 300, "M")}),
         Configured({{'K', 1, 0, 300, 300}, {'C', 1, 0, 600, 300}, {'M', 1, 0, 300, 300}}, 1),
         false},
        {"PlaneMajorSplitsEachComponent",
         FormatXml({Plane(0, 300, 300, "K"), Plane(1, 300, 300, "C")}),
         Configured({{'K', 1, 1, 300, 300}, {'C', 1, 1, 300, 300}}, 1), true},
        // A component continued in the next element is sent bit by bit.
        {"AComponentAcrossElements", FormatXml({Plane(0, 300, 300, "KK"), Plane(1, 300, 300, "K")}),
         Configured({{'K', 3, 1, 300, 300}}, 1), false},
        {"PaddingMayRepeat",
         FormatXml({Plane(0, 300, 300, "XKKKKKKKKXCCCCCCCC"), Plane(1, 300, 300, "X")}),
         Configured({{'X', 1, 0, 300, 300},
                     {'K', 8, 0, 300, 300},
                     {'X', 1, 0, 300, 300},
                     {'C', 8, 0, 300, 300},
                     {'X', 1, 0, 300, 300}},
                    1),
         false},
        {"Alignment", FormatXml({Plane(0, 300, 300, "KK")}, 4),
         Configured({{'K', 2, 0, 300, 300}}, 1, COMPRESSION_RLE, 4), false},
    };
    // Each case gets its own id, and formats from earlier cases stay configured, so a later layout
    // must also avoid matching those.
    int32_t id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Configure(c.format, id);
        // Without this the layout would match but the block would be refused, because the print
        // mode does not list the id.
        Mode().ValidRasterFormatIds.push_back(id);
        ++id;
        // Written for each case, false included, so that a true from one case does not reach the
        // next.
        Model().rasterLangs.front().switches["Halftone1BitPixelIsComponentPlaneMajor"] =
            c.planeMajor;
        CRasterJob& job = StartPage();
        ASSERT_EQ(0, job.RasterStart(c.xml.c_str(), nullptr, 0, 0, 4, 1, 4, 1))
            << ::testing::PrintToString(Errors(kFunction));
        EXPECT_TRUE(c.format == Lang().m_raster.format);
        // The newest entry must be chosen although older ones remain. The "Alignment" case depends
        // on this: its layout "KK" was configured before with alignment 1, so alignment has to
        // take part in the match.
        EXPECT_EQ(&Model().rasterLangs.front().rasterFormats.back(),
                  job.m_rasterJobData.pRasterFormat);
        m_job.reset();
    }
}

TEST_F(RasterStartTest, FormatsThePrintModeDoesNotServeAreNotSupported)
{
    // A layout without a configured twin.
    ExpectRefused(VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED, {kNotSupported},
                  FormatXml({Plane(0, 300, 300, "CCCCCCCC")}), nullptr, 0, 0, 4, 1, 4, 1);
    // A twin whose id the print mode does not list; the first listed twin wins.
    Configure(Configured({{'C', 8, 0, 300, 300}}, 1, COMPRESSION_DELTA), 40);
    // The layout now has a twin, but under id 40, which the print mode does not list, so the
    // result is the same as with no twin at all.
    ExpectRefused(VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED, {kNotSupported},
                  FormatXml({Plane(0, 300, 300, "CCCCCCCC")}), nullptr, 0, 0, 4, 1, 4, 1);
    Configure(Configured({{'C', 8, 0, 300, 300}}, 1, COMPRESSION_RLE), 5);
    Configure(Configured({{'C', 8, 0, 300, 300}}, 1, COMPRESSION_TIFF), 6);
    CRasterJob& job = StartPage();
    ASSERT_EQ(0, job.RasterStart(FormatXml({Plane(0, 300, 300, "CCCCCCCC")}).c_str(), nullptr, 0, 0,
                                 4, 1, 4, 1));
    // Three twins now differ in compression alone: DELTA under the unlisted id 40, RLE under 5 and
    // TIFF under 6. RLE shows that the unlisted one is passed over and that the search stops at
    // the first listed one.
    EXPECT_EQ(COMPRESSION_RLE, Lang().m_raster.format.compression.method);
    m_job.reset();

    // A standard print mode takes blocks within its raster resolutions only.
    Mode().maxRasterResolution = 600;
    Mode().minRasterResolution = 300;
    // This document does have a configured twin, since the contone mode below accepts it. Here
    // 1200 dpi lies above the maximum of 600.
    ExpectRefused(VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED, {kNotSupported},
                  testsupport::GrayFormatXml(1200, 1200), nullptr, 0, 0, 4, 1, 4, 1);
    // Configured first so that a twin exists and 150 dpi can be tried against the minimum of 300.
    Configure(testsupport::GrayFormat(150, 150), 9);
    ExpectRefused(VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED, {kNotSupported},
                  testsupport::GrayFormatXml(150, 150), nullptr, 0, 0, 4, 1, 4, 1);
    // Other print modes have no such range.
    CPrintModeContone contone;
    contone.printerResolution = 600;
    contone.ValidRasterFormatIds = {4};
    m_pPrintMode = &contone;
    CRasterJob& other = StartPage();
    EXPECT_EQ(0, other.RasterStart(testsupport::GrayFormatXml(1200, 1200).c_str(), nullptr, 0, 0, 4,
                                   1, 4, 1));
    // contone is a local object, so the job that uses it ends and the fixture's pointer is cleared
    // before it goes out of scope.
    m_job.reset();
    m_pPrintMode = nullptr;
}

// ---------------------------------------------------------------------------
// Palettes
// ---------------------------------------------------------------------------

std::string Entry(const std::string& index, unsigned r, unsigned g, unsigned b)
{
    // The index is passed as text so that a test can also write it in hexadecimal, as in "0x1".
    return "<Entry index=\"" + index + "\" R=\"" + std::to_string(r) + "\" G=\"" +
           std::to_string(g) + "\" B=\"" + std::to_string(b) + "\"/>";
}

// Entry i has the colours i, 2i and 3i, which makes a swapped channel or index visible. The extra
// text comes after the counted entries and adds to their number: a count of 3 with one extra entry
// gives the four that a 2-bit format needs.
std::string PaletteXml(unsigned count, const std::string& type = "RGB",
                       const std::string& extra = "")
{
    std::string xml = "<Palette type=\"" + type + "\">";
    for (unsigned i = 0; i < count; ++i) {
        xml += Entry(std::to_string(i), i, 2 * i, 3 * i);
    }
    return xml + extra + "</Palette>";
}

class PaletteTest : public RasterStartTest
{
protected:
    void SetUp() override
    {
        // The fixture's own SetUp comes first because Configure then adds to the model that it
        // provides.
        RasterStartTest::SetUp();
        Configure(Configured({{'I', 2, 0, 300, 300}}, 0), 5);
        Configure(Configured({{'I', 8, 0, 300, 300}}, 0), 6);
        Configure(Configured({{'I', 16, 0, 300, 300}}, 0), 7);
    }
    // Two letters mean 2 bits and so 4 palette entries, and eight mean 256. The strings are
    // members so that the case tables can hold pointers to them for the whole test.
    const std::string m_indexed2 = FormatXml({Plane(0, 300, 300, "II")});
    const std::string m_indexed8 = FormatXml({Plane(0, 300, 300, "IIIIIIII")});
    const std::string m_indexed16 = FormatXml({Plane(0, 300, 300, std::string(16, 'I'))});
};

TEST_F(PaletteTest, AnIndexedBlockTakesItsPaletteEntries)
{
    // Four Entry elements satisfy the count for 2 bits even though index 3 appears twice and index
    // 2 not at all: the elements are counted, not the distinct indexes.
    const std::string palette = "<Palette type=\"RGB\">" + Entry("3", 1, 2, 3) +
                                Entry("0", 0x1FF, 0x100, 0x180) + Entry("0x1", 10, 20, 30) +
                                Entry("3", 4, 5, 6) + "</Palette>";
    CRasterJob& job = StartPage();
    ASSERT_EQ(0, job.RasterStart(m_indexed2.c_str(), palette.c_str(), 0, 0, 4, 1, 4, 1));
    const TPalette& stored = Lang().m_raster.palette;
    EXPECT_EQ(4u, stored.GetCount());
    // Red is stored in the lowest byte, then green, then blue. 0x1FF, 0x100 and 0x180 keep 0xFF,
    // 0x00 and 0x80, which gives 0x8000FF.
    EXPECT_EQ(0x8000FFu, stored.GetEntry(0)); // low 8 bits of each value
    EXPECT_EQ(10u + 20u * 256 + 30u * 65536, stored.GetEntry(1));
    EXPECT_EQ(0u, stored.GetEntry(2));                         // never named
    EXPECT_EQ(4u + 5u * 256 + 6u * 65536, stored.GetEntry(3)); // the last wins
    ASSERT_EQ(0, job.RasterEnd());

    ASSERT_EQ(0, job.RasterStart(m_indexed8.c_str(), PaletteXml(256).c_str(), 0, 0, 4, 1, 4, 1));
    EXPECT_EQ(256u, Lang().m_raster.palette.GetCount());
    // Entry 255 was written with green 510 and blue 765, whose low 8 bits are 254 and 253.
    EXPECT_EQ(255u + 254u * 256 + 253u * 65536, Lang().m_raster.palette.GetEntry(255));
    ASSERT_EQ(0, job.RasterEnd());
    // A format that is not indexed ignores the palette text.
    EXPECT_EQ(0,
              job.RasterStart(testsupport::RasterFormat().c_str(), "no palette", 0, 0, 4, 1, 4, 1));
    // The 256 entries of the block before must not carry over either.
    EXPECT_EQ(0u, Lang().m_raster.palette.GetCount());
}

// A palette that does not fit the format refuses the block with its messages.
// An index of more than 8 bits can have no palette: it is refused the same way,
// before any entry count is formed.
TEST_F(PaletteTest, PalettesThatDoNotFitTheFormatAreRefused)
{
    // As with the format document, unreadable text or another root logs this line. A bad type, a
    // wrong number of entries or an index that is too wide logs the line below it. A fault inside
    // an entry logs kBadPalette alone.
    const std::string parse =
        "Error parsing pPaletteXML or TAG_PALETTEXML_PALETTE_ROOT element not found";
    const std::string bad = "pPaletteXML bad format";
    const struct
    {
        const char* name;
        const std::string* format;
        // A plain pointer, because the first case passes no palette at all.
        const char* palette;
        std::vector<std::string> errors;
    } cases[] = {
        {"NoPalette", &m_indexed2, nullptr, {"Invalid parameters. A palette is needed"}},
        {"NotXml", &m_indexed2, "Palette", {parse, kBadPalette}},
        {"OtherRoot", &m_indexed2, "<Pallet type=\"RGB\"/>", {parse, kBadPalette}},
        {"NoType", &m_indexed2, "<Palette/>", {bad, kBadPalette}},
        {"LowerCaseType", &m_indexed2, "<Palette type=\"rgb\"/>", {bad, kBadPalette}},
        {"SixteenBitIndexes", &m_indexed16, "<Palette type=\"RGB\"/>", {bad, kBadPalette}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, c.errors, *c.format, c.palette, 0, 0,
                      4, 1, 4, 1);
    }
    // These palettes are built at run time, so the table owns them as strings. Cases that add an
    // extra entry to three reach the right count of 4, which leaves the entry itself as the fault:
    // index 4 is one past the last valid index 3. The final case supplies all 2^16 entries and is
    // still refused for its index width.
    const struct
    {
        const char* name;
        const std::string* format;
        std::string palette;
        std::vector<std::string> errors;
    } built[] = {
        {"ThreeOfFour", &m_indexed2, PaletteXml(3), {bad, kBadPalette}},
        {"FiveOfFour", &m_indexed2, PaletteXml(5), {bad, kBadPalette}},
        {"255Of256", &m_indexed8, PaletteXml(255), {bad, kBadPalette}},
        {"IndexBeyondTheCount",
         &m_indexed2,
         PaletteXml(3, "RGB", Entry("4", 1, 1, 1)),
         {kBadPalette}},
        {"NoIndex",
         &m_indexed2,
         PaletteXml(3, "RGB", "<Entry R=\"1\" G=\"1\" B=\"1\"/>"),
         {kBadPalette}},
        {"NoGreen",
         &m_indexed2,
         PaletteXml(3, "RGB", "<Entry index=\"3\" R=\"1\" B=\"1\"/>"),
         {kBadPalette}},
        {"SixteenBitIndexesWithEveryEntry", &m_indexed16, PaletteXml(65536), {bad, kBadPalette}},
    };
    for (const auto& c : built) {
        SCOPED_TRACE(c.name);
        ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, c.errors, *c.format, c.palette.c_str(),
                      0, 0, 4, 1, 4, 1);
    }
}

// ---------------------------------------------------------------------------
// Offsets and the block description
// ---------------------------------------------------------------------------

TEST_F(RasterStartTest, OffsetsPlaceTheFirstBlocksAndBindTheLaterOnes)
{
    // 300 dpi blocks on a 600 dpi page: offY 300 moves the page's row by 600.
    CRasterJob& job = StartPage();
    ASSERT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 5, 300, 4, 2, 4, 2));
    EXPECT_EQ(600u, job.m_rasterJobData.currentY);
    // The job keeps the offset in page dots, 5 * 600 / 300 = 10, while the language below receives
    // 5 and 300 in the block's own dots.
    EXPECT_EQ(10u, job.m_rasterJobData.horizontalOffset);
    EXPECT_EQ(5u, Lang().m_raster.offX);
    EXPECT_EQ(300u, Lang().m_raster.offY);
    ASSERT_EQ(0, job.RasterEnd());
    // Ending the block adds its full height, 2 rows * 2 = 4, although no row was sent.
    EXPECT_EQ(604u, job.m_rasterJobData.currentY);

    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 5, 1, 4, 2, 4, 2));
    EXPECT_EQ((std::vector<std::string>{"Invalid parameters. Vertical raster offset must be 0 "
                                        "for blocks others than the first one"}),
              Errors(kFunction));
    m_capture.Clear();
    // Offset 6 is 12 page dots and the page is bound to 10. Offset 10 at 600 dpi, further down, is
    // again 10 page dots and is accepted.
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 6, 0, 4, 2, 4, 2));
    EXPECT_EQ((std::vector<std::string>{"Invalid parameters. Horizontal raster offset must be "
                                        "the same for all raster blocks in the page"}),
              Errors(kFunction));
    // The same place in page dots at another block resolution.
    const std::string fine = testsupport::GrayFormatXml(600, 300);
    EXPECT_EQ(0, job.RasterStart(fine.c_str(), nullptr, 10, 0, 4, 2, 4, 2));
    // Two accepted and two refused starts: every attempt is counted.
    EXPECT_EQ(4u, job.m_rasterJobData.blockCount);

    // Blocks placed while no row is on the page set the horizontal offset
    // again; once a row is placed it holds.
    Model().basicCaps = kUnknownPageHeight;
    CRasterJob& open = StartPage(Page(9600));
    const char* gray = testsupport::RasterFormat().c_str();
    // An open block that ends without a row leaves the page at row 0, so the next block may still
    // choose another horizontal offset.
    ASSERT_EQ(0, open.RasterStart(gray, nullptr, 5, 0, 4, 0, 4, 0));
    ASSERT_EQ(0, open.RasterEnd());
    ASSERT_EQ(0, open.RasterStart(gray, nullptr, 7, 0, 4, 0, 4, 0));
    EXPECT_EQ(14u, open.m_rasterJobData.horizontalOffset);
    const unsigned char row[4] = {};
    ASSERT_EQ(0, open.RasterRow(row));
    ASSERT_EQ(0, open.RasterEnd());
    // An open block moves the page by what was sent: one row brings currentY to 1, whereas the
    // blocks of known height above added two page rows for each of theirs.
    EXPECT_EQ(1u, open.m_rasterJobData.currentY);
    EXPECT_EQ(0, open.RasterStart(gray, nullptr, 7, 0, 4, 0, 4, 0));
    ASSERT_EQ(0, open.RasterEnd());
    // Offset 5 was accepted for the first block but was replaced by 7 before any row was placed,
    // so the page is now bound to 14 dots and 10 no longer match.
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              open.RasterStart(gray, nullptr, 5, 0, 4, 0, 4, 0));
}

TEST_F(RasterStartTest, HalftoneBlocksStartAtTheLeftEdge)
{
    CPrintModeHalftone halftone;
    halftone.printerResolution = 600;
    halftone.VertResolution = 600;
    halftone.ValidRasterFormatIds = {1};
    m_pPrintMode = &halftone;
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
                  {"Invalid parameters. Horizontal raster offset must be 0 for Halftone print "
                   "modes"},
                  testsupport::RasterFormat(), nullptr, 1, 0, 4, 2, 4, 2);
    CRasterJob& job = StartPage();
    // The restriction is on the horizontal offset; a vertical offset of 5 is still accepted.
    EXPECT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 5, 4, 2, 4, 2));
    // The job must end and the pointer be cleared while the local halftone mode still exists.
    m_job.reset();
    m_pPrintMode = nullptr;
}

// The presses take rows no wider than the widest media of the source.
TEST_F(RasterStartTest, PressRowsFitTheWidestMedia)
{
    // The model name brings the width rule into force. Without it, the 32-bit test above starts a
    // row of 2^30 - 1 pixels.
    Model().Name = "KT Galvor 3200";
    Model().mediaSources.front().maxWidthTenthsMm = 254; // one inch
    const std::string message =
        "Invalid parameters. Number of Pixels in a Row exceeds the maximum supported Image Width";
    // One inch at the block's 300 dpi holds 300 pixels, so 301 is the first width refused and 300
    // the last accepted.
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, {message}, testsupport::RasterFormat(),
                  nullptr, 0, 0, 301, 1, 301, 1);
    CRasterJob& job = StartPage();
    EXPECT_EQ(0,
              job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, 300, 1, 300, 1));
    m_job.reset();
    // A media width of 0 does not lift the limit: even a single pixel is then too wide.
    Model().mediaSources.front().maxWidthTenthsMm = 0;
    ExpectRefused(VANTRIX_RESULTCODE_INVALID_PARAMETERS, {message}, testsupport::RasterFormat(),
                  nullptr, 0, 0, 1, 1, 1, 1);
}

// Blank rows fill a block unless its height is open, or it is the first block
// of an inked-area page that reaches to within 5 millimetres of the end of the
// printable area.
TEST_F(RasterStartTest, BlocksAreCompletedWithBlanksUnlessTheyEndTheInkedArea)
{
    // A page of one inch (600 dots) at 600 dpi; 5 millimetres are 118 dots;
    // rows of 300 dpi count twice.
    const struct
    {
        const char* name;
        int32_t printArea;
        // The limit is page row 600 - 118 = 482. A height of 241 ends at 482 and counts as
        // reaching the end, while 240 ends at 480 and is still completed with blanks.
        uint32_t dstY;
        // Makes the tested block start at page row 2. It then ends at row 602, beyond the area,
        // and is completed all the same, because the exception is for the first block alone.
        bool secondBlock;
        bool complete;
    } cases[] = {
        {"FullArea", 0, 300, false, true},
        {"InkedAreaReachingTheEnd", 1, 300, false, false},
        {"InkedAreaWithin5mm", 1, 241, false, false},
        {"InkedAreaShortOf5mm", 1, 240, false, true},
        {"InkedAreaSecondBlock", 1, 300, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda refers to c, so it may run only while this case is current. Each round
        // replaces it before StartPage.
        m_settings = [&c](TJobSettings& settings) { settings.printAreaMode = c.printArea; };
        CRasterJob& job = StartPage();
        if (c.secondBlock) {
            ASSERT_EQ(
                0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, 4, 1, 4, 1));
            ASSERT_EQ(0, job.RasterEnd());
        }
        ASSERT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 0, 0, 4, c.dstY,
                                     4, c.dstY));
        EXPECT_EQ(c.complete, Lang().m_raster.completeWithBlanks);
        m_job.reset();
    }
}

TEST_F(RasterStartTest, TheLanguageGetsTheBlockAndItsAnswerCounts)
{
    // Set before the job starts, and expected to reach the language as the compression level.
    m_jobs.m_compressionControl = 70;
    CRasterJob& job = StartPage();
    Lang().m_startRasterResult = false;
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_ERROR,
              job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 1, 2, 3, 4, 3, 4));
    EXPECT_EQ((std::vector<std::string>{"m_pRasterLang->StartRaster failed"}), Errors(kFunction));
    EXPECT_EQ(RASTERJOB_STATE_IN_PAGE, job.m_state);
    // A block the language refuses does not move the page, so the second attempt may give the
    // vertical offset 2 again although it is not the first start.
    EXPECT_EQ(0u, job.m_rasterJobData.currentY);
    Lang().m_startRasterResult = true;
    ASSERT_EQ(0, job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 1, 2, 3, 4, 3, 4));
    const TRasterInfo& info = Lang().m_raster;
    EXPECT_EQ(70u, info.compressionLevel);
    EXPECT_EQ(3u, info.srcX);
    EXPECT_EQ(4u, info.dstY);
    EXPECT_EQ(3u, job.m_rasterJobData.srcX);
    EXPECT_EQ(4u, job.m_rasterJobData.srcY);
    // Vertical offset 2 is 4 page rows. The block's own height is added when it ends, not here.
    EXPECT_EQ(4u, job.m_rasterJobData.currentY);
    EXPECT_EQ(RASTERJOB_STATE_IN_RASTER, job.m_state);

    // After the host refused data the block is open and answers -10.
    ASSERT_EQ(0, job.RasterEnd());
    // Makes the host refuse data from now on, so the flush below is the call that cancels the job.
    m_host.m_refuseFrom = 0;
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED, job.JobFlush());
    EXPECT_EQ(VANTRIX_RESULTCODE_JOB_CANCELLED,
              job.RasterStart(testsupport::RasterFormat().c_str(), nullptr, 1, 0, 3, 4, 3, 4));
    // Unlike the refusals checked by ExpectRefused, a start on a cancelled job returns an error
    // and still enters the raster state.
    EXPECT_EQ(RASTERJOB_STATE_IN_RASTER, job.m_state);
    // The earlier block ended at 4 + 4 * 2 = 12, and the cancelled start with vertical offset 0
    // leaves that row unchanged.
    EXPECT_EQ(12u, job.m_rasterJobData.currentY);
}

} // namespace
