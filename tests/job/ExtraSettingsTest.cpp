// Extra job settings: the word settings with their given flags, the user's
// quality overrides, the percentages, the colour levels, the texts kept for
// the print-mode search, privacy, and the folder and folding settings.
#include "tests/job/JobTicketFixture.h"

namespace {

using jobtickettest::CJobTicketFixture;
using jobtickettest::Lines;

// Feeds small XML bodies to ParseExtraInfoFromXml and checks the stored setting, its given flag,
// the status and the logged errors. Run binds and clears the log before each parse but leaves the
// settings alone, so a test first presets a value and then sees whether the parser replaced or
// kept it. Most tests are tables of accepted and refused texts. The folder tests build on the same
// fixture and add presets, because the media destination decides whether the folder settings are
// kept, reset or read.
const char kFunction[] = "JobStartData::ParseExtraInfoFromXml";

class ExtraSettings : public CJobTicketFixture
{
protected:
    // The parser returns 1 for refused values too, so that check says nothing about the input;
    // callers look at statusOk and the log. Clearing the log here means that a test sees only the
    // errors of its latest call.
    void Run(const std::string& body)
    {
        Bind(false);
        m_capture.Clear();
        EXPECT_EQ(JobStartData::ParseExtraInfoFromXml(Parse(body), m_data), 1);
    }
};

// An empty text gives the self-closing form. The text goes in unescaped, so it must not hold
// characters with a meaning in XML.
std::string Element(const std::string& name, const std::string& text)
{
    return text.empty() ? "<" + name + "/>" : "<" + name + ">" + text + "</" + name + ">";
}

// Takes each setting through its accepted words, some refused ones and an empty element. Words
// must match exactly: "on" is refused for CropMarks and "Direct " for PrintingOrder because of its
// last blank.
TEST_F(ExtraSettings, WordSettings)
{
    using Field = int32_t TJobSettings::*;
    using Flag = bool JobStartData::*;
    struct TWordValue
    {
        const char* word;
        int32_t value;
    };
    // One row per setting. The member pointers let the same loop reach a different field and flag
    // for each row.
    struct Setting
    {
        const char* element;
        Field field;
        Flag flag;
        // MaxDetail takes several spellings of its words but not every mix of cases: "oFF" is
        // accepted and "OfF" is not.
        std::vector<TWordValue> words;
        std::vector<const char*> badWords;
        // The exact text expected in the log, without the "E: " that marks an error there.
        const char* message;
    };
    const Setting settings[] = {
        {"CropMarks",
         &TJobSettings::cropMarks,
         &JobStartData::cropMarksGiven,
         {{"On", 1}, {"Off", 0}},
         {"ON", "on", "1"},
         "Bad crop marks value"},
        {"Cutter",
         &TJobSettings::cutter,
         &JobStartData::cutterGiven,
         {{"On", 1}, {"Off", 0}},
         {"OFF"},
         "Bad cutter value"},
        {"CollateScope",
         &TJobSettings::collateScope,
         &JobStartData::collateScopeGiven,
         {{"None", 0}, {"Document", 1}, {"Project", 2}},
         {"none"},
         "Bad Collate Scope value"},
        {"PrintingOrder",
         &TJobSettings::printingOrder,
         &JobStartData::printingOrderGiven,
         {{"Direct", 0}, {"Reverse", 1}},
         {"Direct "},
         "Bad Printing Order value"},
        {"MaxDetail",
         &TJobSettings::userMaxDetail,
         &JobStartData::userMaxDetailGiven,
         {{"ON", 1},
          {"On", 1},
          {"on", 1},
          {"oN", 1},
          {"OFF", 0},
          {"Off", 0},
          {"off", 0},
          {"oFF", 0}},
         {"OfF", "oNN", "true"},
         "Bad MaxDetail value"},
        {"EconoMode",
         &TJobSettings::userEconoMode,
         &JobStartData::userEconoModeGiven,
         {{"ON", 1}, {"oN", 1}, {"oFF", 0}, {"OFF", 0}},
         {"Yes"},
         "Bad Economdoe value"},
        {"DualSidePrinting",
         &TJobSettings::dualSidePrinting,
         &JobStartData::dualSidePrintingGiven,
         {{"Side A", 0}, {"Side B", 1}, {"Off", 2}},
         {"SideA"},
         "Bad DualSidePrinting value"},
        {"MediaMisMatchAction",
         &TJobSettings::mediaMisMatchAction,
         &JobStartData::mediaMisMatchActionGiven,
         {{"Print", 0}, {"Hold", 1}, {"LoadMedia", 2}},
         {"Load"},
         "Bad MediaMisMatchAction value"},
        {"MediaDestination",
         &TJobSettings::mediaDestination,
         &JobStartData::mediaDestinationGiven,
         {{"Bin", 0}, {"Folder", 1}, {"Stacker", 2}},
         {"Tray"},
         "Bad MediaDestination value"},
        {"CMYKSwColorTransformation",
         &TJobSettings::cmykSwColorTransformation,
         &JobStartData::cmykSwColorTransformationGiven,
         {{"On", 1}, {"Off", 0}},
         {"True"},
         "Bad CMYK software color transformation value"},
        {"JobSource",
         &TJobSettings::jobSource,
         &JobStartData::jobSourceGiven,
         {{"RIP", 0}, {"Driver", 1}, {"Scanner", 2}},
         {"Rip"},
         "Bad job source value"},
        {"PrivacyLevel",
         &TJobSettings::privacyLevel,
         &JobStartData::privacyLevelGiven,
         {{"Public", 0}, {"Delete", 1}, {"Personal", 2}, {"Pin", 3}},
         {"PinCode"},
         "Bad PrivacyLevel value"},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.element);
        for (const TWordValue& w : s.words) {
            SCOPED_TRACE(w.word);
            // No word maps to -1, so a word with the value 0 is seen to be stored and not just
            // left over.
            Settings().*s.field = -1;
            Run(Element(s.element, w.word));
            EXPECT_EQ(Settings().*s.field, w.value);
            EXPECT_TRUE(m_data.*s.flag);
            EXPECT_TRUE(m_data.statusOk);
            EXPECT_EQ(Logged(kFunction), Lines{});
        }
        for (const char* bad : s.badWords) {
            SCOPED_TRACE(bad);
            // A refused word must leave this 1 in place, which also shows that Run does not reset
            // the settings.
            Settings().*s.field = 1;
            Run(Element(s.element, bad));
            EXPECT_EQ(Settings().*s.field, 1);
            // The flag tells that the element held a text, not that the text was valid. Code that
            // reads it must look at statusOk as well.
            EXPECT_TRUE(m_data.*s.flag);
            EXPECT_FALSE(m_data.statusOk);
            EXPECT_EQ(Logged(kFunction), Lines{std::string("E: ") + s.message});
        }
        // An empty element is ignored, but for the user's overrides, where it is
        // a bad value.
        const bool emptyIsBad =
            std::string(s.element) == "MaxDetail" || std::string(s.element) == "EconoMode";
        Settings().*s.field = 1;
        Run(Element(s.element, ""));
        EXPECT_EQ(Settings().*s.field, 1);
        // For an ignored empty element the flag is down again although the runs before raised it,
        // so flags do not carry over from one Run to the next.
        EXPECT_EQ(m_data.*s.flag, emptyIsBad);
        EXPECT_EQ(m_data.statusOk, !emptyIsBad);
        EXPECT_EQ(Logged(kFunction), emptyIsBad ? Lines{std::string("E: ") + s.message} : Lines{});
    }
}

// The number is stored first and its range checked afterwards, so 150 ends up in the settings
// together with an error. Values from 0 to 100 pass.
TEST_F(ExtraSettings, PercentagesAreStoredThenChecked)
{
    using Field = int32_t TJobSettings::*;
    struct Case
    {
        const char* element;
        Field field;
        const char* text;
        // Reading stops at the first character that is no digit: " 12s" gives 12, "1e40" gives 1
        // and "abc" gives 0, all without an error. Numbers too large for 32 bits saturate, so
        // 4294967296 becomes 2147483647 and is reported, where wrapping round to 0 would have
        // passed.
        int32_t stored;
        // Null where the text is accepted without an error.
        const char* message;
    };
    const char* const dry = "Bad dry time value";
    const char* const ink = "Bad ink volume value";
    const char* const compression = "Bad compression control value";
    const Case cases[] = {
        {"DryTime", &TJobSettings::dryTime, "0", 0, nullptr},
        {"DryTime", &TJobSettings::dryTime, "100", 100, nullptr},
        {"DryTime", &TJobSettings::dryTime, "150", 150, dry},
        {"DryTime", &TJobSettings::dryTime, "-1", -1, dry},
        {"DryTime", &TJobSettings::dryTime, "abc", 0, nullptr},
        {"DryTime", &TJobSettings::dryTime, " 12s", 12, nullptr},
        {"DryTime", &TJobSettings::dryTime, "99999999999", 2147483647, dry},
        {"DryTime", &TJobSettings::dryTime, "-99999999999", -2147483647 - 1, dry},
        {"DryTime", &TJobSettings::dryTime, "1e40", 1, nullptr},
        {"DryTime", &TJobSettings::dryTime, "nan", 0, nullptr},
        {"InkVolume", &TJobSettings::inkVolume, "55", 55, nullptr},
        {"InkVolume", &TJobSettings::inkVolume, "101", 101, ink},
        {"CompressionControl", &TJobSettings::compressionControl, "70", 70, nullptr},
        {"CompressionControl", &TJobSettings::compressionControl, "-1", -1, compression},
        {"CompressionControl", &TJobSettings::compressionControl, "4294967296", 2147483647,
         compression},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        // No case expects 5, so a value that was not stored cannot pass for a stored one.
        Settings().*c.field = 5;
        Run(Element(c.element, c.text));
        EXPECT_EQ(Settings().*c.field, c.stored);
        EXPECT_EQ(m_data.statusOk, c.message == nullptr);
        EXPECT_EQ(Logged(kFunction),
                  c.message != nullptr ? Lines{std::string("E: ") + c.message} : Lines{});
    }
    // An empty element is not read as 0: the former number stays, and for the dry time the flag
    // stays down.
    Settings().dryTime = Settings().compressionControl = 5;
    Run("<DryTime/><CompressionControl/>");
    EXPECT_EQ(Settings().dryTime, 5);
    EXPECT_EQ(Settings().compressionControl, 5);
    EXPECT_FALSE(m_data.dryTimeGiven);
    EXPECT_TRUE(m_data.statusOk);

    Run("<DryTime>1</DryTime><InkVolume>2</InkVolume><CompressionControl>3</CompressionControl>");
    EXPECT_TRUE(m_data.dryTimeGiven);
    EXPECT_TRUE(m_data.inkVolumeGiven);
}

// Colour levels are kept as text and only checked as numbers from -50 to 50. A text out of range
// is reported and not stored, unlike a percentage, which is stored all the same.
TEST_F(ExtraSettings, ColorLevelKeepsTextsInRange)
{
    const char* const names[] = {"RedBrightness",  "GreenBrightness",    "BlueBrightness",
                                 "Lightness",      "GrayHighLightLevel", "GrayHighLightX",
                                 "GrayHighLightY", "GrayMidToneLevel",   "GrayMidToneX",
                                 "GrayMidToneY",   "GrayShadowLevel",    "GrayShadowX",
                                 "GrayShadowY"};
    std::string body = "<ColorLevel>";
    // Paired with the names by position: "51" goes to GrayMidToneX and the empty text to
    // GrayShadowY. "12abc", "1e40" and "nan" pass because the numbers read from them are in range,
    // and they are kept whole.
    const char* const texts[] = {"-50",         "50",           "+7",  " 3", "0",
                                 "12abc",       "1e40",         "nan", "51", "-51",
                                 "99999999999", "-99999999999", ""};
    for (size_t i = 0; i < 13; ++i) {
        body += Element(names[i], texts[i]);
    }
    body += "</ColorLevel>";
    TColorLevelInfo& info = Settings().colorLevelInfo;
    // Presets the last four so that a refused text can be seen to keep the former one.
    // GrayMidToneX gets no preset, which is why its refused "51" leaves an empty string.
    info.GrayMidToneY = info.GrayShadowLevel = info.GrayShadowX = info.GrayShadowY = "former";
    Run(body);
    EXPECT_TRUE(m_data.colorLevelGiven);
    EXPECT_FALSE(m_data.statusOk);
    // The text is kept as written (trimmed at the front by the document).
    EXPECT_EQ((Lines{info.RedBrightness, info.GreenBrightness, info.BlueBrightness, info.Lightness,
                     info.GrayHighLightLevel, info.GrayHighLightX, info.GrayHighLightY,
                     info.GrayMidToneLevel, info.GrayMidToneX, info.GrayMidToneY,
                     info.GrayShadowLevel, info.GrayShadowX, info.GrayShadowY}),
              (Lines{"-50", "50", "+7", "3", "0", "12abc", "1e40", "nan", "", "former", "former",
                     "former", "former"}));
    // Four errors for five texts not stored: the empty GrayShadowY is skipped without a message.
    EXPECT_EQ(
        Logged(kFunction),
        (Lines{"E: GrayMidToneX values out of Range", "E: GrayMidToneY values out of Range",
               "E: GrayShadowLevel values out of Range", "E: GrayShadowX values out of Range"}));

    // The flag follows the ColorLevel element itself, so it is raised even with no children, and
    // that is no error.
    Run("<ColorLevel/>");
    EXPECT_TRUE(m_data.colorLevelGiven);
    EXPECT_TRUE(m_data.statusOk);
}

// One bad child does not stop the others: each is reported under its own name, in document order.
TEST_F(ExtraSettings, EveryColorLevelChildNamesItselfWhenOutOfRange)
{
    const char* const names[] = {"RedBrightness",  "GreenBrightness",    "BlueBrightness",
                                 "Lightness",      "GrayHighLightLevel", "GrayHighLightX",
                                 "GrayHighLightY", "GrayMidToneLevel",   "GrayMidToneX",
                                 "GrayMidToneY",   "GrayShadowLevel",    "GrayShadowX",
                                 "GrayShadowY"};
    std::string body = "<ColorLevel>";
    Lines expected;
    for (const char* name : names) {
        body += Element(name, "60");
        expected.push_back(std::string("E: ") + name + " values out of Range");
    }
    Run(body + "</ColorLevel>");
    EXPECT_EQ(Logged(kFunction), expected);
    // Never preset here, so it is still empty after its 60 was refused.
    EXPECT_EQ(Settings().colorLevelInfo.Lightness, "");
}

// Three outcomes for these pointers: a text sets them, an empty element sets them to null, and a
// missing element leaves them as they were.
TEST_F(ExtraSettings, TextsKeptForThePrintModeSearch)
{
    const char* const former = "former";
    m_rgbColorModeText = m_rgbColorManagementText = m_printAreaModeText = former;
    Run("<RGBColorMode>Grayscale</RGBColorMode><RGBColorManagement/>");
    // Fatal, because the next check needs a real string to compare.
    ASSERT_NE(m_rgbColorModeText, nullptr);
    EXPECT_STREQ(m_rgbColorModeText, "Grayscale");
    EXPECT_EQ(m_rgbColorManagementText, nullptr);
    // Compares addresses, not characters: the pointer itself must be untouched.
    EXPECT_EQ(m_printAreaModeText, former);
    EXPECT_TRUE(m_data.statusOk);

    Run("<PrintAreaMode>InkedArea</PrintAreaMode>");
    ASSERT_NE(m_printAreaModeText, nullptr);
    EXPECT_STREQ(m_printAreaModeText, "InkedArea");
}

// The pin counts only when the same body gives the level Pin. With another level, a bad one or
// none, it is skipped without an error of its own; the "Pin2" case fails for its level.
TEST_F(ExtraSettings, ThePinIsReadOnlyForThePinLevel)
{
    const struct
    {
        std::string body;
        // Raised for an empty PrivacyPin as well, although the former pin then stays.
        bool given;
        std::string pin;
        bool statusOk;
    } cases[] = {
        {"<PrivacyLevel>Pin</PrivacyLevel><PrivacyPin>1234</PrivacyPin>", true, "1234", true},
        {"<PrivacyLevel>Pin</PrivacyLevel><PrivacyPin/>", true, "former", true},
        {"<PrivacyLevel>Pin</PrivacyLevel>", false, "former", true},
        {"<PrivacyLevel>Personal</PrivacyLevel><PrivacyPin>1234</PrivacyPin>", false, "former",
         true},
        {"<PrivacyLevel>Pin2</PrivacyLevel><PrivacyPin>1234</PrivacyPin>", false, "former", false},
        {"<PrivacyPin>1234</PrivacyPin>", false, "former", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Only the pin is preset. The privacy level carries over between cases, so the last two
        // start from the 2 that Personal stored, and a new order of cases would change that.
        Settings().privacyPin = "former";
        Run(c.body);
        EXPECT_EQ(m_data.privacyPinGiven, c.given);
        EXPECT_EQ(Settings().privacyPin, c.pin);
        EXPECT_EQ(m_data.statusOk, c.statusOk);
    }
}

// An empty body must leave the settings at their defaults, raise no flag and log nothing.
TEST_F(ExtraSettings, NothingGivenChangesNothing)
{
    Run("");
    EXPECT_TRUE(m_data.statusOk);
    EXPECT_EQ(Logged(kFunction), Lines{});
    // Compares with a newly made object instead of fixed numbers, so the test still holds when a
    // default changes. A new setting has to be added to the list below to be covered.
    const TJobSettings fresh;
    for (int32_t TJobSettings::*field : {&TJobSettings::cropMarks,
                                         &TJobSettings::cutter,
                                         &TJobSettings::collateScope,
                                         &TJobSettings::printingOrder,
                                         &TJobSettings::userMaxDetail,
                                         &TJobSettings::userEconoMode,
                                         &TJobSettings::dualSidePrinting,
                                         &TJobSettings::mediaMisMatchAction,
                                         &TJobSettings::mediaDestination,
                                         &TJobSettings::foldingMethodType,
                                         &TJobSettings::foldingMethodEnum,
                                         &TJobSettings::crossfolding,
                                         &TJobSettings::folderFinishingSetting,
                                         &TJobSettings::folderOutputBin,
                                         &TJobSettings::dryTime,
                                         &TJobSettings::inkVolume,
                                         &TJobSettings::cmykSwColorTransformation,
                                         &TJobSettings::jobSource,
                                         &TJobSettings::compressionControl,
                                         &TJobSettings::privacyLevel}) {
        EXPECT_EQ(Settings().*field, fresh.*field);
    }
    for (bool JobStartData::*flag :
         {&JobStartData::cropMarksGiven, &JobStartData::cutterGiven,
          &JobStartData::mediaMisMatchActionGiven, &JobStartData::dualSidePrintingGiven,
          &JobStartData::mediaDestinationGiven, &JobStartData::colorLevelGiven,
          &JobStartData::foldingMethodTypeGiven, &JobStartData::collateScopeGiven,
          &JobStartData::printingOrderGiven, &JobStartData::privacyLevelGiven,
          &JobStartData::privacyPinGiven, &JobStartData::userMaxDetailGiven,
          &JobStartData::userEconoModeGiven, &JobStartData::dryTimeGiven,
          &JobStartData::inkVolumeGiven, &JobStartData::cmykSwColorTransformationGiven,
          &JobStartData::jobSourceGiven}) {
        EXPECT_FALSE(m_data.*flag);
    }
}

// Inherits Run, while the tests of the base fixture are not run again for it.
class FolderSettings : public ExtraSettings
{
protected:
    // Folder settings as an earlier page left them.
    void PresetFolder()
    {
        // Each number differs from what a folder reset leaves (-1, -1, -1, 0, 0), so a kept value
        // and a reset one cannot be confused.
        TJobSettings& s = Settings();
        s.foldingMethodType = 1;
        s.foldingMethodEnum = 4;
        s.crossfolding = 1;
        s.folderFinishingSetting = 7;
        s.folderOutputBin = 2;
        s.foldingLengths = {"100", "200", "300"};
    }

    // In the order used by the values column of the folding table; the two must change together.
    std::vector<int32_t> Values()
    {
        const TJobSettings& s = Settings();
        return {s.foldingMethodType, s.foldingMethodEnum, s.crossfolding, s.folderFinishingSetting,
                s.folderOutputBin};
    }

    // The folding lengths are held in a TFolderInfo, so the member names do not fit their content:
    // FolderName holds the fanfolding length, FolderMethodName the crossfolding length and
    // FolderFinishingSettingName the folding margin.
    Lines Lengths()
    {
        const TFolderInfo& l = Settings().foldingLengths;
        return {l.FolderName, l.FolderMethodName, l.FolderFinishingSettingName};
    }
};

// A destination text other than "Folder" clears what an earlier page left and makes the parser
// skip FolderInfo. That includes refused words such as "Tray" and "folder", even though the
// destination itself is then not changed.
TEST_F(FolderSettings, AnyOtherDestinationResetsTheFolder)
{
    for (const char* destination : {"Bin", "Stacker", "Tray", "folder"}) {
        SCOPED_TRACE(destination);
        PresetFolder();
        Run(Element("MediaDestination", destination) +
            "<FolderInfo><FoldingMethodType>Standard</FoldingMethodType></FolderInfo>");
        EXPECT_EQ(Values(), (std::vector<int32_t>{-1, -1, -1, 0, 0}));
        EXPECT_EQ(Lengths(), (Lines{"", "", ""}));
        // FolderInfo does hold a method type here, so a lowered flag shows that it was not read.
        EXPECT_FALSE(m_data.foldingMethodTypeGiven);
    }

    // No destination, or an empty one, leaves the folder alone.
    for (const char* body :
         {"", "<MediaDestination/>", "<MediaDestination>Folder</MediaDestination>"}) {
        SCOPED_TRACE(body);
        // Needed on each round, so that every body is tried against a full set of folder values.
        PresetFolder();
        Run(body);
        EXPECT_EQ(Values(), (std::vector<int32_t>{1, 4, 1, 7, 2}));
        EXPECT_EQ(Lengths(), (Lines{"100", "200", "300"}));
        EXPECT_TRUE(m_data.statusOk);
        EXPECT_FALSE(m_data.foldingMethodTypeGiven);
    }
}

// The method type decides what else is read. Standard takes only the enum and ignores crossfolding
// and lengths; User takes those as well, and with crossfolding "On" it also demands a
// CrossfoldingLength.
TEST_F(FolderSettings, FoldingMethods)
{
    struct Case
    {
        std::string folderInfo;
        // True for the unknown "Other" as well, which is reported and leaves the type at -1; false
        // when the element is empty or missing.
        bool typeGiven;
        // Numbers are stored before they are checked, so a negative enum or output bin stays in
        // the settings beside its error. An output bin of 0 is reported too. The finishing setting
        // comes from the value attribute, where "0x10" gives 16, and is reported only when that
        // attribute is missing.
        std::vector<int32_t> values; // type, enum, crossfolding, finishing, output bin
        // Fanfolding length, crossfolding length, folding margin. Each is rounded to a whole
        // number, halves away from zero, and written back as text: 210.5 gives "211" and -3.5
        // gives "-4". "abc" and "nan" give "0", and 1e40 saturates to "2147483647". A missing one
        // stays empty.
        Lines lengths;
        // In the order the parser meets the problems; one bad part does not stop it from reading
        // the next.
        Lines logged;
    };
    const Case cases[] = {
        {"<FoldingMethodType>Standard</FoldingMethodType><FoldingMethodEnum>3</FoldingMethodEnum>"
         "<Crossfolding>On</Crossfolding><FanfoldingLength>5</FanfoldingLength>",
         true,
         {0, 3, -1, 0, 0},
         {"", "", ""},
         {}},
        {"<FoldingMethodType>Standard</FoldingMethodType><FoldingMethodEnum>-1</FoldingMethodEnum>",
         true,
         {0, -1, -1, 0, 0},
         {"", "", ""},
         {"E: Bad Folding Method Enum Value"}},
        {"<FoldingMethodType>Standard</FoldingMethodType>"
         "<FoldingMethodEnum>-99999999999</FoldingMethodEnum>",
         true,
         {0, -2147483647 - 1, -1, 0, 0},
         {"", "", ""},
         {"E: Bad Folding Method Enum Value"}},
        {"<FoldingMethodType>User</FoldingMethodType><FoldingMethodEnum>2</FoldingMethodEnum>"
         "<Crossfolding>Off</Crossfolding><FanfoldingLength>210.5</FanfoldingLength>"
         "<FoldingMargin>-3.5</FoldingMargin>",
         true,
         {1, 2, 0, 0, 0},
         {"211", "", "-4"},
         {}},
        {"<FoldingMethodType>User</FoldingMethodType><Crossfolding>On</Crossfolding>"
         "<FanfoldingLength>0.4</FanfoldingLength><CrossfoldingLength>abc</CrossfoldingLength>"
         "<FoldingMargin>1e40</FoldingMargin>",
         true,
         {1, -1, 1, 0, 0},
         {"0", "0", "2147483647"},
         {}},
        {"<FoldingMethodType>User</FoldingMethodType><Crossfolding>On</Crossfolding>"
         "<FanfoldingLength>nan</FanfoldingLength><FoldingMargin>-99999999999</FoldingMargin>",
         true,
         {1, -1, 1, 0, 0},
         {"0", "", "-2147483648"},
         {"E: Bad Cross Folding Length tag value is not valid"}},
        {"<FoldingMethodType>User</FoldingMethodType><Crossfolding>on</Crossfolding>"
         "<FanfoldingLength/>",
         true,
         {1, -1, -1, 0, 0},
         {"", "", ""},
         {"E: Crossfold value is not provided", "E: Bad Fan Folding Length Tag value is not valid",
          "E: Bad Folding Margin tag  value  is not valid"}},
        {"<FoldingMethodType>User</FoldingMethodType><Crossfolding/>"
         "<FanfoldingLength>1</FanfoldingLength><FoldingMargin>2</FoldingMargin>",
         true,
         {1, -1, -1, 0, 0},
         {"1", "", "2"},
         {"E: Crossfold Tag is not provided"}},
        // No method: only the finishing setting and the output bin are read.
        {"<FoldingMethodType/><FoldingMethodEnum>3</FoldingMethodEnum>"
         "<FolderFinishingSetting value=\"0x10\"/><FolderOutputBin>2</FolderOutputBin>",
         false,
         {-1, -1, -1, 16, 2},
         {"", "", ""},
         {}},
        {"<FoldingMethodType>Other</FoldingMethodType><FoldingMethodEnum>3</FoldingMethodEnum>"
         "<FolderFinishingSetting/><FolderOutputBin>0</FolderOutputBin>",
         true,
         {-1, -1, -1, 0, 0},
         {"", "", ""},
         {"E: Bad Folding Method Type value", "E: Bad Folder Finishing Setting value",
          "E: Bad Folder Output Bin Value"}},
        {"<FolderFinishingSetting value=\"-99999999999\"/>"
         "<FolderOutputBin>99999999999</FolderOutputBin>",
         false,
         {-1, -1, -1, -2147483647 - 1, 2147483647},
         {"", "", ""},
         {}},
        {"<FolderOutputBin>-99999999999</FolderOutputBin>",
         false,
         {-1, -1, -1, 0, -2147483647 - 1},
         {"", "", ""},
         {"E: Bad Folder Output Bin Value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderInfo);
        Settings().Reset();
        // Set by hand after the reset, so that each case starts with no method type and no
        // lengths, and an untouched field shows as -1 or empty.
        Settings().foldingMethodType = -1;
        Settings().foldingLengths = TFolderInfo();
        // The destination has to be "Folder" here, since another one would reset the folder and
        // leave FolderInfo unread.
        Run("<MediaDestination>Folder</MediaDestination><FolderInfo>" + c.folderInfo +
            "</FolderInfo>");
        EXPECT_EQ(Settings().mediaDestination, 1);
        EXPECT_EQ(m_data.foldingMethodTypeGiven, c.typeGiven);
        EXPECT_EQ(Values(), c.values);
        EXPECT_EQ(Lengths(), c.lengths);
        // A bad status and a logged error go together, as an empty list in the table stands for
        // success.
        EXPECT_EQ(m_data.statusOk, c.logged.empty());
        EXPECT_EQ(Logged(kFunction), c.logged);
    }
}

} // namespace
