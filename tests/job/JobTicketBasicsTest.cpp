// Job-ticket basics: the host callback in both forms, accounting with the
// press JobUUID rule, copies and the advanced settings, and the model check.
#include "tests/job/JobTicketFixture.h"
#include "tests/support/HostStream.h"

#include <cstdint>
#include <limits>

namespace {

using jobtickettest::CJobTicketFixture;
using jobtickettest::Lines;

// Feeds small XML fragments to the job-start parsers and compares what they leave in the job, the
// parse context and the log. Most tests walk a table: each pass puts back the job values it is
// about to check, clears the captured log, parses the row's fragment and compares. The context
// m_data points to m_job, so parsed values are read back from the job itself, while flags such as
// statusOk stay in the context. The model check comes last in this flow: it takes the settings and
// the status that the parsers left, and either keeps the job or releases it.
const char kCallback[] = "JobStartData::ParseCallbackFunctionInfoFromJobInfo";
// Logged() selects captured lines by comparing their function name with these texts. If a parser
// is renamed, its text must change here too, or the rows that expect messages would find an empty
// list.
const char kAccounting[] = "JobStartData::ParseAccountingInfoFromXml";
const char kCopies[] = "JobStartData::ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo";
const char kModelCheck[] = "JobStartData::CheckSupportedPrinterModel";

// The leading "W: " is added by Logged() from the line's level, so comparing with this text checks
// the level as well as the wording. It is expected only where CallbackAddress has a text: user
// data or a cadence alone, or an empty address element, logs no deprecation.
const char kDeprecated[] =
    "W: This way to specify the callback information is now deprecated. It has been replaced by "
    "'PrinterDataProcCallback', but it is still supported for backwards compatibility";
// The attribute form reports a bad cadence as an error and the element form below as a warning,
// yet both fall back to 32768 and neither clears statusOk.
const char kBadCadence[] = "E: Bad printerDataProcCallbackCadence value";
const char kBadOldCadence[] =
    "W: Bad 'printerDataProcCallbackCadence' value, using default instead";

// Two different inputs must end at this value: a hexadecimal address of 17 digits, which
// saturates, and the decimal text "-1", whose 64-bit two's complement has every bit set.
constexpr uint64_t kAllBits = ~uint64_t(0);

class JobTicketBasics : public CJobTicketFixture
{};

// Neither form can make this parser fail: in every row it returns 1 and leaves statusOk set, even
// when the address comes out null. A null callback is refused later, by
// CheckSupportedPrinterModel().
TEST_F(JobTicketBasics, CallbackForms)
{
    struct Case
    {
        std::string body;
        // Held in 64 bits to match pointers of that width; a value such as 0x7ffd1f2e3d4c would
        // not fit in 32.
        uint64_t address;
        uint64_t userData;
        // 32768 is expected wherever the cadence is absent or unusable. Only a value that comes to
        // 0 counts as unusable, so a negative text is accepted and stored as its unsigned bit
        // pattern.
        uint32_t cadence;
        Lines logged;
    };
    // In the attribute form, address and user data are hexadecimal with an optional prefix, and
    // unreadable text gives null without a message. The cadence is a decimal integer: "1e40" stops
    // at the "e" and gives 1, "99999999999" saturates at 2147483647, and "-99999999999" saturates
    // at -2147483648, which is 2147483648 unsigned. "0", "abc", "nan" and an empty attribute all
    // come to 0 and are reported, whereas an empty CallbackCadence element counts as absent and
    // stays silent.
    const Case cases[] = {
        {R"(<PrinterDataProcCallback address="1F2E3D4C" userData="1" cadence="4096"/>)",
         0x1F2E3D4C,
         1,
         4096,
         {}},
        // What "%p" prints on Linux, with the prefix, and for NULL.
        {R"(<PrinterDataProcCallback address="0x7ffd1f2e3d4c" userData="0X10"/>)",
         0x7ffd1f2e3d4c,
         0x10,
         32768,
         {}},
        {R"x(<PrinterDataProcCallback address="(nil)" userData="(nil)" cadence="1"/>)x",
         0,
         0,
         1,
         {}},
        {R"(<PrinterDataProcCallback address="zz" userData=""/>)", 0, 0, 32768, {}},
        {R"(<PrinterDataProcCallback address="1ffffffffffffffff"/>)", kAllBits, 0, 32768, {}},
        {R"(<PrinterDataProcCallback address="1" cadence="0"/>)", 1, 0, 32768, {kBadCadence}},
        {R"(<PrinterDataProcCallback address="1" cadence="abc"/>)", 1, 0, 32768, {kBadCadence}},
        {R"(<PrinterDataProcCallback address="1" cadence=""/>)", 1, 0, 32768, {kBadCadence}},
        {R"(<PrinterDataProcCallback address="1" cadence="nan"/>)", 1, 0, 32768, {kBadCadence}},
        {R"(<PrinterDataProcCallback address="1" cadence="1e40"/>)", 1, 0, 1, {}},
        {R"(<PrinterDataProcCallback address="1" cadence="99999999999"/>)", 1, 0, 2147483647u, {}},
        {R"(<PrinterDataProcCallback address="1" cadence="-99999999999"/>)", 1, 0, 2147483648u, {}},
        // The new form hides the older one.
        {R"(<PrinterDataProcCallback address="2"/><CallbackAddress>5</CallbackAddress>)",
         2,
         0,
         32768,
         {}},
        {"<CallbackAddress>12345</CallbackAddress>", 12345, 0, 32768, {kDeprecated}},
        {"<CallbackAddress>-1</CallbackAddress><CallbackUserData>-2</CallbackUserData>"
         "<CallbackCadence>0</CallbackCadence>",
         kAllBits,
         uint64_t(0) - 2,
         32768,
         {kDeprecated, kBadOldCadence}},
        {"<CallbackUserData>7</CallbackUserData><CallbackCadence>abc</CallbackCadence>",
         0,
         7,
         32768,
         {kBadOldCadence}},
        {"<CallbackCadence>4096</CallbackCadence>", 0, 0, 4096, {}},
        // Read in 64 bits: what atoi could not hold.
        {"<CallbackAddress>140737488355328</CallbackAddress>",
         140737488355328ULL,
         0,
         32768,
         {kDeprecated}},
        {"<CallbackAddress>-99999999999</CallbackAddress>",
         uint64_t(0) - 99999999999ULL,
         0,
         32768,
         {kDeprecated}},
        {"<CallbackAddress>99999999999999999999999</CallbackAddress>",
         uint64_t(std::numeric_limits<int64_t>::max()),
         0,
         32768,
         {kDeprecated}},
        {"<CallbackAddress>nan</CallbackAddress><CallbackCadence>1e40</CallbackCadence>",
         0,
         0,
         1,
         {kDeprecated}},
        {"<CallbackAddress/><CallbackUserData></CallbackUserData><CallbackCadence/>",
         0,
         0,
         32768,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The rows share one job. Without these resets, an address left by one row could still be
        // there when the next row expects null.
        m_job.pPrinterDataProcCallbackAddress = nullptr;
        m_job.pPrinterDataProcCallbackUserData = nullptr;
        m_job.printerDataProcCallbackCadence = 32768;
        // Captured lines pile up across calls, so without this a row would also see the messages
        // of the rows before it.
        m_capture.Clear();
        // Parse() returns the fixture's own root pointer, the one whose address Bind() stored in
        // the context, so the argument and m_data.pRoot refer to the same tree.
        EXPECT_EQ(JobStartData::ParseCallbackFunctionInfoFromJobInfo(Parse(c.body), m_data), 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m_job.pPrinterDataProcCallbackAddress), c.address);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m_job.pPrinterDataProcCallbackUserData), c.userData);
        EXPECT_EQ(m_job.printerDataProcCallbackCadence, c.cadence);
        // Whole lists are compared, so an extra line, a missing one or a different order fails the
        // row.
        EXPECT_EQ(Logged(kCallback), c.logged);
        // This loop does not call Bind() again. The context is the one bound by the fixture's
        // constructor, and the status has to hold through the whole table.
        EXPECT_TRUE(m_data.statusOk);
    }
}

// A refusal shows in two places at once: the return value is -2 and statusOk is cleared. The
// JobUUID is stored before it is judged, so a malformed one can still be read back, whereas the
// partner text stays empty after a refusal.
TEST_F(JobTicketBasics, AccountingTextsAndThePressJobUUIDRule)
{
    // Mixed case is deliberate, since hexadecimal digits of either case are accepted. The bad rows
    // are built from this text: dropping the first character leaves 35, a leading "g" keeps the
    // length but is no hexadecimal digit, and a trailing hyphen makes 37. The row with a displaced
    // hyphen still has 36 characters, so a length check alone would let it pass.
    const std::string good = "0a1B2c3D-4e5F-6789-aBcD-0123456789ef";
    const std::string upper = "ABCDEF01-2345-6789-ABCD-EF0123456789";
    struct Case
    {
        // Goes to Bind() as galvorJob, the flag that turns the JobUUID rule on.
        bool galvor;
        std::string body;
        int result;
        bool statusOk;
        // Set as soon as an Accounting element exists, even an empty or refused one; only the row
        // with no element at all expects false.
        bool given;
        std::string jobUUID;
        // The stored text is PartnerID followed by the fixed suffix, so "P1" becomes
        // "P1PIDVANTR000". Application takes the place of PartnerID only when that element is
        // absent: an empty PartnerID still wins and leaves the bare suffix. Which of the two comes
        // first in the XML makes no difference, and the suffix is stored even when there is no
        // Accounting element.
        std::string partner;
        Lines logged;
    };
    // A press job tells three failures apart by message: no JobUUID element, an empty one, and one
    // with a text of the wrong shape.
    const Case cases[] = {
        {false, "", 1, true, false, "", "PIDVANTR000", {}},
        {false, "<Accounting/>", 1, true, true, "", "PIDVANTR000", {}},
        {false,
         "<Accounting><PartnerID>P1</PartnerID></Accounting>",
         1,
         true,
         true,
         "",
         "P1PIDVANTR000",
         {}},
        {false,
         "<Accounting><Application>App</Application></Accounting>",
         1,
         true,
         true,
         "",
         "AppPIDVANTR000",
         {}},
        {false,
         "<Accounting><Application>App</Application><PartnerID>P1</PartnerID></Accounting>",
         1,
         true,
         true,
         "",
         "P1PIDVANTR000",
         {}},
        {false,
         "<Accounting><PartnerID/><Application>App</Application></Accounting>",
         1,
         true,
         true,
         "",
         "PIDVANTR000",
         {}},
        // Any JobUUID, or none, for the other models.
        {false,
         "<Accounting><JobUUID>not-a-uuid</JobUUID></Accounting>",
         1,
         true,
         true,
         "not-a-uuid",
         "PIDVANTR000",
         {}},
        {false, "<Accounting><JobUUID/></Accounting>", 1, true, true, "", "PIDVANTR000", {}},
        // The press needs a well-formed one.
        {true,
         "<Accounting><PartnerID>P1</PartnerID></Accounting>",
         -2,
         false,
         true,
         "",
         "",
         {"E: Job UUID Not Provided in the JobInfo XML"}},
        {true,
         "<Accounting><JobUUID/><PartnerID>P1</PartnerID></Accounting>",
         -2,
         false,
         true,
         "",
         "",
         {"E: Job UUID is blank in the JobInfo XML"}},
        {true,
         "<Accounting><JobUUID>" + good.substr(1) + "</JobUUID></Accounting>",
         -2,
         false,
         true,
         good.substr(1),
         "",
         {"E: Invalid Job UUID"}},
        {true,
         "<Accounting><JobUUID>g" + good.substr(1) + "</JobUUID></Accounting>",
         -2,
         false,
         true,
         "g" + good.substr(1),
         "",
         {"E: Invalid Job UUID"}},
        {true,
         "<Accounting><JobUUID>0a1B2c3D4-e5F-6789-aBcD-0123456789ef</JobUUID></Accounting>",
         -2,
         false,
         true,
         "0a1B2c3D4-e5F-6789-aBcD-0123456789ef",
         "",
         {"E: Invalid Job UUID"}},
        {true,
         "<Accounting><JobUUID>" + good + "-</JobUUID></Accounting>",
         -2,
         false,
         true,
         good + "-",
         "",
         {"E: Invalid Job UUID"}},
        {true,
         "<Accounting><JobUUID>" + good + "</JobUUID><PartnerID>P1</PartnerID></Accounting>",
         1,
         true,
         true,
         good,
         "P1PIDVANTR000",
         {}},
        {true,
         "<Accounting><JobUUID>" + upper + "</JobUUID></Accounting>",
         1,
         true,
         true,
         upper,
         "PIDVANTR000",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Bind() does not touch the job's settings, so the accounting texts of the previous row
        // have to be cleared separately.
        Settings().accountingInfo = TAccountingInfo();
        // Needed in every pass, because the model flag differs between rows and a refused row
        // leaves the status cleared. It can precede Parse() because the context holds the address
        // of the root pointer, not the root itself.
        Bind(c.galvor);
        m_capture.Clear();
        EXPECT_EQ(JobStartData::ParseAccountingInfoFromXml(Parse(c.body), m_data), c.result);
        EXPECT_EQ(m_data.statusOk, c.statusOk);
        EXPECT_EQ(m_data.accountingGiven, c.given);
        EXPECT_EQ(Settings().accountingInfo.JobUUID, c.jobUUID);
        EXPECT_EQ(Settings().accountingInfo.PartnerID, c.partner);
        EXPECT_EQ(Logged(kAccounting), c.logged);
    }
}

// "u1" is no well-formed UUID but passes here, since the fixture's constructor binds the context
// for a job that is not for the press. PartnerID is the one text expected to differ from its
// element, through the suffix.
TEST_F(JobTicketBasics, AccountingFillsEveryText)
{
    JobStartData::ParseAccountingInfoFromXml(
        Parse("<Accounting><JobUUID>u1</JobUUID><AccountableUserName>Ann</AccountableUserName>"
              "<AccountID>A7</AccountID><PartnerID>P</PartnerID><UserDefined>free</UserDefined>"
              "<ApplicationVersion>2.1</ApplicationVersion></Accounting>"),
        m_data);
    const TAccountingInfo& info = Settings().accountingInfo;
    EXPECT_EQ(info.JobUUID, "u1");
    EXPECT_EQ(info.AccountableUserName, "Ann");
    EXPECT_EQ(info.AccountID, "A7");
    EXPECT_EQ(info.PartnerID, "PPIDVANTR000");
    EXPECT_EQ(info.UserDefined, "free");
    EXPECT_EQ(info.ApplicationVersion, "2.1");
}

// The parser returns 1 in every row, so a caller learns of a bad value from statusOk alone. A bad
// value also does not keep the given flag from being set: a text that was present but wrong counts
// as given, an empty element does not.
TEST_F(JobTicketBasics, CopiesAndAdvancedSettings)
{
    struct Case
    {
        std::string body;
        bool statusOk;
        bool copiesGiven;
        // Only 0 is refused. "-1" wraps to 4294967295 and is accepted, and "nan" and "abc" are bad
        // because they read as 0. Where no copies were given, 0 is simply the value left by
        // Reset().
        uint32_t copies;
        bool unInkGiven;
        // -1 means not set, here and in the three fields below. The words are case-sensitive: "On"
        // gives 1 and "Off" gives 0, while "on" is reported and leaves -1, although its given flag
        // is true.
        int32_t unInk;
        // 0 stands for Regular and 1 for CMYKToRGBTransform.
        int32_t path;
        // Both factors accept 0 to 1000 and are stored before the range check, so 1001 is reported
        // but can still be read back. They are read as integers with saturation: "nan" gives 0 and
        // "1e40" gives 1, both inside the range and therefore accepted.
        int32_t cmyFactor;
        int32_t kFactor;
        Lines logged;
    };
    const char* const badCopies = "E: Bad number of copies";
    const Case cases[] = {
        {"<Copies>3</Copies>", true, true, 3, false, -1, -1, -1, -1, {}},
        {"<Copies>-1</Copies>", true, true, 4294967295u, false, -1, -1, -1, -1, {}},
        {"<Copies>0</Copies>", false, true, 0, false, -1, -1, -1, -1, {badCopies}},
        {"<Copies>abc</Copies>", false, true, 0, false, -1, -1, -1, -1, {badCopies}},
        {"<Copies>nan</Copies>", false, true, 0, false, -1, -1, -1, -1, {badCopies}},
        {"<Copies>1e40</Copies>", true, true, 1, false, -1, -1, -1, -1, {}},
        {"<Copies>99999999999</Copies>", true, true, 2147483647u, false, -1, -1, -1, -1, {}},
        {"<Copies>-99999999999</Copies>", true, true, 2147483648u, false, -1, -1, -1, -1, {}},
        {"<Copies/>", true, false, 0, false, -1, -1, -1, -1, {}},
        {"<Advanced><UnInkLimitedNative>On</UnInkLimitedNative></Advanced>",
         true,
         false,
         0,
         true,
         1,
         -1,
         -1,
         -1,
         {}},
        {"<Advanced><UnInkLimitedNative>Off</UnInkLimitedNative></Advanced>",
         true,
         false,
         0,
         true,
         0,
         -1,
         -1,
         -1,
         {}},
        {"<Advanced><UnInkLimitedNative>on</UnInkLimitedNative></Advanced>",
         false,
         false,
         0,
         true,
         -1,
         -1,
         -1,
         -1,
         {"E: Bad UnInkLimitedNative value"}},
        {"<Advanced><UnInkLimitedNative/></Advanced>", true, false, 0, false, -1, -1, -1, -1, {}},
        {"<Advanced><ContoneCMYKPath>Regular</ContoneCMYKPath></Advanced>",
         true,
         false,
         0,
         false,
         -1,
         0,
         -1,
         -1,
         {}},
        {R"(<Advanced><ContoneCMYKPath CMYFactor="1000" KFactor="0">CMYKToRGBTransform)"
         "</ContoneCMYKPath></Advanced>",
         true,
         false,
         0,
         false,
         -1,
         1,
         1000,
         0,
         {}},
        {"<Advanced><ContoneCMYKPath>CMYKToRGBTransform</ContoneCMYKPath></Advanced>",
         true,
         false,
         0,
         false,
         -1,
         1,
         -1,
         -1,
         {}},
        {R"(<Advanced><ContoneCMYKPath CMYFactor="1001" KFactor="-1">CMYKToRGBTransform)"
         "</ContoneCMYKPath></Advanced>",
         false,
         false,
         0,
         false,
         -1,
         1,
         1001,
         -1,
         {"E: Bad CMYFactor value", "E: Bad KFactor value"}},
        {R"(<Advanced><ContoneCMYKPath CMYFactor="99999999999" KFactor="-99999999999">)"
         "CMYKToRGBTransform</ContoneCMYKPath></Advanced>",
         false,
         false,
         0,
         false,
         -1,
         1,
         2147483647,
         -2147483647 - 1,
         {"E: Bad CMYFactor value", "E: Bad KFactor value"}},
        {R"(<Advanced><ContoneCMYKPath CMYFactor="nan" KFactor="1e40">CMYKToRGBTransform)"
         "</ContoneCMYKPath></Advanced>",
         true,
         false,
         0,
         false,
         -1,
         1,
         0,
         1,
         {}},
        // The factors belong to the transform only.
        {R"(<Advanced><ContoneCMYKPath CMYFactor="5000">Regular</ContoneCMYKPath></Advanced>)",
         true,
         false,
         0,
         false,
         -1,
         0,
         -1,
         -1,
         {}},
        {"<Advanced><ContoneCMYKPath>regular</ContoneCMYKPath></Advanced>",
         false,
         false,
         0,
         false,
         -1,
         -1,
         -1,
         -1,
         {"E: Bad ContoneCMYKPath value"}},
        {"<Advanced><ContoneCMYKPath/></Advanced>", true, false, 0, false, -1, -1, -1, -1, {}},
        // A bad value does not stop the reading.
        {"<Copies>0</Copies><Advanced><UnInkLimitedNative>x</UnInkLimitedNative>"
         "<ContoneCMYKPath>Regular</ContoneCMYKPath></Advanced>",
         false,
         true,
         0,
         true,
         -1,
         0,
         -1,
         -1,
         {badCopies, "E: Bad UnInkLimitedNative value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Reset() puts the job's settings back and Bind() the context's flags. A row checks both
        // sides, so leaving out either call would let one row's values show up in the next.
        Settings().Reset();
        Bind(false);
        m_capture.Clear();
        EXPECT_EQ(
            JobStartData::ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo(Parse(c.body), m_data),
            1);
        EXPECT_EQ(m_data.statusOk, c.statusOk);
        EXPECT_EQ(m_data.copiesGiven, c.copiesGiven);
        EXPECT_EQ(Settings().copies, c.copies);
        EXPECT_EQ(m_data.unInkLimitedNativeGiven, c.unInkGiven);
        EXPECT_EQ(Settings().unInkLimitedNative, c.unInk);
        EXPECT_EQ(Settings().contoneCMYKPath, c.path);
        EXPECT_EQ(Settings().cmyFactor, c.cmyFactor);
        EXPECT_EQ(Settings().kFactor, c.kFactor);
        // Messages come in reading order, so in the row with two bad values the copies message
        // precedes the one for UnInkLimitedNative.
        EXPECT_EQ(Logged(kCopies), c.logged);
    }
}

// The base constructor already made m_job point to m_config, so models added here are the ones the
// check searches. These tests set the job up by hand, because the check works on stored settings
// and not on XML.
class ModelCheck : public CJobTicketFixture
{
protected:
    ModelCheck()
    {
        CPrinterModel model;
        model.Name = "KT Model One";
        model.aliases = {"First Alias", "Model-1"};
        m_config.m_printerModels.push_back(model);
        model.Name = "KT Model Two";
        // The same object is pushed twice, as copies. Without this, the second model would carry
        // the first one's aliases and "Model-1" would name two models.
        model.aliases.clear();
        m_config.m_printerModels.push_back(model);
    }

    // A job that holds parsed settings and is in job state, as after the parsers.
    void Prepare(const std::string& modelName, bool withCallback)
    {
        m_job.m_printerModelName = modelName;
        // The check only needs to see a callback that is not null; the host stream supplies a real
        // function of the right type.
        m_job.pPrinterDataProcCallbackAddress =
            withCallback ? &testsupport::CHostStream::Callback : nullptr;
        m_job.m_state = RASTERJOB_STATE_IN_JOB;
        // These values differ from the ones ExpectReleased() looks for ("Untitled", 0 copies, no
        // comment lines), so a release that skipped the settings would be noticed.
        Settings().jobName = "Job";
        Settings().copies = 3;
        Settings().commentLines = {"line"};
        // Cleared so that a model found by the previous row cannot pass for this row's result. The
        // context is left alone, which is why a test can set statusOk before or after this call.
        Settings().pPrinterModel = nullptr;
        m_capture.Clear();
    }

    // Describes the job after a refusal: idle, with settings back at their defaults and no model
    // attached. Tests call it after reading the result and the log.
    void ExpectReleased()
    {
        EXPECT_EQ(m_job.m_state, RASTERJOB_STATE_IDLE);
        EXPECT_EQ(Settings().jobName, "Untitled");
        EXPECT_EQ(Settings().copies, 0u);
        EXPECT_TRUE(Settings().commentLines.empty());
        EXPECT_EQ(Settings().pPrinterModel, nullptr);
        EXPECT_EQ(m_job.m_pRasterLang, nullptr);
        EXPECT_EQ(m_job.m_pDataDump, nullptr);
        EXPECT_EQ(m_job.m_pDumpFile, nullptr);
    }
};

TEST_F(ModelCheck, FindsTheModelByNameOrAliasInAnyCase)
{
    // These pointers stay valid because nothing is added to the vector after the constructor.
    // Comparing addresses proves that the job refers to the configured entry itself, not to a
    // copy.
    const CPrinterModel* first = &m_config.m_printerModels.front();
    const CPrinterModel* second = &m_config.m_printerModels.back();
    const struct
    {
        const char* name;
        const CPrinterModel* model;
    } cases[] = {
        {"KT Model One", first}, {"kt model ONE", first}, {"First Alias", first},
        {"FIRST alias", first},  {"model-1", first},      {"KT MODEL TWO", second},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.name, true);
        EXPECT_EQ(JobStartData::CheckSupportedPrinterModel(m_data), VANTRIX_RESULTCODE_SUCCESS);
        EXPECT_EQ(Settings().pPrinterModel, c.model);
        // Success must leave the job as it was, apart from the model pointer; the lines below are
        // the counterpart of ExpectReleased().
        EXPECT_EQ(m_job.m_state, RASTERJOB_STATE_IN_JOB);
        EXPECT_EQ(Settings().jobName, "Job");
        EXPECT_EQ(Settings().commentLines.size(), 1u);
        EXPECT_EQ(Logged(kModelCheck), Lines{});
    }
}

// Each refusal logs one line and releases the job. The row "KT Model", a mere prefix of both
// configured names, shows that a name has to match as a whole.
TEST_F(ModelCheck, RefusesAndReleasesTheJob)
{
    // One message and one result code cover three causes: a cleared status, an empty model name
    // and a null callback.
    const char* const invalid = "E: Invalid parameters. Bad Job Info XML contents or "
                                "'printerModel' or 'pPrinterDataProcCallbackAddress' is NULL";
    const struct
    {
        const char* name;
        bool statusOk;
        bool callback;
        VANTRIX_RESULTCODE result;
        const char* logged;
    } cases[] = {
        {"KT Model One", false, true, VANTRIX_RESULTCODE_INVALID_PARAMETERS, invalid},
        {"", true, true, VANTRIX_RESULTCODE_INVALID_PARAMETERS, invalid},
        {"KT Model One", true, false, VANTRIX_RESULTCODE_INVALID_PARAMETERS, invalid},
        // The model is looked up only once everything else is in order.
        {"Unknown", false, true, VANTRIX_RESULTCODE_INVALID_PARAMETERS, invalid},
        {"Unknown", true, true, VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED,
         "E: Printer model not supported"},
        {"KT Model", true, true, VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED,
         "E: Printer model not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the next line, since Bind() restarts the context and would overwrite
        // the status the row asks for.
        Bind(false);
        m_data.statusOk = c.statusOk;
        Prepare(c.name, c.callback);
        EXPECT_EQ(JobStartData::CheckSupportedPrinterModel(m_data), c.result);
        EXPECT_EQ(Logged(kModelCheck), Lines{c.logged});
        ExpectReleased();
    }
}

// A parser's bad value reaches the job start only through the model check.
TEST_F(ModelCheck, AClearedStatusFromAParserFailsTheCheck)
{
    // Name and callback are both valid, which leaves the status as the only possible reason for
    // the refusal.
    Prepare("KT Model One", true);
    // The return value is no help here, as it is 1 for bad copies too. What counts is the statusOk
    // that this call clears in m_data and the check then reads.
    JobStartData::ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo(Parse("<Copies>0</Copies>"),
                                                                    m_data);
    EXPECT_EQ(JobStartData::CheckSupportedPrinterModel(m_data),
              VANTRIX_RESULTCODE_INVALID_PARAMETERS);
    ExpectReleased();
}

} // namespace
