// The printer-info document, byte for byte, for a model of each platform.
#include "ExportTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace testconfig;

// The BasicCaps element with the named rows true.
std::string BasicCaps(const std::vector<std::string>& trueRows)
{
    // The rows stand in the order the document must list them, because the callers compare the
    // result as one string. A row added, renamed or moved here changes what several tests expect
    // at once.
    static const char* const kRows[] = {
        "Cutter",
        "MediaTypeInPrintModeRequired",
        "MediaTypeInPrintModeOptional",
        "MediaTypeInPrintModeUnsupported",
        "DryTime",
        "InkVolume",
        "RGBColorModeGrayscaleComposite",
        "RGBColorModeGrayscaleBlackAndGrayInkOnly",
        "RGBColorModeBlackAndWhite",
        "RGBColorManagementDeviceRGB",
        "RGBColorManagementSRGB",
        "RGBColorManagementAdobeRGB",
        "MarginTypeNoMargins",
        "MarginTypeSmall",
        "MarginTypeExtended",
        "MarginTypeUserDefined",
        "MarginLayoutMethodIncluded",
        "MarginLayoutMethodOverSize",
        "MarginLayoutMethodAutofit",
        "MarginLayoutMethodCrop",
        "AccountingInfo",
        "UnknownPageHeight",
        "PrintAreaModeInkedArea",
        "Comments",
        "JobSourceInfo",
        "Copies",
        "CMYKSwColorTransformation",
        "ExtraPasses",
        "GlossEnhancer",
        "EconoMode",
        "CustomMediaTypes",
        "DifferentPageDimensions",
        "MediaTypeSendCommandSelection",
        "UnInkLimitedNative",
        "ExtendedPM",
        "MediaManagementInfo",
        "MediaFlexibilityCapacity",
        "MediaMismatchActionSupport",
        "MediaDestinationSupport",
        "FolderSupport",
        "ColorLevelSupport",
        "PrivacyPrintingSupport",
        "GenericMediaSupport",
        "ContoneCMYKPathRegular",
        "ContoneCMYKPathCMYKToRGBTransform",
        "CropMarks",
        "Speed",
        "WhiteInkSupport",
        "InkSetSupport",
        "ContoneMediaFlexibility",
        "DualSidePrintingSupport",
        "MediaManagementBowCompensationSupport",
        "FrontPanelPrintPreviewSupport",
        "MediaManagementInterSwathDelayOffsetSupport",
        "UserDefinedMaxDetail",
        "UserDefinedEconomode",
        "InkDensity",
        "EfficiencyMode",
        "CollateScopeSupport",
        "PrintingOrderSupport",
    };
    // The Capabilities wrapper belongs to the fragment, so callers can put the result straight
    // between the Overspray element and PrintModes.
    std::string xml = "<Capabilities><BasicCaps>";
    for (const char* row : kRows) {
        // The scan compares text, so the order of trueRows and any repeats in it make no
        // difference. A name that matches no row is silently ignored: a misspelt one leaves its
        // real row at false, and the mistake shows only as a mismatch in the calling test.
        bool on = false;
        for (const std::string& t : trueRows) {
            on = on || t == row;
        }
        // A row is written whether it is on or off, so a test that names seven rows also asserts
        // that the others are false.
        xml += std::string("<") + row + " value=\"" + (on ? "true" : "false") + "\"/>";
    }
    return xml + "</BasicCaps></Capabilities>";
}

// The space before the closing question mark is part of the expected bytes, and no line break
// follows: the tests append PrinterInfo directly to this text.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

class DocumentTest : public ExportTest
{
protected:
    // Queries one model and returns its document as a string. On a failing result code it records
    // a failure and returns an empty string without aborting the test, so a caller that goes on to
    // cut the text at a found position has to check that position first.
    std::string Document(const char* model, const char* conditions = nullptr)
    {
        // The fill byte is what makes a write past the terminator visible afterwards; with a
        // zeroed buffer a stray extra zero would go unnoticed.
        std::vector<char> buffer(VANTRIX_PRINTER_INFO_XML_ROOM, 'Z');
        // This variable goes both ways: it holds the capacity before the call and the length of
        // the document after it. The checks below read the second meaning.
        uint32_t room = VANTRIX_PRINTER_INFO_XML_ROOM;
        const VANTRIX_RESULTCODE rc =
            VANTRIX_QueryPrinterInfoXML(model, buffer.data(), &room, conditions);
        EXPECT_EQ(VANTRIX_RESULTCODE_SUCCESS, rc);
        if (rc != VANTRIX_RESULTCODE_SUCCESS) {
            return std::string();
        }
        // The length excludes the terminating zero.
        EXPECT_EQ(std::strlen(buffer.data()), room);
        // Index room holds the terminating zero, so room + 1 is the first byte the call had no
        // reason to touch and must still hold the fill. For a document of 10 bytes, bytes 0 to 9
        // are text, byte 10 is the zero and byte 11 is checked. The index lies inside the buffer
        // as long as the document is at least two bytes shorter than the capacity.
        EXPECT_EQ('Z', buffer[room + 1]);
        return std::string(buffer.data(), room);
    }
};

// An ordinary large-format model: aliases, sources in another order than the
// automatic one first, negative margins, print modes of every kind, a mode the
// language cannot use, and chunky and planar formats.
TPrinter OrdinaryPrinter()
{
    TPrinter p;
    p.name = "KT Tessarine T100";
    p.aliases = {"T100", "Tessarine-100"};
    // The first three show up as the Cutter, DryTime and EconoMode rows. HasVerticalResolution has
    // no row of its own; it goes with the VertResolution elements in the halftone and contone
    // modes, which the press model, lacking it, does not get.
    p.capabilities = {"HasCutter", "HasDryTime", "HasEconoMode", "HasVerticalResolution"};
    // The margins, sizes and overspray in the expected documents depend on what this helper stores
    // in the printer, so a change there has to be matched by the numbers in both tests that use
    // this model.
    SetMarginTestSources(p);
    // The expected document groups the modes by type, so the Best mode, listed last here, comes
    // out before the halftone one. Format ids are cut down to those of the chosen language while
    // keeping their order: "1,2,9" becomes "1,2" for PCL3GUI_TESSAR, and "2,1" stays "2,1". Draft
    // names only format 7, which neither language has, so it disappears entirely.
    p.printModes = {
        StandardMode("1004", "1004", "Normal", "1,2,9",
                     "extraPasses=\"On\" glossEnhancer=\"\" econoMode=\"Off\" extendedPM=\"\"", 150,
                     600, 600),
        StandardMode("", "", "Draft", "7"),
        PrintMode(
            "Halftone",
            "mediaTypeId=\"H1\" mediaTypeUniqueId=\"\" passesNumber=\"4\" direction=\"Bidir\" "
            "extraPasses=\"\" glossEnhancer=\"On\" econoMode=\"\" extendedPM=\"EPM1\" "
            "printerResolution=\"1200\" Bpp=\"2\" InkLevel=\"Low\" VertResolution=\"600\" "
            "speed=\"\" inkSet=\"CMYK\"",
            "2"),
        PrintMode("Contone",
                  "mediaTypeId=\"\" mediaTypeUniqueId=\"\" Bpp=\"8\" color=\"\" direction=\"\" "
                  "VertResolution=\"300\" passesNumber=\"6\" printQuality=\"HIGH\" speed=\"Fast\" "
                  "printerResolution=\"600\" econoMode=\"On\"",
                  "1"),
        StandardMode("1010", "", "Best", "2,1",
                     "extraPasses=\"\" glossEnhancer=\"FullPage\" econoMode=\"\" extendedPM=\"X9\"",
                     300, 600, 1200),
    };
    p.defaultLanguage = "PCL3GUI_TESSAR";
    TLanguage tessar;
    tessar.id = "PCL3GUI_TESSAR";
    // The two MarginLayoutCommand switches together turn on a single layout row,
    // MarginLayoutMethodIncluded. No switch for extended margins is set, so the extended margins
    // of this language are expected to repeat the normal ones.
    tessar.trueSwitches = {"MarginTypeSmallSupport", "CommentsSupport",
                           "MarginLayoutCommandSupport", "MarginLayoutCommandClipInsideSupport"};
    // Format 2 lists its planes as 1, 0, 2, 3 on purpose: the document must sort them by their
    // order attribute. The compressionMethodToUse attributes must not appear in the output.
    tessar.rasterFormats = {
        "<RasterFormat id=\"1\" alignment=\"1\" compressionMethodToUse=\"TIFF\"><Plane order=\"0\" "
        "hres=\"300\" vres=\"300\" layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>",
        "<RasterFormat id=\"2\" alignment=\"1\" compressionMethodToUse=\"RLE\"><Plane order=\"1\" "
        "hres=\"600\" vres=\"600\" layout=\"K\"/><Plane order=\"0\" hres=\"600\" vres=\"600\" "
        "layout=\"K\"/><Plane order=\"2\" hres=\"300\" vres=\"600\" layout=\"C\"/><Plane "
        "order=\"3\" hres=\"300\" vres=\"600\" layout=\"C\"/></RasterFormat>",
        "<RasterFormat id=\"3\" alignment=\"1\" compressionMethodToUse=\"Unencoded\"><Plane "
        "order=\"0\" hres=\"300\" vres=\"300\" layout=\"KKKKKKKK\"/></RasterFormat>"};
    TLanguage rtl;
    rtl.id = "RTL_TESSAR";
    // The margin switch is the reverse of the other language's: extended is supported and small is
    // not, so here the small margins fall back to the normal ones.
    rtl.trueSwitches = {"MarginTypeExtendedSupport", "CopiesSupport"};
    rtl.rasterFormats = {"<RasterFormat id=\"9\" alignment=\"1\" compressionMethodToUse=\"Delta\">"
                         "<Plane order=\"0\" hres=\"600\" vres=\"600\" layout=\"KKKKKKKK\"/>"
                         "</RasterFormat>"};
    // Both languages share the printer's modes and capabilities; defaultLanguage, not the position
    // in this list, is meant to decide which one a query without conditions describes.
    p.languages = {tessar, rtl};
    return p;
}

// The leading space lets attributes be chained without separators. The value is unsigned because a
// negative margin appears in the document as its 32-bit wrapped form.
std::string Margin(const char* name, unsigned v)
{
    return std::string(" ") + name + "=\"" + std::to_string(v) + "\"";
}

// Builds the expected element for one source. The margins run left, top, right, bottom, first for
// small, then normal, then extended, and the vector must hold at least twelve values since the
// index is not checked. Minimum width and length come before the maximum ones in the output, as in
// the parameters.
std::string MediaSourceElement(const char* id, const char* type, std::vector<unsigned> margins,
                               unsigned minW, unsigned minL, unsigned maxW, unsigned maxL)
{
    static const char* const kNames[] = {
        "margin_small_left",   "margin_small_top",      "margin_small_right",
        "margin_small_bottom", "margin_normal_left",    "margin_normal_top",
        "margin_normal_right", "margin_normal_bottom",  "margin_extended_left",
        "margin_extended_top", "margin_extended_right", "margin_extended_bottom"};
    std::string xml = std::string("<MediaSource id=\"") + id + "\" type=\"" + type + "\"";
    for (size_t i = 0; i < 12; ++i) {
        xml += Margin(kNames[i], margins[i]);
    }
    return xml + Margin("minWidth", minW) + Margin("minLength", minL) + Margin("maxWidth", maxW) +
           Margin("maxLength", maxL) + " />";
}

TEST_F(DocumentTest, OrdinaryModel)
{
    // The wanted printer is second, so a lookup that simply took the first entry would fail.
    UseConfiguration({SimplePrinter("KT First"), OrdinaryPrinter()});
    // The first AutoSelect margin is -189 written as an unsigned 32-bit number: 4294967296 - 189 =
    // 4294967107. The extended margins equal the normal ones in each source, bottom 643 of Sheet
    // included. In the modes, empty attributes mostly drop their element, but the contone mode
    // keeps empty InkDensity and EfficiencyMode elements and a Direction holding one space.
    // InkLevel "Low" is expected in lower case, while printQuality "HIGH" keeps its case.
    const std::string expected =
        std::string(kDeclaration) +
        "<PrinterInfo><Model><Name>KT Tessarine T100</Name><Alias>T100</Alias>"
        "<Alias>Tessarine-100</Alias></Model><Manufacturer>KT Imaging</Manufacturer>"
        "<Family>Kestrin</Family><MediaSources>" +
        MediaSourceElement("AutoSelect", "AutoSelect",
                           {4294967107u, 0, 0, 0, 189, 189, 189, 189, 189, 189, 189, 189}, 79370,
                           48000, 345600, 34560000) +
        MediaSourceElement("Roll", "Roll",
                           {38, 76, 113, 151, 189, 189, 189, 189, 189, 189, 189, 189}, 79370, 48000,
                           345600, 34560000) +
        MediaSourceElement("Sheet", "Sheet", {0, 0, 0, 0, 189, 189, 189, 643, 189, 189, 189, 643},
                           79370, 105449, 345600, 604724) +
        "</MediaSources><Overspray left=\"38\" top=\"76\" right=\"113\" bottom=\"189\" />" +
        BasicCaps({"Cutter", "MediaTypeInPrintModeOptional", "DryTime", "MarginTypeSmall",
                   "MarginLayoutMethodIncluded", "Comments", "EconoMode"}) +
        "<PrintModes>"
        "<PrintMode type=\"Standard\"><MediaTypeId uniqueId=\"1004\">1004</MediaTypeId>"
        "<Quality>Normal</Quality><ExtraPasses>On</ExtraPasses><EconoMode>Off</EconoMode>"
        "<MinRasterResolution>150</MinRasterResolution><MaxRasterResolution>600"
        "</MaxRasterResolution><PrinterResolution>600</PrinterResolution>"
        "<ValidRasterFormatIds>1,2</ValidRasterFormatIds></PrintMode>"
        "<PrintMode type=\"Standard\"><MediaTypeId>1010</MediaTypeId><Quality>Best</Quality>"
        "<GlossEnhancer>FullPage</GlossEnhancer><ExtendedPM>X9</ExtendedPM>"
        "<MinRasterResolution>300</MinRasterResolution><MaxRasterResolution>600"
        "</MaxRasterResolution><PrinterResolution>1200</PrinterResolution>"
        "<ValidRasterFormatIds>2,1</ValidRasterFormatIds></PrintMode>"
        "<PrintMode type=\"Halftone\"><MediaTypeId>H1</MediaTypeId><PassesNumber>4</PassesNumber>"
        "<Direction>Bidir</Direction><GlossEnhancer>On</GlossEnhancer><ExtendedPM>EPM1</ExtendedPM>"
        "<InkLevel>low</InkLevel><Bpp>2</Bpp><PrinterResolution>1200</PrinterResolution>"
        "<VertResolution>600</VertResolution><ValidRasterFormatIds>2</ValidRasterFormatIds>"
        "</PrintMode>"
        "<PrintMode type=\"Contone\"><Bpp>8</Bpp><InkDensity></InkDensity><EfficiencyMode>"
        "</EfficiencyMode><Direction> </Direction><HorizResolution>600</HorizResolution>"
        "<PassesNumber>6</PassesNumber><printQuality>HIGH</printQuality><speed>Fast</speed>"
        "<VertResolution>300</VertResolution><EconoMode>On</EconoMode>"
        "<ValidRasterFormatIds>1</ValidRasterFormatIds></PrintMode>"
        "</PrintModes><RasterFormats>"
        "<RasterFormat id=\"1\" alignment=\"1\"><Plane order=\"0\" hres=\"300\" vres=\"300\" "
        "layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>"
        "<RasterFormat id=\"2\" alignment=\"1\"><Plane order=\"0\" hres=\"600\" vres=\"600\" "
        "layout=\"K\"/><Plane order=\"1\" hres=\"600\" vres=\"600\" layout=\"K\"/><Plane "
        "order=\"2\" hres=\"300\" vres=\"600\" layout=\"C\"/><Plane order=\"3\" hres=\"300\" "
        "vres=\"600\" layout=\"C\"/></RasterFormat>"
        "<RasterFormat id=\"3\" alignment=\"1\"><Plane order=\"0\" hres=\"300\" vres=\"300\" "
        "layout=\"KKKKKKKK\"/></RasterFormat>"
        "</RasterFormats></PrinterInfo>";
    // The query uses an alias, T100, in lower case, so this also checks that aliases are matched
    // without regard to case.
    const std::string doc = Document("t100");
    EXPECT_EQ(expected, doc);
    // The log entry must carry the whole document and its length without the terminating zero, the
    // same count Document compares with strlen. The run of spaces between the two parts is matched
    // literally.
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_QueryPrinterInfoXML",
                       "Result: pPrinterInfoXML=" + expected +
                           "     *pNumBytesInPrinterInfoXML=" + std::to_string(expected.size())));
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_QueryPrinterInfoXML",
                       "resCode=VANTRIX_RESULTCODE_SUCCESS"));
}

// The same model in its other language: other capability bits, other margins,
// other print modes (by their ids) and other formats.
TEST_F(DocumentTest, OrdinaryModelInItsOtherLanguage)
{
    TPrinter p = OrdinaryPrinter();
    // Its id list mixes a format of each language, so only 9 may survive. The four-argument call
    // leaves the resolutions to the helper, and the expected mode shows them as 150, 600 and 600.
    p.printModes.push_back(StandardMode("", "", "Rtl", "9,1"));
    UseConfiguration({p});
    // The condition overrides defaultLanguage, which still names PCL3GUI_TESSAR in this printer.
    const std::string doc = Document(
        "KT Tessarine T100", "<Conditions><RasterLang>RTL_TESSAR</RasterLang></Conditions>");
    const size_t modes = doc.find("<PrintModes>");
    // A fatal check, because substr throws when it is given the not-found position, as would
    // happen with the empty text of a failed query.
    ASSERT_NE(std::string::npos, modes);
    // Cuts out the text from Capabilities up to PrintModes, which directly follows it. Cutter,
    // DryTime and EconoMode stay true because they come from the printer; the small margin, layout
    // and comment rows go false with the language, and the extended margin and copies rows come
    // on.
    EXPECT_EQ(BasicCaps({"Cutter", "MediaTypeInPrintModeOptional", "DryTime", "MarginTypeExtended",
                         "Copies", "EconoMode"}),
              doc.substr(doc.find("<Capabilities>"), modes - doc.find("<Capabilities>")));
    // The small margins, which began with the wrapped -189 in the default language, now repeat the
    // normal 189, and the extended ones show their own values 0, 643, 0, 643.
    EXPECT_NE(std::string::npos,
              doc.find(MediaSourceElement("AutoSelect", "AutoSelect",
                                          {189, 189, 189, 189, 189, 189, 189, 189, 0, 643, 0, 643},
                                          79370, 48000, 345600, 34560000)));
    // Comparing through to the end of the document also proves that nothing else follows. The
    // Normal mode is left with format 9 out of "1,2,9"; Best, Halftone and Contone name no format
    // of this language and are gone.
    EXPECT_EQ("<PrintModes><PrintMode type=\"Standard\"><MediaTypeId uniqueId=\"1004\">1004"
              "</MediaTypeId><Quality>Normal</Quality><ExtraPasses>On</ExtraPasses><EconoMode>Off"
              "</EconoMode><MinRasterResolution>150</MinRasterResolution><MaxRasterResolution>600"
              "</MaxRasterResolution><PrinterResolution>600</PrinterResolution>"
              "<ValidRasterFormatIds>9</ValidRasterFormatIds></PrintMode>"
              "<PrintMode type=\"Standard\"><Quality>Rtl</Quality><MinRasterResolution>"
              "150</MinRasterResolution><MaxRasterResolution>600</MaxRasterResolution>"
              "<PrinterResolution>600</PrinterResolution><ValidRasterFormatIds>9"
              "</ValidRasterFormatIds></PrintMode></PrintModes><RasterFormats><RasterFormat "
              "id=\"9\" alignment=\"1\"><Plane order=\"0\" hres=\"600\" vres=\"600\" "
              "layout=\"KKKKKKKK\"/></RasterFormat></RasterFormats></PrinterInfo>",
              doc.substr(modes));
}

// A short-name model: no aliases, "Passes" and "HorizResolution" in its halftone
// modes, a media type with a unique id, a PCL3GUI Brisel default language.
TEST_F(DocumentTest, ShortNameModel)
{
    TPrinter p;
    p.name = "KT M165 Designer";
    p.family = "Brisel";
    // The string is the name of the BasicCaps row that must be true; its two sibling rows stay
    // false.
    p.mediaTypeMode = "MediaTypeInPrintModeRequired";
    // With an empty margin text the twelve margins are expected to be zero, while the sizes still
    // come out with the same numbers as AutoSelect of the ordinary model.
    p.mediaSources = {MediaSource("AutoSelect", "AutoSelect", "")};
    // The attributes are spelt as in the other models, and only the element names differ:
    // passesNumber becomes Passes and printerResolution becomes HorizResolution. The direction
    // "unidir" is expected with a capital. VertResolution is given but must be left out, since
    // this printer is not given HasVerticalResolution.
    p.printModes = {
        PrintMode("Halftone",
                  "mediaTypeId=\"P1\" mediaTypeUniqueId=\"P1U\" passesNumber=\"8\" "
                  "direction=\"unidir\" extraPasses=\"Off\" glossEnhancer=\"\" econoMode=\"On\" "
                  "extendedPM=\"\" printerResolution=\"600\" Bpp=\"\" InkLevel=\"\" "
                  "VertResolution=\"1\" speed=\"S2\" inkSet=\"\"",
                  "4")};
    p.defaultLanguage = "PCL3GUI_BRISEL";
    TLanguage brisel;
    brisel.id = "PCL3GUI_BRISEL";
    // These become the MarginLayoutMethodAutofit and MarginTypeNoMargins rows, so a switch and its
    // row need not share a name.
    brisel.trueSwitches = {"BorderlessMethodAutofitSupport", "MarginTypeNoMarginsSupport"};
    // No element of the expected document reflects this value.
    brisel.nullSequence = 4;
    brisel.rasterFormats = {"<RasterFormat id=\"4\" alignment=\"1\" compressionMethodToUse=\"RLE\">"
                            "<Plane order=\"0\" hres=\"600\" vres=\"600\" layout=\"IIIIIIII\"/>"
                            "</RasterFormat>"};
    p.languages = {brisel};
    UseConfiguration({p});

    const std::string expected =
        std::string(kDeclaration) +
        "<PrinterInfo><Model><Name>KT M165 Designer</Name></Model><Manufacturer>KT Imaging"
        "</Manufacturer><Family>Brisel</Family><MediaSources>" +
        MediaSourceElement("AutoSelect", "AutoSelect", std::vector<unsigned>(12, 0), 79370, 48000,
                           345600, 34560000) +
        "</MediaSources><Overspray left=\"0\" top=\"0\" right=\"0\" bottom=\"0\" />" +
        BasicCaps(
            {"MediaTypeInPrintModeRequired", "MarginTypeNoMargins", "MarginLayoutMethodAutofit"}) +
        "<PrintModes><PrintMode type=\"Halftone\"><MediaTypeId uniqueId=\"P1U\">P1</MediaTypeId>"
        "<Passes>8</Passes><Direction>Unidir</Direction><ExtraPasses>Off</ExtraPasses>"
        "<EconoMode>On</EconoMode><HorizResolution>600</HorizResolution><speed>S2</speed>"
        "<ValidRasterFormatIds>4</ValidRasterFormatIds></PrintMode></PrintModes>"
        "<RasterFormats><RasterFormat id=\"4\" alignment=\"1\"><Plane order=\"0\" hres=\"600\" "
        "vres=\"600\" layout=\"IIIIIIII\"/></RasterFormat></RasterFormats></PrinterInfo>";
    EXPECT_EQ(expected, Document("KT M165 Designer"));
}

// A press model: the extended print mode as an inner PrintMode element, inkSet
// always written, no vertical resolution without its capability.
TEST_F(DocumentTest, PressModel)
{
    TPrinter p;
    p.name = "KT Galvor 1600";
    p.manufacturer = "KT Industrial";
    p.family = "Galvor";
    p.mediaTypeMode = "MediaTypeInPrintModeUnsupported";
    p.capabilities = {"HasWhiteInkSupport", "HasInkSetSupport"};
    // Id and type differ here, unlike in the other AutoSelect sources, so a mix-up of the two
    // attributes would show. The three margin sets also differ, which makes it visible when one
    // stands in for another.
    p.mediaSources = {MediaSource("AutoSelect", "Roll",
                                  "small=\"1,1,1,1\" normal=\"2,2,2,2\" extended=\"3,3,3,3\"")};
    // The empty inkSet and the filled VertResolution are the telling inputs: the first must still
    // produce an element, the second must not. The empty direction becomes an element holding a
    // single space, and InkLevel "HIGH" comes out in lower case.
    p.printModes = {
        PrintMode("Halftone",
                  "mediaTypeId=\"\" mediaTypeUniqueId=\"\" passesNumber=\"2\" direction=\"\" "
                  "extraPasses=\"\" glossEnhancer=\"\" econoMode=\"\" extendedPM=\"PM7\" "
                  "printerResolution=\"720\" Bpp=\"1\" InkLevel=\"HIGH\" VertResolution=\"600\" "
                  "speed=\"\" inkSet=\"\"",
                  "5")};
    p.defaultLanguage = "RASTER_GALVOR";
    TLanguage galvor;
    galvor.id = "RASTER_GALVOR";
    // Only the extended margin and ink limit switches turn on a row; the other three must leave
    // BasicCaps untouched.
    galvor.trueSwitches = {"ResetBeforeUEL", "PCLCancelDriverwareSupport",
                           "MarginTypeExtendedSupport", "UnInkLimitedNativeSupport",
                           "Halftone1BitPixelIsComponentPlaneMajor"};
    // The last layout is a lower-case c and has to keep its case in the output.
    galvor.rasterFormats = {
        "<RasterFormat id=\"5\" alignment=\"1\" compressionMethodToUse=\"GALVOR\"><Plane "
        "order=\"0\" hres=\"720\" vres=\"600\" layout=\"Y\"/><Plane order=\"1\" hres=\"720\" "
        "vres=\"600\" layout=\"M\"/><Plane order=\"2\" hres=\"720\" vres=\"600\" layout=\"K\"/>"
        "<Plane order=\"3\" hres=\"720\" vres=\"600\" layout=\"c\"/></RasterFormat>"};
    p.languages = {galvor};
    UseConfiguration({p});

    // Margins are scaled by about 37.8 and rounded: 2 gives 75.6, written as 76, and 3 gives
    // 113.4, written as 113. The small margin of 1 would give 38, but the language has no
    // MarginTypeSmallSupport, so the normal 76 takes its place.
    const std::string expected =
        std::string(kDeclaration) +
        "<PrinterInfo><Model><Name>KT Galvor 1600</Name></Model><Manufacturer>KT Industrial"
        "</Manufacturer><Family>Galvor</Family><MediaSources>" +
        MediaSourceElement("AutoSelect", "Roll",
                           {76, 76, 76, 76, 76, 76, 76, 76, 113, 113, 113, 113}, 79370, 48000,
                           345600, 34560000) +
        "</MediaSources><Overspray left=\"0\" top=\"0\" right=\"0\" bottom=\"0\" />" +
        BasicCaps({"MediaTypeInPrintModeUnsupported", "MarginTypeExtended", "UnInkLimitedNative",
                   "WhiteInkSupport", "InkSetSupport"}) +
        "<PrintModes><PrintMode type=\"Halftone\"><PassesNumber>2</PassesNumber>"
        "<Direction> </Direction><PrintMode>PM7</PrintMode><InkLevel>high</InkLevel><Bpp>1</Bpp>"
        "<inkSet></inkSet><PrinterResolution>720</PrinterResolution>"
        "<ValidRasterFormatIds>5</ValidRasterFormatIds></PrintMode></PrintModes>"
        "<RasterFormats><RasterFormat id=\"5\" alignment=\"1\">"
        "<Plane order=\"0\" hres=\"720\" vres=\"600\" layout=\"Y\"/>"
        "<Plane order=\"1\" hres=\"720\" vres=\"600\" layout=\"M\"/>"
        "<Plane order=\"2\" hres=\"720\" vres=\"600\" layout=\"K\"/>"
        "<Plane order=\"3\" hres=\"720\" vres=\"600\" layout=\"c\"/>"
        "</RasterFormat></RasterFormats></PrinterInfo>";
    EXPECT_EQ(expected, Document("KT Galvor 1600"));
}

// Texts that reach the database decoded (character references, CDATA) are
// escaped where they would break the document; ordinary texts, predefined
// references kept as written included, are copied unchanged.
TEST_F(DocumentTest, DecodedTextsKeepTheDocumentWellFormed)
{
    // The numeric references are decoded when the configuration is read, but the predefined one
    // stays as written, so the stored name is KT Odd <1>&amp;Co.
    TPrinter p = SimplePrinter("KT Odd &#60;1&#62;&amp;Co");
    // Each alias tests one rule: a bare ampersand from CDATA is escaped while quotes and the
    // trailing space survive, a decoded ampersand is escaped again, and a greater-than sign is
    // escaped only after two closing brackets, where XML forbids it in text. The one in the model
    // name stays bare.
    p.aliases = {"<![CDATA[A&B \"q\" ]]>", "x&#38;y", "]]&#62;"};
    // Must come out unchanged; escaping its ampersand a second time would give R&amp;amp;D.
    p.manufacturer = "R&amp;D";
    // The second id ends up in an attribute value, where a double quote would end the value early
    // and so needs escaping, unlike in the element text of the aliases.
    p.mediaSources = {MediaSource("AutoSelect", "AutoSelect", ""),
                      MediaSource("T&#34;1&#60;", "Sheet", "")};
    UseConfiguration({p});
    // The lookup takes the stored form of the name, with its numeric references decoded and the
    // predefined one left alone, not the escaped form the document shows.
    const std::string doc = Document("KT Odd <1>&amp;Co");
    EXPECT_NE(std::string::npos,
              doc.find("<Model><Name>KT Odd &lt;1>&amp;Co</Name><Alias>A&amp;B \"q\" </Alias>"
                       "<Alias>x&amp;y</Alias><Alias>]]&gt;</Alias></Model>"
                       "<Manufacturer>R&amp;D</Manufacturer>"))
        << doc;
    EXPECT_NE(std::string::npos, doc.find("<MediaSource id=\"T&quot;1&lt;\" type=\"Sheet\""))
        << doc;
}

} // namespace
