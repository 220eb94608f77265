// Fuzz target of the printer queries: the input is the conditions document that a
// host passes to VANTRIX_QueryPrinterInfo and VANTRIX_QueryPrinterInfoXML (as a
// NUL-terminated text, so it ends at the input's first NUL byte). The library
// reads a fixed configuration, the default database copied into a folder of its
// own, and each input is asked for every model of it. Both queries must give the
// same result; a failure must have logged an error and left the host's structure
// and buffer untouched; a success must stay within the room the host declared.
#include "FuzzTarget.h"

#include "vantrix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Bytes after the declared room of each host buffer that must stay as they are.
constexpr size_t kGuardSize = 64;
constexpr unsigned char kGuardByte = 0xA5;

class CQueryFixture
{
public:
    CQueryFixture()
        : m_abortRoom(VANTRIX_MIN_ABORT_SEQUENCE_ROOM),
          m_abortSequence(new uint8_t[VANTRIX_MIN_ABORT_SEQUENCE_ROOM + kGuardSize]),
          m_xml(new char[VANTRIX_PRINTER_INFO_XML_ROOM + kGuardSize])
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vantrix-fuzz-queries-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        m_folder = pattern;
        fs::copy_file(fs::path(VANTRIX_SOURCE_DIR) / "data" / "vantorix.xml",
                      m_folder / "vantorix.xml");
        VANTRIX_ConfigureRasterFileDataFolderPath(m_folder.string().c_str());

        uint32_t count = 0;
        FUZZ_CHECK(VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr) == 0 && count > 0);
        std::vector<char> slots(static_cast<size_t>(count) * VANTRIX_PRINTER_MODEL_SLOT_SIZE);
        FUZZ_CHECK(VANTRIX_QuerySupportedPrinters(slots.data(), &count, nullptr) == 0);
        for (uint32_t i = 0; i < count; ++i) {
            m_models.emplace_back(&slots[static_cast<size_t>(i) * VANTRIX_PRINTER_MODEL_SLOT_SIZE]);
        }
        std::memset(m_abortSequence.get() + VANTRIX_MIN_ABORT_SEQUENCE_ROOM, kGuardByte,
                    kGuardSize);
        std::memset(m_xml.get() + VANTRIX_PRINTER_INFO_XML_ROOM, kGuardByte, kGuardSize);
    }
    ~CQueryFixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    void Run(const char* conditions)
    {
        for (const std::string& model : m_models) {
            RunOne(model.c_str(), conditions);
        }
    }

private:
    static bool GuardIntact(const unsigned char* guard)
    {
        for (size_t i = 0; i < kGuardSize; ++i) {
            if (guard[i] != kGuardByte) {
                return false;
            }
        }
        return true;
    }

    void RunOne(const char* model, const char* conditions)
    {
        fuzzsupport::CLogCounter& log = fuzzsupport::LibraryLog();

        // The structure query, with an abort-sequence buffer.
        PrinterInfo info;
        std::memset(&info, 0x5A, sizeof info);
        info.size = VANTRIX_PRINTERINFO_SIZE;
        info.pAbortSequence = m_abortSequence.get();
        info.pNumBytesInAbortSequence = &m_abortRoom;
        m_abortRoom = VANTRIX_MIN_ABORT_SEQUENCE_ROOM;
        PrinterInfo before;
        std::memcpy(&before, &info, sizeof info);
        log.Reset();
        const VANTRIX_RESULTCODE infoResult = VANTRIX_QueryPrinterInfo(model, &info, conditions);
        FUZZ_CHECK(infoResult == VANTRIX_RESULTCODE_SUCCESS ||
                   infoResult == VANTRIX_RESULTCODE_INVALID_PARAMETERS ||
                   infoResult == VANTRIX_RESULTCODE_RASTER_LANGUAGE_NOT_SUPPORTED);
        FUZZ_CHECK(GuardIntact(m_abortSequence.get() + VANTRIX_MIN_ABORT_SEQUENCE_ROOM));
        if (infoResult == VANTRIX_RESULTCODE_SUCCESS) {
            FUZZ_CHECK(info.size == VANTRIX_PRINTERINFO_SIZE);
            FUZZ_CHECK(info.numMediaSources <= VANTRIX_MAX_MEDIA_SOURCES);
            FUZZ_CHECK(m_abortRoom <= VANTRIX_MIN_ABORT_SEQUENCE_ROOM);
        } else {
            FUZZ_CHECK(log.ErrorLines() > 0);
            FUZZ_CHECK(std::memcmp(&before, &info, sizeof info) == 0);
            FUZZ_CHECK(m_abortRoom == VANTRIX_MIN_ABORT_SEQUENCE_ROOM);
        }

        // The document query into a buffer of exactly the required room.
        char* xml = m_xml.get();
        std::memcpy(xml, "untouched", 10);
        uint32_t length = VANTRIX_PRINTER_INFO_XML_ROOM;
        log.Reset();
        const VANTRIX_RESULTCODE xmlResult =
            VANTRIX_QueryPrinterInfoXML(model, xml, &length, conditions);
        FUZZ_CHECK(xmlResult == infoResult);
        FUZZ_CHECK(
            GuardIntact(reinterpret_cast<unsigned char*>(xml) + VANTRIX_PRINTER_INFO_XML_ROOM));
        if (xmlResult == VANTRIX_RESULTCODE_SUCCESS) {
            FUZZ_CHECK(length < VANTRIX_PRINTER_INFO_XML_ROOM);
            FUZZ_CHECK(std::strlen(xml) == length);
        } else {
            FUZZ_CHECK(log.ErrorLines() > 0);
            FUZZ_CHECK(std::memcmp(xml, "untouched", 10) == 0);
            FUZZ_CHECK(length == VANTRIX_PRINTER_INFO_XML_ROOM);
        }
    }

    std::filesystem::path m_folder;
    std::vector<std::string> m_models;
    uint32_t m_abortRoom;
    std::unique_ptr<uint8_t[]> m_abortSequence;
    std::unique_ptr<char[]> m_xml;
};

} // namespace

int FuzzQueries(const uint8_t* data, size_t size)
{
    static CQueryFixture fixture;
    const std::string conditions(reinterpret_cast<const char*>(data), size);
    fixture.Run(conditions.c_str());
    return 0;
}

VANTRIX_FUZZ_TARGET(Queries)
