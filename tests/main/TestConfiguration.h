// Configuration files for the tests of the exports: printer entries written as
// configuration XML, and the folder they go to.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testconfig {

// A raster language of a printer entry. Every switch that the language reads is
// written: false unless named in trueSwitches; NullSequenceToExitRasterRow gets
// nullSequence.
struct TLanguage
{
    std::string id; // "PCL3GUI_TESSAR", "PCL3GUI_BRISEL", "RTL_TESSAR", "RASTER_GALVOR"
    std::vector<std::string> trueSwitches;
    unsigned nullSequence = 0;
    std::vector<std::string> rasterFormats; // <RasterFormat> elements, as written
};

struct TPrinter
{
    std::string name;
    std::vector<std::string> aliases;
    std::string manufacturer = "KT Imaging";
    std::string family = "Kestrin";
    // Capability elements (Has...) whose value is "true"; the others are "false".
    std::vector<std::string> capabilities;
    std::string mediaTypeMode = "MediaTypeInPrintModeOptional";
    std::string defaultSource = "AutoSelect";
    std::vector<std::string> mediaSources; // <MediaSource> elements, as written
    std::string overspray = "<Overspray left=\"0\" top=\"0\" right=\"0\" bottom=\"0\"/>";
    std::vector<std::string> printModes; // <PrintMode> elements, as written
    std::string defaultLanguage;
    std::vector<TLanguage> languages;
};

// A <MediaSource> element; margins in tenths of a millimetre.
std::string MediaSource(const std::string& id, const std::string& type,
                        const std::string& margins = "small=\"1,2,3,4\"", unsigned minWidth = 2100,
                        unsigned minLength = 1270, unsigned maxWidth = 9144,
                        unsigned maxLength = 914400);

// A roll, an automatic source placed second and a sheet, each with margins of
// its own, and an overspray of 1, 2, 3 and 5: the sources and overspray of the
// printers whose printer-info fields the tests check one by one.
void SetMarginTestSources(TPrinter& printer);

// A standard print mode with the given Definition attributes (after "mediaTypeId").
std::string StandardMode(const std::string& mediaTypeId, const std::string& uniqueId,
                         const std::string& qualityId, const std::string& ids,
                         const std::string& extra = "extraPasses=\"\" glossEnhancer=\"\" "
                                                    "econoMode=\"\" extendedPM=\"\"",
                         unsigned minRes = 150, unsigned maxRes = 600, unsigned printerRes = 600);

// A standard print mode of media type 1004 (raster resolutions 150 to 600)
// whose language commands send only the PCL print quality 0 and the KT-GL/2
// quality 51, and the PJL media-type, media-type index and econo-mode values
// given.
struct TQuietMode
{
    std::string quality = "Normal";
    unsigned printerResolution = 300;
    std::string ids = "1";
    std::string pjlMediaType;
    std::string pjlMediaTypeIndex;
    std::string pjlEconoMode;
};
std::string QuietStandardMode(const TQuietMode& mode = TQuietMode());

// A print mode of any type from its Definition attributes and id list.
std::string PrintMode(const std::string& type, const std::string& definition,
                      const std::string& ids);

// The whole configuration document.
std::string Configuration(const std::vector<TPrinter>& printers);

// A printer entry that reads: one automatic source, one standard print mode, one
// PCL3GUI Tessar language with one 8-bit RGB format of id 1.
TPrinter SimplePrinter(const std::string& name);

// The job info of job "T1" for the model: the callback element given, the
// standard print mode of media type 1004 and quality "Normal", then the extra
// elements given.
std::string NormalJobInfo(const std::string& model, const std::string& callbackXml,
                          const std::string& extra = "");

// The configuration text encoded as "vantorix.dat" holds it; empty when it
// cannot be encoded.
std::string EncodedConfiguration(const std::string& text);

// A logging configuration that writes every level to logFile.
std::string LoggingConfiguration(const std::string& logFile, const std::string& level = "Verbose");

} // namespace testconfig
