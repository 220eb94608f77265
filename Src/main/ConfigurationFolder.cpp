// The export that names another configuration folder.
#include "common/LibraryData.h"
#include "main/ExportGuard.h"

#include <cstdio>
#include <string>

namespace {

VANTRIX_RESULTCODE ConfigureRasterFileDataFolderPath(const char* pPath)
{
    constexpr const char* kName = "VANTRIX_ConfigureRasterFileDataFolderPath";
    VANTRIX_RESULTCODE result = VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    std::string folder;
    if (pPath != nullptr && pPath[0] != '\0') {
        // The path is taken as given; only the encoded file is looked for.
        folder = std::string(pPath) + "/";
        std::FILE* file = std::fopen((folder + "vantorix.dat").c_str(), "rb");
        if (file != nullptr) {
            std::fclose(file);
            result = VANTRIX_RESULTCODE_SUCCESS;
        } else {
            result = VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
        }
    }

    // Both copies are made before the lock, so that the change cannot fail half-way.
    std::string folderCopy = folder;
    platform::CriticalSectionLock lock(libraryData.m_cs);
    if (result != VANTRIX_RESULTCODE_INVALID_PARAMETERS) {
        libraryData.m_rasterFileDataFolderPath.swap(folder);
        configDataFolder.swap(folderCopy);
    }
    libraryData.InvalidateDatabase(kName);
    return result;
}

} // namespace

extern "C" VANTRIX_API VANTRIX_RESULTCODE
VANTRIX_ConfigureRasterFileDataFolderPath(const char* pRasterFileDataFolderPath)
{
    return RunExport("VANTRIX_ConfigureRasterFileDataFolderPath",
                     [&] { return ConfigureRasterFileDataFolderPath(pRasterFileDataFolderPath); });
}
