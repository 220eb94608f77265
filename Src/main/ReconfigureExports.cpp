// The media-settings reconfiguration exports: four that rewrite a model's
// print modes in "vantorix.dat" from its media information, and the one that
// puts the backup of the last rewrite back.
#include "common/LibraryData.h"
#include "config/ConfigurationRewrite.h"
#include "config/IConfigInfo.h"
#include "config/OndaraPlatform.h"
#include "ktlog/library_log.h"
#include "main/ExportGuard.h"
#include "main/MediaSettingsRewrite.h"
#include "model/ModelNameRules.h"
#include "model/PrinterModel.h"
#include "platform/platform.h"

#include <climits>
#include <memory>
#include <string>
#include <utility>

namespace {

// Capability bits of basicCaps2.
constexpr uint32_t kMediaFlexibility = 0x200;
// A model with basicCaps2 at 0x200 passes the capability tests for the plain exports and the
// halftone mode; 0x8200 passes them for the other modes too. 0x8000 alone is refused, since
// Reconfigure tests kMediaFlexibility first.
constexpr uint32_t kContoneMediaFlexibility = 0x8000;

// The invalidation lines of the reconfiguration and of the restore.
const TInvalidationLog kInvalidationLog = {
    ktlog::level_info, "size of JobMemory MAP = %d", "found a JobUUID having IMDB PTR = %p",
    "NoOfSamePtrs == (%d).", "NoOfSamePtrs == (%d). So deallocating present IMDB"};

// One of the four reconfiguration exports, with its own texts.
struct TReconfigureExport
{
    const char* name;
    const char* entry;
    // A format string: it must take two addresses, and one more int exactly when withMode is set,
    // since LogParameters picks its arguments by that flag.
    const char* parameters;        // the argument addresses (and the mode)
    const char* invalidParameters; // a NULL or empty argument
    // Also a format string; LogNamedParameters chooses its arguments by byBuffer first and
    // withMode second. NULL leaves the line out.
    const char* namedParameters;   // the model and the media information (and the mode); or NULL
    bool byBuffer;
    // Also turns on the mode, contone capability and platform group checks of Reconfigure.
    bool withMode;
};

const TReconfigureExport kByFile = {
    "VANTRIX_ReconfigureMediaSettingsByFile",
    "Entry point: VANTRIX_ReconfigureMediaSettingsByFile",
    "Parameters: pPrinterModel=0x%0X pStrMediaSettingFile=0x%0X ",
    "Invalid parameters. 'pPrinterModel' or 'pStrMediaSettingFile' is NULL",
    "Parameters: pPrinterModel=%s *pStrMediaSettingFile=%s",
    false,
    false};
// With namedParameters NULL, this export does not log the buffer's content.
const TReconfigureExport kByBuffer = {
    "VANTRIX_ReconfigureMediaSettingsByBuffer",
    "Entry point: VANTRIX_VANTRIX_API_LIBRARY_EXPORT VANTRIX_RESULTCODE VANTRIX_CALL "
    "VANTRIX_ReconfigureMediaSettingsByBuffer",
    "Parameters: pPrinterModel=0x%0X pStrMediaSettingBuffer=0x%0X ",
    "Invalid parameters. 'pPrinterModel' or 'pStrMediaSettingBuffer' is NULL",
    nullptr,
    true,
    false};
const TReconfigureExport kContoneAndHalftoneByFile = {
    "VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile",
    "Entry point: VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile",
    "Parameters: pPrinterModel=0x%0X pStrMediaSettingFile=0x%0X  eReconfigureMode=%d",
    "Invalid parameters. 'pPrinterModel' or 'pStrMediaSettingFile' is NULL",
    "Parameters: pPrinterModel=%s *pStrMediaSettingFile=%s eReconfigureMode=%d",
    false,
    true};
const TReconfigureExport kContoneAndHalftoneByBuffer = {
    "VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer",
    "Entry point: VANTRIX_VANTRIX_API_LIBRARY_EXPORT VANTRIX_RESULTCODE VANTRIX_CALL "
    "VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer",
    "Parameters: pPrinterModel=0x%0X pStrMediaSettingBuffer=0x%0X  eReconfigureMode=%d",
    "Invalid parameters. 'pPrinterModel' or 'pStrMediaSettingBuffer' is NULL",
    "Parameters: pPrinterModel=%s *pStrMediaSettingBuffer=%.*s eReconfigureMode=%d",
    true,
    true};

// The media information as the host passes it: a file name, or a buffer.
struct TMediaInput
{
    // An export sets either file, or buffer with length; the rest keeps these defaults.
    const char* file = nullptr;
    const char* buffer = nullptr;
    uint32_t length = 0;
};

// Called before the arguments are checked, so it logs the addresses and reads nothing they point
// to.
void LogParameters(const TReconfigureExport& exp, const char* pPrinterModel,
                   const TMediaInput& input, uint32_t mode)
{
    const void* media = exp.byBuffer ? static_cast<const void*>(input.buffer) : input.file;
    if (exp.withMode) {
        VANTRIX_LOG_INFO(exp.name, exp.parameters, PointerBits(pPrinterModel), PointerBits(media),
                         static_cast<int>(mode));
    } else {
        VANTRIX_LOG_INFO(exp.name, exp.parameters, PointerBits(pPrinterModel), PointerBits(media));
    }
}

// Unlike LogParameters this reads the texts themselves, so ArgumentsGiven must have passed first.
void LogNamedParameters(const TReconfigureExport& exp, const char* pPrinterModel,
                        const TMediaInput& input, uint32_t mode)
{
    if (exp.namedParameters == nullptr) {
        return;
    }
    if (exp.byBuffer) {
        // At most length bytes of the buffer, which need not end in a NUL.
        const int shown = input.length > INT_MAX ? INT_MAX : static_cast<int>(input.length);
        // The limit comes before the pointer because %.*s takes an int precision first. The mode
        // is passed without asking withMode, which fits kContoneAndHalftoneByBuffer, the one
        // buffer export with a text here; another one would need a final %d as well.
        VANTRIX_LOG_INFO(exp.name, exp.namedParameters, pPrinterModel, shown, input.buffer,
                         static_cast<int>(mode));
    } else if (exp.withMode) {
        VANTRIX_LOG_INFO(exp.name, exp.namedParameters, pPrinterModel, input.file,
                         static_cast<int>(mode));
    } else {
        VANTRIX_LOG_INFO(exp.name, exp.namedParameters, pPrinterModel, input.file);
    }
}

bool ArgumentsGiven(const TReconfigureExport& exp, const char* pPrinterModel,
                    const TMediaInput& input)
{
    if (pPrinterModel == nullptr || pPrinterModel[0] == '\0') {
        return false;
    }
    // An empty file name and a buffer of length 0 count as missing, like NULL.
    return exp.byBuffer ? input.buffer != nullptr && input.length > 0
                        : input.file != nullptr && input.file[0] != '\0';
}

// A copy of the model's record, looked up by name or alias in any case; NULL
// when the loaded database has no such model. The copy serves the call
// outside the lock.
std::unique_ptr<CPrinterModel> CopyOfModel(const char* pPrinterModel)
{
    platform::CriticalSectionLock lock(libraryData.m_cs);
    const IConfigInfo* database = libraryData.m_pConfigInfo;
    const CPrinterModel* model =
        database != nullptr ? database->FindPrinterModel(pPrinterModel, false, true) : nullptr;
    // The copy is complete before the lock's destructor runs, so the record cannot be deleted
    // while it is being read.
    return model != nullptr ? std::make_unique<CPrinterModel>(*model) : nullptr;
}

// The intake and the rewrite of the plain exports.
VANTRIX_RESULTCODE ReadAndRewrite(const CPrinterModel& model, const TMediaInput& input,
                                  bool byBuffer)
{
    std::string generated;
    auto media = std::make_unique<TMediumKeys>();
    // The intake fills both generated, the text for the rewrite, and media, which tells whether
    // that text is for a single medium.
    const VANTRIX_RESULTCODE result =
        byBuffer
            ? model.GetPrintModeInformationFromMediaSettingsBuffer(input.buffer, input.length,
                                                                   generated, *media)
            : model.GetPrintModeInformationFromMediaSettingsFile(input.file, generated, *media);
    if (result != VANTRIX_RESULTCODE_SUCCESS) {
        return result;
    }
    // The argument list picks the overload: with *media the print modes of one medium are merged,
    // without it the whole region is spliced. The record's own Name is passed, as the host may
    // have used an alias.
    return media->singleMedium != 0
               ? VANTRIX_ProcessMediaSettingsData(model.Name.c_str(), std::move(generated), *media)
               : VANTRIX_ProcessMediaSettingsData(model.Name.c_str(), std::move(generated));
}

// The intake and the rewrite of the contone-and-halftone exports.
VANTRIX_RESULTCODE ReadAndRewrite(const CPrinterModel& model, const TMediaInput& input,
                                  bool byBuffer, uint32_t mode)
{
    std::string generated;
    const VANTRIX_RESULTCODE result =
        byBuffer ? model.GetPrintModeInformationFromMediaSettingsBuffer(input.buffer, input.length,
                                                                        generated, mode)
                 : model.GetPrintModeInformationFromMediaSettingsFile(input.file, generated, mode);
    if (result != VANTRIX_RESULTCODE_SUCCESS) {
        return result;
    }
    // Here mode selects the splice by mode; this path has no merge for a single medium.
    return VANTRIX_ProcessMediaSettingsData(model.Name.c_str(), std::move(generated), mode);
}

// Runs in three phases: under the library lock it checks the arguments and copies the model;
// without the lock it tests the model's capabilities, reads the media information and rewrites the
// file; under the lock again it invalidates the loaded database. A failure in the first two phases
// returns before that invalidation. The mode matters only when exp.withMode is set.
VANTRIX_RESULTCODE Reconfigure(const TReconfigureExport& exp, const char* pPrinterModel,
                               const TMediaInput& input, uint32_t mode)
{
    std::unique_ptr<CPrinterModel> model;
    {
        // The model is copied under the hold of the lock that initialised: a
        // folder change on another thread may delete the database once the
        // lock is left.
        CInitialisedLibrary library;
        if (library.Result() != VANTRIX_RESULTCODE_SUCCESS) {
            return library.Result();
        }
        VANTRIX_LOG_INFO(exp.name, "%s", exp.entry);
        LogParameters(exp, pPrinterModel, input, mode);
        if (!ArgumentsGiven(exp, pPrinterModel, input)) {
            VANTRIX_LOG_ERROR(exp.name, "%s", exp.invalidParameters);
            return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
        }
        // The mode is unsigned, so one upper bound is enough: 0, 1 and 2 pass, 3 fails, and a
        // host's -1 arrives as 4294967295 and fails too.
        if (exp.withMode && mode > VANTRIX_RECONFIGUREMODE_CONTONE_AND_HALFTONE) {
            VANTRIX_LOG_ERROR(exp.name, "Invalid parameters. 'eReconfigureMode' is not 0, 1 or 2");
            return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
        }
        LogNamedParameters(exp, pPrinterModel, input, mode);
        model = CopyOfModel(pPrinterModel);
    }
    if (model == nullptr) {
        VANTRIX_LOG_ERROR(exp.name, "Printer model not supported");
        return VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED;
    }
    if ((model->basicCaps2 & kMediaFlexibility) == 0) {
        VANTRIX_LOG_ERROR(exp.name,
                          "The Printer Model= %s doesn't Support MediaFlexibility capability",
                          pPrinterModel);
        return VANTRIX_RESULTCODE_MEDIA_FLEXIBILITY_NOT_SUPPORTED;
    }
    // The halftone mode needs no contone capability, so only the two other modes are tested.
    if (exp.withMode && mode != VANTRIX_RECONFIGUREMODE_HALFTONE &&
        (model->basicCaps2 & kContoneMediaFlexibility) == 0) {
        VANTRIX_LOG_ERROR(
            exp.name, "The Printer Model= %s doesn't Support Contone MediaFlexibility capability",
            pPrinterModel);
        return VANTRIX_RESULTCODE_CONTONE_MEDIA_FLEXIBILITY_NOT_SUPPORTED;
    }
    // Only the Ilvex platform group has both kinds of print modes to rewrite.
    if (exp.withMode && !IsIlvexPlatformGroupModel(model->Name)) {
        VANTRIX_LOG_ERROR(
            exp.name,
            "The Printer Model= %s has no contone and halftone print modes to reconfigure",
            pPrinterModel);
        return VANTRIX_RESULTCODE_ERROR;
    }

    // The library lock is not held across this call, so the file work does not block other threads
    // for its whole length; the private copy of the model makes that possible.
    const VANTRIX_RESULTCODE result = exp.withMode
                                          ? ReadAndRewrite(*model, input, exp.byBuffer, mode)
                                          : ReadAndRewrite(*model, input, exp.byBuffer);
    if (result != VANTRIX_RESULTCODE_SUCCESS) {
        return result;
    }
    // Comes only after the new file is in place: if the database were dropped earlier, another
    // thread's call could load the old file again. Nothing is loaded here, unlike in
    // ReplaceConfigurationFile.
    platform::CriticalSectionLock lock(libraryData.m_cs);
    libraryData.InvalidateDatabase(exp.name, kInvalidationLog);
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Puts the backup back as "vantorix.dat" and loads the result. It creates no CInitialisedLibrary,
// so it does not need a configuration that loads to begin with.
VANTRIX_RESULTCODE ReplaceConfigurationFile()
{
    constexpr const char* kName = "VANTRIX_ReplaceConfigurationFile";
    std::string folder;
    {
        platform::CriticalSectionLock lock(libraryData.m_cs);
        // ResolveConfigurationFolder stores this folder on each rewrite, so the stored one is
        // tried first and a new one is resolved only when it is empty.
        folder = configDataFolder;
    }
    if (folder.empty()) {
        folder = ResolveConfigurationFolder();
    }
    const std::string path = folder + "vantorix.dat";
    const std::string backupPath = folder + "vantorix_backup.dat";
    if (!platform::IsRegularFile(path) || !platform::IsRegularFile(backupPath)) {
        // Also the result of a second restore in a row: the rename below uses up the backup, and
        // it takes another rewrite to make a new one.
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    // One rename: "vantorix.dat" is the old file or the backup at every moment.
    if (!platform::RenameFileOver(backupPath, path)) {
        VANTRIX_LOG_ERROR(kName, "Unable to replace %s by %s", path.c_str(), backupPath.c_str());
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    {
        // One hold covers both steps, so no other thread can load the database between them.
        platform::CriticalSectionLock lock(libraryData.m_cs);
        libraryData.InvalidateDatabase(kName, kInvalidationLog);
        const VANTRIX_RESULTCODE initialised = libraryData.Initialize();
        if (initialised != VANTRIX_RESULTCODE_SUCCESS) {
            // The backup has already taken the file's place here: the code reports that the
            // restored configuration did not load, not that the restore was undone.
            return initialised;
        }
    }
    VANTRIX_LOG_INFO(kName, "Configuration file is replaced");
    return VANTRIX_RESULTCODE_SUCCESS;
}

} // namespace

extern "C" {

VANTRIX_API VANTRIX_RESULTCODE
VANTRIX_ReconfigureMediaSettingsByFile(const char* pPrinterModel, const char* pStrMediaSettingFile)
{
    TMediaInput input;
    input.file = pStrMediaSettingFile;
    // The 0 only fills the mode parameter: kByFile has withMode false, so it is neither checked,
    // logged nor passed to the rewrite.
    return RunExport(kByFile.name, [&] { return Reconfigure(kByFile, pPrinterModel, input, 0); });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_ReconfigureMediaSettingsByBuffer(
    const char* pPrinterModel, const char* pStrMediaSettingBuffer, uint32_t length)
{
    TMediaInput input;
    input.buffer = pStrMediaSettingBuffer;
    input.length = length;
    return RunExport(kByBuffer.name,
                     [&] { return Reconfigure(kByBuffer, pPrinterModel, input, 0); });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile(
    const char* pPrinterModel, const char* pStrMediaSettingFile,
    VANTRIX_RECONFIGUREMODE eReconfigureMode)
{
    TMediaInput input;
    input.file = pStrMediaSettingFile;
    return RunExport(kContoneAndHalftoneByFile.name, [&] {
        // The mode is passed on as the host gave it; Reconfigure checks its range after the
        // library is initialised.
        return Reconfigure(kContoneAndHalftoneByFile, pPrinterModel, input, eReconfigureMode);
    });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer(
    const char* pPrinterModel, const char* pStrMediaSettingBuffer, uint32_t length,
    VANTRIX_RECONFIGUREMODE eReconfigureMode)
{
    TMediaInput input;
    input.buffer = pStrMediaSettingBuffer;
    input.length = length;
    return RunExport(kContoneAndHalftoneByBuffer.name, [&] {
        return Reconfigure(kContoneAndHalftoneByBuffer, pPrinterModel, input, eReconfigureMode);
    });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_ReplaceConfigurationFile(void)
{
    // The lambda captures nothing, as this export has no arguments; the folder comes from the
    // library's own state.
    return RunExport("VANTRIX_ReplaceConfigurationFile", [] { return ReplaceConfigurationFile(); });
}

} // extern "C"
