// Allocation failures inside the exports: each allocation of a call is made to
// fail in turn; the call then answers VANTRIX_RESULTCODE_OUT_OF_MEMORY (or, inside
// the configuration readers, the file's failure) instead of letting the exception
// out, and the library works again at the next call. A failure inside the logging
// only loses that line, so the call may still succeed. The sanitizer build checks
// that nothing leaks. This program replaces the global allocation functions.
#include "ExportTestSupport.h"

#include "common/LibraryData.h"
#include "config/ConfigInfoEncodedXML.h"
#include "config/ConfigurationRewrite.h"
#include "tests/support/PrinterSection.h"
#include "tests/support/RecordingRasterJob.h"
#include "tests/support/ReplaceAllocator.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Allocations to let through before one fails; negative: none fails.
std::atomic<long> allowedAllocations{-1};
std::atomic<bool> failed{false};

} // namespace

bool testsupport::ShouldFailAllocation(std::size_t)
{
    if (allowedAllocations.load() >= 0 && allowedAllocations.fetch_sub(1) == 0) {
        allowedAllocations = -1;
        failed = true;
        return true;
    }
    return false;
}

namespace {

using namespace testconfig;

class AllocationFailure : public ExportTest
{
protected:
    // Calls the export with the first, second, ... allocation failing until it
    // runs through without a failure. Returns the results of the failed runs.
    std::set<VANTRIX_RESULTCODE> FailEachAllocation(
        const std::function<VANTRIX_RESULTCODE()>& call,
        const std::function<void()>& prepare = [] {})
    {
        std::set<VANTRIX_RESULTCODE> results;
        for (long n = 0; n < 100000; ++n) {
            prepare();
            failed = false;
            allowedAllocations = n;
            const VANTRIX_RESULTCODE rc = call();
            allowedAllocations = -1;
            if (!failed) {
                EXPECT_EQ(VANTRIX_RESULTCODE_SUCCESS, rc) << "after " << n << " allocations";
                return results;
            }
            results.insert(rc);
        }
        ADD_FAILURE() << "the call never ran through";
        return results;
    }
};

TPrinter Printer()
{
    TPrinter p = SimplePrinter("KT Alloc");
    p.aliases = {"Alloc Alias"};
    p.mediaSources.push_back(MediaSource("Roll", "Roll"));
    p.printModes.push_back(PrintMode("Halftone",
                                     "mediaTypeId=\"H\" mediaTypeUniqueId=\"U\" passesNumber=\"4\" "
                                     "direction=\"\" extraPasses=\"\" glossEnhancer=\"\" "
                                     "econoMode=\"\" extendedPM=\"E\" printerResolution=\"600\" "
                                     "Bpp=\"2\" InkLevel=\"\" VertResolution=\"600\" speed=\"\" "
                                     "inkSet=\"\"",
                                     "1"));
    p.languages[0].nullSequence = 3;
    return p;
}

const char* const kConditions = "<Conditions><RasterLang>PCL3GUI_TESSAR</RasterLang></Conditions>";

TEST_F(AllocationFailure, QueriesAnswerOutOfMemory)
{
    UseConfiguration({Printer()});
    LibraryInfo library{};
    library.size = 412;
    ASSERT_EQ(0, VANTRIX_QueryLibraryInfo(&library));

    const std::set<VANTRIX_RESULTCODE> outOfMemory{VANTRIX_RESULTCODE_SUCCESS,
                                                   VANTRIX_RESULTCODE_OUT_OF_MEMORY};
    std::vector<char> slots(4 * 65);
    EXPECT_EQ((std::set<VANTRIX_RESULTCODE>{VANTRIX_RESULTCODE_SUCCESS}), FailEachAllocation([&] {
                  uint32_t count = 4;
                  return VANTRIX_QuerySupportedPrinters(slots.data(), &count, nullptr);
              }));

    std::vector<uint8_t> abort(VANTRIX_MIN_ABORT_SEQUENCE_ROOM);
    EXPECT_EQ(outOfMemory, FailEachAllocation([&] {
                  PrinterInfo info{};
                  info.size = 1080;
                  uint32_t room = VANTRIX_MIN_ABORT_SEQUENCE_ROOM;
                  info.pAbortSequence = abort.data();
                  info.pNumBytesInAbortSequence = &room;
                  return VANTRIX_QueryPrinterInfo("alloc alias", &info, kConditions);
              }));

    std::vector<char> xml(VANTRIX_PRINTER_INFO_XML_ROOM);
    EXPECT_EQ(outOfMemory, FailEachAllocation([&] {
                  uint32_t room = VANTRIX_PRINTER_INFO_XML_ROOM;
                  return VANTRIX_QueryPrinterInfoXML("KT Alloc", xml.data(), &room, kConditions);
              }));
    EXPECT_TRUE(
        Logged(ktlog::level_error, "VANTRIX_QueryPrinterInfoXML", "Unable to allocate memory"));
}

// A failure while the library initialises leaves it uninitialised; the next call
// initialises it.
TEST_F(AllocationFailure, InitialisationFailsCleanlyAndRecovers)
{
    UseConfiguration({Printer()});
    const std::set<VANTRIX_RESULTCODE> results = FailEachAllocation(
        [] {
            LibraryInfo library{};
            library.size = 412;
            return VANTRIX_QueryLibraryInfo(&library);
        },
        [this] {
            // Back to an uninitialised library reading this folder.
            Configure();
        });
    for (VANTRIX_RESULTCODE rc : results) {
        EXPECT_TRUE(rc == VANTRIX_RESULTCODE_SUCCESS || rc == VANTRIX_RESULTCODE_OUT_OF_MEMORY ||
                    rc == VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE)
            << rc;
    }
    EXPECT_EQ(1u, results.count(VANTRIX_RESULTCODE_OUT_OF_MEMORY));
    EXPECT_TRUE(Logged(ktlog::level_error, "CLibraryData::Initialize",
                       "Unable to allocate memory space for libraryData.m_pConfigInfo"));
    uint32_t count = 0;
    EXPECT_EQ(0, VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr));
    EXPECT_EQ(1u, count);
}

TEST_F(AllocationFailure, FolderExportAnswersOutOfMemory)
{
    UseConfiguration({Printer()});
    const std::string path = m_folder.Path().string();
    const std::set<VANTRIX_RESULTCODE> results = FailEachAllocation([&path] {
        const VANTRIX_RESULTCODE rc = VANTRIX_ConfigureRasterFileDataFolderPath(path.c_str());
        return rc == VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE ? VANTRIX_RESULTCODE_SUCCESS : rc;
    });
    EXPECT_EQ(1u, results.count(VANTRIX_RESULTCODE_OUT_OF_MEMORY));
    EXPECT_EQ(Folder(), configDataFolder);
}

// A whole job through the exports, the built-in one and one handed to the test
// plug-in: each allocation failing in turn gives -3 (a lost log line excepted),
// never a handle for a failed start, and the handle and the job memory map
// entry always go with the job's end. The sanitizer build checks that nothing
// leaks.
TEST_F(AllocationFailure, JobExportsAnswerOutOfMemory)
{
    UseConfiguration({Printer()});
    uint32_t count = 0;
    ASSERT_EQ(0, VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr));
    testsupport::CHostStream host;
    testsupport::CRecordingJobs recording(host);
    recording.m_printMode = "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId>"
                            "<Quality>Normal</Quality></PrintMode>";
    recording.m_extra = "<PrivacyPin>1</PrivacyPin>";
    const std::string jobInfos[] = {
        recording.JobInfo("KT Alloc"),
        std::string("<JobInfo><InterceptorPlugin fullPath=\"") + VANTRIX_TEST_PLUGIN +
            "\"/></JobInfo>",
    };
    // Four pixels of the printer's 8-bit RGB format.
    const uint8_t row[12] = {};
    const char* const format = "<RasterFormat alignment=\"1\"><Plane order=\"0\" hres=\"300\" "
                               "vres=\"300\" layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>";
    for (const std::string& jobInfo : jobInfos) {
        SCOPED_TRACE(jobInfo);
        const std::set<VANTRIX_RESULTCODE> results = FailEachAllocation([&] {
            void* hJob = nullptr;
            const VANTRIX_RESULTCODE rc = VANTRIX_JobStart(&hJob, jobInfo.c_str());
            if (rc != VANTRIX_RESULTCODE_SUCCESS) {
                EXPECT_EQ(nullptr, hJob);
                EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
                return rc;
            }
            VANTRIX_RESULTCODE first = VANTRIX_RESULTCODE_SUCCESS;
            const auto keep = [&first](VANTRIX_RESULTCODE r) {
                if (first == VANTRIX_RESULTCODE_SUCCESS) {
                    first = r;
                }
            };
            keep(VANTRIX_PageStart(hJob, "<PageInfo><Width>9600</Width><Height>9600</Height>"
                                         "<PrivacyPin>2</PrivacyPin></PageInfo>"));
            keep(VANTRIX_RasterStart(hJob, format, nullptr, 0, 0, 4, 1, 4, 1));
            keep(VANTRIX_RasterRow(hJob, row));
            keep(VANTRIX_RasterEnd(hJob));
            keep(VANTRIX_PageEnd(hJob));
            // Releases the handle whatever came before.
            const VANTRIX_RESULTCODE end = VANTRIX_JobEnd(hJob);
            if (first == VANTRIX_RESULTCODE_SUCCESS) {
                first = end;
            }
            EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
            return first == VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE ? VANTRIX_RESULTCODE_OUT_OF_MEMORY
                                                                 : first;
        });
        // A sink whose buffer cannot be had fails the job start with -1, as it
        // would when the print-mode search opens it.
        std::set<VANTRIX_RESULTCODE> expected{VANTRIX_RESULTCODE_SUCCESS,
                                              VANTRIX_RESULTCODE_OUT_OF_MEMORY};
        if (&jobInfo == &jobInfos[0]) {
            expected.insert(VANTRIX_RESULTCODE_ERROR);
        }
        EXPECT_EQ(expected, results);
    }
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "Unable to allocate memory space for 'pJob'"));
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "Unable to allocate memory space for 'pJob->m_pRasterJobFactory'"));
    EXPECT_TRUE(Logged(ktlog::level_error, "VANTRIX_JobStart",
                       "Unable to allocate memory space for 'pJob->pRasterJob'"));
}

// The reconfiguration of one Ondara printer, by a file of two media (the
// splice) and by a buffer of one medium (the merge), and the restore: each
// allocation failing in turn gives a code and leaves "vantorix.dat" whole, the
// old one or the new one, and no temporary file.
TEST_F(AllocationFailure, ReconfigurationAnswersOutOfMemoryAndLeavesTheFileWhole)
{
    const std::string fixture = testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) +
                                                      "/tests/data/reconfigure_config.xml");
    TPrinterSection section;
    ASSERT_TRUE(testsupport::FindPrinterSection(fixture, "KT Ondara 460", section));
    const std::size_t printers = fixture.find("\t\t<Printer>");
    const std::string text = fixture.substr(0, printers) +
                             fixture.substr(section.begin, section.close + 11 - section.begin) +
                             "\t</PrinterSpecific>\n</Configuration>\n";
    CConfigInfoEncodedXML codec;
    unsigned char* encoded = nullptr;
    unsigned length = 0;
    ASSERT_TRUE(codec.EncodeData(reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<unsigned>(text.size()), &encoded, &length));
    const std::string image(reinterpret_cast<const char*>(encoded), length);
    delete[] encoded;

    const std::string dat = m_folder.File("vantorix.dat");
    const std::string backup = m_folder.File("vantorix_backup.dat");
    const std::string media = std::string(VANTRIX_SOURCE_DIR) + "/tests/data/media_ondara.xml";
    const std::string oneMedium =
        "<MediumList><EngineOperations:Medium MediaKey=\"OND-PS260\" shortName=\"Satin\">"
        "<EngineOperations:supportedPrintmodes><printmodeList><printmodeList:printmode "
        "HorizResolution=\"600\" VertResolution=\"600\" Passes=\"6\" Direction=\"Bidir\">"
        "<printmodeList:Selectors><SelectorList:Selector key=\"INKDENSITY\" value=\"110\"/>"
        "</printmodeList:Selectors></printmodeList:printmode></printmodeList>"
        "</EngineOperations:supportedPrintmodes></EngineOperations:Medium></MediumList>";
    WriteLogging();
    const auto prepare = [&] {
        std::filesystem::remove(backup);
        testsupport::WriteFile(dat, image);
        Configure();
        uint32_t count = 0;
        VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr);
    };
    // Only the two files and the logging's own are left.
    const auto onlyTheFiles = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "vantorix.dat" || name == "vantorix_backup.dat" ||
                        name == "vantorix.lcf" || name == "vantrix.log")
                << name;
        }
    };
    const std::function<VANTRIX_RESULTCODE()> calls[] = {
        [&] { return VANTRIX_ReconfigureMediaSettingsByFile("KT Ondara 460", media.c_str()); },
        [&] {
            return VANTRIX_ReconfigureMediaSettingsByBuffer(
                "ondara 460", oneMedium.data(), static_cast<uint32_t>(oneMedium.size()));
        },
    };
    for (const auto& call : calls) {
        const std::set<VANTRIX_RESULTCODE> results = FailEachAllocation(
            [&] {
                const VANTRIX_RESULTCODE rc = call();
                allowedAllocations = -1; // the checks allocate too
                if (rc != VANTRIX_RESULTCODE_SUCCESS) {
                    EXPECT_EQ(testsupport::ReadFile(dat), image) << rc;
                }
                onlyTheFiles();
                return rc;
            },
            prepare);
        for (VANTRIX_RESULTCODE rc : results) {
            EXPECT_TRUE(rc == VANTRIX_RESULTCODE_SUCCESS ||
                        rc == VANTRIX_RESULTCODE_OUT_OF_MEMORY ||
                        rc == VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID)
                << rc;
        }
        EXPECT_EQ(1u, results.count(VANTRIX_RESULTCODE_OUT_OF_MEMORY));
    }

    // The restore: the file is the old one, or the backup and the backup is gone.
    const std::string rewritten = testsupport::ReadFile(dat);
    ASSERT_NE(rewritten, image);
    const std::set<VANTRIX_RESULTCODE> results = FailEachAllocation(
        [&] {
            const VANTRIX_RESULTCODE rc = VANTRIX_ReplaceConfigurationFile();
            allowedAllocations = -1;
            const bool restored =
                testsupport::ReadFile(dat) == image && !std::filesystem::exists(backup);
            const bool untouched =
                testsupport::ReadFile(dat) == rewritten && testsupport::ReadFile(backup) == image;
            EXPECT_TRUE(rc == VANTRIX_RESULTCODE_SUCCESS ? restored : restored || untouched) << rc;
            onlyTheFiles();
            return rc;
        },
        [&] {
            testsupport::WriteFile(dat, rewritten);
            testsupport::WriteFile(backup, image);
            Configure();
        });
    EXPECT_EQ(1u, results.count(VANTRIX_RESULTCODE_OUT_OF_MEMORY));
}

} // namespace
