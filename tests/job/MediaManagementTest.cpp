// Media-management settings: the scaled number texts with their rounding, the
// true/false words, the media name and key lengths, and the message of every
// missing or bad element.
#include "tests/job/JobTicketFixture.h"

#include <map>
#include <optional>

namespace {

using jobtickettest::CJobTicketFixture;
using jobtickettest::Lines;

// Builds a complete, valid media-management element, changes a few of its parts and checks what
// the parser stores, flags and logs. Fragment() writes the XML, and Run() resets the settings,
// binds the context and parses, so each run starts from the same state. Results are then read
// through Info(), except the cutter, which lives in the job settings outside the media structure.
// Because everything a test does not change is valid, a cleared status or a logged line can be
// traced to the changed element alone.
const char kFunction[] = "JobStartData::ParseMediaManagementInfoFromXml";

// Element texts; an empty optional leaves the element out.
using TElements = std::map<std::string, std::optional<std::string>>;

// Every mandatory element with a valid value, in the order of the reader.
const char* const kMandatory[] = {"InputTension",
                                  "NavigableByTirel",
                                  "Cutter",
                                  "AdvanceFactor",
                                  "Vacuum",
                                  "DryTemp",
                                  "CureTemp",
                                  "DryWarmUpOffsetTemp",
                                  "CureWarmUpOffsetTemp",
                                  "DryCoolDownOffsetTemp",
                                  "CureCoolDownOffsetTemp",
                                  "DryPowerMin",
                                  "HeatAirFlow",
                                  "MediaName"};

// Starts from valid values and lays the changes over them: a text replaces or adds an element, an
// empty text writes an empty element, and an empty optional drops the element. The map sorts by
// name, so the XML is in alphabetical order and not in the reader's. Texts go in unescaped and
// must not contain markup characters.
std::string Fragment(const TElements& changes)
{
    TElements elements;
    for (const char* name : kMandatory) {
        // "1" is a valid number, but it is not one of the accepted true/false words, so the two
        // word elements are overwritten below.
        elements[name] = "1";
    }
    elements["NavigableByTirel"] = "true";
    elements["Cutter"] = "On";
    elements["MediaName"] = "Paper";
    // Applied last, so that a change wins over the default. This is also how optional elements
    // such as DNX or MediaKey get in.
    for (const auto& change : changes) {
        elements[change.first] = change.second;
    }
    std::string body = "<MediaManagement>";
    for (const auto& element : elements) {
        // Tests whether the optional holds a text, not whether that text is empty; the empty text
        // is handled just below.
        if (!element.second) {
            continue;
        }
        body += element.second->empty()
                    ? "<" + element.first + "/>"
                    : "<" + element.first + ">" + *element.second + "</" + element.first + ">";
    }
    return body + "</MediaManagement>";
}

class MediaManagement : public CJobTicketFixture
{
protected:
    // The parser returns 1 even for bad or missing elements, so this check holds for every test
    // and the failures have to be read from statusOk and the log.
    void Run(const std::string& body)
    {
        Settings().mediaManagementInfo = TMediaManagementInfo();
        // The cutter is not part of the structure reset above. -1 means not set, which lets a test
        // see whether the parser wrote a value.
        Settings().cutter = -1;
        // Gives the context a fresh status; without it, one bad row would make the following good
        // ones fail.
        Bind(m_galvor);
        m_capture.Clear();
        EXPECT_EQ(JobStartData::ParseMediaManagementInfoFromXml(Parse(body), m_data), 1);
    }

    // Returns the live settings. Run() assigns into this same object, so values must be read after
    // the run they belong to.
    TMediaManagementInfo& Info() { return Settings().mediaManagementInfo; }

    // Stays as set for later runs within one test. When true, a missing MediaKey becomes an error.
    bool m_galvor = false;
};

// Each number is multiplied, by 1000 for InterSwathDelayOffset and by 100 for the others, then
// rounded to an integer and stored as text.
TEST_F(MediaManagement, NumbersAreScaledRoundedAndKeptAsText)
{
    using Field = std::string TMediaManagementInfo::*;
    struct Case
    {
        const char* element;
        // A pointer to member, so that one loop can check a different text of the structure in
        // each row.
        Field field;
        const char* text; // "" writes an empty element
        const char* stored;
        // Null means the value is accepted: the status stays set and nothing is logged.
        const char* message;
    };
    const char* const tension = "Bad Input Tension in halftone print mode";
    // Halves round away from zero: 0.005 gives 0.5 and then "1", while -0.004 gives -0.4 and then
    // "0" without a sign. In double precision, 0.285 times 100 falls just below 28.5 and would
    // give "28". Exponents are understood here, so "2e1" is 20 and becomes "2000". Text that is no
    // number is stored as "0" without complaint; only an empty element is reported.
    const Case cases[] = {
        // The product is taken in single precision: 0.285f * 100 is 28.5.
        {"InputTension", &TMediaManagementInfo::inputTension, "0.285", "29", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "0.005", "1", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "-0.004", "0", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "3.5", "350", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "-1.25", "-125", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "2e1", "2000", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "abc", "0", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "", "", tension},
        // Out of range or not a number: saturated, or 0, never undefined.
        {"InputTension", &TMediaManagementInfo::inputTension, "99999999999", "2147483647", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "-99999999999", "-2147483648",
         nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "1e40", "2147483647", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "-1e40", "-2147483648", nullptr},
        {"InputTension", &TMediaManagementInfo::inputTension, "nan", "0", nullptr},
        {"InterSwathDelayOffset", &TMediaManagementInfo::interSwathDelayOffset, "0.125", "125",
         nullptr},
        {"InterSwathDelayOffset", &TMediaManagementInfo::interSwathDelayOffset, "", "",
         "Inter Swath Delay Offset missing or invalid in  halftone print mode"},
        {"BowCompensation", &TMediaManagementInfo::bowCompensation, "-0.5", "-50", nullptr},
        {"BowCompensation", &TMediaManagementInfo::bowCompensation, "", "",
         "Bow Compensation  missing or invalid in  halftone print mode"},
        {"AdvanceFactor", &TMediaManagementInfo::advanceFactor, "1.015", "102", nullptr},
        {"Vacuum", &TMediaManagementInfo::vacuum, "12", "1200", nullptr},
        {"DryTemp", &TMediaManagementInfo::dryTemp, "45.5", "4550", nullptr},
        {"CureTemp", &TMediaManagementInfo::cureTemp, "110", "11000", nullptr},
        {"DryWarmUpOffsetTemp", &TMediaManagementInfo::dryWarmUpOffsetTemp, "-2", "-200", nullptr},
        {"CureWarmUpOffsetTemp", &TMediaManagementInfo::cureWarmUpOffsetTemp, "3", "300", nullptr},
        {"DryCoolDownOffsetTemp", &TMediaManagementInfo::dryCoolDownOffsetTemp, "4", "400",
         nullptr},
        {"CureCoolDownOffsetTemp", &TMediaManagementInfo::cureCoolDownOffsetTemp, "5", "500",
         nullptr},
        {"DryPowerMin", &TMediaManagementInfo::dryPowerMin, "0.5", "50", nullptr},
        {"HeatAirFlow", &TMediaManagementInfo::heatAirFlow, "70", "7000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        Run(Fragment({{c.element, std::string(c.text)}}));
        EXPECT_EQ(Info().*c.field, c.stored);
        EXPECT_EQ(m_data.statusOk, c.message == nullptr);
        // The changed element must account for the whole log: exactly one line if it is bad, none
        // otherwise.
        EXPECT_EQ(Logged(kFunction),
                  c.message != nullptr ? Lines{std::string("E: ") + c.message} : Lines{});
        // Holds for the bad rows too, since the flag tells that the element was present, not that
        // its values were good.
        EXPECT_TRUE(m_data.mediaManagementGiven);
    }
}

// Absent and empty are different cases for the two optional numbers. An absent one leaves its flag
// false and is no error; an empty one sets the flag, stores an empty text and clears the status.
TEST_F(MediaManagement, OptionalNumbersSetTheirGivenFlags)
{
    Run(Fragment({}));
    EXPECT_FALSE(Info().bowCompensationGiven);
    EXPECT_FALSE(Info().interSwathDelayOffsetGiven);
    EXPECT_TRUE(m_data.statusOk);

    Run(Fragment({{"BowCompensation", std::string()}, {"InterSwathDelayOffset", "2"}}));
    EXPECT_TRUE(Info().bowCompensationGiven);
    EXPECT_EQ(Info().bowCompensation, "");
    EXPECT_TRUE(Info().interSwathDelayOffsetGiven);
    EXPECT_EQ(Info().interSwathDelayOffset, "2000");
    EXPECT_FALSE(m_data.statusOk);
}

// Four words count, each in three spellings: all lower case, capitalised and all upper case. All
// three word elements get the same word in one run, so they are held to the same list.
TEST_F(MediaManagement, TheTwelveTrueAndFalseWords)
{
    const struct
    {
        const char* word;
        int32_t value;
    } words[] = {{"true", 1},  {"True", 1},  {"TRUE", 1},  {"on", 1},  {"On", 1},  {"ON", 1},
                 {"false", 0}, {"False", 0}, {"FALSE", 0}, {"off", 0}, {"OFF", 0}, {"Off", 0}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.word);
        Run(Fragment({{"NavigableByTirel", w.word}, {"DNX", w.word}, {"Cutter", w.word}}));
        // This field is a bool, while the next two are integers because they also need -1 for not
        // set.
        EXPECT_EQ(Info().navigableByTirel, w.value == 1);
        EXPECT_EQ(Info().dnx, w.value);
        EXPECT_EQ(Settings().cutter, w.value);
        EXPECT_TRUE(m_data.statusOk);
        EXPECT_EQ(Logged(kFunction), Lines{});
    }
    // The media's cutter sets no given flag of its own.
    EXPECT_FALSE(m_data.cutterGiven);
}

// The match is on exact spellings, so "oN" is refused, and so is "1". A missing element and an
// unusable value have separate messages. DNX has no row for a missing element, since it is
// optional and its absence is silent.
TEST_F(MediaManagement, WordsOutsideTheTwelveAndMissingWords)
{
    const struct
    {
        TElements changes;
        Lines logged;
    } cases[] = {
        {{{"NavigableByTirel", "Yes"}}, {"E: TIREL value is not provided in Media Management"}},
        {{{"NavigableByTirel", "oN"}}, {"E: TIREL value is not provided in Media Management"}},
        {{{"NavigableByTirel", std::string()}},
         {"E: TIREL value is not provided in Media Management"}},
        {{{"NavigableByTirel", std::nullopt}},
         {"E: TIREL Tag is not provided in Media Management"}},
        {{{"DNX", "1"}}, {"E: DNX value is not correctly provided in Media Management"}},
        {{{"DNX", std::string()}}, {"E: DNX value is not correctly provided in Media Management"}},
        {{{"Cutter", "Yes"}}, {"E: Cutter value is not provided in Media Management"}},
        {{{"Cutter", std::string()}}, {"E: Cutter value is not provided in Media Management"}},
        {{{"Cutter", std::nullopt}}, {"E: Cutter Tag is not provided in Media Management"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Fragment(c.changes));
        Settings().cutter = -1;
        Run(Fragment(c.changes));
        EXPECT_FALSE(m_data.statusOk);
        EXPECT_EQ(Logged(kFunction), c.logged);
        // Fragment() supplies "true", so this is false only in rows that change the element.
        // count() also finds a name mapped to an empty optional, which makes removal count as a
        // change.
        EXPECT_EQ(Info().navigableByTirel, c.changes.count("NavigableByTirel") == 0);
        EXPECT_EQ(Info().dnx, -1);
        // A refused or missing cutter leaves the -1 set by Run(); in the other rows the default
        // "On" gives 1.
        EXPECT_EQ(Settings().cutter, c.changes.count("Cutter") != 0 ? -1 : 1);
    }
}

// A text of 126 characters is the longest accepted, for the name and for the key. One of 127 is
// reported but still stored in full, so the stored text alone does not show that it was refused.
TEST_F(MediaManagement, MediaNameAndKeyLengths)
{
    const std::string name126(126, 'n');
    const std::string name127(127, 'n');
    const char* const badName = "E: MediaName value is not correctly provided in Media Management";
    const char* const badKey = "E: MediaKey value is not correctly provided in Media Management";
    const struct
    {
        bool galvor;
        TElements changes;
        std::string name;
        std::string key;
        Lines logged;
    } cases[] = {
        {false, {{"MediaName", name126}}, name126, "", {}},
        {false, {{"MediaName", name127}}, name127, "", {badName}},
        {false, {{"MediaName", std::string()}}, "", "", {badName}},
        {false,
         {{"MediaName", std::nullopt}},
         "",
         "",
         {"E: MediaName Tag is not provided in Media Management"}},
        {false, {{"MediaKey", "K"}}, "Paper", "K", {}},
        {false, {{"MediaKey", name126}}, "Paper", name126, {}},
        {false, {{"MediaKey", name127}}, "Paper", name127, {badKey}},
        {false, {{"MediaKey", std::string()}}, "Paper", "", {badKey}},
        // The key is required of the press only.
        {true, {}, "Paper", "", {"E: MediaKey Tag is not provided in Media Management"}},
        {true, {{"MediaKey", "K"}}, "Paper", "K", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        // Has to be set before Run(), which hands it to Bind().
        m_galvor = c.galvor;
        Run(Fragment(c.changes));
        EXPECT_EQ(Info().mediaName, c.name);
        EXPECT_EQ(Info().mediaKey, c.key);
        EXPECT_EQ(m_data.statusOk, c.logged.empty());
        EXPECT_EQ(Logged(kFunction), c.logged);
    }
}

// Thirteen messages are expected: one for each mandatory element but the name, in the order of
// kMandatory. BowCompensation, InterSwathDelayOffset, DNX and MediaKey are missing as well but
// stay silent. The name comes last in that order and is still stored, which shows that errors do
// not end the reading.
TEST_F(MediaManagement, AnElementWithOnlyAMediaNameLogsEveryMissingElementOnce)
{
    Run("<MediaManagement><MediaName>Vinyl</MediaName></MediaManagement>");
    EXPECT_EQ(
        Logged(kFunction),
        (Lines{"E: Bad Input Tension in halftone print mode",
               "E: TIREL Tag is not provided in Media Management",
               "E: Cutter Tag is not provided in Media Management",
               "E: Advance Factor Tension  missing or invalid in  halftone print mode",
               "E: Vacuum  missing or invalid in  halftone print mode",
               "E: Drying Temperature  missing or invalid in  halftone print mode",
               "E: Curing Temperature  missing or invalid in  halftone print mode",
               "E: Dry WarmUp Offset Temperature missing or invalid in halftone print mode",
               "E: Cure WarmUp Offset Temperature missing or invalid in halftone print mode",
               "E: Dry Cool Down Offset Temperature missing or invalid in halftone print mode",
               "E: Cure Cool Down Offset Temperature missing or invalid in halftone print "
               "mode",
               "E: Dry Power Min Watts missing or invalid in halftone print mode",
               "E: Bad Heat Air Flow value in halftone print mode"}));
    EXPECT_FALSE(m_data.statusOk);
    EXPECT_EQ(Info().mediaName, "Vinyl");
    EXPECT_EQ(Info().dnx, -1);
}

TEST_F(MediaManagement, NoElementChangesNothing)
{
    // Run() is not used here because it would wipe these values, and the test needs them to see
    // that the parser leaves them alone.
    Info().inputTension = "350";
    Settings().cutter = 0;
    // The Cutter element sits directly under the root, outside any MediaManagement element, so
    // this parser must not pick it up: the cutter stays 0 although "On" would give 1.
    EXPECT_EQ(JobStartData::ParseMediaManagementInfoFromXml(Parse("<Cutter>On</Cutter>"), m_data),
              1);
    EXPECT_FALSE(m_data.mediaManagementGiven);
    EXPECT_TRUE(m_data.statusOk);
    EXPECT_EQ(Info().inputTension, "350");
    EXPECT_EQ(Settings().cutter, 0);
    EXPECT_EQ(Logged(kFunction), Lines{});
}

} // namespace
