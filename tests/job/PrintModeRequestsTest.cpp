// The halftone, standard and contone print-mode requests of a job ticket.
#include "JobContextFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These names select which parser's messages Errors() returns. The tests compare the whole list
// with ==, so the wording, the number and the order of the messages all count, and one extra
// message fails a test.
const char* const kHalftone = "JobStartData::ParseHalftoneJobInfoXml";
const char* const kStandard = "JobStartData::ParseStandardJobInfoXml";
const char* const kContone = "JobStartData::ParseContoneJobInfoXml";

// The required elements of a halftone request besides the media.
const std::string kHalftoneQuality = "<PassesNumber>8</PassesNumber><Direction>Bidir</Direction>"
                                     "<PrinterResolution>600</PrinterResolution>";

// The required elements of a contone request (common form) besides the media.
const std::string kContoneQuality =
    "<Bpp>8</Bpp><Color>Color</Color><Direction>Unidir</Direction>"
    "<PrinterResolution>600</PrinterResolution><PrintQuality>Normal</PrintQuality>"
    "<Speed>Fast</Speed><VertResolution>600</VertResolution><PassesNumber>4</PassesNumber>";

using HalftoneRequestTest = JobContextTest;
using StandardRequestTest = JobContextTest;
using ContoneRequestTest = JobContextTest;

// The request uses the second spellings of several elements: Passes fills passesNumber as
// PassesNumber does elsewhere, HorizResolution fills printerResolution, and PrintMode fills
// extendedPM. These forms must keep landing in the same fields as the first spellings.
TEST_F(HalftoneRequestTest, ReadsEveryFieldOfAFullRequest)
{
    m_halftone.isGenericMedia = true; // a model of no table platform clears it
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE,
                             "<MediaTypeId sendCommand=\"On\">10060</MediaTypeId>"
                             "<Passes>6</Passes><Direction>UNIDIR</Direction>"
                             "<ExtraPasses>On</ExtraPasses><GlossEnhancer>Off</GlossEnhancer>"
                             "<EconoMode>On</EconoMode><PrintMode>XPM2</PrintMode>"
                             "<InkLevel>low</InkLevel><Bpp>2</Bpp><Speed>60ips</Speed>"
                             "<VertResolution>1200</VertResolution>"
                             "<HorizResolution>600</HorizResolution>"
                             "<WhiteInk>Spot</WhiteInk><InkSet>CMYKcm</InkSet>"));
    EXPECT_EQ(m_halftone.mediaTypeId, "10060");
    EXPECT_EQ(m_halftone.mediaTypeUniqueId, "10060");
    EXPECT_FALSE(m_halftone.isGenericMedia);
    EXPECT_EQ(Settings().mediaTypeSendCommand, 1);
    EXPECT_EQ(m_halftone.passesNumber, 6u);
    EXPECT_EQ(m_halftone.direction, DIRECTION_UNIDIR);
    EXPECT_EQ(m_halftone.extraPasses, ONOFF_ON);
    EXPECT_EQ(m_halftone.glossEnhancer, GLOSS_OFF);
    EXPECT_EQ(m_halftone.econoMode, ONOFF_ON);
    EXPECT_EQ(m_halftone.extendedPM, "XPM2");
    EXPECT_EQ(m_halftone.InkLevel, INKLEVEL_LOW);
    EXPECT_EQ(m_halftone.Bpp, "2");
    EXPECT_EQ(m_halftone.speed, "60ips");
    EXPECT_EQ(m_halftone.VertResolution, 1200u);
    EXPECT_EQ(m_halftone.printerResolution, 600u);
    // The ink set is stored twice, in the job's ink settings and in the halftone record, and both
    // copies must agree. The white ink is checked in the job settings.
    EXPECT_EQ(Settings().inkSettings.WhiteInk, "Spot");
    EXPECT_EQ(Settings().inkSettings.InkSet, "CMYKcm");
    EXPECT_EQ(m_halftone.inkSet, "CMYKcm");
    // The flags record that an element or attribute was present, apart from its value, so a reader
    // of the settings can tell an explicit Off from a missing element.
    for (bool given : {m_data.mediaTypeGiven, m_data.sendCommandGiven, m_data.extraPassesGiven,
                       m_data.glossEnhancerGiven, m_data.econoModeGiven, m_data.extendedPMGiven,
                       m_data.inkLevelGiven, m_data.bppGiven}) {
        EXPECT_TRUE(given);
    }
    EXPECT_FALSE(m_data.customMediaGiven);
    EXPECT_TRUE(Errors(kHalftone).empty());
}

// With a builtinUniqueId attribute the two parts of the element swap roles: the attribute becomes
// both media ids and the text becomes the display name in the job settings. Without it the text
// itself is the id, as in the full request above.
TEST_F(HalftoneRequestTest, CustomMediaKeepsTheBuiltinIdAndTheName)
{
    m_halftone.isGenericMedia = true;
    Settings().mediaTypeName = "old";
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE,
                             "<MediaTypeId builtinUniqueId=\"10045\">My film</MediaTypeId>" +
                                 kHalftoneQuality));
    EXPECT_EQ(m_halftone.mediaTypeId, "10045");
    EXPECT_EQ(m_halftone.mediaTypeUniqueId, "10045");
    EXPECT_EQ(Settings().mediaTypeName, "My film");
    EXPECT_TRUE(m_data.customMediaGiven);
    EXPECT_TRUE(m_data.mediaTypeGiven);
    EXPECT_TRUE(m_halftone.isGenericMedia); // unchanged

    // An empty attribute is no custom medium; an id left in the record from
    // before is no custom medium either.
    m_data.customMediaGiven = false;
    EXPECT_TRUE(
        ParseRequest(PRINTMODE_HALFTONE,
                     "<MediaTypeId builtinUniqueId=\"\">Film</MediaTypeId>" + kHalftoneQuality));
    EXPECT_EQ(m_halftone.mediaTypeId, "Film");
    EXPECT_EQ(m_halftone.mediaTypeUniqueId, "Film");
    // The name "My film" from the request before is gone: a medium that is not custom empties
    // mediaTypeName, so a stale name cannot stay beside a new id.
    EXPECT_EQ(Settings().mediaTypeName, "");
    EXPECT_FALSE(m_data.customMediaGiven);
    EXPECT_TRUE(
        ParseRequest(PRINTMODE_HALFTONE, "<MediaTypeId>1004</MediaTypeId>" + kHalftoneQuality));
    EXPECT_EQ(m_halftone.mediaTypeId, "1004");
    EXPECT_FALSE(m_data.customMediaGiven);
}

// One media text read under one model name. `before` is put in the record ahead of the parse, so a
// row whose `before` and `generic` differ shows that the parser wrote the flag, and a row where
// they are equal shows that it left the flag alone.
struct TGenericCase
{
    const char* model;
    const char* media;
    bool before;
    bool generic;
};

TEST_F(HalftoneRequestTest, GenericMediaFollowsThePlatformTables)
{
    // The row with two platform names can tell the order of the tables because they disagree on
    // its medium: for Banner-60ips an M188 name alone gives false and an M165 name alone gives
    // true. The expected true means that the M165 answer overwrote the M188 one.
    const TGenericCase cases[] = {
        {"KT Ilvex V480", "RasterLanguageGenericMedia", false, true},
        {"KT M188 Wide", "RasterLanguageGenericMedia", false, true},
        {"KT M188 Wide", "Mesh", true, false},
        {"KT M188 Wide", "10060", true, false},
        {"KT M188 Wide", "Canvas", false, true},
        {"KT Ilvex V480", "Canvas", true, false},
        {"KT M188 Wide", "Banner-60ips", true, false},
        {"KT M165 Wide", "Banner-60ips", false, true},
        {"KT M165 Wide", "Low temp(incl.KT Vivance)", true, false},
        {"KT M161 Poster", "Low temp(incl.KT Vivance)", true, false},
        {"KT M188 Wide", "Low temp(incl.KT Vivance)", false, true},
        {"KT M188 Wide", "KT Vivance-Low temp", true, false},
        // Both tables apply: the second one decides.
        {"KT M188 M165", "Banner-60ips", false, true},
        // At the start of the name no table applies, and the value is kept.
        {"M188 Printer", "Canvas", true, true},
        {"M188 Printer", "Canvas", false, false},
    };
    for (const TGenericCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " / " + c.media);
        SetModelName(c.model);
        // The value must be set before the parse and in each turn, since the record outlives the
        // request and would otherwise carry the previous row's answer into the rows that expect
        // the value to be kept.
        m_halftone.isGenericMedia = c.before;
        EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE, std::string("<MediaTypeId>") + c.media +
                                                         "</MediaTypeId>" + kHalftoneQuality));
        EXPECT_EQ(m_halftone.isGenericMedia, c.generic);
        EXPECT_EQ(m_halftone.mediaTypeId, c.media);
    }
}

TEST_F(HalftoneRequestTest, MediaKeyIsTheSecondChoiceAndNoMediaClearsTheMedia)
{
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE, "<MediaKey>10070</MediaKey>" + kHalftoneQuality));
    EXPECT_EQ(m_halftone.mediaTypeId, "10070");
    EXPECT_TRUE(m_data.mediaTypeGiven);

    // Both elements are present here and MediaTypeId wins, although MediaKey stands first in the
    // ticket: 10000 is stored, not 10070.
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE, "<MediaKey>10070</MediaKey>"
                                                 "<MediaTypeId>10000</MediaTypeId>" +
                                                     kHalftoneQuality));
    EXPECT_EQ(m_halftone.mediaTypeId, "10000");

    // The requests above set the flag, and the name and send command get values that a request
    // without media must wipe. Resetting them here makes the checks below speak of the last
    // request alone.
    m_data.mediaTypeGiven = false;
    Settings().mediaTypeName = "old";
    Settings().mediaTypeSendCommand = 1;
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE, kHalftoneQuality));
    EXPECT_EQ(m_halftone.mediaTypeId, "");
    EXPECT_EQ(m_halftone.mediaTypeUniqueId, "");
    EXPECT_EQ(Settings().mediaTypeName, "");
    // Without any media element the send command goes back to -1, its unset value. That differs
    // from a medium that merely lacks the attribute, which keeps the setting as it was.
    EXPECT_EQ(Settings().mediaTypeSendCommand, -1);
    EXPECT_FALSE(m_data.mediaTypeGiven);
}

// Halftone requests honour the attribute even for the generic medium. The standard and contone
// requests differ: there the generic medium forces 0 and the attribute is not evaluated, so the
// two sets of media rules cannot simply be merged.
TEST_F(HalftoneRequestTest, SendCommandIsReadAlsoForGenericMedia)
{
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE,
                             "<MediaTypeId sendCommand=\"Off\">RasterLanguageGenericMedia"
                             "</MediaTypeId>" +
                                 kHalftoneQuality));
    EXPECT_TRUE(m_halftone.isGenericMedia);
    EXPECT_TRUE(m_data.sendCommandGiven);
    EXPECT_EQ(Settings().mediaTypeSendCommand, 0);

    // Absent: the setting keeps its value.
    Settings().mediaTypeSendCommand = 1;
    EXPECT_TRUE(
        ParseRequest(PRINTMODE_HALFTONE, "<MediaTypeId>1004</MediaTypeId>" + kHalftoneQuality));
    EXPECT_EQ(Settings().mediaTypeSendCommand, 1);

    // The attribute is matched with its case: "On" and "Off" are taken, while "on" makes the whole
    // request fail with a message.
    EXPECT_FALSE(
        ParseRequest(PRINTMODE_HALFTONE,
                     "<MediaTypeId sendCommand=\"on\">1004</MediaTypeId>" + kHalftoneQuality));
    EXPECT_EQ(Errors(kHalftone),
              std::vector<std::string>{"Bad media type send command value in halftone print mode"});
}

TEST_F(HalftoneRequestTest, DefaultsOfAbsentElements)
{
    // The econo mode default depends on the model in halftone requests: an absent element means
    // off for this R81 name, but unset for the M188 name further down.
    SetModelName("KT R81 Flat");
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE, kHalftoneQuality));
    EXPECT_EQ(m_halftone.extraPasses, ONOFF_UNSET);
    EXPECT_EQ(m_halftone.glossEnhancer, GLOSS_UNSET);
    EXPECT_EQ(m_halftone.econoMode, ONOFF_OFF);
    EXPECT_EQ(m_halftone.extendedPM, "");
    EXPECT_EQ(m_halftone.InkLevel, INKLEVEL_NONE);
    EXPECT_EQ(m_halftone.Bpp, "");
    EXPECT_EQ(m_halftone.speed, "");
    EXPECT_EQ(m_halftone.VertResolution, 1u);
    EXPECT_EQ(m_halftone.direction, DIRECTION_BIDIR);
    EXPECT_FALSE(m_data.inkLevelGiven);
    EXPECT_FALSE(m_data.bppGiven);

    // InkLevel takes a digit as well as a word: "1" gives the high level here, while "low" gave
    // the low level in the full request. The gloss enhancer is given too, so that its On value is
    // covered beside the Off one.
    SetModelName("KT M188 Wide");
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE, kHalftoneQuality + "<GlossEnhancer>On"
                                                                    "</GlossEnhancer>"
                                                                    "<InkLevel>1</InkLevel>"));
    EXPECT_EQ(m_halftone.econoMode, ONOFF_UNSET);
    EXPECT_EQ(m_halftone.glossEnhancer, GLOSS_ON);
    EXPECT_EQ(m_halftone.InkLevel, INKLEVEL_HIGH);
}

// A press job can fail in two separate ways. Missing inks are logged and clear statusOk, but
// ParseRequest still returns true; a caller that looks at the return value alone would miss them.
// Missing passes and direction are accepted and leave 0 and the unset direction.
TEST_F(HalftoneRequestTest, PressJobNeedsNoPassesNorDirectionButItsInks)
{
    SetModelName("KT Galvor GX3200");
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE, "<PrinterResolution>360</PrinterResolution>"
                                                 "<WhiteInk>None</WhiteInk><InkSet>CMYK</InkSet>"));
    EXPECT_EQ(m_halftone.passesNumber, 0u);
    EXPECT_EQ(m_halftone.direction, DIRECTION_UNSET);
    EXPECT_TRUE(m_data.statusOk);

    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE, "<PrinterResolution>360</PrinterResolution>"));
    EXPECT_FALSE(m_data.statusOk);
    EXPECT_EQ(Errors(kHalftone), (std::vector<std::string>{"WhiteInk Tag is not provided",
                                                           "InkSet Tag is not provided"}));

    // Another model: neither ink is needed, but passes and direction are.
    SetModelName("KT Ilvex V480");
    // statusOk is still false from the press request, so it is set again to show that this model
    // does not clear it. The capture is cleared because the two ink messages would otherwise
    // appear in the list compared below.
    m_data.statusOk = true;
    m_capture.Clear();
    // The same short request now fails through the return value instead of statusOk, with one
    // message for each of the two missing elements. The absent inks bring no message for this
    // model.
    EXPECT_FALSE(ParseRequest(PRINTMODE_HALFTONE, "<PrinterResolution>360</PrinterResolution>"));
    EXPECT_TRUE(m_data.statusOk);
    EXPECT_EQ(Errors(kHalftone),
              (std::vector<std::string>{"PassesNumber not provided in halftone print mode",
                                        "Direction not provided in halftone print mode"}));
}

TEST_F(HalftoneRequestTest, EveryBadValueLogsOnceAndEveryChildIsStillRead)
{
    m_halftone.VertResolution = 300;
    // Each bad value makes the request fail, but reading goes on: Bpp, which stands after seven
    // bad elements, still arrives as "4". "BiDir" is refused although "Bidir", "bidir" and "BIDIR"
    // pass in other requests, so a comparison that ignores case would accept too much.
    EXPECT_FALSE(ParseRequest(PRINTMODE_HALFTONE,
                              "<PassesNumber></PassesNumber><Direction>BiDir</Direction>"
                              "<ExtraPasses></ExtraPasses><GlossEnhancer>FullPage</GlossEnhancer>"
                              "<EconoMode>off</EconoMode><InkLevel>Medium</InkLevel>"
                              "<VertResolution></VertResolution><Bpp>4</Bpp>"
                              "<PrinterResolution></PrinterResolution>"));
    EXPECT_EQ(Errors(kHalftone), (std::vector<std::string>{
                                     "Bad PassesNumber in halftone print mode",
                                     "Bad direction value in halftone print mode",
                                     "Bad extra passes value in halftone print mode",
                                     "Bad gloss enhancer value in halftone print mode",
                                     "Bad econo mode value in halftone print mode",
                                     "Bad ink level in halftone print mode",
                                     "Bad Vertical Resolution in halftone print mode",
                                     "Bad PrinterResolution in halftone print mode",
                                 }));
    EXPECT_EQ(m_halftone.InkLevel, INKLEVEL_NONE);
    EXPECT_EQ(m_halftone.VertResolution, 300u); // a bad value keeps the field
    EXPECT_EQ(m_halftone.Bpp, "4");
    // The flags are set even though the values were bad, because they stand for the presence of
    // the element and not for a usable value. Code that relies on them must also heed the failed
    // result.
    EXPECT_TRUE(m_data.extraPassesGiven);
    EXPECT_TRUE(m_data.inkLevelGiven);

    m_capture.Clear();
    // A missing required element and an empty one are told apart: here the resolution is "not
    // provided", while the empty element above was reported as "Bad PrinterResolution".
    EXPECT_FALSE(ParseRequest(PRINTMODE_HALFTONE, "<PassesNumber>8</PassesNumber>"
                                                  "<Direction>bidir</Direction>"));
    EXPECT_EQ(Errors(kHalftone),
              std::vector<std::string>{"PrinterResolution not provided in halftone print mode"});
    EXPECT_EQ(m_halftone.direction, DIRECTION_BIDIR);
}

// Numbers are read as signed 32-bit values and stored in unsigned fields, without an error for odd
// input. So -1 becomes 4294967295, 99999999999999 stops at 2147483647, and "12dpi" gives 12 from
// its leading digits. An empty text, in contrast, is a bad value.
TEST_F(HalftoneRequestTest, NumbersSaturateAndAreStoredUnsigned)
{
    EXPECT_TRUE(ParseRequest(PRINTMODE_HALFTONE,
                             "<PassesNumber>-1</PassesNumber><Direction>Bidir</Direction>"
                             "<PrinterResolution>99999999999999</PrinterResolution>"
                             "<VertResolution>12dpi</VertResolution>"));
    EXPECT_EQ(m_halftone.passesNumber, 0xFFFFFFFFu);
    EXPECT_EQ(m_halftone.printerResolution, 0x7FFFFFFFu);
    EXPECT_EQ(m_halftone.VertResolution, 12u);
}

TEST_F(StandardRequestTest, ReadsEveryField)
{
    EXPECT_TRUE(ParseRequest(PRINTMODE_STANDARD,
                             "<MediaTypeId sendCommand=\"Off\">1010</MediaTypeId>"
                             "<Quality>Best_Photo</Quality><ExtraPasses>Off</ExtraPasses>"
                             "<GlossEnhancer>EconoMode</GlossEnhancer><EconoMode>On</EconoMode>"
                             "<ExtendedPM>XPM1</ExtendedPM>"));
    EXPECT_EQ(m_standard.mediaTypeId, "1010");
    EXPECT_EQ(m_standard.mediaTypeUniqueId, "1010");
    EXPECT_EQ(m_standard.qualityId, "Best_Photo");
    EXPECT_EQ(m_standard.extraPasses, ONOFF_OFF);
    // The gloss words differ between the request kinds. A standard request takes EconoMode and
    // FullPage and refuses On, while a halftone request takes On and Off and refuses FullPage.
    EXPECT_EQ(m_standard.glossEnhancer, GLOSS_ECONOMODE);
    EXPECT_EQ(m_standard.econoMode, ONOFF_ON);
    EXPECT_EQ(m_standard.extendedPM, "XPM1");
    EXPECT_EQ(Settings().mediaTypeSendCommand, 0);
    EXPECT_TRUE(m_data.sendCommandGiven && m_data.extraPassesGiven && m_data.glossEnhancerGiven &&
                m_data.econoModeGiven && m_data.extendedPMGiven && m_data.mediaTypeGiven);

    // Absent elements: unset values on every model.
    SetModelName("KT R81 Flat");
    EXPECT_TRUE(ParseRequest(PRINTMODE_STANDARD, "<Quality>Q</Quality><GlossEnhancer>FullPage"
                                                 "</GlossEnhancer>"));
    EXPECT_EQ(m_standard.glossEnhancer, GLOSS_FULLPAGE);
    EXPECT_EQ(m_standard.extraPasses, ONOFF_UNSET);
    // The R81 name is chosen because a halftone request without EconoMode turns the mode off for
    // it. A standard request leaves it unset, so the model default must not move into code that
    // both share.
    EXPECT_EQ(m_standard.econoMode, ONOFF_UNSET);
    EXPECT_EQ(m_standard.extendedPM, "");
}

// The quality is a required element, but the model named exactly "Kestrin" gets "Normal_Graphics"
// when it is missing. The loop at the end shows how narrow the match is: another case or a longer
// name gets the error instead.
TEST_F(StandardRequestTest, EntryLevelModelsDefaultTheQuality)
{
    SetModelName("Kestrin");
    EXPECT_TRUE(ParseRequest(PRINTMODE_STANDARD, "<MediaTypeId>1004</MediaTypeId>"));
    EXPECT_EQ(m_standard.qualityId, "Normal_Graphics");

    // At page start the selected record's name decides.
    CPrinterModel model;
    // The two names are made to disagree on purpose. The lower-case "kestrin" set on the next line
    // gets no default by itself, so the request can succeed only if the name in the selected
    // record is the one that is read.
    model.Name = "Kestrin";
    SetModelName("kestrin");
    Settings().pPrinterModel = &model;
    // The first request left the same text in the field. Without this line the check would pass
    // even if the second request wrote nothing.
    m_standard.qualityId.clear();
    EXPECT_TRUE(ParseRequest(PRINTMODE_STANDARD, ""));
    EXPECT_EQ(m_standard.qualityId, "Normal_Graphics");
    // The record is a local of this test and the settings only point to it. The pointer must be
    // cleared before the loop, or the record's name would go on deciding and the names set there
    // would have no effect.
    Settings().pPrinterModel = nullptr;

    for (const char* name : {"kestrin", "Kestrin 2", "KT Tessarine R15 24", "KT Ilvex V480"}) {
        SCOPED_TRACE(name);
        SetModelName(name);
        m_capture.Clear();
        EXPECT_FALSE(ParseRequest(PRINTMODE_STANDARD, ""));
        EXPECT_EQ(Errors(kStandard),
                  std::vector<std::string>{"Quality not provided in standard print mode"});
    }
}

TEST_F(StandardRequestTest, BadValues)
{
    // Five parts are odd but only four are logged: the empty Quality is taken as it stands. "on"
    // for the extra passes and "Yes" for the send command fail because just the exact words count.
    EXPECT_FALSE(ParseRequest(PRINTMODE_STANDARD,
                              "<MediaTypeId sendCommand=\"Yes\">1004</MediaTypeId>"
                              "<Quality></Quality><ExtraPasses>on</ExtraPasses>"
                              "<GlossEnhancer>On</GlossEnhancer><EconoMode></EconoMode>"));
    EXPECT_EQ(Errors(kStandard), (std::vector<std::string>{
                                     "Bad media type send command value in standard print mode",
                                     "Bad extra passes value in standard print mode",
                                     "Bad gloss enhancer value in standard print mode",
                                     "Bad econo mode value in standard print mode",
                                 }));
    EXPECT_EQ(m_standard.qualityId, ""); // an empty quality is a text, not a bad value
}

// The media rules the standard and contone requests share.
TEST_F(StandardRequestTest, GenericMediaForcesTheSendCommandOff)
{
    for (TPrintModeType kind : {PRINTMODE_STANDARD, PRINTMODE_CONTONE}) {
        SCOPED_TRACE(kind);
        m_data.sendCommandGiven = false;
        // The setting starts at 1 so that the 0 expected below can only come from the request.
        Settings().mediaTypeSendCommand = 1;
        const std::string rest =
            kind == PRINTMODE_STANDARD ? "<Quality>Q</Quality>" : kContoneQuality;
        // The attribute value "bad" would fail the request for an ordinary medium. That it
        // succeeds here, with sendCommandGiven still false, proves that the attribute of a generic
        // medium is not even looked at.
        EXPECT_TRUE(ParseRequest(kind, "<MediaTypeId sendCommand=\"bad\">"
                                       "RasterLanguageGenericMedia</MediaTypeId>" +
                                           rest));
        const bool generic =
            kind == PRINTMODE_STANDARD ? m_standard.isGenericMedia : m_contone.isGenericMedia;
        EXPECT_TRUE(generic);
        EXPECT_EQ(Settings().mediaTypeSendCommand, 0);
        EXPECT_FALSE(m_data.sendCommandGiven);

        // Any other text is no generic media, on every model.
        SetModelName("KT M188 Wide");
        // Canvas on an M188 name is generic media in a halftone request, by the platform tables.
        // Here the same pair must give false, since standard and contone requests know only the
        // one generic text.
        EXPECT_TRUE(ParseRequest(kind, "<MediaTypeId>Canvas</MediaTypeId>" + rest));
        EXPECT_FALSE(kind == PRINTMODE_STANDARD ? m_standard.isGenericMedia
                                                : m_contone.isGenericMedia);
        EXPECT_EQ(Settings().mediaTypeSendCommand, 0); // absent attribute: kept
        // The M188 name must not last into the next turn, where the generic-media step would
        // otherwise run under another model than it did in the turn before.
        SetModelName("KT Test 100");
    }
    EXPECT_TRUE(ParseRequest(PRINTMODE_STANDARD,
                             "<MediaTypeId builtinUniqueId=\"77\">Mine</MediaTypeId>"
                             "<Quality>Q</Quality>"));
    EXPECT_EQ(m_standard.mediaTypeId, "77");
    EXPECT_EQ(Settings().mediaTypeName, "Mine");
    EXPECT_TRUE(m_data.customMediaGiven);
}

TEST_F(ContoneRequestTest, ReadsTheCommonForm)
{
    // This request mixes in the second spellings of the common form: color, printQuality and speed
    // with a small first letter, HorizResolution for the printer resolution, and Passes for the
    // passes number. The quality word "Fast" maps to the draft quality, whereas the speed stays
    // plain text.
    EXPECT_TRUE(ParseRequest(PRINTMODE_CONTONE,
                             "<MediaTypeId sendCommand=\"On\">1020</MediaTypeId>"
                             "<Bpp>16</Bpp><color>Grayscale</color><Direction>BIDIR</Direction>"
                             "<HorizResolution>720</HorizResolution>"
                             "<printQuality>Fast</printQuality><speed>Slow</speed>"
                             "<VertResolution>360</VertResolution><EconoMode>Off</EconoMode>"
                             "<Passes>12</Passes>"));
    EXPECT_EQ(m_contone.mediaTypeId, "1020");
    EXPECT_EQ(m_contone.Bpp, "16");
    EXPECT_EQ(m_contone.color, GRAYSCALE);
    EXPECT_EQ(m_contone.direction, DIRECTION_BIDIR);
    EXPECT_EQ(m_contone.printerResolution, 720u);
    EXPECT_EQ(m_contone.printQuality, PRINTQUALITY_DRAFT);
    EXPECT_EQ(m_contone.speed, "Slow");
    EXPECT_EQ(m_contone.VertResolution, 360u);
    EXPECT_EQ(m_contone.econoMode, ONOFF_OFF);
    EXPECT_EQ(m_contone.passesNumber, 12u);
    EXPECT_EQ(Settings().mediaTypeSendCommand, 1);
    EXPECT_TRUE(m_data.bppGiven && m_data.econoModeGiven && m_data.sendCommandGiven);

    EXPECT_TRUE(ParseRequest(PRINTMODE_CONTONE, kContoneQuality));
    // The first request left econo mode off in the same record, so this check shows that an absent
    // element writes the unset value instead of keeping the old one.
    EXPECT_EQ(m_contone.econoMode, ONOFF_UNSET);
}

TEST_F(ContoneRequestTest, ColorAndQualityWords)
{
    // Each row puts one word into an otherwise complete request. Words count only in listed
    // spellings: "DRAFT" and "marvelous" pass, but "AutoSElect" and "TRUEblack" do not. The value
    // -2 marks a refused word and is not compared with the field.
    const struct
    {
        const char* element;
        const char* word;
        int32_t value; // -2: a bad value
    } cases[] = {
        {"Color", "Grayscale", GRAYSCALE},
        {"Color", "BlackAndWhite", BLACKANDWHITE},
        {"Color", "Blackandwhite", -2},
        {"Color", "TrueBlack", TRUEBLACK},
        {"Color", "TRUEblack", -2},
        {"PrintQuality", "Fast", PRINTQUALITY_DRAFT},
        {"PrintQuality", "DRAFT", PRINTQUALITY_DRAFT},
        {"PrintQuality", "Autoselect", 3},
        {"PrintQuality", "AutoSElect", -2},
        {"PrintQuality", "marvelous", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.word);
        std::string children = kContoneQuality;
        const std::string open = std::string("<") + c.element + ">";
        // Replaces the text between the opening tag and the next '<'. For Color the tag starts at
        // 12, after the 12 characters of the Bpp element; the text starts at 12 + 7 = 19 and the
        // next '<' is at 24, so the five characters of "Color" are swapped for the word. A new row
        // must name an element that kContoneQuality contains.
        const size_t at = children.find(open);
        const size_t end = children.find('<', at + open.size());
        children.replace(at + open.size(), end - at - open.size(), c.word);
        const bool ok = ParseRequest(PRINTMODE_CONTONE, children);
        const int32_t value = std::string(c.element) == "Color"
                                  ? static_cast<int32_t>(m_contone.color)
                                  : static_cast<int32_t>(m_contone.printQuality);
        // For a refused word only the failed result is checked; what the field holds afterwards is
        // left open.
        if (c.value == -2) {
            EXPECT_FALSE(ok);
        } else {
            EXPECT_TRUE(ok);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(ContoneRequestTest, MissingElementsOfTheCommonForm)
{
    // The first eight missing elements are each reported, in this order. The missing medium is not
    // among them: it just empties the id and unsets the send command. An absent EconoMode is no
    // error either.
    EXPECT_FALSE(ParseRequest(PRINTMODE_CONTONE, "<MediaKey>1004</MediaKey>"));
    EXPECT_EQ(m_contone.mediaTypeId, ""); // MediaKey is not read here
    EXPECT_EQ(Settings().mediaTypeSendCommand, -1);
    EXPECT_FALSE(m_data.mediaTypeGiven);
    EXPECT_EQ(Errors(kContone), (std::vector<std::string>{
                                    "BPP not provided in contone print mode",
                                    "Color not provided in contone print mode",
                                    "Direction not provided in contone print mode",
                                    "PrinterResolution not provided in contone print mode",
                                    "Print Quality not provided in contone print mode",
                                    "Speed not provided in contone print mode",
                                    "VerticalResolution not provided in contone print mode",
                                    "Passes Number not provide in Contone print mode",
                                }));

    m_capture.Clear();
    // Ten elements give seven messages. Empty Bpp and Speed are accepted as texts, and Passes is
    // not consulted at all: once PassesNumber is present, its bad value is final and the good 3 in
    // Passes does not rescue the request.
    EXPECT_FALSE(ParseRequest(PRINTMODE_CONTONE,
                              "<Bpp></Bpp><Color></Color><Direction>Both</Direction>"
                              "<PrinterResolution></PrinterResolution><PrintQuality>"
                              "</PrintQuality><Speed></Speed><VertResolution></VertResolution>"
                              "<EconoMode>ON</EconoMode><PassesNumber></PassesNumber>"
                              "<Passes>3</Passes>"));
    EXPECT_EQ(Errors(kContone), (std::vector<std::string>{
                                    "Bad color value in contone print mode",
                                    "Bad direction value in contone print mode",
                                    "Bad PrinterResolution in contone print mode",
                                    "Bad Print Quality value in contone print mode",
                                    "Bad Vertical Resolution in contone print mode",
                                    "Bad econo mode value in Contone print mode",
                                    "Bad PassesNumber in Contone print mode",
                                }));

    m_capture.Clear();
    // PassesNumber is the last element of kContoneQuality, so cutting the text where it starts
    // leaves the rest of a valid request. Passes is then really read, and its bad value is logged
    // under its own name.
    EXPECT_FALSE(ParseRequest(PRINTMODE_CONTONE,
                              kContoneQuality.substr(0, kContoneQuality.find("<PassesNumber>")) +
                                  "<Passes></Passes>"));
    EXPECT_EQ(Errors(kContone), std::vector<std::string>{"Bad Passes in Contone print mode"});
}

TEST_F(ContoneRequestTest, OndaraFormReadsEfficiencyModeAndInkDensity)
{
    for (const char* model : {"KT Ondara 460", "KT Ondara 210 XL"}) {
        SCOPED_TRACE(model);
        SetModelName(model);
        // These values mark fields that the Ondara form must not touch. The request does carry a
        // Bpp of 8, so "keep" and the false flag afterwards show that the element is ignored, not
        // merely absent.
        m_contone.Bpp = "keep";
        m_contone.color = TRUEBLACK;
        m_data.bppGiven = false;
        EXPECT_TRUE(ParseRequest(PRINTMODE_CONTONE, "<Bpp>8</Bpp><EfficiencyMode>on"
                                                    "</EfficiencyMode><InkDensity>110%"
                                                    "</InkDensity><PassesNumber>6</PassesNumber>"));
        EXPECT_EQ(m_contone.EfficiencyMode, ONOFF_ON);
        EXPECT_EQ(m_contone.InkDensity, "110%");
        EXPECT_EQ(m_contone.passesNumber, 6u);
        EXPECT_EQ(m_contone.Bpp, "keep");
        EXPECT_EQ(m_contone.color, TRUEBLACK);
        EXPECT_FALSE(m_data.bppGiven);
    }

    m_capture.Clear();
    // The model name is still the last one of the loop, so this is the Ondara form. "oN" is
    // refused while "on" passed above, and the missing ink density is reported in the same run.
    EXPECT_FALSE(ParseRequest(PRINTMODE_CONTONE, "<EfficiencyMode>oN</EfficiencyMode>"
                                                 "<PassesNumber>6</PassesNumber>"));
    EXPECT_EQ(Errors(kContone), (std::vector<std::string>{
                                    "Bad Efficiency Mode value in contone print mode",
                                    "Ink Density not provided in contone print mode",
                                }));
    m_capture.Clear();
    // Passes serves as the second choice in this form too: the missing efficiency mode is the only
    // message, so the passes were found.
    EXPECT_FALSE(ParseRequest(PRINTMODE_CONTONE, "<InkDensity>1</InkDensity><Passes>2</Passes>"));
    EXPECT_EQ(Errors(kContone),
              std::vector<std::string>{"Efficiency Mode not provided in contone print mode"});

    // Not at the start of the name: the common form.
    SetModelName("Refurbished KT Ondara 460");
    // The same elements would satisfy the Ondara form, so the failure shows that the common form
    // was used, which finds its own required elements missing.
    EXPECT_FALSE(ParseRequest(PRINTMODE_CONTONE, "<EfficiencyMode>On</EfficiencyMode>"
                                                 "<InkDensity>1</InkDensity><Passes>2</Passes>"));
}

} // namespace
