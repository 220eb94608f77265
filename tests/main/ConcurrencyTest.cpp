// Jobs of every raster language on several threads at once, while other
// threads query, switch the configuration folder back and forth and rewrite a
// model's media settings: every job prints the stream that it prints alone,
// and the reconfiguration of a model that exists never answers that the model
// is unknown. Both folders hold the same configuration, in vantorix.xml (which
// the library loads) and in vantorix.dat (which the reconfiguration rewrites),
// so that the jobs' print modes stay what they are.
#include "ExportTestSupport.h"

#include "common/LibraryData.h"
#include "config/ConfigInfoEncodedXML.h"
#include "pdls/PDLTestHelper.h"
#include "tests/support/HostStream.h"
#include "tests/support/SmallestTessarJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testconfig::TLanguage;
using testconfig::TPrinter;
using testsupport::CHostStream;

// 2026-01-02 03:04:05 UTC: every time stamp of every stream.
int64_t FixedClock()
{
    return 1767323045;
}

// ---------------------------------------------------------------------------
// The printers and their jobs
// ---------------------------------------------------------------------------

// A printer of one of the three office languages: an automatic source without
// margins, the mode above and the format of id 1.
TPrinter OfficePrinter(const std::string& name, const std::string& language,
                       const std::string& format)
{
    TPrinter p;
    p.name = name;
    p.family = "Test";
    p.mediaSources = {testconfig::MediaSource("AutoSelect", "AutoSelect", "")};
    p.printModes = {testconfig::QuietStandardMode()};
    p.defaultLanguage = language;
    TLanguage lang;
    lang.id = language;
    lang.rasterFormats = {format};
    p.languages = {lang};
    return p;
}

// 1-bit planes at 360 dpi, one per letter.
std::string PressPlanes(const std::string& letters)
{
    std::string xml;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        xml += "<Plane order=\"" + std::to_string(i) + "\" hres=\"360\" vres=\"360\" layout=\"" +
               letters[i] + "\"/>";
    }
    return xml;
}

// A press with an automatic roll, one halftone mode and the format 5 (K, C, M, Y).
TPrinter Press(const std::string& name)
{
    TPrinter p;
    p.name = name;
    p.manufacturer = "KT Industrial Print";
    p.family = "Galvor";
    p.capabilities = {"HasAccountingInfo",     "HasExtendedPM",      "HasBpp",
                      "HasVerticalResolution", "HasWhiteInkSupport", "HasInkSetSupport"};
    p.mediaSources = {testconfig::MediaSource("AutoSelect", "Roll", "", 2100, 1270, 10000)};
    p.printModes = {testconfig::PrintMode(
        "Halftone",
        "mediaTypeId=\"Old\" mediaTypeUniqueId=\"OLD1\" passesNumber=\"\" Bpp=\"1\" InkLevel=\"\" "
        "VertResolution=\"360\" direction=\"\" extraPasses=\"\" glossEnhancer=\"\" econoMode=\"\" "
        "extendedPM=\"XPM1\" speed=\"\" inkSet=\"CMYK\" printerResolution=\"360\"",
        "5")};
    p.defaultLanguage = "RASTER_GALVOR";
    TLanguage lang;
    lang.id = "RASTER_GALVOR";
    lang.trueSwitches = {"MarginTypeNoMarginsSupport", "BorderlessMethodCommandSupport",
                         "BorderlessMethodCommandCropSupport", "CommentsSupport"};
    lang.rasterFormats = {
        "<RasterFormat id=\"5\" alignment=\"1\" compressionMethodToUse=\"GALVOR\">" +
        PressPlanes("KCMY") + "</RasterFormat>"};
    p.languages = {lang};
    return p;
}

const char* const kChunkyRGB = "<Plane order=\"0\" hres=\"300\" vres=\"300\" "
                               "layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/>";

// One kind of job: its printer, its job info, its page and its raster block.
struct TJobKind
{
    const char* name;
    TPrinter printer;
    std::function<std::string(const CHostStream&)> jobInfo;
    const char* pageInfo;
    std::string rasterFormat;
    uint32_t width;       // pixels of a row
    uint32_t bytesPerRow; // of all planes
    int pages;
    int blocksPerPage;
    uint32_t rowsPerBlock;
};

std::string OfficeJobInfo(const std::string& model, const CHostStream& host)
{
    return "<JobInfo><PrinterModel>" + model + "</PrinterModel><JobTitle>T1</JobTitle>" +
           host.CallbackXml(1000) +
           "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>Normal</Quality>"
           "</PrintMode></JobInfo>";
}

std::string PressJobInfo(const std::string& model, const CHostStream& host)
{
    return "<JobInfo><PrinterModel>" + model + "</PrinterModel><JobTitle>T1</JobTitle>" +
           host.CallbackXml(1000) +
           "<PrintMode type=\"Halftone\"><MediaTypeId>OLD1</MediaTypeId>"
           "<PrintMode>XPM1</PrintMode><Bpp>1</Bpp><VertResolution>360</VertResolution>"
           "<HorizResolution>360</HorizResolution><WhiteInk>None</WhiteInk><InkSet>CMYK</InkSet>"
           "</PrintMode>"
           "<MarginType method=\"Crop\" oversprayLeft=\"0\" oversprayTop=\"0\" "
           "oversprayRight=\"0\" oversprayBottom=\"0\">NoMargins</MarginType>"
           "<Accounting><JobUUID>0123abcd-0000-1111-2222-333344445555</JobUUID>"
           "<AccountableUserName>alice</AccountableUserName></Accounting>"
           "<Comments><Comment>C1</Comment></Comments></JobInfo>";
}

// The jobs of the four raster languages: PCL3GUI Tessar (id 0), PCL3GUI
// Brisel (1), KT-GL/2 with RTL (2) and the press format (3). The office jobs
// have two pages of two blocks; the press takes its one block as its page.
std::vector<TJobKind> JobKinds()
{
    const std::string rgb =
        std::string("<RasterFormat alignment=\"1\">") + kChunkyRGB + "</RasterFormat>";
    const std::string configuredRGB =
        std::string("<RasterFormat id=\"1\" alignment=\"1\" compressionMethodToUse=\"TIFF\">") +
        kChunkyRGB + "</RasterFormat>";
    const char* const a4 = "<PageInfo><Width>79370</Width><Height>112252</Height></PageInfo>";
    return {
        {"PCL3GUI Tessar", OfficePrinter("KT Thread Tessar", "PCL3GUI_TESSAR", configuredRGB),
         [](const CHostStream& host) { return OfficeJobInfo("KT Thread Tessar", host); }, a4, rgb,
         300, 900, 2, 2, 24},
        {"PCL3GUI Brisel",
         OfficePrinter("KT Thread Brisel", "PCL3GUI_BRISEL", smallestjob::ConfiguredFormatXml(1)),
         [](const CHostStream& host) { return OfficeJobInfo("KT Thread Brisel", host); }, a4,
         smallestjob::kRasterFormatXml, 304, 4 * 38, 2, 2, 24},
        {"KT-GL/2 RTL", OfficePrinter("KT Thread KTGL2", "RTL_TESSAR", configuredRGB),
         [](const CHostStream& host) { return OfficeJobInfo("KT Thread KTGL2", host); }, a4, rgb,
         300, 900, 2, 2, 24},
        {"Galvor", Press("KT Thread Galvor"),
         [](const CHostStream& host) { return PressJobInfo("KT Thread Galvor", host); },
         "<PageInfo><Width>1173</Width><Height>1067</Height></PageInfo>",
         "<RasterFormat alignment=\"1\">" + PressPlanes("KCMY") + "</RasterFormat>", 44, 4 * 6, 1,
         1, 40},
    };
}

// One job of the kind, its rows drawn from seed; counts its pages in
// pagesDone. The stream the host received.
std::string PrintJob(const TJobKind& kind, uint32_t seed, std::atomic<int>* pagesDone = nullptr)
{
    CHostStream host;
    void* hJob = nullptr;
    EXPECT_EQ(0, VANTRIX_JobStart(&hJob, kind.jobInfo(host).c_str())) << kind.name;
    const uint32_t rows = kind.rowsPerBlock;
    std::vector<uint8_t> row(kind.bytesPerRow);
    for (int page = 0; page < kind.pages; ++page) {
        EXPECT_EQ(0, VANTRIX_PageStart(hJob, kind.pageInfo)) << kind.name;
        for (int block = 0; block < kind.blocksPerPage; ++block) {
            EXPECT_EQ(0, VANTRIX_RasterStart(hJob, kind.rasterFormat.c_str(), nullptr, 0, 0,
                                             kind.width, rows, kind.width, rows))
                << kind.name;
            for (uint32_t r = 0; r < rows; ++r) {
                for (uint8_t& byte : row) {
                    seed = seed * 1103515245u + 12345u;
                    // Runs and noise, so that each coder has work of both kinds.
                    byte = r % 3 == 0 ? static_cast<uint8_t>(seed >> 24)
                                      : static_cast<uint8_t>((seed >> 28) < 12 ? 0 : 0xFF);
                }
                EXPECT_EQ(0, VANTRIX_RasterRow(hJob, row.data())) << kind.name;
            }
            EXPECT_EQ(0, VANTRIX_RasterEnd(hJob)) << kind.name;
        }
        EXPECT_EQ(0, VANTRIX_PageEnd(hJob)) << kind.name;
        if (pagesDone != nullptr) {
            ++*pagesDone;
        }
    }
    EXPECT_EQ(0, VANTRIX_JobEnd(hJob)) << kind.name;
    EXPECT_EQ(1, host.m_endCalls) << kind.name;
    return host.Bytes();
}

// ---------------------------------------------------------------------------
// The configuration of both folders
// ---------------------------------------------------------------------------

std::string ReadSource(const std::string& name)
{
    return testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) + "/" + name);
}

// The reconfiguration's fixture with the printers of the jobs added.
std::string ConfigurationText()
{
    std::vector<TPrinter> printers;
    for (const TJobKind& kind : JobKinds()) {
        printers.push_back(kind.printer);
    }
    const std::string ours = testconfig::Configuration(printers);
    const std::string open = "<PrinterSpecific>\n";
    const std::string close = "</PrinterSpecific>";
    const std::size_t from = ours.find(open) + open.size();
    const std::string entries = ours.substr(from, ours.rfind(close) - from);
    std::string text = ReadSource("tests/data/reconfigure_config.xml");
    text.insert(text.rfind(close), entries);
    return text;
}

// A press of the fixture, whose media information the Galvor reader reads.
const char* const kReconfiguredModel = "KT Galvor 10";

class ConcurrencyTest : public ExportTest
{
protected:
    void SetUp() override
    {
        CPDLTestHelper::SetPDLClock(&FixedClock);
        const std::string text = ConfigurationText();
        const std::string image = testconfig::EncodedConfiguration(text);
        for (const std::string& folder : {Folder(), OtherFolder()}) {
            std::filesystem::create_directories(folder);
            testsupport::WriteFile(folder + "vantorix.xml", text);
            testsupport::WriteFile(folder + "vantorix.dat", image);
        }
        // Warnings only: the rewrite warns that vantorix.xml is what is loaded;
        // the row lines of every job would only slow the test.
        WriteLoggingToBoth("Warning");
        ASSERT_EQ(0, Configure());
    }
    void TearDown() override
    {
        CPDLTestHelper::SetPDLClock(nullptr);
        platform::CriticalSectionLock lock(libraryData.m_cs);
        EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    }

    std::string OtherFolder() const { return m_folder.File("other") + "/"; }

    // The same logging configuration in both folders; every job writes a raw
    // dump file "raw.prn", with its stamp, into the first.
    void WriteLoggingToBoth(const std::string& level)
    {
        for (const std::string& folder : {Folder(), OtherFolder()}) {
            testsupport::WriteFile(folder + "vantorix.lcf", "<Logging><LogFileName>" + LogFile() +
                                                                "</LogFileName><LogLevel>" + level +
                                                                "</LogLevel><LogOutputFileName>" +
                                                                m_folder.File("raw.prn") +
                                                                "</LogOutputFileName></Logging>");
        }
    }

    // The raw dump files of the jobs.
    int DumpFiles() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
            count += entry.path().filename().string().rfind("raw_", 0) == 0;
        }
        return count;
    }

    // Sets the folder to the one, the other, the one, ...
    VANTRIX_RESULTCODE SwitchFolder(int i)
    {
        const std::string folder = i % 2 == 0 ? m_folder.Path().string() : m_folder.File("other");
        return VANTRIX_ConfigureRasterFileDataFolderPath(folder.c_str());
    }
};

// Runs act minimum times, then once more for each tick until done: work paced
// by the jobs' progress rather than by the clock.
void Paced(const std::atomic<int>& ticks, const std::atomic<bool>& done, int minimum,
           const std::function<void(int)>& act)
{
    int seen = 0;
    for (int i = 0; i < minimum || !done;) {
        const int now = ticks.load();
        if (i < minimum || now > seen) {
            seen = now;
            act(i++);
        } else {
            std::this_thread::yield();
        }
    }
}

// The reconfiguration takes its copy of the model in the same hold of the
// library lock as the initialisation, so a folder change between them cannot
// take the model away. The media information here is refused by the reader,
// after the model was found: no file is written.
TEST_F(ConcurrencyTest, AReconfigurationFindsItsModelWhileTheFolderChanges)
{
    // The export's entry and parameter lines are written as a host would have them.
    WriteLoggingToBoth("Info");
    std::atomic<bool> stop{false};
    std::atomic<int> folderFailures{0};
    std::thread folders([&] {
        for (int i = 0; !stop; ++i) {
            folderFailures += SwitchFolder(i) != 0;
            std::this_thread::yield();
        }
    });
    const char media[] = "<MediumList>";
    int unknown = 0;
    for (int i = 0; i < 20; ++i) {
        const VANTRIX_RESULTCODE rc =
            VANTRIX_ReconfigureMediaSettingsByBuffer(kReconfiguredModel, media, sizeof media - 1);
        unknown += rc == VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED;
        EXPECT_NE(0, rc);
    }
    stop = true;
    folders.join();
    EXPECT_EQ(0, unknown);
    EXPECT_EQ(0, folderFailures.load());
}

// Two job threads per raster language print three jobs each, every one against
// the stream of the same job printed alone first, while one thread queries,
// one switches folders and one reconfigures the fixture's press.
TEST_F(ConcurrencyTest, JobsOfEveryLanguagePrintAsAloneWhileTheLibraryIsReconfigured)
{
    const std::vector<TJobKind> kinds = JobKinds();
    constexpr int kThreadsPerKind = 2;
    constexpr int kJobsPerThread = 3;
    std::vector<std::string> alone;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        for (int t = 0; t < kThreadsPerKind; ++t) {
            alone.push_back(PrintJob(kinds[k], static_cast<uint32_t>(k * 10 + t)));
        }
    }
    ASSERT_NE(alone[0], alone[1]);
    const std::string media = ReadSource("tests/data/media_galvor.xml");

    std::atomic<bool> jobsDone{false};
    std::atomic<int> pagesDone{0};
    std::atomic<int> mismatches{0};
    std::atomic<int> queryFailures{0};
    std::atomic<int> folderFailures{0};
    std::atomic<int> unknownModel{0};
    std::atomic<int> reconfigureFailures{0};
    std::vector<std::thread> jobs;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        for (int t = 0; t < kThreadsPerKind; ++t) {
            jobs.emplace_back([&, k, t] {
                const std::string& expected = alone[k * kThreadsPerKind + t];
                for (int j = 0; j < kJobsPerThread; ++j) {
                    mismatches += PrintJob(kinds[k], static_cast<uint32_t>(k * 10 + t),
                                           &pagesDone) != expected;
                }
            });
        }
    }
    std::vector<char> xml(VANTRIX_PRINTER_INFO_XML_ROOM);
    std::thread queries([&] {
        Paced(pagesDone, jobsDone, 4, [&](int i) {
            const char* model = kinds[i % kinds.size()].printer.name.c_str();
            uint32_t count = 0;
            queryFailures += VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr) != 0;
            PrinterInfo info = {};
            info.size = VANTRIX_PRINTERINFO_SIZE;
            queryFailures += VANTRIX_QueryPrinterInfo(model, &info, nullptr) != 0;
            uint32_t length = static_cast<uint32_t>(xml.size());
            queryFailures += VANTRIX_QueryPrinterInfoXML(model, xml.data(), &length, nullptr) != 0;
        });
    });
    std::thread folders([&] {
        Paced(pagesDone, jobsDone, 4, [&](int i) { folderFailures += SwitchFolder(i) != 0; });
    });
    std::thread reconfiguration([&] {
        Paced(pagesDone, jobsDone, 3, [&](int) {
            const VANTRIX_RESULTCODE rc = VANTRIX_ReconfigureMediaSettingsByBuffer(
                kReconfiguredModel, media.c_str(), static_cast<uint32_t>(media.size()));
            unknownModel += rc == VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED;
            reconfigureFailures += rc != 0;
        });
    });
    for (std::thread& job : jobs) {
        job.join();
    }
    jobsDone = true;
    queries.join();
    folders.join();
    reconfiguration.join();

    EXPECT_EQ(0, mismatches.load());
    // Each job wrote a dump file of its own.
    EXPECT_EQ(static_cast<int>(alone.size()) * (1 + kJobsPerThread), DumpFiles());
    EXPECT_EQ(0, queryFailures.load());
    EXPECT_EQ(0, folderFailures.load());
    EXPECT_EQ(0, unknownModel.load());
    EXPECT_EQ(0, reconfigureFailures.load());
}

} // namespace
