// The real libvantrix.so as a host loads it: only the exports are visible, it
// finds the default database next to itself, and it unloads cleanly.
#include "vantrix.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

// Loads the library anew for each test and reaches it only through dlsym, so the tests see what a
// host sees at run time.
class SharedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here, with its reason in dlerror, instead of at
        // a later call. RTLD_LOCAL keeps the library's symbols out of the global scope.
        m_handle = dlopen(VANTRIX_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, m_handle) << dlerror();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp has failed, and then there is no handle to close.
        if (m_handle != nullptr) {
            EXPECT_EQ(0, dlclose(m_handle));
        }
    }
    // T must be the exact function pointer type, since the cast checks nothing. A missing name
    // gives null, so callers assert the pointer before using it.
    template <typename T> T Export(const char* name)
    {
        return reinterpret_cast<T>(dlsym(m_handle, name));
    }

    void* m_handle = nullptr;
};

TEST_F(SharedLibrary, ShowsTheExportsOnly)
{
    for (const char* name :
         {"VANTRIX_QueryLibraryInfo", "VANTRIX_QuerySupportedPrinters", "VANTRIX_QueryPrinterInfo",
          "VANTRIX_QueryPrinterInfoXML", "VANTRIX_ConfigureRasterFileDataFolderPath",
          "VANTRIX_JobStart", "VANTRIX_PageStart", "VANTRIX_RasterStart", "VANTRIX_RasterRow",
          "VANTRIX_RasterEnd", "VANTRIX_PageEnd", "VANTRIX_JobEnd", "VANTRIX_JobAbort",
          "VANTRIX_JobFlush", "VANTRIX_EmbedPrintPreview"}) {
        EXPECT_NE(nullptr, dlsym(m_handle, name)) << name;
    }
    // Names starting with _Z are mangled C++ functions and constructors, and they encode the
    // parameter types, so a changed signature needs a new entry here. The others are plain names.
    for (const char* name :
         {"libraryData", "configDataFolder", "_ZN12CLibraryData10InitializeEv",
          "_ZN5ktlog10get_loggerEPKc", "_ZN13CPrinterModelC1Ev", "interceptorPluginPath",
          "jobParseLock", "_ZN10CRasterJobC1Ev", "_Z22CreateRasterJobFactoryPKc"}) {
        EXPECT_EQ(nullptr, dlsym(m_handle, name)) << name;
    }
}

// The per-job exports check their handle without the library being initialised.
TEST_F(SharedLibrary, PerJobExportsAnswerBeforeAnyLibraryLevelCall)
{
    auto jobFlush = Export<VANTRIX_RESULTCODE (*)(void*)>("VANTRIX_JobFlush");
    auto jobEnd = Export<VANTRIX_RESULTCODE (*)(void*)>("VANTRIX_JobEnd");
    ASSERT_NE(nullptr, jobFlush);
    ASSERT_NE(nullptr, jobEnd);
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, jobFlush(nullptr));
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, jobEnd(nullptr));
}

// Without a folder from the host, the library reads the configuration that the
// build placed beside it.
TEST_F(SharedLibrary, ReadsTheDefaultDatabaseBesideItself)
{
    auto queryLibrary = Export<VANTRIX_RESULTCODE (*)(LibraryInfo*)>("VANTRIX_QueryLibraryInfo");
    auto queryPrinters = Export<VANTRIX_RESULTCODE (*)(char*, uint32_t*, const char*)>(
        "VANTRIX_QuerySupportedPrinters");
    auto queryXml = Export<VANTRIX_RESULTCODE (*)(const char*, char*, uint32_t*, const char*)>(
        "VANTRIX_QueryPrinterInfoXML");
    ASSERT_NE(nullptr, queryLibrary);
    ASSERT_NE(nullptr, queryPrinters);
    ASSERT_NE(nullptr, queryXml);

    LibraryInfo info{};
    // The structure states its own size, which is filled in before the call.
    info.size = VANTRIX_LIBRARYINFO_SIZE;
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS, queryLibrary(&info));
    EXPECT_EQ(0x030D0002u, info.version);

    uint32_t count = 0;
    // The first call passes no buffer and only asks for the count; the second fills a buffer of
    // that many fixed-size slots.
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS, queryPrinters(nullptr, &count, nullptr));
    ASSERT_GT(count, 0u);
    std::vector<char> names(count * VANTRIX_PRINTER_MODEL_SLOT_SIZE);
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS, queryPrinters(names.data(), &count, nullptr));

    std::vector<char> xml(VANTRIX_PRINTER_INFO_XML_ROOM);
    uint32_t room = VANTRIX_PRINTER_INFO_XML_ROOM;
    // The start of names is read as a string up to its terminator, so this asks for the first
    // printer. room goes in as the capacity and comes back as the length of the document.
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS, queryXml(names.data(), xml.data(), &room, nullptr));
    const std::string doc(xml.data(), room);
    // A find result of 0 means that the document begins with this text.
    EXPECT_EQ(0u, doc.find("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><PrinterInfo><Model><Name>" +
                           std::string(names.data()) + "</Name>"));
    // The closing tag has 14 characters, so a document of 1000 must have it at 986. A terminator
    // counted in room would make this fail.
    EXPECT_EQ(doc.size() - 14, doc.rfind("</PrinterInfo>"));
}

} // namespace
