// Job starts through the exports, as a host makes them: what reaches the host,
// the raw dump file, the database left as it was by generic media, and jobs
// started and ended on two threads while the configuration folder changes.
#include "ExportTestSupport.h"

#include "common/LibraryData.h"
#include "config/IConfigInfo.h"
#include "job/RasterJob.h"
#include "main/JobInfo.h"
#include "platform/TimeStamp.h"
#include "platform/platform.h"
#include "tests/support/HostStream.h"
#include "vantrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::CHostStream;

// A printer with generic-media support and one halftone mode, besides the
// standard mode of the simple printer.
testconfig::TPrinter GenericMediaPrinter()
{
    testconfig::TPrinter p = testconfig::SimplePrinter("KT Ilvex G1");
    p.capabilities = {"HasGenericMediaSupport", "HasBpp"};
    p.printModes.push_back(testconfig::PrintMode(
        "Halftone",
        "mediaTypeId=\"Vinyl\" mediaTypeUniqueId=\"2100\" passesNumber=\"8\" Bpp=\"1\" "
        "InkLevel=\"\" VertResolution=\"600\" direction=\"Bidir\" extraPasses=\"\" "
        "glossEnhancer=\"\" econoMode=\"\" extendedPM=\"\" speed=\"\" inkSet=\"\" "
        "printerResolution=\"600\"",
        "1"));
    return p;
}

std::string StandardJobInfo(const CHostStream& host, const std::string& title = "Plan")
{
    return "<JobInfo><PrinterModel>KT Ilvex G1</PrinterModel><JobTitle>" + title + "</JobTitle>" +
           host.CallbackXml() +
           "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>Normal</Quality>"
           "</PrintMode></JobInfo>";
}

std::string GenericMediaJobInfo(const CHostStream& host, const std::string& mediaId)
{
    return "<JobInfo><PrinterModel>KT Ilvex G1</PrinterModel>" + host.CallbackXml() +
           "<PrintMode type=\"Halftone\"><MediaTypeId>" + mediaId +
           "</MediaTypeId><PassesNumber>8</PassesNumber><Direction>Bidir</Direction>"
           "<Bpp>1</Bpp><VertResolution>600</VertResolution>"
           "<PrinterResolution>600</PrinterResolution></PrintMode></JobInfo>";
}

// The job behind a handle.
const CRasterJob& JobOf(void* hJob)
{
    return dynamic_cast<const CRasterJob&>(*static_cast<CJobInfo*>(hJob)->pRasterJob);
}

class JobStartExportTest : public ExportTest
{
public:
    JobStartExportTest() { UseConfiguration({GenericMediaPrinter()}); }

    std::string PrinterInfoDocument()
    {
        std::vector<char> xml(VANTRIX_PRINTER_INFO_XML_ROOM);
        uint32_t length = static_cast<uint32_t>(xml.size());
        EXPECT_EQ(VANTRIX_QueryPrinterInfoXML("KT Ilvex G1", xml.data(), &length, nullptr), 0);
        return std::string(xml.data(), length);
    }

    // A logging configuration that names the dump file "raw.prn" of the folder.
    void UseDumpFile()
    {
        testsupport::WriteFile(m_folder.File("vantorix.lcf"),
                               "<Logging><LogFileName>" + LogFile() +
                                   "</LogFileName><LogLevel>Verbose</LogLevel><LogOutputFileName>" +
                                   m_folder.File("raw.prn") + "</LogOutputFileName></Logging>");
        Configure(); // -9 without an encoded file; the folder is set all the same
    }

    std::vector<std::string> FilesMatching(const std::string& pattern) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (std::regex_match(name, std::regex(pattern))) {
                names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(JobStartExportTest, AGoodStartSendsNothingAndNeedsNoDumpFile)
{
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(VANTRIX_JobStart(&hJob, StandardJobInfo(host).c_str()), 0);
    EXPECT_EQ(host.m_dataCalls, 0);
    EXPECT_EQ(host.m_endCalls, 0);
    EXPECT_EQ(JobOf(hJob).m_pDumpFile, nullptr);
    EXPECT_EQ(JobOf(hJob).m_jobSettings.jobName, "Plan");
    EXPECT_TRUE(Logged(ktlog::level_info, "VANTRIX_JobStart", "resCode=0"));
    {
        // Registered with the database it runs on, the one its model came from.
        platform::CriticalSectionLock lock(libraryData.m_cs);
        const auto entry = libraryData.m_JobMemoryMap.find(&JobOf(hJob));
        ASSERT_NE(entry, libraryData.m_JobMemoryMap.end());
        EXPECT_EQ(entry->second.pConfigInfo, JobOf(hJob).m_pConfigInfo);
        EXPECT_EQ(entry->second.pConfigInfo, libraryData.m_pConfigInfo);
        EXPECT_EQ(&JobOf(hJob).m_pConfigInfo->m_printerModels.front(),
                  JobOf(hJob).m_jobSettings.pPrinterModel);
    }

    EXPECT_EQ(VANTRIX_JobEnd(hJob), 0);
    EXPECT_EQ(host.m_endCalls, 1);
    EXPECT_TRUE(FilesMatching("raw.*").empty());
}

TEST_F(JobStartExportTest, TheLoggingConfigurationNamesTheDumpFile)
{
    UseDumpFile();

    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(VANTRIX_JobStart(&hJob, StandardJobInfo(host).c_str()), 0);
    EXPECT_NE(JobOf(hJob).m_pDumpFile, nullptr);
    const std::vector<std::string> names = FilesMatching("raw_[0-9]{14}\\.prn");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(VANTRIX_JobEnd(hJob), 0);
    // The dump file holds a copy of every byte the host received.
    EXPECT_FALSE(host.Bytes().empty());
    EXPECT_EQ(testsupport::ReadFile(m_folder.File(names[0])), host.Bytes());
}

// Jobs started in the same second each write a dump file of their own: the
// stamped name goes to the first, "_2", "_3", ... before the extension to the
// others, and every file holds exactly its job's stream.
TEST_F(JobStartExportTest, JobsStartedTogetherEachWriteADumpFileOfTheirOwn)
{
    UseDumpFile();
    constexpr int kJobs = 8;
    std::vector<CHostStream> hosts(kJobs);
    std::vector<void*> jobs(kJobs, nullptr);
    for (int i = 0; i < kJobs; ++i) {
        ASSERT_EQ(VANTRIX_JobStart(&jobs[i],
                                   StandardJobInfo(hosts[i], "Job" + std::to_string(i)).c_str()),
                  0);
    }
    // The job name goes out with the first page.
    const char* page = "<PageInfo><Width>9600</Width><Height>9600</Height></PageInfo>";
    for (int i = 0; i < kJobs; ++i) {
        EXPECT_EQ(VANTRIX_PageStart(jobs[i], page), 0);
        EXPECT_EQ(VANTRIX_PageEnd(jobs[i]), 0);
        EXPECT_EQ(VANTRIX_JobEnd(jobs[i]), 0);
    }

    std::vector<std::string> names = FilesMatching("raw_[0-9]{14}(_[0-9]+)?\\.prn");
    ASSERT_EQ(names.size(), size_t(kJobs));
    std::multiset<std::string> files;
    for (const std::string& name : names) {
        files.insert(testsupport::ReadFile(m_folder.File(name)));
    }
    std::multiset<std::string> streams;
    for (const CHostStream& host : hosts) {
        EXPECT_NE(host.Bytes().find("Job"), std::string::npos);
        streams.insert(host.Bytes());
    }
    EXPECT_EQ(files, streams);
    // Within one second the names run from the plain stamp through "_8".
    std::sort(names.begin(), names.end());
    const std::string stamp = names.front().substr(0, 18);
    if (names.back().compare(0, 18, stamp) == 0) {
        std::vector<std::string> expected = {stamp + ".prn"};
        for (int n = 2; n <= kJobs; ++n) {
            expected.push_back(stamp + "_" + std::to_string(n) + ".prn");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
}

// Files left under the stamped names, of this second and the next few, are
// kept as they were; the job takes the next free name.
TEST_F(JobStartExportTest, ADumpFileOfTheSameNameIsNotOverwritten)
{
    UseDumpFile();
    const std::string old = "a file of an earlier run";
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (int64_t t = now; t < now + 5; ++t) {
        std::tm local;
        ASSERT_TRUE(platform::GetLocalTime(t, local));
        char stamp[platform::kTimeStampSize] = "";
        ASSERT_EQ(platform::FormatLocalTimeStamp(stamp, sizeof stamp, local), 14u);
        testsupport::WriteFile(m_folder.File(std::string("raw_") + stamp + ".prn"), old);
    }
    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(VANTRIX_JobStart(&hJob, StandardJobInfo(host).c_str()), 0);
    ASSERT_EQ(VANTRIX_JobEnd(hJob), 0);

    for (const std::string& name : FilesMatching("raw_[0-9]{14}\\.prn")) {
        EXPECT_EQ(testsupport::ReadFile(m_folder.File(name)), old) << name;
    }
    const std::vector<std::string> names = FilesMatching("raw_[0-9]{14}_2\\.prn");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(m_folder.File(names[0])), host.Bytes());
}

TEST_F(JobStartExportTest, AGenericMediaJobLeavesThePrinterInfoAsItWas)
{
    const std::string before = PrinterInfoDocument();
    ASSERT_NE(before.find("Vinyl"), std::string::npos);

    CHostStream host;
    void* hJob = nullptr;
    ASSERT_EQ(VANTRIX_JobStart(&hJob, GenericMediaJobInfo(host, "77001").c_str()), 0);
    EXPECT_TRUE(JobOf(hJob).m_jobSettings.genericMediaApplied);
    EXPECT_EQ(JobOf(hJob).m_jobSettings.pPrintMode->mediaTypeId, "77001");
    EXPECT_EQ(PrinterInfoDocument(), before);
    EXPECT_EQ(VANTRIX_JobEnd(hJob), 0);
    EXPECT_EQ(PrinterInfoDocument(), before);
}

// Two threads start and end generic-media jobs of their own media on one
// database; halfway the folder is set again, which replaces the database while
// jobs still hold the old one.
TEST_F(JobStartExportTest, TwoThreadsStartAndEndJobsWhileTheFolderChanges)
{
    const std::string before = PrinterInfoDocument();
    constexpr int kJobs = 40;
    std::atomic<int> done[2] = {{0}, {0}};
    std::atomic<int> failures{0};
    std::atomic<bool> folderChanged{false};

    auto worker = [&](int index, const std::string& mediaId) {
        CHostStream host;
        const std::string jobInfo = GenericMediaJobInfo(host, mediaId);
        for (int i = 0; i < kJobs; ++i) {
            if (i == kJobs / 2) {
                // Wait for the change, so that it falls between the jobs.
                while (!folderChanged) {
                    std::this_thread::yield();
                }
            }
            void* hJob = nullptr;
            if (VANTRIX_JobStart(&hJob, jobInfo.c_str()) != 0) {
                ++failures;
            } else {
                // Another job's start must not change this job's media.
                std::this_thread::yield();
                if (JobOf(hJob).m_jobSettings.pPrintMode->mediaTypeId != mediaId) {
                    ++failures;
                }
                if (VANTRIX_JobEnd(hJob) != 0) {
                    ++failures;
                }
            }
            ++done[index];
        }
    };
    std::thread a(worker, 0, "1111");
    std::thread b(worker, 1, "2222");
    while (done[0] < kJobs / 4 || done[1] < kJobs / 4) {
        std::this_thread::yield();
    }
    Configure();
    folderChanged = true;
    a.join();
    b.join();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(done[0] + done[1], 2 * kJobs);
    EXPECT_EQ(PrinterInfoDocument(), before);
    platform::CriticalSectionLock lock(libraryData.m_cs);
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
}

} // namespace
