// Fuzz target of the plain configuration reader: the input is configuration XML
// text as "vantorix.xml" holds it. Many failures of a printer entry are silent
// here (the library logs "Config file missing or invalid" once both files have
// failed), so only the reader's own result is checked. The same text is then read a second time
// into the same object, as the library reads its second file into the object whose first read
// failed, and must give the same result and the same models.
#include "FuzzTarget.h"

#include "config/ConfigInfoEncodedXML.h"
#include "config/PrinterInfo.h"
#include "vantrix.h"
#include "xml/XmlDocument.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes after the abort-sequence room that must stay as they are.
constexpr size_t kGuardSize = 64;
constexpr uint8_t kGuardByte = 0xA5;

bool Terminated(const char* text, size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

void BuildPrinterInfo(const CPrinterModel& model, unsigned rasterLangId)
{
    static const std::unique_ptr<uint8_t[]> abortSequence = [] {
        std::unique_ptr<uint8_t[]> buffer(
            new uint8_t[VANTRIX_MIN_ABORT_SEQUENCE_ROOM + kGuardSize]);
        std::memset(buffer.get() + VANTRIX_MIN_ABORT_SEQUENCE_ROOM, kGuardByte, kGuardSize);
        return buffer;
    }();

    // The builders get the smallest room a host may declare, also when the
    // sequence needs more (the query refuses that case before it builds).
    const uint64_t abortLength = GetAbortSequenceLength(model, rasterLangId);
    PrinterInfo info;
    std::memset(&info, 0x5A, sizeof info);
    info.size = VANTRIX_PRINTERINFO_SIZE;
    uint32_t room = VANTRIX_MIN_ABORT_SEQUENCE_ROOM;
    info.pAbortSequence = abortSequence.get();
    info.pNumBytesInAbortSequence = &room;
    model.FillPrinterInfo(&info, rasterLangId);
    FUZZ_CHECK(info.size == VANTRIX_PRINTERINFO_SIZE);
    FUZZ_CHECK(info.numMediaSources <= VANTRIX_MAX_MEDIA_SOURCES);
    FUZZ_CHECK(Terminated(info.manufacturer, sizeof info.manufacturer));
    FUZZ_CHECK(Terminated(info.family, sizeof info.family));
    for (uint32_t i = 0; i < info.numMediaSources && i < VANTRIX_MAX_MEDIA_SOURCES; ++i) {
        FUZZ_CHECK(Terminated(info.mediaSources[i].id, sizeof info.mediaSources[i].id));
    }
    FUZZ_CHECK(room <= VANTRIX_MIN_ABORT_SEQUENCE_ROOM);
    if (abortLength <= VANTRIX_MIN_ABORT_SEQUENCE_ROOM) {
        FUZZ_CHECK(room == abortLength);
    }
    for (size_t i = 0; i < kGuardSize; ++i) {
        FUZZ_CHECK(abortSequence[VANTRIX_MIN_ABORT_SEQUENCE_ROOM + i] == kGuardByte);
    }

    // Whatever the configuration's texts hold, the document stays well-formed.
    std::string document;
    BuildPrinterInfoXML(model, rasterLangId, document);
    FUZZ_CHECK(document.size() == std::strlen(document.c_str()));
    CXmlDocument parsed;
    CXmlElement* root = nullptr;
    FUZZ_CHECK(parsed.ParseBuffer(document.data(), static_cast<unsigned>(document.size()), &root,
                                  true, false));
    FUZZ_CHECK(root != nullptr && std::strcmp(root->GetName(), "PrinterInfo") == 0);
}

std::vector<std::string> ModelNames(const IConfigInfo& config)
{
    std::vector<std::string> names;
    for (const CPrinterModel& model : config.m_printerModels) {
        names.push_back(model.Name);
    }
    return names;
}

} // namespace

int FuzzConfigXml(const uint8_t* data, size_t size)
{
    if (size > UINT_MAX) {
        return 0;
    }
    // Every line the reader logs is formatted as the library would write it.
    fuzzsupport::LibraryLog();

    const char* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<unsigned>(size);
    // The library's one configuration object reads the plain file too.
    CConfigInfoEncodedXML config;
    const bool read = config.CConfigInfoXML::ReadFromData(text, length);
    const std::vector<std::string> names = ModelNames(config);

    if (read) {
        // Every model is found by its own name as the library looks models up.
        for (const CPrinterModel& model : config.m_printerModels) {
            FUZZ_CHECK(config.FindPrinterModel(model.Name, false, true) != nullptr);
            for (const TRasterLang& lang : model.rasterLangs) {
                BuildPrinterInfo(model, static_cast<unsigned>(lang.id));
            }
        }
    }

    const bool again = config.CConfigInfoXML::ReadFromData(text, length);
    FUZZ_CHECK(again == read);
    if (again) {
        FUZZ_CHECK(ModelNames(config) == names);
    }
    return 0;
}

VANTRIX_FUZZ_TARGET(ConfigXml)
