// The folder names and comment lines of a job, and the margin layout.
#include "common/HostUtils.h"
#include "tests/job/JobTicketFixture.h"

namespace {

using jobtickettest::CJobTicketFixture;
using jobtickettest::Lines;

// Runs two parsers of job ticket XML on small bodies and compares what they leave in the settings.
// The comment tests go through Run, which empties commentLines, binds, parses and hands the lines
// back: the configured lines come first, then the description lines, then the job's own comments.
// The margin test walks a table of MarginType elements, starting each from reset settings and an
// empty log. The margin parser returns 1 for bad input too, so statusOk and the log tell a good
// element from a bad one.
const char kMargins[] = "JobStartData::ParseMarginLayoutFromXml";

class JobComments : public CJobTicketFixture
{
protected:
    JobComments()
    {
        m_config.m_comments = {"from the configuration", "second"};
        m_job.m_printerModelName = "KT Tessarine R11";
    }

    // Clears only the comment lines, because the parser appends and lines of an earlier call would
    // otherwise show up in the result. Other settings stay, which lets a test preset the folder
    // names before calling it.
    Lines Run(const std::string& body)
    {
        Settings().commentLines.clear();
        Bind(false);
        EXPECT_EQ(JobStartData::ParseJobInfoComments(Parse(body), m_data), 1);
        return Lines(Settings().commentLines.begin(), Settings().commentLines.end());
    }
};

// With every switch off no description line is written. One switch is enough to bring in the whole
// block of five lines.
TEST_F(JobComments, DescriptionLinesOnlyWhenSwitchedOn)
{
    EXPECT_EQ(Run(""), (Lines{"from the configuration", "second"}));
    EXPECT_FALSE(m_data.commentsGiven);

    // The four items still switched off keep their places as a bare prefix, so the printer model
    // is the second of the five lines whatever else is on.
    m_config.m_bPrinterModel = true;
    EXPECT_EQ(Run(""), (Lines{"from the configuration", "second", "Job Info -->",
                              "Job Info -->[Printer Model]: KT Tessarine R11", "Job Info -->",
                              "Job Info -->", "Job Info -->"}));

    m_config.m_bLibraryVersion = m_config.m_bHostNumCPUs = true;
    m_config.m_bHostCPUArchitecture = m_config.m_bHostOperatingSystem = true;
    // The host lines differ from machine to machine, so the expected text is built with the host
    // functions at run time.
    char architecture[500];
    char system[500];
    GetHostProcessorArchitecture(architecture, sizeof(architecture));
    GetHostOperatingSystem(system, sizeof(system));
    EXPECT_EQ(
        Run(""),
        (Lines{"from the configuration", "second", "Job Info -->[Library Version]: v.03.13.0002",
               "Job Info -->[Printer Model]: KT Tessarine R11",
               "Job Info -->[Host Number of Processors]: " +
                   std::to_string(GetHostNumberOfProcessors()),
               std::string("Job Info -->[Host Processor Architecture]: ") + architecture,
               std::string("Job Info -->[Host Operating System]: ") + system}));
}

// commentsGiven tells that a Comments element was there, even an empty one that adds no line.
TEST_F(JobComments, TheJobsOwnCommentsFollow)
{
    EXPECT_EQ(Run("<Comments/>"), (Lines{"from the configuration", "second"}));
    EXPECT_TRUE(m_data.commentsGiven);

    // Direct children only, an empty one giving an empty line; text as written.
    EXPECT_EQ(Run("<Comments><Comment>first &amp; best</Comment><Comment/>"
                  "<Group><Comment>nested</Comment></Group><Comment>  last</Comment></Comments>"),
              (Lines{"from the configuration", "second", "first &amp;best", "", "last"}));
    EXPECT_TRUE(m_data.commentsGiven);

    // The lines accumulate; this parser only appends.
    Settings().commentLines = {"earlier"};
    // Calls the parser directly because Run would clear the preset line that has to survive in
    // front.
    Bind(false);
    JobStartData::ParseJobInfoComments(Parse("<Comments><Comment>c</Comment></Comments>"), m_data);
    EXPECT_EQ(Lines(Settings().commentLines.begin(), Settings().commentLines.end()),
              (Lines{"earlier", "from the configuration", "second", "c"}));
}

// An empty element or a missing one leaves the former name, and neither makes the status bad.
TEST_F(JobComments, FolderNamesReplacedOnlyByNonEmptyTexts)
{
    Settings().folderInfo = {"old name", "old method", "old setting"};
    Run("<FolderName>Folder A</FolderName><FolderMethodName/>"
        "<FolderFinishingSettingName>Crisp</FolderFinishingSettingName>");
    EXPECT_EQ(Settings().folderInfo.FolderName, "Folder A");
    EXPECT_EQ(Settings().folderInfo.FolderMethodName, "old method");
    EXPECT_EQ(Settings().folderInfo.FolderFinishingSettingName, "Crisp");
    EXPECT_TRUE(m_data.statusOk);
}

class MarginLayout : public CJobTicketFixture
{};

// Margins are read only for UserDefined and overspray only for Crop; with other types or methods
// those attributes are ignored without an error.
TEST_F(MarginLayout, TypesMethodsMarginsAndOverspray)
{
    struct Case
    {
        std::string element;
        int32_t type;
        // Left, top, right, bottom, in the order the parser reads them. It stops at the first
        // missing one and keeps those already stored: with no marginTop, left 1 stays while the
        // given right 3 and bottom 4 are never stored.
        int32_t margins[4];
        // Stays -1 when the attribute is absent. An unknown or empty method gives 0, the same
        // number as Excluded, and only the logged error tells them apart.
        int32_t method;
        // Same order as the margins, but cut to 16 bits instead of saturated: 70000 - 65536 =
        // 4464, and -1 becomes 65535.
        uint16_t overspray[4];
        Lines logged;
    };
    const Case cases[] = {
        {"<MarginType>NoMargins</MarginType>", 0, {0, 0, 0, 0}, -1, {0, 0, 0, 0}, {}},
        {"<MarginType>Small</MarginType>", 1, {0, 0, 0, 0}, -1, {0, 0, 0, 0}, {}},
        {R"(<MarginType method="Included">Normal</MarginType>)",
         2,
         {0, 0, 0, 0},
         1,
         {0, 0, 0, 0},
         {}},
        {R"(<MarginType method="OverSize">Extended</MarginType>)",
         3,
         {0, 0, 0, 0},
         2,
         {0, 0, 0, 0},
         {}},
        {R"(<MarginType method="Excluded" marginLeft="5">Small</MarginType>)",
         1,
         {0, 0, 0, 0},
         0,
         {0, 0, 0, 0},
         {}},
        // User margins as written: base from the text, negative kept, saturated.
        {R"(<MarginType marginLeft="100" marginTop="0x10" marginRight="-5" marginBottom="012">)"
         "UserDefined</MarginType>",
         4,
         {100, 16, -5, 10},
         -1,
         {0, 0, 0, 0},
         {}},
        {R"(<MarginType marginLeft="99999999999" marginTop="-99999999999" marginRight="nan")"
         R"( marginBottom="">UserDefined</MarginType>)",
         4,
         {2147483647, -2147483647 - 1, 0, 0},
         -1,
         {0, 0, 0, 0},
         {}},
        {R"(<MarginType marginLeft="1" marginTop="2" marginRight="3">UserDefined</MarginType>)",
         4,
         {1, 2, 3, 0},
         -1,
         {0, 0, 0, 0},
         {"E: Bad or missing margin values when using margin type UserDefined"}},
        {R"(<MarginType marginLeft="1" marginRight="3" marginBottom="4">UserDefined</MarginType>)",
         4,
         {1, 0, 0, 0},
         -1,
         {0, 0, 0, 0},
         {"E: Bad or missing margin values when using margin type UserDefined"}},
        // A bad type keeps the former one; the method is still read.
        {R"(<MarginType method="Autofit">normal</MarginType>)",
         2,
         {0, 0, 0, 0},
         3,
         {0, 0, 0, 0},
         {"E: Bad margin type value"}},
        {R"(<MarginType method="Autofit"/>)",
         2,
         {0, 0, 0, 0},
         3,
         {0, 0, 0, 0},
         {"E: Bad margin type value"}},
        {R"(<MarginType method="Crop" oversprayLeft="1" oversprayTop="0x20" oversprayRight="70000")"
         R"( oversprayBottom="-1">NoMargins</MarginType>)",
         0,
         {0, 0, 0, 0},
         4,
         {1, 32, 4464, 65535},
         {}},
        {R"(<MarginType method="Crop" oversprayLeft="1" oversprayTop="2">NoMargins</MarginType>)",
         0,
         {0, 0, 0, 0},
         4,
         {1, 2, 0, 0},
         {"E: Bad or missing overspray values"}},
        {R"(<MarginType method="Autofit" oversprayLeft="9">NoMargins</MarginType>)",
         0,
         {0, 0, 0, 0},
         3,
         {0, 0, 0, 0},
         {}},
        {R"(<MarginType method="crop" oversprayLeft="9">NoMargins</MarginType>)",
         0,
         {0, 0, 0, 0},
         0,
         {0, 0, 0, 0},
         {"E: Bad margin layout method"}},
        {R"(<MarginType method="">Bad</MarginType>)",
         2,
         {0, 0, 0, 0},
         0,
         {0, 0, 0, 0},
         {"E: Bad margin type value", "E: Bad margin layout method"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Gives the "former" values that the cases rely on: margin type 2, method -1 and zeros
        // elsewhere. Without it a bad type would keep the type of the case before.
        Settings().Reset();
        Bind(false);
        m_capture.Clear();
        CXmlElement* pMarginType = Parse(c.element)->FindChild("MarginType");
        // A fatal check, since the parser is handed this pointer next; a failure ends the test and
        // skips the cases left.
        ASSERT_NE(pMarginType, nullptr);
        EXPECT_EQ(JobStartData::ParseMarginLayoutFromXml(pMarginType, m_data), 1);
        const TJobSettings& s = Settings();
        EXPECT_EQ(s.marginType, c.type);
        // Copied into vectors because raw arrays would compare by address, and a vector prints its
        // values on failure.
        EXPECT_EQ((std::vector<int32_t>{s.userMarginLeft, s.userMarginTop, s.userMarginRight,
                                        s.userMarginBottom}),
                  std::vector<int32_t>(c.margins, c.margins + 4));
        EXPECT_EQ(s.marginLayoutMethod, c.method);
        EXPECT_EQ((std::vector<uint16_t>{s.oversprayLeft, s.oversprayTop, s.oversprayRight,
                                         s.oversprayBottom}),
                  std::vector<uint16_t>(c.overspray, c.overspray + 4));
        // The status must turn bad exactly when something is logged, so the table needs no column
        // for it.
        EXPECT_EQ(m_data.statusOk, c.logged.empty());
        EXPECT_EQ(Logged(kMargins), c.logged);
    }
}

} // namespace
