// Print modes: one way of printing on one media type. A printer model lists its
// configured print modes of three kinds; a job ticket describes one requested
// print mode, which is asked in turn whether each configured one matches it.
#pragma once

#include <cstdint>
#include <list>
#include <string>

enum TPrintModeType : int32_t
{
    PRINTMODE_UNSET = -1, // base construction only
    PRINTMODE_STANDARD = 0,
    PRINTMODE_CONTONE = 1,
    PRINTMODE_HALFTONE = 2
};

enum TOnOffValue : int32_t
{
    ONOFF_OFF = 0,
    ONOFF_ON = 1,
    ONOFF_UNSET = 2
};

enum TGlossEnhancer : int32_t
{
    GLOSS_OFF = 0,
    GLOSS_ECONOMODE = 1,
    GLOSS_FULLPAGE = 2,
    GLOSS_ON = 3,
    GLOSS_UNSET = 4
};

enum TPrintDirection : int32_t
{
    DIRECTION_UNIDIR = 0,
    DIRECTION_UNSET = 1,
    DIRECTION_BIDIR = 2
};

enum TContoneColor : int32_t
{
    COLOR_NONE = -1,
    COLOR = 0,
    GRAYSCALE = 1,
    TRUEBLACK = 2,
    BLACKANDWHITE = 3
};

enum TPrintQuality : int32_t
{
    PRINTQUALITY_NONE = -1,
    PRINTQUALITY_DRAFT = 0,
    PRINTQUALITY_NORMAL = 1,
    PRINTQUALITY_HIGH = 2,
    PRINTQUALITY_AUTOSELECT = 3,
    PRINTQUALITY_MARVELOUS = 4
};

enum TInkLevel : int32_t
{
    INKLEVEL_NONE = -1,
    INKLEVEL_LOW = 0,
    INKLEVEL_HIGH = 1
};

// Value of a PCL command field that is not sent.
constexpr int32_t printModeCommandNotSent = -1234;

// The values that a print mode of any kind gives the printer languages'
// commands: the attributes of its LanguageCommands element in the
// configuration. A PCL value of printModeCommandNotSent is not sent.
struct TLanguageCommands
{
    std::string pjlMediaTypeCommandValue;
    std::string pjlMediaTypeIndexCommandValue;
    int32_t pclMediaTypeCommandValue = printModeCommandNotSent;
    int32_t pclMediaTypeIndexCommandValue = printModeCommandNotSent;
    int32_t ktglQualityCommandValue = printModeCommandNotSent;
    int32_t pclQualityCommandValue = printModeCommandNotSent;
    std::string pjlMaxDetailCommandValue;
    std::string pjlRETCommandValue;
    std::string pjlExtraPassesCommandValue;
    std::string pjlGlossEnhancerCommandValue;
    std::string pjlEconoModeCommandValue;
    std::string pjlUnidirectionalCommandValue;
    std::string ktglUnidirectionalCommandValue;
    std::string pclUnidirectionalCommandValue;
    std::string pjlExtendedPMCommandValue;
};

// What a print-mode comparison reads from, and writes back to, the job that
// runs the search. Each job keeps its own, so the searches of several open
// jobs do not disturb one another.
struct TPrintModeMatchContext
{
    // The job's printer model belongs to the Ondara group A or B; the contone
    // comparison then looks at fewer fields.
    bool ondaraGroupAJob = false;
    bool ondaraGroupBJob = false;
    // Written by every comparison that gets past the kind test: whether the
    // requested media type is "any". The job's language reads it at page start.
    bool anyMediaTypeRequested = false;
};

// True when the value, with A-Z lowered (other bytes kept), is exactly "any".
bool IsAnyValue(std::string value);

class CPrintMode
{
public:
    CPrintMode() = default;
    virtual ~CPrintMode();

    // Called on the requested print mode with a configured one: true when the
    // configured mode serves the request. Writes context.anyMediaTypeRequested
    // unless the kinds differ.
    virtual bool Matches(const CPrintMode& configured, TPrintModeMatchContext& context) const = 0;

    TPrintModeType kind = PRINTMODE_UNSET;
    std::list<int32_t> ValidRasterFormatIds; // raster-format ids usable in this mode
    std::string mediaTypeId;                 // "any" in any case stands for every media type

protected:
    // Only the derived classes copy, so a print mode is never sliced.
    CPrintMode(const CPrintMode&) = default;
    CPrintMode& operator=(const CPrintMode&) = default;

    // The media part of a comparison: records whether "any" was requested and
    // tells whether the media ids let the configured mode through.
    bool MatchesMedia(const CPrintMode& configured, const std::string& uniqueId,
                      const std::string& configuredUniqueId, bool genericMedia,
                      TPrintModeMatchContext& context) const;
};

class CPrintModeStandard : public CPrintMode, public TLanguageCommands
{
public:
    CPrintModeStandard();
    CPrintModeStandard(const CPrintModeStandard&) = default;
    CPrintModeStandard& operator=(const CPrintModeStandard&) = default;
    ~CPrintModeStandard() override;

    // Compares qualityId, extraPasses, glossEnhancer, econoMode and extendedPM.
    bool Matches(const CPrintMode& configured, TPrintModeMatchContext& context) const override;

    std::string mediaTypeUniqueId;
    std::string qualityId;
    TOnOffValue extraPasses = ONOFF_UNSET;
    TGlossEnhancer glossEnhancer = GLOSS_UNSET;
    TOnOffValue econoMode = ONOFF_UNSET;
    std::string extendedPM;
    uint32_t minRasterResolution = 0; // dots per inch
    uint32_t maxRasterResolution = 0;
    uint32_t printerResolution = 0;

    bool isGenericMedia = false; // set on requests for the generic media only
};

class CPrintModeContone : public CPrintMode, public TLanguageCommands
{
public:
    CPrintModeContone();
    CPrintModeContone(const CPrintModeContone&) = default;
    CPrintModeContone& operator=(const CPrintModeContone&) = default;
    ~CPrintModeContone() override;

    // Compares Bpp, color, direction, printerResolution, passesNumber,
    // printQuality, speed, VertResolution and econoMode; for a model of an
    // Ondara group, unless "any" media was requested, only passesNumber,
    // EfficiencyMode and InkDensity.
    bool Matches(const CPrintMode& configured, TPrintModeMatchContext& context) const override;

    std::string mediaTypeUniqueId;
    std::string Bpp;
    TContoneColor color = COLOR_NONE;
    TOnOffValue EfficiencyMode = ONOFF_UNSET;
    std::string InkDensity;
    TPrintDirection direction = DIRECTION_UNSET;
    TOnOffValue econoMode = ONOFF_UNSET;
    uint32_t printerResolution = 0; // dots per inch
    uint32_t passesNumber = 0;
    TPrintQuality printQuality = PRINTQUALITY_NONE;
    std::string speed;
    uint32_t VertResolution = 0; // dots per inch

    bool isGenericMedia = false; // set on requests for the generic media only
    // The command values that only the contone modes carry.
    std::string pjlEfficiencyModeCommandValue;
    std::string pjlInkDensityCommandValue;
};

class CPrintModeHalftone : public CPrintMode, public TLanguageCommands
{
public:
    CPrintModeHalftone();
    CPrintModeHalftone(const CPrintModeHalftone&) = default;
    CPrintModeHalftone& operator=(const CPrintModeHalftone&) = default;
    ~CPrintModeHalftone() override;

    // Compares passesNumber, direction, extraPasses, glossEnhancer, econoMode,
    // extendedPM, printerResolution, Bpp, VertResolution, InkLevel, speed and inkSet.
    bool Matches(const CPrintMode& configured, TPrintModeMatchContext& context) const override;

    std::string mediaTypeUniqueId;
    uint32_t passesNumber = 0;
    TPrintDirection direction = DIRECTION_UNSET;
    std::string Bpp;
    TInkLevel InkLevel = INKLEVEL_NONE;
    uint32_t VertResolution = 1; // dots per inch
    TOnOffValue extraPasses = ONOFF_UNSET;
    TGlossEnhancer glossEnhancer = GLOSS_UNSET;
    TOnOffValue econoMode = ONOFF_UNSET;
    std::string extendedPM;
    std::string speed;
    std::string inkSet;
    uint32_t printerResolution = 0; // dots per inch

    bool isGenericMedia = false; // set on requests for the generic media only
};
