/*
 * Builds the XML texts the tests feed in: printer configurations, print modes, media sources, job
 * infos and logging settings. Small helpers return single elements as strings, a TPrinter collects
 * them, and Configuration joins one or more printers into a whole document, which
 * EncodedConfiguration can then turn into its encoded form. Everything is plain string
 * concatenation with no escaping or checking, so arguments must already be well-formed XML text or
 * attribute values. The only shared data are two constant tables, which decide what capability and
 * switch elements a printer gets.
 */
#include "TestConfiguration.h"

#include "config/ConfigInfoEncodedXML.h"

#include <sstream>

namespace testconfig {

namespace {

// Configuration writes one element per entry for every printer, in this order, so adding a name
// here adds it to each generated document. A name put in a printer's capabilities but absent from
// this table has no effect, because output is driven by the table and not by the printer's list.
const char* const kCapabilities[] = {
    "HasCutter",
    "HasDryTime",
    "HasInkVolume",
    "HasRGBColorModeGrayscaleComposite",
    "HasRGBColorModeGrayscaleBlackAndGrayInkOnly",
    "HasRGBColorModeBlackAndWhite",
    "HasRGBColorManagementDeviceRGB",
    "HasRGBColorManagementSRGB",
    "HasRGBColorManagementAdobeRGB",
    "HasAccountingInfo",
    "HasJobSourceInfo",
    "HasExtraPasses",
    "HasGlossEnhancer",
    "HasEconoMode",
    "HasCustomMediaTypes",
    "HasMediaTypeSendCommandSelection",
    "HasExtendedPM",
    "HasBpp",
    "HasInkLevel",
    "HasVerticalResolution",
    "HasMediaManagementInfo",
    "HasMediaFlexibilityCapacity",
    "HasGenericMediaSupport",
    "HasMediaMisMatchActionSupport",
    "HasMediaDestinationSupport",
    "HasFolderSupport",
    "HasDualSidePrintingSupport",
    "HasMediaManagementBowCompensation",
    "HasMediaManagementInterSwathDelayOffset",
    "HasCropMarks",
    "HasCollateScopeSupport",
    "HasPrintingOrderSupport",
    "HasColorLevelSupport",
    "HasPrivacyPrintingSupport",
    "HasSpeed",
    "HasWhiteInkSupport",
    "HasInkSetSupport",
    "HasContoneMediaFlexibility",
    "HasInkdensity",
    "HasEfficiencyMode",
    "HasFPPrintPreviewSupport",
};

// Switches and the languages that read them: PCL3GUI Tessar, Brisel, RTL, Galvor.
struct TSwitch
{
    // Serves both as the XML element name and as the key looked up in a language's trueSwitches,
    // so both spellings must agree exactly.
    const char* name;
    // Indexed by the result of LanguageIndex. A false entry means the element is left out for that
    // language altogether, which is different from writing it with the value false.
    bool read[4];
};

// The column order must stay in step with LanguageIndex. For example,
// BorderlessMethodAutofitSupport is set only in column 1, so it appears for PCL3GUI_BRISEL and for
// no other language, while PCLMoveCAPHorizContoneSupport is missing only from column 2,
// RTL_TESSAR.
const TSwitch kSwitches[] = {
    {"ResetBeforeUEL", {true, false, false, true}},
    {"FormFeedEndPage", {true, false, false, true}},
    {"NoPJLBetweenPages", {true, false, false, true}},
    {"PCLSourceRasterWidth", {true, false, false, true}},
    {"CRD3InsteadOfCRD2", {true, false, false, true}},
    {"OneRasterBlockPerPage", {true, true, true, true}},
    {"Halftone1BitPixelIsComponentPlaneMajor", {true, true, true, true}},
    {"MediaTypeSendCommand", {true, true, true, true}},
    {"PJLMediaSourceSupport", {true, false, true, true}},
    {"MarginTypeNoMarginsSupport", {true, true, true, true}},
    {"MarginTypeSmallSupport", {true, true, true, true}},
    {"MarginTypeExtendedSupport", {true, false, true, true}},
    {"MarginTypeUserDefinedSupport", {true, false, true, true}},
    {"MarginLayoutCommandSupport", {true, false, true, true}},
    {"MarginLayoutCommandClipInsideSupport", {true, false, true, true}},
    {"MarginLayoutCommandOverSizeSupport", {true, false, true, true}},
    {"BorderlessMethodCommandSupport", {true, false, true, true}},
    {"BorderlessMethodCommandAutofitSupport", {true, false, true, true}},
    {"BorderlessMethodCommandCropSupport", {true, false, true, true}},
    {"BorderlessMethodAutofitSupport", {false, true, false, false}},
    {"BorderlessMethodCropSupport", {false, true, false, false}},
    {"PJLMarginValuesSupport", {true, false, true, true}},
    {"PJLColorSpaceSupport", {true, false, true, true}},
    {"PJLTimestampSupport", {true, true, true, true}},
    {"PJLCMYKSwColorTransformationSupport", {true, false, true, true}},
    {"PCLMoveCAPHorizContoneSupport", {true, true, false, true}},
    {"PCLMoveCAPHorizHalftoneSupport", {true, true, false, true}},
    {"PCLCancelDriverwareSupport", {true, false, false, true}},
    {"PCLPMLBornOnDaySupport", {false, true, false, false}},
    {"NullSequenceToExitRasterRow", {true, true, true, true}},
    {"UnknownPageHeightSupport", {true, true, true, true}},
    {"PrintAreaModeCommandSupport", {true, false, true, true}},
    {"PrintAreaModeCommandInkedAreaSupport", {true, false, true, true}},
    {"CommentsSupport", {true, true, true, true}},
    {"CopiesSupport", {true, false, true, true}},
    {"DifferentPageDimensionsSupport", {true, true, true, true}},
    {"UnInkLimitedNativeSupport", {true, false, true, true}},
    {"ContoneCMYKPathRegularSupport", {true, false, true, true}},
    {"ContoneCMYKPathCMYKToRGBTransformSupport", {true, false, true, true}},
    {"SendJobTitleInPJLStartOfJob", {true, true, true, true}},
    {"UserDefinedMaxDetailSupport", {true, false, true, true}},
    {"UserDefinedEconomodeSupport", {true, false, true, true}},
};

// Maps a language id to its column in TSwitch::read. The result is always 0 to 3, so it can index
// the array without a further check.
int LanguageIndex(const std::string& id)
{
    if (id == "PCL3GUI_TESSAR") {
        return 0;
    }
    if (id == "PCL3GUI_BRISEL") {
        return 1;
    }
    if (id == "RTL_TESSAR") {
        return 2;
    }
    // Not only the fourth language ends up here: any unknown, misspelt or empty id does too, and
    // so gets the switches of the last column.
    return 3;
}

// Exact, case-sensitive linear search; an empty list gives false, which is how unlisted
// capabilities and switches become "false".
bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    for (const std::string& s : list) {
        if (s == item) {
            return true;
        }
    }
    return false;
}

// "small=\"1,2,3,4\" normal=\"...\" extended=\"...\"" into the twelve attributes;
// a set that is not given is 0,0,0,0.
std::string MarginAttributes(const std::string& margins)
{
    std::string out;
    for (const char* set : {"small", "normal", "extended"}) {
        // Start from the zero set so that a name missing from the argument still yields its four
        // attributes.
        std::string values = "0,0,0,0";
        // The key includes the equals sign and opening quote, so the values begin right after it
        // and the sets may be given in any order.
        const std::string key = std::string(set) + "=\"";
        const size_t at = margins.find(key);
        if (at != std::string::npos) {
            const size_t start = at + key.size();
            // Takes the text up to the closing quote. With small="1,2,3,4" this leaves 1,2,3,4.
            values = margins.substr(start, margins.find('"', start) - start);
        }
        std::istringstream in(values);
        std::string value;
        // The side order fixes the meaning of the list: "0,17,0,17" gives left 0, top 17, right 0,
        // bottom 17.
        for (const char* side : {"left", "top", "right", "bottom"}) {
            // The numbers stay text, so a negative value such as -5 passes through unchanged. If
            // the list runs out after its last number, getline leaves value as it was and the
            // remaining sides repeat it: "5" gives 5 on all four sides.
            std::getline(in, value, ',');
            out += std::string(" margin_") + set + "_" + side + "=\"" + value + "\"";
        }
    }
    return out;
}

} // namespace

// Margins use the set="left,top,right,bottom" notation parsed by MarginAttributes; an empty string
// gives twelve zero margins. The two command values at the end are the same for every source.
std::string MediaSource(const std::string& id, const std::string& type, const std::string& margins,
                        unsigned minWidth, unsigned minLength, unsigned maxWidth,
                        unsigned maxLength)
{
    return "<MediaSource id=\"" + id + "\" type=\"" + type + "\"" + MarginAttributes(margins) +
           " minWidth=\"" + std::to_string(minWidth) + "\" minLength=\"" +
           std::to_string(minLength) + "\" maxWidth=\"" + std::to_string(maxWidth) +
           "\" maxLength=\"" + std::to_string(maxLength) +
           "\" pjlMediaSourceCommandValue=\"AUTO\" pclMediaSourceCommandValue=\"7\"/>";
}

void SetMarginTestSources(TPrinter& printer)
{
    // Replaces whatever sources the printer had, but leaves defaultSource alone. The margin sets
    // differ between sources, and Roll's small set has a different number on each side, so picking
    // the wrong set or swapping sides changes the result. Only Sheet passes its own size limits,
    // in the order minimum width, minimum length, maximum width, maximum length.
    printer.mediaSources = {
        MediaSource("Roll", "Roll",
                    "small=\"1,2,3,4\" normal=\"5,5,5,5\" extended=\"10,10,10,10\""),
        MediaSource("AutoSelect", "AutoSelect",
                    "small=\"-5,0,0,0\" normal=\"5,5,5,5\" extended=\"0,17,0,17\""),
        MediaSource("Sheet", "Sheet",
                    "small=\"0,0,0,0\" normal=\"5,5,5,17\" extended=\"5,17,5,22\"", 2100, 2790,
                    9144, 16000)};
    printer.overspray = "<Overspray left=\"1\" top=\"2\" right=\"3\" bottom=\"5\"/>";
}

// The definition is a run of complete attributes and goes in as it is, while ids becomes the
// content of ValidRasterFormatIds. The language commands are fixed; use QuietStandardMode where a
// test needs to choose some of them.
std::string PrintMode(const std::string& type, const std::string& definition,
                      const std::string& ids)
{
    return "<PrintMode type=\"" + type + "\"><Definition " + definition +
           "/><ValidRasterFormatIds>" + ids +
           "</ValidRasterFormatIds><LanguageCommands pjlMediaTypeCommandValue=\"Plain\" "
           "pjlMediaTypeIndexCommandValue=\"1\" pclMediaTypeCommandValue=\"0\" "
           "pclMediaTypeIndexCommandValue=\"-1234\" ktglQualityCommandValue=\"51\" "
           "pclQualityCommandValue=\"0\" pjlMaxDetailCommandValue=\"OFF\" "
           "pjlRETCommandValue=\"ON\" pjlExtraPassesCommandValue=\"\" "
           "pjlGlossEnhancerCommandValue=\"\" pjlEconoModeCommandValue=\"\" "
           "pjlUnidirectionalCommandValue=\"\" pclUnidirectionalCommandValue=\"\" "
           "ktglUnidirectionalCommandValue=\"\" pjlEfficiencyModeCommandValue=\"\" "
           "pjlInkDensityCommandValue=\"\" pjlExtendedPMCommandValue=\"\"/></PrintMode>";
}

// Assembles the Definition attributes and leaves the rest to PrintMode. The extra argument is set
// between qualityId and minRasterResolution with a space on either side, so it must be empty or
// hold whole name="value" pairs that don't repeat an attribute written here.
std::string StandardMode(const std::string& mediaTypeId, const std::string& uniqueId,
                         const std::string& qualityId, const std::string& ids,
                         const std::string& extra, unsigned minRes, unsigned maxRes,
                         unsigned printerRes)
{
    return PrintMode("Standard",
                     "mediaTypeId=\"" + mediaTypeId + "\" mediaTypeUniqueId=\"" + uniqueId +
                         "\" qualityId=\"" + qualityId + "\" " + extra + " minRasterResolution=\"" +
                         std::to_string(minRes) + "\" maxRasterResolution=\"" +
                         std::to_string(maxRes) + "\" printerResolution=\"" +
                         std::to_string(printerRes) + "\"",
                     ids);
}

// Writes the common section once and then one Printer element per entry, in the given order. An
// empty list still gives a complete document, with nothing inside PrinterSpecific.
std::string Configuration(const std::vector<TPrinter>& printers)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
                      "  <PrinterNonSpecific>\n"
                      "    <Comments libraryVersion=\"true\" printerModel=\"true\" "
                      "hostNumCPUs=\"false\" hostCPUArchitecture=\"false\" "
                      "hostOperatingSystem=\"false\"><Comment>Test</Comment></Comments>\n"
                      "  </PrinterNonSpecific>\n  <PrinterSpecific>\n";
    for (const TPrinter& p : printers) {
        xml += "    <Printer>\n      <Model><Name>" + p.name + "</Name>";
        for (const std::string& alias : p.aliases) {
            xml += "<Alias>" + alias + "</Alias>";
        }
        xml += "</Model>\n      <Manufacturer>" + p.manufacturer + "</Manufacturer><Family>" +
               p.family + "</Family>\n      <Capabilities>";
        for (const char* mode : {"MediaTypeInPrintModeRequired", "MediaTypeInPrintModeOptional",
                                 "MediaTypeInPrintModeUnsupported"}) {
            // All three modes are written, and the one equal to mediaTypeMode is true. If it
            // matches none of these names, all three are false.
            xml += std::string("<") + mode + " value=\"" +
                   (p.mediaTypeMode == mode ? "true" : "false") + "\"/>";
        }
        for (const char* cap : kCapabilities) {
            xml += std::string("<") + cap + " value=\"" +
                   (Contains(p.capabilities, cap) ? "true" : "false") + "\"/>";
        }
        xml += "</Capabilities>\n      <MediaSources default=\"" + p.defaultSource + "\">";
        for (const std::string& source : p.mediaSources) {
            xml += "\n        " + source;
        }
        xml += "\n      </MediaSources>\n      " + p.overspray + "\n      <PrintModes>";
        for (const std::string& mode : p.printModes) {
            xml += "\n        " + mode;
        }
        xml += "\n      </PrintModes>\n      <RasterLangs default=\"" + p.defaultLanguage + "\">";
        for (const TLanguage& lang : p.languages) {
            const int index = LanguageIndex(lang.id);
            xml += "\n        <RasterLang id=\"" + lang.id + "\"><FlavourSwitchers>";
            for (const TSwitch& s : kSwitches) {
                // Skipped even when the test lists the switch in trueSwitches, since the language
                // doesn't read it.
                if (!s.read[index]) {
                    continue;
                }
                std::string value;
                // The one switch with a number for a value. It comes from nullSequence, so naming
                // it in trueSwitches changes nothing.
                if (std::string(s.name) == "NullSequenceToExitRasterRow") {
                    value = std::to_string(lang.nullSequence);
                } else {
                    value = Contains(lang.trueSwitches, s.name) ? "true" : "false";
                }
                xml += std::string("<") + s.name + " value=\"" + value + "\"/>";
            }
            xml += "</FlavourSwitchers><RasterFormats>";
            for (const std::string& format : lang.rasterFormats) {
                xml += format;
            }
            xml += "</RasterFormats></RasterLang>";
        }
        xml += "\n      </RasterLangs>\n    </Printer>\n";
    }
    xml += "  </PrinterSpecific>\n</Configuration>\n";
    return xml;
}

// A small printer with one media source, one print mode and one language; tests can change the
// returned copy before passing it to Configuration. Media type 1004 and quality Normal are the
// same pair that NormalJobInfo asks for, so change them together.
TPrinter SimplePrinter(const std::string& name)
{
    TPrinter p;
    p.name = name;
    p.mediaSources = {MediaSource("AutoSelect", "AutoSelect")};
    // The last argument is the raster format id and refers to the RasterFormat with id 1 defined
    // below.
    p.printModes = {StandardMode("1004", "1004", "Normal", "1")};
    // Must equal the id of an entry in languages, here the single one added below.
    p.defaultLanguage = "PCL3GUI_TESSAR";
    TLanguage lang;
    lang.id = "PCL3GUI_TESSAR";
    // One plane at 300 by 300, whose layout string has eight letters each for R, G and B, 24 in
    // all.
    lang.rasterFormats = {"<RasterFormat id=\"1\" alignment=\"1\" compressionMethodToUse=\"TIFF\">"
                          "<Plane order=\"0\" hres=\"300\" vres=\"300\" "
                          "layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>"};
    p.languages = {lang};
    return p;
}

// The level is copied in without a check, so a test can also pass one that isn't valid.
std::string LoggingConfiguration(const std::string& logFile, const std::string& level)
{
    return "<?xml version=\"1.0\"?>\n<Logging>\n  <LogFileName>" + logFile +
           "</LogFileName>\n  <LogLevel>" + level + "</LogLevel>\n</Logging>\n";
}

// Builds its element without PrintMode because the language commands differ: max detail and RET
// are empty here instead of OFF and ON, and the media type and EconoMode commands come from the
// argument. Media type 1004 and the raster range 150 to 600 are fixed; quality, printer resolution
// and format ids vary.
std::string QuietStandardMode(const TQuietMode& mode)
{
    return "<PrintMode type=\"Standard\"><Definition mediaTypeId=\"1004\" "
           "mediaTypeUniqueId=\"1004\" qualityId=\"" +
           mode.quality +
           "\" extraPasses=\"\" glossEnhancer=\"\" econoMode=\"\" extendedPM=\"\" "
           "minRasterResolution=\"150\" maxRasterResolution=\"600\" printerResolution=\"" +
           std::to_string(mode.printerResolution) + "\"/><ValidRasterFormatIds>" + mode.ids +
           "</ValidRasterFormatIds><LanguageCommands pjlMediaTypeCommandValue=\"" +
           mode.pjlMediaType + "\" pjlMediaTypeIndexCommandValue=\"" + mode.pjlMediaTypeIndex +
           "\" pclMediaTypeCommandValue=\"-1234\" pclMediaTypeIndexCommandValue=\"-1234\" "
           "ktglQualityCommandValue=\"51\" pclQualityCommandValue=\"0\" "
           "pjlMaxDetailCommandValue=\"\" pjlRETCommandValue=\"\" pjlExtraPassesCommandValue=\"\" "
           "pjlGlossEnhancerCommandValue=\"\" pjlEconoModeCommandValue=\"" +
           mode.pjlEconoMode +
           "\" pjlUnidirectionalCommandValue=\"\" pclUnidirectionalCommandValue=\"\" "
           "ktglUnidirectionalCommandValue=\"\" pjlEfficiencyModeCommandValue=\"\" "
           "pjlInkDensityCommandValue=\"\" pjlExtendedPMCommandValue=\"\"/></PrintMode>";
}

// The model should be the name or an alias of a configured printer. Both callbackXml and extra
// must be empty or complete elements: the first lands between JobTitle and PrintMode, the second
// after PrintMode, just before the closing tag.
std::string NormalJobInfo(const std::string& model, const std::string& callbackXml,
                          const std::string& extra)
{
    return "<JobInfo><PrinterModel>" + model + "</PrinterModel><JobTitle>T1</JobTitle>" +
           callbackXml +
           "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>Normal</Quality>"
           "</PrintMode>" +
           extra + "</JobInfo>";
}

// Runs the text through CConfigInfoEncodedXML and returns the encoded bytes. An empty string
// signals that encoding failed, so tests should check for it before using the result.
std::string EncodedConfiguration(const std::string& text)
{
    CConfigInfoEncodedXML codec;
    unsigned char* out = nullptr;
    unsigned length = 0;
    if (!codec.EncodeData(reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<unsigned>(text.size()), &out, &length)) {
        return std::string();
    }
    // The explicit length keeps any zero bytes in the encoded data, where a plain C string copy
    // would stop at the first. The copy has to be made before the buffer, which this function must
    // release with delete[], is gone.
    std::string image(reinterpret_cast<const char*>(out), length);
    delete[] out;
    return image;
}

} // namespace testconfig
