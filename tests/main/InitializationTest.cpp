// Lazy initialisation from the configuration folder, and the invalidation of the
// database when the host names another folder.
#include "ExportTestSupport.h"

#include "common/HostUtils.h"
#include "common/LibraryData.h"
#include "config/ConfigInfoEncodedXML.h"

#include <atomic>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testconfig;

// Runs the four library-level queries; each result in order.
std::vector<VANTRIX_RESULTCODE> AllQueries()
{
    // Both info records are zeroed and given their size before the call. The two list queries get
    // null buffers with a zero count, which counts as success here once a database is loaded.
    LibraryInfo library{};
    library.size = 412;
    uint32_t count = 0;
    PrinterInfo printer{};
    printer.size = 1080;
    uint32_t room = 0;
    // Braces evaluate their elements from left to right, so the calls run in this order and
    // element 0 belongs to VANTRIX_QueryLibraryInfo. The tests that take AllQueries()[0] rely on
    // that. Four successes need a configuration that holds "KT One".
    return {VANTRIX_QueryLibraryInfo(&library),
            VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr),
            VANTRIX_QueryPrinterInfo("KT One", &printer, nullptr),
            VANTRIX_QueryPrinterInfoXML("KT One", nullptr, &room, nullptr)};
}

std::vector<std::string> ModelNames()
{
    // The count goes in as the number of slots and comes back as the number of names. Slots are 65
    // bytes wide, so name 2 starts at byte 130 and is read up to its terminating zero.
    uint32_t count = 16;
    std::vector<char> slots(16 * 65);
    EXPECT_EQ(0, VANTRIX_QuerySupportedPrinters(slots.data(), &count, nullptr));
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        names.emplace_back(slots.data() + i * 65);
    }
    return names;
}

std::string Encoded(const std::string& xml)
{
    CConfigInfoEncodedXML codec;
    unsigned char* out = nullptr;
    unsigned length = 0;
    // EncodeData allocates the output and hands it to the caller, who frees it with delete[]. The
    // copy is taken by length because encoded bytes need not end in a zero or be free of them.
    EXPECT_TRUE(codec.EncodeData(reinterpret_cast<const unsigned char*>(xml.data()),
                                 static_cast<unsigned>(xml.size()), &out, &length));
    std::string encoded(reinterpret_cast<const char*>(out), length);
    delete[] out;
    return encoded;
}

TEST_F(ExportTest, MissingConfigurationFailsEveryQueryUntilTheFileAppears)
{
    // Only the logging configuration is written, so the failure itself can be logged while neither
    // vantorix.xml nor vantorix.dat exists.
    WriteLogging();
    EXPECT_EQ(VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE, Configure());
    EXPECT_EQ(std::vector<VANTRIX_RESULTCODE>(4, VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE),
              AllQueries());
    EXPECT_TRUE(
        Logged(ktlog::level_error, "CLibraryData::Initialize", "Config file missing or invalid"));
    // A failed initialisation is all the export reports: no entry line.
    EXPECT_FALSE(LoggedText("Entry point: VANTRIX_QueryLibraryInfo"));
    EXPECT_EQ(nullptr, libraryData.m_pConfigInfo);

    // The folder is not named again after this write. A failed initialisation leaves the library
    // uninitialised, so the next query tries again and finds the file.
    testsupport::WriteFile(m_folder.File("vantorix.xml"), Configuration({SimplePrinter("KT One")}));
    EXPECT_EQ(std::vector<VANTRIX_RESULTCODE>(4, VANTRIX_RESULTCODE_SUCCESS), AllQueries());
    EXPECT_TRUE(LoggedText("Entry point: VANTRIX_QueryLibraryInfo"));
}

TEST_F(ExportTest, EncodedFileIsReadWhenThePlainOneIsAbsentOrInvalid)
{
    // At first the encoded file is the only one in the folder; the plain one is added in the next
    // step.
    testsupport::WriteFile(m_folder.File("vantorix.dat"),
                           Encoded(Configuration({SimplePrinter("KT Encoded")})));
    WriteLogging();
    EXPECT_EQ(VANTRIX_RESULTCODE_SUCCESS, Configure());
    EXPECT_EQ(std::vector<std::string>{"KT Encoded"}, ModelNames());

    testsupport::WriteFile(m_folder.File("vantorix.xml"), "<Configuration><broken>");
    // Naming the same folder again drops the loaded database, so the following query reads the
    // changed files. Without this call the names would still come from the earlier load.
    EXPECT_EQ(VANTRIX_RESULTCODE_SUCCESS, Configure());
    EXPECT_EQ(std::vector<std::string>{"KT Encoded"}, ModelNames());

    // A valid plain file wins over the encoded one; a corrupt encoded file does
    // not matter then.
    testsupport::WriteFile(m_folder.File("vantorix.xml"),
                           Configuration({SimplePrinter("KT Plain")}));
    testsupport::WriteFile(m_folder.File("vantorix.dat"), "garbage");
    EXPECT_EQ(VANTRIX_RESULTCODE_SUCCESS, Configure());
    EXPECT_EQ(std::vector<std::string>{"KT Plain"}, ModelNames());
}

TEST_F(ExportTest, StartUpLineAndFolderLineInTheLogFile)
{
    UseConfiguration({SimplePrinter("KT One")});
    // Naming the folder does not initialise anything; this first query does, and so writes the
    // start-up line that is checked below. It must therefore run before the log file is read.
    ASSERT_EQ(0, AllQueries()[0]);
    const std::string log = testsupport::ReadFile(LogFile());
    char architecture[500];
    char system[500];
    // The host's values come from the same helpers that the library offers, so the expected line
    // fits whatever machine runs the test.
    GetHostProcessorArchitecture(architecture, sizeof(architecture));
    GetHostOperatingSystem(system, sizeof(system));
    const std::string startUp =
        "CLibraryData::Initialize called.     [Library version]: v.03.13.0002     [Host Number of "
        "Processors]: " +
        std::to_string(GetHostNumberOfProcessors()) +
        "     [Host Processor Architecture]: " + architecture +
        "     [Host Operating System]: " + system;
    // Logged compares the whole text, so the runs of spaces between the bracketed parts count as
    // well.
    EXPECT_TRUE(Logged(ktlog::level_info, "CLibraryData::Initialize", startUp));
    EXPECT_TRUE(
        Logged(ktlog::level_info, "CLibraryData::Initialize",
               "The Dafault ConfigDataFile Folder is change, Current Folder is   " + Folder()));
    // The line as the library's own formatter writes it.
    const std::regex line(
        R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d : INFO : pid=\d+ : tid=\d+ : user=[^ ]* : )"
        R"(LibraryData\.cpp\(\d+\) : CLibraryData::Initialize --> )"
        R"(CLibraryData::Initialize called\.     \[Library version\]: )"
        R"(v\.03\.13\.0002     [^\r]*\r\n)");
    EXPECT_TRUE(std::regex_search(log, line)) << log;
    EXPECT_NE(std::string::npos, log.find(" : INFO : pid="));
    EXPECT_NE(std::string::npos,
              log.find("VANTRIX_QueryLibraryInfo --> Entry point: VANTRIX_QueryLibraryInfo\r\n"));
    // Configure passes the folder without a trailing slash while Folder() ends in one, so this
    // also checks that the library stores the path with the slash added.
    EXPECT_EQ(Folder(), configDataFolder);
}

TEST_F(ExportTest, LowerCaseLevelOrNoLoggingConfigurationLogsNothing)
{
    testsupport::WriteFile(m_folder.File("vantorix.xml"), Configuration({SimplePrinter("KT One")}));
    // Level names are case-sensitive: "info" is not taken as a level and turns logging off, but
    // the queries still succeed.
    WriteLogging("info");
    Configure();
    EXPECT_EQ(std::vector<VANTRIX_RESULTCODE>(4, 0), AllQueries());
    EXPECT_EQ("", testsupport::ReadFile(LogFile()));
    EXPECT_FALSE(LoggedText("Entry point: VANTRIX_QueryLibraryInfo"));

    std::remove(m_folder.File("vantorix.lcf").c_str());
    // The folder is named again so that the next query initialises anew, now without a logging
    // configuration. The capture is not cleared in between, so the last check covers both halves.
    Configure();
    EXPECT_EQ(std::vector<VANTRIX_RESULTCODE>(4, 0), AllQueries());
    EXPECT_FALSE(LoggedText("Entry point: VANTRIX_QueryLibraryInfo"));
}

TEST_F(ExportTest, ConcurrentFirstCallsInitialiseOnce)
{
    UseConfiguration({SimplePrinter("KT One")});
    // The library is configured but not yet initialised at this point, so a start-up line found
    // later must come from one of the threads.
    m_capture.Clear();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (VANTRIX_RESULTCODE rc : AllQueries()) {
                // A failed call adds 1 to the atomic tally, which is compared on the main thread
                // after the joins. Eight threads with four queries each give 32 results.
                failures += rc != 0;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(0, failures.load());
    int startUps = 0;
    for (const auto& line : m_capture.Lines()) {
        // rfind with position 0 matches only at the start of the line, which is enough here
        // because the rest of the start-up line depends on the host.
        startUps += line.m_text.rfind("CLibraryData::Initialize called.", 0) == 0;
    }
    EXPECT_EQ(1, startUps);
}

// ---------------------------------------------------------------------------
// Naming the folder invalidates the database
// ---------------------------------------------------------------------------

// A database that counts its destruction.
class CCountedDatabase : public CConfigInfoEncodedXML
{
public:
    // The counter is held by reference and must outlive the database, since the destructor writes
    // to it.
    explicit CCountedDatabase(int& deleted) : m_deleted(deleted) {}
    ~CCountedDatabase() override { ++m_deleted; }

private:
    int& m_deleted;
};

class InvalidationTest : public ExportTest
{
protected:
    void SetUp() override
    {
        UseConfiguration({SimplePrinter("KT One")});
        // The initialisation has to run first: it sets the initialised state that a later
        // Configure call invalidates, and the swap below replaces only the database pointer.
        ASSERT_EQ(0, AllQueries()[0]);
        // Put a database of our own in place, as if the initialisation had read it.
        platform::CriticalSectionLock lock(libraryData.m_cs);
        // The library owns this raw pointer and deletes it on invalidation, so the replacement
        // must come from new. The lock covers the delete and the assignment together.
        delete libraryData.m_pConfigInfo;
        m_database = new CCountedDatabase(m_deleted);
        libraryData.m_pConfigInfo = m_database;
    }
    void TearDown() override
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        // The keys point into this fixture's m_jobs and would dangle once the fixture is gone.
        libraryData.m_JobMemoryMap.clear();
        // A zero count means the database is still alive and must be freed here, before m_deleted
        // goes away. If the library still points to it, that pointer is cleared and the library
        // marked uninitialised, so that the next use loads a fresh one.
        if (m_deleted == 0) {
            if (libraryData.m_pConfigInfo == m_database) {
                libraryData.m_pConfigInfo = nullptr;
                libraryData.m_bInitialised = false;
            }
            delete m_database;
        }
    }

    // Stands for the job object that keys an entry; the map never looks behind it.
    const IRasterJob* Job(int n) const { return reinterpret_cast<const IRasterJob*>(&m_jobs[n]); }

    int m_deleted = 0;
    CCountedDatabase* m_database = nullptr;
    // Two bytes give two distinct addresses, so n may be 0 or 1.
    char m_jobs[2] = {};
};

TEST_F(InvalidationTest, DatabaseWithoutJobsIsDeletedAtOnce)
{
    m_capture.Clear();
    // The folder is accepted although the result is not success: the queries at the end of this
    // test work from it. It holds only vantorix.xml; with a vantorix.dat present, even a garbage
    // one, the same call returns success.
    EXPECT_EQ(VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE, Configure());
    EXPECT_EQ(1, m_deleted);
    EXPECT_EQ(nullptr, libraryData.m_pConfigInfo);
    EXPECT_FALSE(libraryData.m_bInitialised);
    const char* name = "VANTRIX_ConfigureRasterFileDataFolderPath";
    EXPECT_TRUE(Logged(ktlog::level_error, name, "size of m_JobMemoryMap = 0"));
    EXPECT_TRUE(Logged(ktlog::level_error, name, "NoOfSamePtrs = (0)."));
    EXPECT_TRUE(
        Logged(ktlog::level_error, name, "NoOfSamePtrs = (0). Deallocating present IMDB pointer"));
    EXPECT_EQ(Folder(), libraryData.m_rasterFileDataFolderPath);

    // Not initialised any more: a second call invalidates nothing and logs nothing.
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE, Configure());
    EXPECT_FALSE(LoggedAnything(name));
    EXPECT_EQ(std::vector<VANTRIX_RESULTCODE>(4, 0), AllQueries());
}

// A database that a job still uses survives the invalidation and the next
// initialisation; the job's end releases it.
TEST_F(InvalidationTest, DatabaseOfARunningJobIsKept)
{
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        // Two entries, but only the first refers to the current database. The log must therefore
        // report a map size of 2 and just 1 matching pointer, and that one match keeps the
        // database alive.
        libraryData.m_JobMemoryMap[Job(0)] = {"job-1", m_database};
        libraryData.m_JobMemoryMap[Job(1)] = {"job-2", nullptr};
    }
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE, Configure());
    EXPECT_EQ(0, m_deleted);
    // The pointer stays in place and only the initialised flag is cleared, so the next query still
    // runs the initialisation.
    EXPECT_EQ(m_database, libraryData.m_pConfigInfo);
    EXPECT_FALSE(libraryData.m_bInitialised);
    const char* name = "VANTRIX_ConfigureRasterFileDataFolderPath";
    char pointer[32];
    // The text form of %p depends on the platform, so the expected address is formatted at run
    // time.
    std::snprintf(pointer, sizeof(pointer), "%p", static_cast<void*>(m_database));
    EXPECT_TRUE(Logged(ktlog::level_error, name, "size of m_JobMemoryMap = 2"));
    EXPECT_TRUE(Logged(ktlog::level_error, name,
                       std::string("Found a JobUUID having IMDB PTR = ") + pointer));
    EXPECT_TRUE(Logged(ktlog::level_error, name, "NoOfSamePtrs = (1)."));
    EXPECT_FALSE(LoggedText("NoOfSamePtrs = (1). Deallocating present IMDB pointer"));

    // The next initialisation reads a new database and leaves the old one to the job.
    EXPECT_EQ(std::vector<VANTRIX_RESULTCODE>(4, 0), AllQueries());
    EXPECT_EQ(0, m_deleted);
    EXPECT_NE(m_database, libraryData.m_pConfigInfo);

    // The job ends: it leaves the map and deletes the database it held.
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        libraryData.m_JobMemoryMap.erase(Job(0));
    }
    // No real job runs here, so the test does the job's part by hand. The count becomes 1, which
    // tells TearDown not to delete the database again.
    delete m_database;
    EXPECT_EQ(1, m_deleted);
}

// When the job has ended before the next initialisation, that initialisation
// deletes the superseded database.
TEST_F(InvalidationTest, NextInitialisationReleasesADatabaseWhoseJobsEnded)
{
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        libraryData.m_JobMemoryMap[Job(0)] = {"job-1", m_database};
    }
    EXPECT_EQ(VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE, Configure());
    EXPECT_EQ(0, m_deleted);
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        // Unlike in the previous test, the entry is removed without deleting the database. The
        // library's own pointer still refers to it, and the next initialisation finds no job using
        // it.
        libraryData.m_JobMemoryMap.erase(Job(0));
    }
    EXPECT_EQ(std::vector<VANTRIX_RESULTCODE>(4, 0), AllQueries());
    EXPECT_EQ(1, m_deleted);
}

TEST_F(InvalidationTest, EmptyPathIsRefusedButStillInvalidates)
{
    // The old database is dropped even though the path is refused, so a failed call still costs a
    // reload.
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, VANTRIX_ConfigureRasterFileDataFolderPath(""));
    EXPECT_EQ(1, m_deleted);
    EXPECT_FALSE(libraryData.m_bInitialised);
    // The refused path does not overwrite the stored folder, which is what lets the queries below
    // initialise again.
    EXPECT_EQ(Folder(), libraryData.m_rasterFileDataFolderPath);
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              VANTRIX_ConfigureRasterFileDataFolderPath(nullptr));
    // Initialised again from the folder that was in force.
    EXPECT_EQ(std::vector<VANTRIX_RESULTCODE>(4, 0), AllQueries());
}

} // namespace
