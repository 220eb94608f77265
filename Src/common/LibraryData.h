// The process-wide state of the library: its lock, the current printer-model
// database, the logger, the configuration folder and the job memory map, with the
// lazy initialisation that every library-level export opens with.
#pragma once

#include "platform/platform.h"
#include "vantrix.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class IConfigInfo;
class IRasterJob;
namespace ktlog {
class logger;
}

// What the job memory map keeps of one registered job.
struct TJobMemoryEntry
{
    std::string jobUUID;      // the job's JobUUID, empty when it has none
    IConfigInfo* pConfigInfo; // the database the job runs on
};

// Each registered job to its entry. The key is the job object itself, so jobs
// that share a JobUUID (or have none) each keep their database alive.
using TJobMemoryMap = std::map<const IRasterJob*, TJobMemoryEntry>;

// The lines that an invalidation of the database logs, and their level.
struct TInvalidationLog
{
    std::uint32_t level; // a ktlog level
    const char* mapSize; // "%d": the entries of the job memory map
    const char* found;   // "%p": the database, once for each entry that holds it
    const char* count;   // "%d": the number of those entries
    const char* freeing; // "%d": the same number, when the database is deleted
};

class CLibraryData
{
public:
    CLibraryData();
    ~CLibraryData();
    CLibraryData(const CLibraryData&) = delete;
    CLibraryData& operator=(const CLibraryData&) = delete;

    // Reads the logging configuration and the printer-model database from the
    // configuration folder. Runs with m_cs held, while m_bInitialised is false.
    // Returns 0, VANTRIX_RESULTCODE_OUT_OF_MEMORY or
    // VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE; on failure the next library-level
    // call tries again.
    VANTRIX_RESULTCODE Initialize();

    // Clears m_bInitialised and deletes the current database unless an entry of
    // the job memory map still refers to it (the jobs then own it). Runs with m_cs
    // held; does nothing when the library is not initialised. Logs its lines at
    // level Error under the given function name.
    void InvalidateDatabase(const char* function);
    // The same with other lines.
    void InvalidateDatabase(const char* function, const TInvalidationLog& log);

    // True when an entry of the job memory map refers to the database.
    bool IsUsedByJob(const IConfigInfo* pConfigInfo) const;

    // A copy of m_logOutputFileName, taken under m_cs: an initialisation on
    // another thread may be replacing it.
    std::string LogOutputFileName();

    platform::CriticalSection m_cs; // the library lock
    IConfigInfo* m_pConfigInfo;     // current database, owned; NULL when none
    // "vantorix_logger", which the initialisation configures; NULL before the
    // first one. The library logs through ktlog/library_log.h, which reaches the
    // same logger; atomic, since an initialisation stores it while other
    // threads run.
    std::atomic<ktlog::logger*> m_pLogger;
    std::string m_logOutputFileName;
    std::string m_rasterFileDataFolderPath; // set by the host, ending in "/"; empty: own folder
    platform::ModuleHandle m_hModule;       // the library's module; NULL: the one holding this code
    bool m_bInitialised;
    TJobMemoryMap m_JobMemoryMap;
};

// Enters the library lock for the life of the object and initialises the library
// when it is not initialised. Result() is the initialisation's result; the lock
// is held until the object goes, so the database stays alive meanwhile.
class CInitialisedLibrary
{
public:
    CInitialisedLibrary();
    CInitialisedLibrary(const CInitialisedLibrary&) = delete;
    CInitialisedLibrary& operator=(const CInitialisedLibrary&) = delete;

    VANTRIX_RESULTCODE Result() const { return m_result; }

private:
    platform::CriticalSectionLock m_lock;
    VANTRIX_RESULTCODE m_result;
};

// The lazy-initialisation frame of a library-level export whose work runs
// outside the lock: enters the lock, initialises when needed, leaves the lock.
VANTRIX_RESULTCODE InitializeLibraryIfNeeded();

// Global objects of the library frame, built in this order at load.
extern std::string configDataFolder; // folder of the configuration files in use
extern CLibraryData libraryData;
// Path of the last interceptor plug-in that loaded; never cleared. Read and
// written only while jobParseLock is held.
extern std::string interceptorPluginPath;
// Serialises job starts and page starts, which parse through process-wide
// contexts, and guards interceptorPluginPath. Taken before the library lock
// when both are held.
extern platform::CriticalSection jobParseLock;
