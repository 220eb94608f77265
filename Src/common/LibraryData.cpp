/*
 * Sets up the process-wide library state on first use and takes it down at unload. Initialize sets
 * up logging first, so that later failures can be logged, then loads the printer-model database
 * and sets the initialised flag last. An invalidation clears that flag, and the next
 * CInitialisedLibrary reads the files again. The library lock guards these steps, while the job
 * memory map decides who owns a database: one that no entry refers to is deleted here, and one
 * still in use is left to its jobs.
 */
#include "common/LibraryData.h"

#include "common/HostUtils.h"
#include "common/LibraryVersion.h"
#include "config/ConfigInfoEncodedXML.h"
#include "ktlog/library_log.h"
#include "pdls/LibraryServices.h"
#include "xml/XmlDocument.h"

#include <cstring>
#include <memory>
#include <new>
#include <set>

// The global objects of the library frame live in this one unit, so they are built
// in this order and destroyed in the reverse order. The logging registry is built
// last, by the fetch of the root logger, and so goes first at unload: nothing that
// is destroyed after it logs (the library data closes the library's logging).
std::string configDataFolder;
CLibraryData libraryData;
std::string interceptorPluginPath;
platform::CriticalSection jobParseLock;
namespace {
ktlog::logger* const rootLogger = ktlog::get_logger(nullptr);
} // namespace

bool IsInterceptorPluginLoaded()
{
    // Reads interceptorPluginPath, so the caller must hold jobParseLock.
    return !interceptorPluginPath.empty();
}

namespace {

constexpr const char* kFunction = "CLibraryData::Initialize";
constexpr const char* kFormatterName = "vantorix_logger_formatter_stdfile";
constexpr const char* kLogPattern = "%x %X : %L : pid=%k : tid=%o : user=%u : %f(%i) : %P --> %0";
constexpr std::int32_t kNothingLogged = 7;

// The match is exact: "info" or an empty word falls through to kNothingLogged, so a mistyped level
// silences the log.
std::int32_t ThresholdOf(const std::string& word)
{
    if (word == "Verbose") {
        return 1;
    }
    if (word == "Info") {
        return 2;
    }
    if (word == "Warning") {
        return 3;
    }
    if (word == "Error") {
        return 4;
    }
    return kNothingLogged;
}

struct TLoggingSettings
{
    std::string logFileName;
    std::int32_t threshold = kNothingLogged;
    std::string logOutputFileName;
};

// Reads "vantorix.lcf"; a missing or bad file leaves the defaults.
TLoggingSettings ReadLoggingSettings(const std::string& path)
{
    TLoggingSettings settings;
    CXmlDocument doc;
    CXmlElement* root = nullptr;
    // The order of the tests matters: GetName is reached only after a successful parse with a root
    // that is not null.
    if (!doc.ParseFile(path.c_str(), &root, true, true) || root == nullptr ||
        std::strcmp(root->GetName(), "Logging") != 0) {
        return settings;
    }
    // A missing element and one without text both give an empty string, since std::string must not
    // be built from null. The text is copied because doc ends with this function.
    auto text = [root](const char* name) -> std::string {
        CXmlElement* element = root->FindChild(name);
        const char* value = element != nullptr ? element->GetText() : nullptr;
        return value != nullptr ? std::string(value) : std::string();
    };
    settings.logFileName = text("LogFileName");
    settings.threshold = ThresholdOf(text("LogLevel"));
    settings.logOutputFileName = text("LogOutputFileName");
    return settings;
}

} // namespace

CLibraryData::CLibraryData()
    : m_pConfigInfo(nullptr), m_pLogger(nullptr), m_hModule(nullptr), m_bInitialised(false)
{}

CLibraryData::~CLibraryData()
{
    // The logging registry is gone by now.
    m_pLogger = nullptr;
    library_log::CloseLogging();
    // Databases left to jobs that never ended go with the current one.
    std::set<IConfigInfo*> databases;
    // Jobs can share a database, and the current one may be in the map as well; the set holds each
    // pointer once, so each is deleted once.
    if (m_pConfigInfo != nullptr) {
        databases.insert(m_pConfigInfo);
    }
    for (const auto& entry : m_JobMemoryMap) {
        if (entry.second.pConfigInfo != nullptr) {
            databases.insert(entry.second.pConfigInfo);
        }
    }
    for (IConfigInfo* database : databases) {
        delete database;
    }
    m_pConfigInfo = nullptr;
}

std::string CLibraryData::LogOutputFileName()
{
    // The returned copy is complete before the lock is left, as locals are destroyed after the
    // return value is built.
    platform::CriticalSectionLock lock(m_cs);
    return m_logOutputFileName;
}

bool CLibraryData::IsUsedByJob(const IConfigInfo* pConfigInfo) const
{
    // The map must not change during this walk, so the caller holds m_cs.
    for (const auto& entry : m_JobMemoryMap) {
        if (entry.second.pConfigInfo == pConfigInfo) {
            return true;
        }
    }
    return false;
}

VANTRIX_RESULTCODE CLibraryData::Initialize()
{
    if (m_bInitialised) {
        return VANTRIX_RESULTCODE_SUCCESS;
    }
    try {
        // A folder set by the host wins. File names are appended to it directly, which is why it
        // must end in "/"; if the library's own folder cannot be found either, the bare file names
        // are used.
        std::string folder = m_rasterFileDataFolderPath;
        if (folder.empty()) {
            GetLibraryFolder(folder);
        }

        ktlog::logger* const logger = library_log::Logger();
        m_pLogger = logger;
        // Set before the database is read, so after a failure it names the folder that was tried.
        configDataFolder = folder;

        const TLoggingSettings settings = ReadLoggingSettings(folder + "vantorix.lcf");
        m_logOutputFileName = settings.logOutputFileName;
        if (logger != nullptr) {
            // Without a log file no formatter is added, so the threshold is closed whatever
            // LogLevel says.
            if (settings.logFileName.empty()) {
                logger->m_threshold = kNothingLogged;
            } else {
                logger->m_threshold = settings.threshold;
                // When the file cannot be opened nothing is written; no failure.
                ktlog::add_stdfile_formatter(kFormatterName, settings.logFileName.c_str(),
                                             kLogPattern, ktlog::no_size_limit,
                                             ktlog::no_size_limit);
            }
        }

        char architecture[500];
        char operatingSystem[500];
        GetHostProcessorArchitecture(architecture, sizeof(architecture));
        GetHostOperatingSystem(operatingSystem, sizeof(operatingSystem));
        VANTRIX_LOG_INFO(
            kFunction,
            "CLibraryData::Initialize called.     [Library version]: %s     [Host Number of "
            "Processors]: %d     [Host Processor Architecture]: %s     [Host Operating "
            "System]: %s",
            libversion::kText.text, GetHostNumberOfProcessors(), architecture, operatingSystem);
        if (!m_rasterFileDataFolderPath.empty()) {
            VANTRIX_LOG_INFO(kFunction,
                             "The Dafault ConfigDataFile Folder is change, Current Folder is   %s",
                             m_rasterFileDataFolderPath.c_str());
        }

        // A database that an invalidation left to its jobs belongs to them; one
        // whose jobs have all ended is released here.
        if (m_pConfigInfo != nullptr) {
            if (!IsUsedByJob(m_pConfigInfo)) {
                delete m_pConfigInfo;
            }
            // Cleared in both cases: a failure further down then leaves null and not a deleted
            // pointer, and jobs still running find their database through their own map entries.
            m_pConfigInfo = nullptr;
        }

        // The nothrow form covers the object's own memory only; allocations inside its constructor
        // or in the strings can still throw and are caught below. The unique_ptr frees the
        // database on each failing path.
        std::unique_ptr<CConfigInfoEncodedXML> database(new (std::nothrow) CConfigInfoEncodedXML());
        if (!database) {
            VANTRIX_LOG_ERROR(kFunction,
                              "Unable to allocate memory space for libraryData.m_pConfigInfo");
            return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
        }
        // The plain XML file comes first, read by the base class's reader through the qualified
        // call. Only when that fails is "vantorix.dat" tried, on the same object.
        if (!database->CConfigInfoXML::ReadFromFile(folder + "vantorix.xml") &&
            !database->ReadFromFile(folder + "vantorix.dat")) {
            VANTRIX_LOG_ERROR(kFunction, "Config file missing or invalid");
            return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
        }
        m_pConfigInfo = database.release();
        // Set after the database is in place, so the flag never stands for a database that failed
        // to load.
        m_bInitialised = true;
        return VANTRIX_RESULTCODE_SUCCESS;
    } catch (const std::bad_alloc&) {
        VANTRIX_LOG_ERROR(kFunction,
                          "Unable to allocate memory space for libraryData.m_pConfigInfo");
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    }
}

void CLibraryData::InvalidateDatabase(const char* function)
{
    static const TInvalidationLog kFolderLog = {
        ktlog::level_error, "size of m_JobMemoryMap = %d", "Found a JobUUID having IMDB PTR = %p",
        "NoOfSamePtrs = (%d).", "NoOfSamePtrs = (%d). Deallocating present IMDB pointer"};
    InvalidateDatabase(function, kFolderLog);
}

void CLibraryData::InvalidateDatabase(const char* function, const TInvalidationLog& log)
{
    // This also makes a second invalidation in a row do nothing, so the database is not deleted
    // twice.
    if (!m_bInitialised) {
        return;
    }
    m_bInitialised = false;
    VANTRIX_LOG(log.level, function, log.mapSize, static_cast<int>(m_JobMemoryMap.size()));
    // One entry per registered job, so every running job on this database counts.
    int sharing = 0;
    for (const auto& entry : m_JobMemoryMap) {
        if (entry.second.pConfigInfo == m_pConfigInfo) {
            VANTRIX_LOG(log.level, function, log.found,
                        static_cast<void*>(entry.second.pConfigInfo));
            ++sharing;
        }
    }
    VANTRIX_LOG(log.level, function, log.count, sharing);
    // If two of three entries hold this database, sharing is 2 and the pointer stays set. The next
    // Initialize then deletes it if no entry refers to it by that time, or else leaves it to the
    // jobs.
    if (sharing == 0) {
        VANTRIX_LOG(log.level, function, log.freeing, sharing);
        delete m_pConfigInfo;
        m_pConfigInfo = nullptr;
    }
}

// m_lock is declared before m_result and so is built first: the flag is tested and Initialize runs
// under the lock. Swapping the two members would break this.
CInitialisedLibrary::CInitialisedLibrary()
    : m_lock(libraryData.m_cs),
      m_result(libraryData.m_bInitialised ? VANTRIX_RESULTCODE_SUCCESS : libraryData.Initialize())
{}

VANTRIX_RESULTCODE InitializeLibraryIfNeeded()
{
    // The lock goes at the return, after which another thread may invalidate the database. Code
    // that uses the database itself keeps a CInitialisedLibrary alive instead.
    CInitialisedLibrary library;
    return library.Result();
}
