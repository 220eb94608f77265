// Page records: what the raster job writes, at every page start, into the page
// record of the job's raster language. The rules that every record shares are
// here; each language's record has its fill in a file of its own
// (PageConfigTessar.cpp, ...), and CreatePageRecord and FillPageRecord reach
// the record of a raster-language id through the raster-language table.
#pragma once

#include "job/JobSettings.h"
#include "model/Capabilities.h"
#include "model/MarginLayout.h"
#include "model/PrintMode.h"
#include "model/PrinterModel.h"
#include "pdls/IRasterLang.h"
#include "pdls/RasterLangTable.h"

#include <cstdint>
#include <memory>
#include <string>

class CRasterJob;

namespace pageconfig {

// The LanguageCommands values of the selected print mode, whatever its kind,
// and its resolutions. Values a kind does not have stay empty or -1234.
struct TPrintModeValues : TLanguageCommands
{
    TPrintModeType kind = PRINTMODE_UNSET;
    std::string mediaTypeId;
    std::string mediaTypeUniqueId;
    std::string pjlEfficiencyModeCommandValue; // Contone only
    std::string pjlInkDensityCommandValue;     // Contone only
    uint32_t printerResolution = 0;
    uint32_t vertResolution = 0; // Contone and Halftone
    std::string bpp;             // Contone and Halftone
};

TPrintModeValues PrintModeValuesOf(const CPrintMode& mode);

// What a page record is filled from; nothing of it is changed. Every record a
// pointer of the job names is there: a missing one reads as an empty record.
struct TPageSource
{
    const TJobSettings& settings;
    const TRasterJobData& page;       // page size, printable size, resolution
    const CPrinterModel& model;       // its Family
    const TRasterLang& rasterLang;    // its switches
    const TMediaSource& mediaSource;  // its command values
    const TPrintModeValues printMode; // the selected print mode

    // The page source of a job in the middle of its page start.
    static TPageSource Of(const CRasterJob& job);

    bool HasCap(uint32_t basicCapsBit) const;
    bool HasCap2(uint32_t basicCaps2Bit) const;
    // A boolean switch of the raster language; absent reads false.
    bool Switch(const char* name) const;
};

// A length v in 1/9600 inch as device dots at resolution dpi, rounded half
// away from zero: sign(v) × ((|v| × resolution + 4800) / 9600), with the
// product in unsigned 64 bits. A result beyond the field saturates.
int32_t SignedDots(int64_t v, uint32_t resolution);
uint32_t Dots(uint64_t v, uint32_t resolution);

// The record's (marginLayout, borderlessMethod) from the job's margin layout
// method: Excluded gives (0, -1) where the language has the margin-layout
// command, else (-1, -1); Included (1, -1); OverSize (2, -1); Autofit (-1, 0);
// Crop (-1, 1); no method (-1, -1).
void MarginLayoutPair(const TPageSource& source, int32_t* marginLayout, int32_t* borderlessMethod);

// The record's (colorSpace, renderIntent) for its render mode renderMode:
// (-1, -1) where the language has no PJL colour space; sRGB perceptual (1, 0)
// for the grey render modes 1 to 3; else (3, -1) when the job asks for
// UnInkLimitedNative; else from the job's RGB colour management: Device RGB
// (0, -1), sRGB (1, 0), Adobe RGB (2, -1), none (-1, -1).
void ColourPair(const TPageSource& source, int32_t renderMode, int32_t* colorSpace,
                int32_t* renderIntent);

// The record's print area: 1 for the job's print-area mode 1 (inked area), -1
// (nothing sent) for -1; for every other mode 0 where the language has the
// print-area command, else -1.
int32_t PrintArea(const TPageSource& source);

// Whether the media type is sent: the job's send command when it gives one,
// else the language's MediaTypeSendCommand switch.
bool SendsMediaType(const TPageSource& source);

// The media id text of the record: the custom medium's name or the print
// mode's PJL media-type index value where the media type is sent; on a model
// with generic media, the print mode's media type id (or unique id) when it
// has one.
std::string MediaIdText(const TPageSource& source);

// The record's (cmykCmyFactor, cmykKFactor): the job's CMY and K factors for
// the CMYK-to-RGB contone path, each -1234 (not sent) when not given, and
// (-1234, -1234) on every other path.
void CmykFactors(const TPageSource& source, int32_t* cmyFactor, int32_t* kFactor);

// The record's flags word from the switches of the flags in readFlags
// (TRasterLangFlags bits; 0x40 reads NullSequenceToExitRasterRow, whose value
// other than 0 sets the bit and is stored in *nullSequenceCount, else 0).
uint32_t FlagsWord(const TPageSource& source, uint32_t readFlags, uint32_t* nullSequenceCount);

// The page geometry in device dots at the page resolution: page size,
// margins and printable area.
struct TDeviceGeometry
{
    uint32_t resolution;
    uint32_t pageWidth;
    uint32_t pageHeight;
    int32_t marginLeft;
    int32_t marginTop;
    int32_t marginRight;
    int32_t marginBottom;
    uint32_t printableWidth;
    uint32_t printableHeight;
};
TDeviceGeometry DeviceGeometry(const TPageSource& source);

// Stores the resolution, the margins and the printable area of the geometry in
// a page record; each record sets its page size by its own rule.
template <typename TRecord>
void SetResolutionAndMargins(const TDeviceGeometry& geometry, TRecord& record)
{
    record.resolution = geometry.resolution;
    record.marginLeft = geometry.marginLeft;
    record.marginTop = geometry.marginTop;
    record.marginRight = geometry.marginRight;
    record.marginBottom = geometry.marginBottom;
    record.printableWidth = geometry.printableWidth;
    record.printableHeight = geometry.printableHeight;
}

// The page size in 1/9600 inch, enlarged by the model's overspray when
// the margin type is NoMargins with the Crop method (a height of 0 stays 0).
struct TPageLength
{
    uint64_t width;
    uint64_t height;
};
TPageLength EnlargedPage(const TPageSource& source);

// ---- The records of the languages, one fill each ----

// One overload per row of the raster-language table (PageConfigTessar.cpp,
// PageConfigBrisel.cpp, PageConfigKTGL2.cpp, PageConfigGalvor.cpp).
void FillPageRecord(const TPageSource& source, CPCL3GUITessarLang::TPageRecord& record);
void FillPageRecord(const TPageSource& source, CPCL3GUIBriselLang::TPageRecord& record);
void FillPageRecord(const TPageSource& source, CKTGL2TessarLang::TPageRecord& record);
void FillPageRecord(const TPageSource& source, CGalvorlang::TPageRecord& record);

// The page record of a raster-language id, with its constructor's values:
// PCL3GUI Brisel for 1, KT-GL/2 for 2, Galvor for 3, PCL3GUI Tessar for every
// other id.
std::unique_ptr<IRasterLang::_IRasterLangConfig> CreatePageRecord(int32_t rasterLangId);

// Fills a record that CreatePageRecord made for that id; a record of another
// type is left as it is.
void FillPageRecord(int32_t rasterLangId, const TPageSource& source,
                    IRasterLang::_IRasterLangConfig& record);

} // namespace pageconfig
