// Printer-model records: everything the library knows about one printer model,
// its media sources and the raster languages it speaks.
#pragma once

#include "model/PrintMode.h"
#include "model/RasterFormat.h"
#include "model/Variant.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

struct PrinterInfo; // public structure of vantrix.h
struct TMediumKeys; // what the Ondara media reader reports (config/OndaraPlatform.h)
class CXmlElement;

// Raster languages; the comments give the configuration words.
enum TRasterLangId : int32_t
{
    RASTERLANG_UNSET = -1,
    RASTERLANG_PCL3GUI_TESSAR = 0, // "PCL3GUI_TESSAR"
    RASTERLANG_PCL3GUI_BRISEL = 1, // "PCL3GUI_BRISEL"
    RASTERLANG_RTL_TESSAR = 2,     // "RTL_TESSAR"
    RASTERLANG_RASTER_GALVOR = 3   // "RASTER_GALVOR"
};

enum TMediaSourceType : int32_t
{
    MEDIASOURCE_AUTOSELECT = 0, // "AutoSelect"
    MEDIASOURCE_SHEET = 1,      // "Sheet"
    MEDIASOURCE_ROLL = 2        // "Roll"
};

// One set of margins, 1/9600 inch.
struct TMargins
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Overspray of a model, 1/9600 inch.
struct TOverspray
{
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t right = 0;
    uint16_t bottom = 0;
};

// One media source of a model. The configuration reader writes every field;
// lengths are in 1/9600 inch except maxWidthTenthsMm.
struct TMediaSource
{
    std::string id; // "AutoSelect" names the automatic source
    TMediaSourceType type = MEDIASOURCE_AUTOSELECT;
    TMargins marginsSmall;    // "margin_small_left" ... "margin_small_bottom"
    TMargins marginsNormal;   // "margin_normal_left" ... "margin_normal_bottom"
    TMargins marginsExtended; // "margin_extended_left" ... "margin_extended_bottom"
    uint32_t minWidth = 0;
    uint32_t minLength = 0;
    uint32_t maxWidth = 0;
    uint32_t maxLength = 0;
    uint32_t maxWidthTenthsMm = 0; // maxWidth as configured, tenths of a millimetre
    std::string pjlMediaSourceCommandValue;
    int32_t pclMediaSourceCommandValue = printModeCommandNotSent;
};

// One raster language of a model. Copies share the switch values.
struct TRasterLang
{
    TRasterLangId id = RASTERLANG_UNSET;
    std::list<TRasterFormat> rasterFormats; // accepted formats, in configuration order
    std::list<int32_t> rasterFormatIds;     // id of the format at the same position
    std::map<std::string, variant_t> switches;

    // A switch that the map does not hold, or that holds the other type, reads
    // as false or 0.
    bool GetSwitchBool(const std::string& name) const;
    unsigned int GetSwitchUInt(const std::string& name) const;
};

// A raster format that the media-information readers generated, so that equal
// formats share one id.
struct TGeneratedRasterFormat
{
    uint32_t bitsPerPixel = 0;
    uint32_t rasterFormatId = 0;
    uint32_t printerResolution = 0;
    uint32_t vertResolution = 0;
};

// Everything the library knows about one printer model. Copies are deep
// (print modes, sources, languages, formats) except for the switch values,
// which they share.
class CPrinterModel
{
public:
    CPrinterModel();
    CPrinterModel(const CPrinterModel& other);
    CPrinterModel(CPrinterModel&& other) noexcept;
    CPrinterModel& operator=(const CPrinterModel& other);
    CPrinterModel& operator=(CPrinterModel&& other) noexcept;
    ~CPrinterModel();

    // The first raster language with that id, or null.
    const TRasterLang* FindRasterLang(TRasterLangId id) const;

    // Printer-info builders of the library frame (Src/config/PrinterInfo.cpp and
    // PrinterInfoXML.cpp): the public structure and the printer-info document of
    // this model as driven in the raster language with that id.
    void FillPrinterInfo(PrinterInfo* out, unsigned rasterLangId) const;
    // Writes the document and its NUL into out when they fit room bytes; false,
    // writing nothing into out, when they do not. *pLength is the document's
    // length without the NUL in both cases.
    bool GetPrinterInfoXML(char* out, uint32_t room, unsigned rasterLangId,
                           uint32_t* pLength) const;

    // Media-information intake (Src/config/MediaIntake.cpp): parses the
    // media information of a file (its path) or of length bytes of buffer,
    // with references decoded in both, and hands the tree to a reader below.
    // The plain forms choose the reader of this model's platform by Name:
    // Ilvex (halftone only), M-series, Galvor, or Ondara (which alone fills
    // media); a model of none gives -1. The forms with a reconfigure mode use
    // the Ilvex contone-and-halftone reader for every model. Results: 0, -36
    // for a file name that is NULL or empty or a file or buffer that is no
    // well-formed XML, -37 for a buffer that is NULL, empty or starts with a
    // zero byte, -1, or the reader's result.
    int GetPrintModeInformationFromMediaSettingsFile(const char* file, std::string& text,
                                                     TMediumKeys& media) const;
    int GetPrintModeInformationFromMediaSettingsFile(const char* file, std::string& text,
                                                     uint32_t mode) const;
    int GetPrintModeInformationFromMediaSettingsBuffer(const char* buffer, uint32_t length,
                                                       std::string& text, TMediumKeys& media) const;
    int GetPrintModeInformationFromMediaSettingsBuffer(const char* buffer, uint32_t length,
                                                       std::string& text, uint32_t mode) const;

    // Media-information readers (Src/config/MediaReader*.cpp). Each reads the
    // media-information tree whose root element *root points to
    // ("MediumList") and appends the print-mode configuration text it
    // generates to text; it appends nothing when it fails. Every value read is
    // escaped for the attribute it lands in. Only Name is read of the record.
    // Results: 0, or -36 when the media information is invalid or (but for
    // the Ondara reader) yields no print mode, and the further codes named.
    //
    // Ilvex platform, contone and halftone paths: mode 0 generates the Contone
    // print modes, 1 the Halftone ones, 2 both (Contone first).
    int ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(CXmlElement** root,
                                                                         std::string& text,
                                                                         uint32_t mode) const;
    // Ilvex platform, halftone print modes only.
    int ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(CXmlElement** root,
                                                                         std::string& text) const;

    // M-series platform (M150, M161, M165, M188): Halftone print modes, then
    // the opening of the PCL3GUI raster language and its raster formats, the
    // text ending after the last one.
    int ExtractPrintModeInformationFromMediaSettingsXMLRootElement(CXmlElement** root,
                                                                   std::string& text) const;

    // Galvor presses: as the M-series reader, with the Galvor raster language;
    // -1 for an ink set it does not know.
    int ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Umbo(CXmlElement** root,
                                                                        std::string& text) const;

    // Ondara platform: Contone print modes; stores each medium's key in
    // media.keys and sets media.singleMedium for a single medium (kept on
    // failure as far as they were filled). -46 for a structure it cannot
    // read: a root that is no "MediumList", no medium or more than
    // TMediumKeys::kMaxMedia, a medium without print modes, a print mode
    // without resolutions, passes or selectors. -36 for a selector key it
    // does not know.
    int ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Pavlor(CXmlElement** root,
                                                                          std::string& text,
                                                                          TMediumKeys& media) const;

    // Text helpers of the media-information readers (Src/config/XmlEscape.cpp).
    // Replaces every occurrence of from in text by to, left to right; inserted
    // text is not searched again. An empty from leaves text unchanged.
    static void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
    // text with &, <, >, " and ' replaced by their predefined references, fit
    // for an XML attribute value or element text. An ampersand is always
    // escaped, also when it already begins a reference.
    static std::string EscapeXmlString(std::string text);

    std::string Name;
    std::list<std::string> aliases;
    std::string Manufacturer;
    std::string Family;
    // The capability words 0 and 1; model/Capabilities.h names their bits.
    uint32_t basicCaps;
    uint32_t basicCaps2;
    std::vector<TMediaSource> mediaSources;
    int32_t defaultMediaSource; // index in mediaSources, -1 none
    TOverspray overspray;
    std::list<CPrintModeStandard> standardPrintModes;
    std::list<CPrintModeHalftone> halftonePrintModes;
    std::list<CPrintModeContone> contonePrintModes;
    std::vector<TRasterLang> rasterLangs;
    int32_t defaultRasterLang; // index in rasterLangs, -1 none

    // Working storage of the media-information readers; the configuration
    // reader leaves both empty.
    std::map<std::string, CPrintModeHalftone> generatedHalftoneModes;
    std::map<std::string, TGeneratedRasterFormat> generatedRasterFormats;
};
