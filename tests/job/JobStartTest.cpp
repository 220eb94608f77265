// Job start: the header elements of the job info, the model-name flags, the
// entry-level defaults, the order of the parsers and the hand-off to the model
// check and the print-mode search.
#include "SearchFixture.h"

#include "config/ConfigInfoXML.h"
#include "config/PrinterInfo.h"
#include "job/JobStart.h"
#include "tests/main/TestConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using searchtest::CFakeLang;
using searchtest::Creation;

// Errors compares whole function names, so these must equal the names in the log lines exactly;
// otherwise it returns an empty list.
const char* const kJobStart = "CRasterJob::JobStart";
const char* const kModelCheck = "JobStartData::CheckSupportedPrinterModel";
const char* const kModelCheckMessage =
    "Invalid parameters. Bad Job Info XML contents or "
    "'printerModel' or 'pPrinterDataProcCallbackAddress' is NULL";

// Roll is the model's default source while AutoSelect is merely offered, which lets a test tell
// the two choices apart. Media 1004 and 1000 with Normal_Graphics serve the entry-level defaults,
// and 1010 with Best serves an explicit request.
testconfig::TPrinter Printer(const std::string& name)
{
    testconfig::TPrinter p = testconfig::SimplePrinter(name);
    p.mediaSources = {testconfig::MediaSource("Roll", "Roll"),
                      testconfig::MediaSource("AutoSelect", "AutoSelect")};
    p.defaultSource = "Roll";
    p.capabilities = {"HasAccountingInfo"};
    p.printModes = {testconfig::StandardMode("1004", "1004", "Normal_Graphics", "1"),
                    testconfig::StandardMode("1000", "1000", "Normal_Graphics", "1"),
                    testconfig::StandardMode("1010", "1010", "Best", "1")};
    return p;
}

// Adds one contone mode with 8 bits per pixel, 6 passes, efficiency mode On and ink density 110. A
// request can match it on the last three without naming the bits per pixel.
testconfig::TPrinter OndaraPrinter(const std::string& name)
{
    testconfig::TPrinter p = Printer(name);
    for (const char* cap : {"HasBpp", "HasInkdensity", "HasEfficiencyMode"}) {
        p.capabilities.push_back(cap);
    }
    p.printModes.push_back(testconfig::PrintMode(
        "Contone",
        "mediaTypeId=\"1020\" mediaTypeUniqueId=\"1020\" Bpp=\"8\" color=\"COLOR\" "
        "direction=\"Bidir\" printerResolution=\"600\" passesNumber=\"6\" "
        "printQuality=\"NORMAL\" speed=\"\" VertResolution=\"600\" econoMode=\"\" "
        "EfficiencyMode=\"On\" InkDensity=\"110\"",
        "1"));
    return p;
}

// Runs the whole job start against a configuration read from memory and a fake raster language.
// One m_job serves several starts within a test, so a successful start is followed by
// ReleaseResources before the next one.
class JobStartTest : public ::testing::Test
{
public:
    JobStartTest() : m_verbose("vantorix_logger", ktlog::level_verbose)
    {
        // The creator is shared by the whole program, so the previous one is kept for the
        // destructor to put back. The records of the fake language are static as well and would
        // otherwise carry over from the test before.
        m_previousCreator = CPDLTestHelper::SetRasterLangCreator(&searchtest::CreateFakeLang);
        Creation() = searchtest::TCreation();
        CFakeLang::RefuseStart() = false;
        CFakeLang::StartedName().clear();
        const std::string xml = testconfig::Configuration(
            {Printer("Kestrin"), Printer("KT Tessarine R15 24in"), Printer("Kestrin Pro"),
             Printer("KT M188 Wide"), OndaraPrinter("KT Ondara 460 Plus"),
             OndaraPrinter("Refurbished KT Ondara 460")});
        EXPECT_TRUE(m_config.ReadFromData(xml.data(), static_cast<unsigned>(xml.size())));
        // The job borrows the configuration by address. Tests that need other printers read new
        // data into the same m_config, and the job sees them without being bound again.
        m_job.m_pConfigInfo = &m_config;
    }
    ~JobStartTest() override
    {
        // Members are destroyed in reverse order, m_host before m_job. Releasing here ends the
        // job's output while the host that receives its calls still exists.
        m_job.ReleaseResources();
        CPDLTestHelper::SetRasterLangCreator(m_previousCreator);
    }

    // The callback element that sends the bytes to m_host.
    std::string Callback(unsigned cadence = 1000) const { return m_host.CallbackXml(cadence); }

    // The wrapped text is a temporary that lasts until the call returns, so nothing may keep a
    // pointer into it afterwards.
    VANTRIX_RESULTCODE Start(const std::string& body)
    {
        return ReadJobInfoAndStartOutput(m_job, ("<JobInfo>" + body + "</JobInfo>").c_str());
    }

    // Lines pile up over all starts of a test. After a second start, either clear m_capture first
    // or pick the wanted line with front() or back().
    std::vector<std::string> Errors(const std::string& function) const
    {
        std::vector<std::string> texts;
        for (const testsupport::TCapturedLine& line : m_capture.Lines()) {
            if (line.m_level == ktlog::level_error && line.m_function == function) {
                texts.push_back(line.m_text);
            }
        }
        return texts;
    }

    // Also demands that the host was never called, so it fits a start that fails before there is
    // output to close. After an earlier successful start, clear m_host first.
    void ExpectNothingLeft()
    {
        EXPECT_EQ(m_job.m_state, RASTERJOB_STATE_IDLE);
        EXPECT_EQ(m_job.m_pRasterLang, nullptr);
        EXPECT_EQ(m_job.m_pDataDump, nullptr);
        EXPECT_EQ(m_job.m_pDumpFile, nullptr);
        EXPECT_EQ(m_job.m_jobSettings.pPrinterModel, nullptr);
        EXPECT_EQ(CFakeLang::Live(), 0);
        EXPECT_TRUE(m_host.m_calls.empty());
    }

    // Call it only after a start that returned 0, since pPrintMode is dereferenced. A mode of
    // another kind makes the reference cast throw, which fails the test instead of reading the
    // wrong type.
    const CPrintModeStandard& ChosenStandard() const
    {
        return dynamic_cast<const CPrintModeStandard&>(*m_job.m_jobSettings.pPrintMode);
    }

    testsupport::CScopedThreshold m_verbose;
    testsupport::CLogCapture m_capture;
    // Declared before m_job so that the configuration outlives the job that points to it.
    CConfigInfoXML m_config;
    CRasterJob m_job;
    testsupport::CHostStream m_host;
    CPDLTestHelper::TRasterLangCreator m_previousCreator = nullptr;
};

// The job info holds just the model and the callback, so the name, source and print mode checked
// below are all filled in by job start.
TEST_F(JobStartTest, EntryLevelModelGetsTheDefaultNameSourceAndMode)
{
    ASSERT_EQ(Start("<PrinterModel>Kestrin</PrinterModel>" + Callback()), 0);
    const TJobSettings& s = m_job.m_jobSettings;
    EXPECT_EQ(s.jobName, "PRINTJOB_LFP_0");
    EXPECT_EQ(CFakeLang::StartedName(), "PRINTJOB_LFP_0");
    ASSERT_NE(s.pMediaSource, nullptr);
    EXPECT_EQ(s.pMediaSource->id, "AutoSelect"); // not the model's default, Roll
    EXPECT_EQ(ChosenStandard().mediaTypeId, "1004");
    EXPECT_EQ(ChosenStandard().qualityId, "Normal_Graphics");
    EXPECT_EQ(s.mediaTypeSendCommand, -1);
    // The default print mode counts as a given media type although the job info names none.
    EXPECT_TRUE(jobStartData.mediaTypeGiven);
    EXPECT_EQ(Creation().id, RASTERLANG_PCL3GUI_TESSAR);
    EXPECT_EQ(Creation().model, s.pPrinterModel);

    // No byte reaches the host at job start; the sink has the job's cadence.
    EXPECT_TRUE(m_host.m_calls.empty());
    // With a cadence of 1000, the sink holds back the first 999 bytes. The one byte that follows
    // reaches the limit and brings a single call with all 1000.
    const std::string bytes(999, 'b');
    m_job.m_pDataDump->Write(reinterpret_cast<const unsigned char*>(bytes.data()), 999);
    EXPECT_TRUE(m_host.m_calls.empty());
    m_job.m_pDataDump->Write(reinterpret_cast<const unsigned char*>("c"), 1);
    ASSERT_EQ(m_host.m_calls.size(), 1u);
    EXPECT_EQ(m_host.m_calls[0].size, 1000u);
}

// Both printers offer the same modes, so the media id shows that the default depends on the model:
// 1000 here, 1004 for Kestrin.
TEST_F(JobStartTest, TheOtherEntryLevelModelsPlainPaper)
{
    ASSERT_EQ(Start("<PrinterModel>KT Tessarine R15 24in</PrinterModel>" + Callback()), 0);
    EXPECT_EQ(ChosenStandard().mediaTypeId, "1000");
    EXPECT_EQ(m_job.m_jobSettings.jobName, "PRINTJOB_LFP_0");
}

TEST_F(JobStartTest, ANameThatOnlyBeginsWithAnEntryLevelName)
{
    // Kestrin Pro is in the configuration, so the result is -2 for the missing print mode and not
    // the -4 of an unknown model. The entry-level defaults need the full name.
    EXPECT_EQ(Start("<PrinterModel>Kestrin Pro</PrinterModel>" + Callback()), -2);
    EXPECT_EQ(Errors(kJobStart), std::vector<std::string>{"Print mode not provided"});
    ExpectNothingLeft();
    EXPECT_EQ(Creation().count, 0);
}

TEST_F(JobStartTest, HeaderElementsOfTheJobInfo)
{
    // The model is written in lower case and still finds "Kestrin Pro". An empty RasterLang is
    // accepted like an absent one.
    ASSERT_EQ(Start("<PrinterModel>kestrin pro</PrinterModel><JobTitle></JobTitle>"
                    "<MediaSource></MediaSource><RasterLang></RasterLang>" +
                    Callback() +
                    "<PrintMode type=\"Standard\"><MediaTypeId>1010</MediaTypeId>"
                    "<Quality>Best</Quality></PrintMode>"),
              0);
    // Refers to the record inside m_job, so it stays valid through ReleaseResources and shows the
    // values of the second start too.
    const TJobSettings& s = m_job.m_jobSettings;
    EXPECT_EQ(s.jobName, ""); // an empty title is no default
    EXPECT_EQ(CFakeLang::StartedName(), "");
    EXPECT_EQ(s.pMediaSource->id, "Roll"); // empty: the model's default
    EXPECT_EQ(s.pPrinterModel->Name, "Kestrin Pro");
    EXPECT_EQ(ChosenStandard().mediaTypeId, "1010");
    m_job.ReleaseResources();

    // Kestrin would get PRINTJOB_LFP_0 and AutoSelect by default; a title and source given in the
    // job info win over both, even with the title ahead of the model.
    ASSERT_EQ(Start("<JobTitle>Banner 3</JobTitle><PrinterModel>Kestrin</PrinterModel>"
                    "<MediaSource>Roll</MediaSource><RasterLang>PCL3GUI_TESSAR</RasterLang>" +
                    Callback()),
              0);
    EXPECT_EQ(s.jobName, "Banner 3");
    EXPECT_EQ(s.pMediaSource->id, "Roll");

    m_job.ReleaseResources();
    // Drops the calls the host received up to here, so that ExpectNothingLeft judges the next
    // start alone.
    m_host.Clear();
    EXPECT_EQ(Start("<PrinterModel>Kestrin</PrinterModel><RasterLang>RTL_TESSAR</RasterLang>" +
                    Callback()),
              -1000);
    ExpectNothingLeft();
}

TEST_F(JobStartTest, PrintModeTypeMustBeExact)
{
    // Kestrin would get a default mode if none were given, yet a faulty one is refused and not
    // replaced. The first two cases fail on the type and log two lines under job start. The third
    // has a good type but a bad value, so job start logs one line and the parser logs the detail.
    const struct
    {
        const char* printMode;
        std::vector<std::string> errors;
    } cases[] = {
        {"<PrintMode type=\"standard\"><Quality>Best</Quality></PrintMode>",
         {"Bad print mode type", "Print mode specification incorrect"}},
        {"<PrintMode><Quality>Best</Quality></PrintMode>",
         {"Print mode type not provided", "Print mode specification incorrect"}},
        {"<PrintMode type=\"Standard\"><Quality>Best</Quality><EconoMode>Maybe</EconoMode>"
         "</PrintMode>",
         {"Print mode specification incorrect"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printMode);
        m_capture.Clear();
        EXPECT_EQ(Start("<PrinterModel>Kestrin</PrinterModel>" + Callback() + c.printMode), -2);
        EXPECT_EQ(Errors(kJobStart), c.errors);
        ExpectNothingLeft();
    }
    // Each round clears the capture first, so only the lines of the last case, the one with the
    // bad econo mode, are left.
    EXPECT_EQ(Errors("JobStartData::ParseStandardJobInfoXml"),
              std::vector<std::string>{"Bad econo mode value in standard print mode"});
}

TEST_F(JobStartTest, ADocumentThatIsNoJobInfo)
{
    // An unclosed root, plain text, a wrong root element and an empty string all end alike. The
    // model check still runs after the failed parse, which is why its message is expected as well.
    for (const char* text : {"<JobInfo><PrinterModel>Kestrin</PrinterModel>", "not xml",
                             "<PageInfo><PrinterModel>Kestrin</PrinterModel></PageInfo>", ""}) {
        SCOPED_TRACE(text);
        m_capture.Clear();
        EXPECT_EQ(ReadJobInfoAndStartOutput(m_job, text), -2);
        EXPECT_EQ(Errors(kJobStart),
                  std::vector<std::string>{"Error parsing pJobInfoXML or "
                                           "TAG_JOBINFOXML_JOBINFO_ROOT element not found"});
        EXPECT_EQ(Errors(kModelCheck), std::vector<std::string>{kModelCheckMessage});
        EXPECT_EQ(m_job.m_printerModelName, "");
        ExpectNothingLeft();
    }
    EXPECT_EQ(ReadJobInfoAndStartOutput(m_job, nullptr), -2);
    EXPECT_EQ(jobStartData.ondaraGroupAJob, -1); // no model name: no flags derived
}

TEST_F(JobStartTest, WithoutAModelName)
{
    // The callback and the print mode are present, so the failure comes from the missing model
    // name.
    EXPECT_EQ(Start(Callback() + "<PrintMode type=\"Standard\"><Quality>Best</Quality>"
                                 "</PrintMode>"),
              -2);
    EXPECT_EQ(Errors(kModelCheck), std::vector<std::string>{kModelCheckMessage});
    // Here -1 means that no name was tested, while 0 means a name was tested and did not match.
    // galvorJob is a plain bool and reads false in both cases.
    EXPECT_EQ(jobStartData.ondaraGroupAJob, -1);
    EXPECT_EQ(jobStartData.ondaraGroupBJob, -1);
    EXPECT_FALSE(jobStartData.galvorJob);
    for (int32_t selector : jobStartData.platformSelectors) {
        EXPECT_EQ(selector, -1);
    }
    ExpectNothingLeft();
}

TEST_F(JobStartTest, ModelNameFlags)
{
    ASSERT_EQ(Start("<PrinterModel>KT M188 Wide</PrinterModel>" + Callback() +
                    "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId>"
                    "<Quality>Normal_Graphics</Quality></PrintMode>"),
              0);
    // This name sets only the selector at index 2, to 3; the other four keep -1 for no match.
    const int32_t expected[5] = {-1, -1, 3, -1, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(jobStartData.platformSelectors[i], expected[i]) << i;
    }
    EXPECT_EQ(jobStartData.ondaraGroupAJob, 0);
    EXPECT_FALSE(m_job.m_matchContext.ondaraGroupAJob);
    m_job.ReleaseResources();

    // An Ondara name at the start: the Ondara contone form, no bits per pixel.
    const std::string ondaraMode = "<PrintMode type=\"Contone\"><MediaTypeId>1020</MediaTypeId>"
                                   "<EfficiencyMode>On</EfficiencyMode>"
                                   "<InkDensity>110</InkDensity><PassesNumber>6</PassesNumber>"
                                   "</PrintMode>";
    ASSERT_EQ(Start("<PrinterModel>KT Ondara 460 Plus</PrinterModel>" + Callback() + ondaraMode),
              0);
    // The request passes without a Bpp element because the name selects the Ondara form of the
    // contone parser.
    EXPECT_TRUE(m_job.m_matchContext.ondaraGroupAJob);
    EXPECT_FALSE(m_job.m_matchContext.ondaraGroupBJob);
    EXPECT_EQ(jobStartData.ondaraGroupAJob, 1);
    m_job.ReleaseResources();

    // Not at the start: the common form, which this request lacks.
    EXPECT_EQ(
        Start("<PrinterModel>Refurbished KT Ondara 460</PrinterModel>" + Callback() + ondaraMode),
        -2);
    // This printer has the same contone mode and capabilities as the one above and gets the same
    // request, so the position of the Ondara name alone makes the difference.
    EXPECT_FALSE(m_job.m_matchContext.ondaraGroupAJob);
    EXPECT_EQ(Errors("JobStartData::ParseContoneJobInfoXml").front(),
              "BPP not provided in contone print mode");
}

TEST_F(JobStartTest, TheGalvorFlagRequiresAJobUUID)
{
    testconfig::TPrinter press = Printer("KT Galvor X");
    press.capabilities.push_back("HasAccountingInfo");
    const std::string xml = testconfig::Configuration({press});
    ASSERT_TRUE(m_config.ReadFromData(xml.data(), static_cast<unsigned>(xml.size())));
    const std::string body = "<PrinterModel>KT Galvor X</PrinterModel>" + Callback() +
                             "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId>"
                             "<Quality>Normal_Graphics</Quality></PrintMode>";
    // The accounting element is there but holds only an AccountID, which a Galvor model does not
    // accept in place of the JobUUID.
    EXPECT_EQ(Start(body + "<Accounting><AccountID>7</AccountID></Accounting>"), -2);
    EXPECT_TRUE(jobStartData.galvorJob);
    EXPECT_EQ(Errors("JobStartData::ParseAccountingInfoFromXml"),
              std::vector<std::string>{"Job UUID Not Provided in the JobInfo XML"});
    ExpectNothingLeft();

    // The same body with a JobUUID starts. Its mixed upper and lower case letters must be stored
    // unchanged.
    ASSERT_EQ(Start(body + "<Accounting><JobUUID>0123abcd-4567-89ab-cdef-0123456789AB"
                           "</JobUUID></Accounting>"),
              0);
    EXPECT_EQ(m_job.m_jobSettings.accountingInfo.JobUUID, "0123abcd-4567-89ab-cdef-0123456789AB");
}

TEST_F(JobStartTest, BadValuesOfTheOtherParsersFailAtTheModelCheck)
{
    // A copy count of 0 is refused, but it surfaces as the general message of the model check.
    // That message therefore does not prove that the model or the callback was missing.
    EXPECT_EQ(Start("<PrinterModel>Kestrin</PrinterModel>" + Callback() + "<Copies>0</Copies>"),
              -2);
    EXPECT_EQ(Errors(kModelCheck), std::vector<std::string>{kModelCheckMessage});
    ExpectNothingLeft();

    // A model the database does not have.
    EXPECT_EQ(Start("<PrinterModel>KT Nowhere</PrinterModel>" + Callback() +
                    "<PrintMode type=\"Standard\"><Quality>Best</Quality></PrintMode>"),
              -4);
    // The capture still holds the message from the Copies start, so back() picks the line of this
    // one.
    EXPECT_EQ(Errors(kModelCheck).back(), "Printer model not supported");
    ExpectNothingLeft();

    // No callback (the job object is a fresh one each time in the library).
    m_job.pPrinterDataProcCallbackAddress = nullptr;
    EXPECT_EQ(Start("<PrinterModel>Kestrin</PrinterModel>"), -2);
    ExpectNothingLeft();
}

TEST_F(JobStartTest, ALanguageThatRefusesTheJobLeavesNothingBehind)
{
    CFakeLang::RefuseStart() = true;
    EXPECT_EQ(Start("<PrinterModel>Kestrin</PrinterModel>" + Callback()), -1);
    EXPECT_EQ(Creation().count, 1);
    // ExpectNothingLeft does not fit here, because the host does get one call when the output is
    // closed. The language was created once and must be destroyed again after its refusal.
    EXPECT_EQ(m_job.m_pRasterLang, nullptr);
    EXPECT_EQ(m_job.m_pDataDump, nullptr);
    EXPECT_EQ(CFakeLang::Live(), 0);
    ASSERT_EQ(m_host.m_calls.size(), 1u); // only the end of data
    EXPECT_TRUE(m_host.m_calls[0].endOfData);
}

// A generic-media job matches in its own copy of the print mode: the
// database, and so every later printer-info document, keeps its media ids.
TEST_F(JobStartTest, GenericMediaLeavesTheDatabaseAsItWas)
{
    // The only mode left is a halftone one for Vinyl with the unique id 2100. The request below
    // asks for 77001, so it can match only through the generic-media support.
    testconfig::TPrinter p = Printer("KT Ilvex G1");
    p.capabilities = {"HasGenericMediaSupport", "HasBpp"};
    p.printModes = {
        testconfig::PrintMode("Halftone",
                              "mediaTypeId=\"Vinyl\" mediaTypeUniqueId=\"2100\" passesNumber=\"8\" "
                              "Bpp=\"1\" InkLevel=\"\" VertResolution=\"600\" direction=\"Bidir\" "
                              "extraPasses=\"\" glossEnhancer=\"\" econoMode=\"\" extendedPM=\"\" "
                              "speed=\"\" inkSet=\"\" printerResolution=\"600\"",
                              "1")};
    const std::string xml = testconfig::Configuration({p});
    ASSERT_TRUE(m_config.ReadFromData(xml.data(), static_cast<unsigned>(xml.size())));
    // Points into m_config's own list, so the configuration must not be read again while this
    // reference is in use.
    const CPrinterModel& model = m_config.m_printerModels.front();
    std::string before;
    BuildPrinterInfoXML(model, RASTERLANG_PCL3GUI_TESSAR, before);

    ASSERT_EQ(Start("<PrinterModel>KT Ilvex G1</PrinterModel>" + Callback() +
                    "<PrintMode type=\"Halftone\"><MediaTypeId>77001</MediaTypeId>"
                    "<PassesNumber>8</PassesNumber><Direction>Bidir</Direction><Bpp>1</Bpp>"
                    "<VertResolution>600</VertResolution>"
                    "<PrinterResolution>600</PrinterResolution></PrintMode>"),
              0);
    const TJobSettings& s = m_job.m_jobSettings;
    // Passes 8, Bidir, 1 bit and 600 by 600 agree with the stored mode, and only the media
    // differs. The job's copy takes over 77001 while the model keeps Vinyl and 2100.
    EXPECT_TRUE(s.genericMediaApplied);
    EXPECT_EQ(s.pPrintMode->mediaTypeId, "77001");
    EXPECT_EQ(model.halftonePrintModes.front().mediaTypeId, "Vinyl");
    EXPECT_EQ(model.halftonePrintModes.front().mediaTypeUniqueId, "2100");
    // Compared once while the job is active and once after its release. A check after release
    // alone would miss a change to the database that the release undoes.
    std::string during;
    BuildPrinterInfoXML(model, RASTERLANG_PCL3GUI_TESSAR, during);
    EXPECT_EQ(during, before);

    m_job.ReleaseResources();
    std::string after;
    BuildPrinterInfoXML(model, RASTERLANG_PCL3GUI_TESSAR, after);
    EXPECT_EQ(after, before);
}

} // namespace
