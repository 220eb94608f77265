// The intake of media information: a file or a text buffer is parsed into a
// tree, which goes to the reader of the model's platform (the plain forms) or
// to the Ilvex contone-and-halftone reader (the forms with a reconfigure mode).
// Both forms parse alike, with references decoded, so a file and a buffer of
// the same text give the same configuration text. The document lives for the
// call only.
#include "config/OndaraPlatform.h"
#include "ktlog/library_log.h"
#include "model/ModelNameRules.h"
#include "model/PrinterModel.h"
#include "vantrix.h"
#include "xml/XmlDocument.h"

#include <string>

namespace {

constexpr const char* kFileFunction = "CPrinterModel::GetPrintModeInformationFromMediaSettingsFile";
constexpr const char* kBufferFunction =
    "CPrinterModel::GetPrintModeInformationFromMediaSettingsBuffer";

// Parses the named file into document; 0 with *root set, or -36 (logged).
int ParseMediaFile(CXmlDocument& document, const char* path, CXmlElement** root)
{
    if (path == nullptr || *path == '\0') {
        VANTRIX_LOG_ERROR(
            kFileFunction,
            "Media Flexibility : The Media Information file is NULL or not valid data");
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
    }
    VANTRIX_LOG_INFO(kFileFunction, "Media Flexibility :Parsing Media information File=%s", path);
    if (!document.ParseFile(path, root, true, true) || *root == nullptr) {
        VANTRIX_LOG_ERROR(kFileFunction,
                          "Media Flexibility :Parsing Media information File %s is not valid XML "
                          "File",
                          path);
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Parses length bytes of buffer into document; 0 with *root set, -37 for no
// data, or -36 (logged).
int ParseMediaBuffer(CXmlDocument& document, const char* buffer, uint32_t length,
                     CXmlElement** root)
{
    // The length is tested first: a buffer of no bytes has no first byte to read.
    if (buffer == nullptr || length == 0 || buffer[0] == '\0') {
        VANTRIX_LOG_ERROR(kBufferFunction,
                          "Media Flexibility : The Media Information data  is NULL or not valid "
                          "data");
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_DATA_INVALID;
    }
    VANTRIX_LOG_INFO(kBufferFunction, "Media Flexibility :Parsing Media information ");
    if (!document.ParseBuffer(buffer, length, root, true, true) || *root == nullptr) {
        VANTRIX_LOG_ERROR(kBufferFunction,
                          "Media Flexibility :Parsing Media information is not valid XML Data ");
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Hands the tree to the reader of the model's platform, chosen by the record's
// own name in this order; -1, logging nothing, for a model of no platform.
int ReadForPlatform(const CPrinterModel& model, CXmlElement** root, std::string& text,
                    TMediumKeys& media)
{
    const std::string& name = model.Name;
    if (IsIlvexHalftoneReaderModel(name)) {
        return model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(root, text);
    }
    if (IsMSeriesModel(name)) {
        return model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement(root, text);
    }
    if (IsGalvorModel(name)) {
        return model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Umbo(root, text);
    }
    if (IsOndaraModel(name)) {
        return model.ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Pavlor(root, text,
                                                                                       media);
    }
    return VANTRIX_RESULTCODE_ERROR;
}

} // namespace

int CPrinterModel::GetPrintModeInformationFromMediaSettingsFile(const char* file, std::string& text,
                                                                TMediumKeys& media) const
{
    CXmlDocument document;
    CXmlElement* root = nullptr;
    const int parsed = ParseMediaFile(document, file, &root);
    return parsed != 0 ? parsed : ReadForPlatform(*this, &root, text, media);
}

int CPrinterModel::GetPrintModeInformationFromMediaSettingsFile(const char* file, std::string& text,
                                                                uint32_t mode) const
{
    CXmlDocument document;
    CXmlElement* root = nullptr;
    const int parsed = ParseMediaFile(document, file, &root);
    return parsed != 0 ? parsed
                       : ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(
                             &root, text, mode);
}

int CPrinterModel::GetPrintModeInformationFromMediaSettingsBuffer(const char* buffer,
                                                                  uint32_t length,
                                                                  std::string& text,
                                                                  TMediumKeys& media) const
{
    CXmlDocument document;
    CXmlElement* root = nullptr;
    const int parsed = ParseMediaBuffer(document, buffer, length, &root);
    return parsed != 0 ? parsed : ReadForPlatform(*this, &root, text, media);
}

int CPrinterModel::GetPrintModeInformationFromMediaSettingsBuffer(const char* buffer,
                                                                  uint32_t length,
                                                                  std::string& text,
                                                                  uint32_t mode) const
{
    CXmlDocument document;
    CXmlElement* root = nullptr;
    const int parsed = ParseMediaBuffer(document, buffer, length, &root);
    return parsed != 0 ? parsed
                       : ExtractPrintModeInformationFromMediaSettingsXMLRootElement_Ilvex(
                             &root, text, mode);
}
