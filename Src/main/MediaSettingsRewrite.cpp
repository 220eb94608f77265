/*
 * Replaces a model's print modes in the encoded configuration file on disk. The three public
 * overloads differ only in the request they build: its kind and, for two of them, a mode or a
 * medium key; all then go through RewriteConfigurationFile. That function works in memory until
 * the new image is encoded, and only then touches the files, backup first. The backup is made from
 * the bytes as read, not from the decoded text. The library lock is held only to read or store the
 * folder, not during the file work.
 */
#include "main/MediaSettingsRewrite.h"

#include "common/HostUtils.h"
#include "common/LibraryData.h"
#include "config/ConfigInfoEncodedXML.h"
#include "config/ConfigurationRewrite.h"
#include "ktlog/library_log.h"
#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr const char* kFunction = "VANTRIX_ProcessMediaSettingsData";
constexpr const char* kCodecError = "\n DECODING CONFIG DAT FILE ERROR";

// Reads the file image; 0, -9 or -3 (logged).
VANTRIX_RESULTCODE ReadImage(const std::string& path, std::vector<char>& image)
{
    switch (platform::ReadWholeFile(path, image)) {
    case platform::READ_FILE_OK:
        return VANTRIX_RESULTCODE_SUCCESS;
    case platform::READ_FILE_NOT_AVAILABLE:
        VANTRIX_LOG_INFO(kFunction, "File %s not available", path.c_str());
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    case platform::READ_FILE_NO_MEMORY:
        VANTRIX_LOG_ERROR(kFunction, "Unable to allocate memory for pBuff");
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    case platform::READ_FILE_UNREADABLE:
        break;
    }
    VANTRIX_LOG_ERROR(kFunction, "Unable to read bytes");
    return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
}

// Decodes the image into the configuration text; false when it does not decode.
bool DecodeImage(CConfigInfoEncodedXML& codec, const std::vector<char>& image, std::string& text)
{
    unsigned char* decoded = nullptr;
    const bool ok = codec.ReadFromData(reinterpret_cast<const unsigned char*>(image.data()),
                                       static_cast<unsigned>(image.size()), &decoded, true) &&
                    decoded != nullptr;
    // Takes the buffer over whether or not ok is set, so whatever the codec handed out is released
    // on failure too.
    std::unique_ptr<unsigned char[]> owner(decoded);
    if (ok) {
        // The length is found from the first NUL, so the decoded buffer must end in one.
        text.assign(reinterpret_cast<const char*>(owner.get()));
    }
    return ok;
}

// Read, decode, rewrite the text, encode, back up, write.
VANTRIX_RESULTCODE RewriteConfigurationFile(const TConfigurationRewrite& request)
{
    // The file names are appended directly, so the folder must already end in its separator.
    const std::string folder = ResolveConfigurationFolder();
    const std::string path = folder + "vantorix.dat";
    const std::string backupPath = folder + "vantorix_backup.dat";
    // Only a warning: the rewrite goes on, but its effect stays hidden while the XML file is
    // there.
    if (platform::IsRegularFile(folder + "vantorix.xml")) {
        VANTRIX_LOG_WARNING(
            kFunction,
            "The folder %s also holds vantorix.xml, which the library loads in place of the "
            "rewritten vantorix.dat",
            folder.c_str());
    }

    std::vector<char> image;
    VANTRIX_RESULTCODE result = ReadImage(path, image);
    if (result != VANTRIX_RESULTCODE_SUCCESS) {
        return result;
    }
    CConfigInfoEncodedXML codec;
    std::string text;
    if (!DecodeImage(codec, image, text)) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kCodecError);
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
    }

    std::string rewritten;
    result = RewriteConfigurationText(request, text, rewritten);
    if (result != VANTRIX_RESULTCODE_SUCCESS) {
        return result;
    }
    // Swapping with a temporary gives the old text's memory back before the encoder allocates;
    // clear() would be free to keep it.
    std::string().swap(text);

    unsigned char* encoded = nullptr;
    unsigned encodedLength = 0;
    // The size is tested first, since the cast to unsigned would cut a longer value without
    // notice.
    const bool encodedOk =
        rewritten.size() <= UINT32_MAX &&
        codec.EncodeData(reinterpret_cast<const unsigned char*>(rewritten.data()),
                         static_cast<unsigned>(rewritten.size()), &encoded, &encodedLength) &&
        encoded != nullptr;
    std::unique_ptr<unsigned char[]> encodedOwner(encoded);
    if (!encodedOk) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kCodecError);
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    }

    // Without the backup the old configuration would be kept nowhere once the
    // new one is written, and an older backup would stay for the restore.
    if (platform::ReplaceFile(backupPath, image.data(), image.size()) !=
        platform::REPLACE_FILE_OK) {
        VANTRIX_LOG_ERROR(kFunction, "Creation of backup config file is failed");
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    }
    VANTRIX_LOG_INFO(kFunction, "Creation of backup config file is Successful");

    // By now the backup holds the same bytes as the file being replaced, so a failure here leaves
    // the old configuration in both places.
    switch (platform::ReplaceFile(path, encodedOwner.get(), encodedLength)) {
    case platform::REPLACE_FILE_OK:
        VANTRIX_LOG_INFO(kFunction, "Closing Dat File ");
        return VANTRIX_RESULTCODE_SUCCESS;
    case platform::REPLACE_FILE_NOT_CREATED:
        VANTRIX_LOG_ERROR(kFunction, "%s", kCodecError);
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    case platform::REPLACE_FILE_NOT_WRITTEN:
        break;
    }
    VANTRIX_LOG_ERROR(kFunction, "Creation of encrypt dat file is failed");
    return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
}

// Leaves mode and mediumKey alone; the overloads that need them set them before the rewrite
// starts. A NULL model name becomes an empty one, since a std::string cannot be built from NULL.
TConfigurationRewrite Request(TConfigurationRewriteKind kind, const char* pPrinterModel,
                              std::string generated)
{
    TConfigurationRewrite request;
    request.kind = kind;
    request.modelName = pPrinterModel != nullptr ? pPrinterModel : "";
    request.generated = std::move(generated);
    return request;
}

} // namespace

std::string ResolveConfigurationFolder()
{
    std::string folder;
    {
        // The lock covers just the copy, so GetLibraryFolder runs without it.
        platform::CriticalSectionLock lock(libraryData.m_cs);
        folder = libraryData.m_rasterFileDataFolderPath;
    }
    if (folder.empty()) {
        GetLibraryFolder(folder);
    }
    // The copy is made before the lock is taken, so the swap under the lock allocates nothing. The
    // lock is destroyed before copy, so the previous folder's memory is released after the lock is
    // left.
    std::string copy = folder;
    platform::CriticalSectionLock lock(libraryData.m_cs);
    configDataFolder.swap(copy);
    return folder;
}

VANTRIX_RESULTCODE VANTRIX_ProcessMediaSettingsData(const char* pPrinterModel,
                                                    std::string generated)
{
    return RewriteConfigurationFile(Request(REWRITE_SPLICE, pPrinterModel, std::move(generated)));
}

VANTRIX_RESULTCODE VANTRIX_ProcessMediaSettingsData(const char* pPrinterModel,
                                                    std::string generated,
                                                    VANTRIX_RECONFIGUREMODE eReconfigureMode)
{
    TConfigurationRewrite request =
        Request(REWRITE_SPLICE_BY_MODE, pPrinterModel, std::move(generated));
    request.mode = eReconfigureMode;
    return RewriteConfigurationFile(request);
}

VANTRIX_RESULTCODE VANTRIX_ProcessMediaSettingsData(const char* pPrinterModel,
                                                    std::string generated, const TMediumKeys& media)
{
    TConfigurationRewrite request = Request(REWRITE_MERGE, pPrinterModel, std::move(generated));
    request.mediumKey = media.keys[0];
    return RewriteConfigurationFile(request);
}
