// The media-settings reconfiguration exports and the restore, driven as a host
// drives them on an encoded configuration in a folder of the test's own: the
// rewritten file against the plain scan, the backup, the result codes and
// what a failure leaves, the restore, the queries that follow, and files that
// cannot be written.
#include "ExportTestSupport.h"

#include "common/LibraryData.h"
#include "config/ConfigInfoEncodedXML.h"
#include "config/ConfigurationRewrite.h"
#include "config/OndaraPlatform.h"
#include "job/RasterJob.h"
#include "main/JobInfo.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HostStream.h"
#include "tests/support/PlainRewrite.h"
#include "tests/support/PrinterSection.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Levels and function names as the log checks expect them. The steps of a rewrite are looked up
// under kRewrite whichever of the four exports was called, while an export's own entry and
// parameter lines are looked up under the export's name.
constexpr ktlog::level kInfo = ktlog::level_info;
constexpr ktlog::level kError = ktlog::level_error;
constexpr const char* kRewrite = "VANTRIX_ProcessMediaSettingsData";
constexpr const char* kRestore = "VANTRIX_ReplaceConfigurationFile";

std::string Source(const std::string& name)
{
    return testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) + "/" + name);
}
// Gives the path, not the text: the by-file exports take a path, and Call and ReaderText read the
// content themselves when a buffer form needs it.
std::string MediaFile(const std::string& name)
{
    return std::string(VANTRIX_SOURCE_DIR) + "/tests/data/" + name;
}

// Read from disk on the first call and kept for the whole run. The reference is const, so a test
// that needs a changed configuration copies the text first, as the moved print mode and the
// missing section do.
const std::string& Fixture()
{
    static const std::string text = Source("tests/data/reconfigure_config.xml");
    return text;
}

// The text of an encoded image; "<not decodable>" when it does not decode.
std::string Decode(const std::string& image)
{
    // The codec hands over an array that the caller must release with delete[]. The copy into the
    // string goes by the terminating zero, so it would end at a zero byte inside the text. The
    // failure marker is no XML, so a comparison with an expected configuration fails with a
    // readable message.
    CConfigInfoEncodedXML codec;
    unsigned char* text = nullptr;
    if (!codec.ReadFromData(reinterpret_cast<const unsigned char*>(image.data()),
                            static_cast<unsigned>(image.size()), &text, true)) {
        return "<not decodable>";
    }
    std::string decoded(reinterpret_cast<const char*>(text));
    delete[] text;
    return decoded;
}

// A media information of an Ondara printer with the one medium OK1.
const char kOneOndaraMedium[] =
    "<MediumList><EngineOperations:Medium MediaKey=\"OK1\" shortName=\"Gloss Film\">"
    "<EngineOperations:supportedPrintmodes><printmodeList>"
    "<printmodeList:printmode HorizResolution=\"600\" VertResolution=\"600\" Passes=\"6\" "
    "Direction=\"Bidir\"%s><printmodeList:Selectors>"
    "<SelectorList:Selector key=\"INKDENSITY\" value=\"110\"/>"
    "</printmodeList:Selectors></printmodeList:printmode></printmodeList>"
    "</EngineOperations:supportedPrintmodes></EngineOperations:Medium></MediumList>";

// Puts the attributes where the template has its %s, inside the printmode start tag, so they must
// begin with a blank, as " EfficiencyMode=\"true\"" does. The template's size already counts the
// terminating zero and the two characters of %s, so up to 258 characters of attributes fit;
// snprintf would cut the text after that. A percent sign added to the template would be taken as a
// format.
std::string OneOndaraMedium(const std::string& attributes = "")
{
    char text[sizeof(kOneOndaraMedium) + 256];
    std::snprintf(text, sizeof text, kOneOndaraMedium, attributes.c_str());
    return text;
}

// How a call hands the media information over.
enum TForm
{
    // PLAIN and MODE tell the exports without a reconfigure mode from those with one, FILE and
    // BUFFER how the media information arrives. ReaderText and Call switch over the same four
    // values, so an expected text and the export call it is compared with take the same route.
    PLAIN_FILE,
    PLAIN_BUFFER,
    MODE_FILE,
    MODE_BUFFER
};

// The text that the model's reader generates from the media information, as
// the export's intake produces it on the configuration's own record.
std::string ReaderText(const std::string& config, const std::string& model, TForm form,
                       const std::string& media, uint32_t mode = 0)
{
    // Parses the configuration into a database of its own, so the expected text does not depend on
    // what the library has loaded. The record is used only while this local database lives.
    CConfigInfoXML database;
    EXPECT_TRUE(database.ReadFromData(config.data(), static_cast<unsigned>(config.size())));
    // With false and true the lookup also accepts an alias or a name in other case, which the test
    // on the shipped configuration relies on. Checks in this function are EXPECT_, because ASSERT_
    // needs a function that returns void.
    const CPrinterModel* record = database.FindPrinterModel(model, false, true);
    EXPECT_NE(record, nullptr) << model;
    std::string text;
    TMediumKeys keys;
    const std::string data = testsupport::ReadFile(media);
    const uint32_t length = static_cast<uint32_t>(data.size());
    // Stays -1 if no case matches, so a form without a branch fails the check for 0 below instead
    // of passing with an empty text.
    int result = -1;
    switch (form) {
    case PLAIN_FILE:
        // The plain readers also fill the medium keys, which are dropped here: only the generated
        // text goes into the expected file, and the merge case names its key "OK1" itself. The
        // mode readers take the mode in that place.
        result = record->GetPrintModeInformationFromMediaSettingsFile(media.c_str(), text, keys);
        break;
    case PLAIN_BUFFER:
        result = record->GetPrintModeInformationFromMediaSettingsBuffer(data.c_str(), length, text,
                                                                        keys);
        break;
    case MODE_FILE:
        result = record->GetPrintModeInformationFromMediaSettingsFile(media.c_str(), text, mode);
        break;
    case MODE_BUFFER:
        result = record->GetPrintModeInformationFromMediaSettingsBuffer(data.c_str(), length, text,
                                                                        mode);
        break;
    }
    EXPECT_EQ(result, 0) << model;
    return text;
}

// One export call on the media information of a file (the buffer forms pass
// its whole text).
VANTRIX_RESULTCODE Call(TForm form, const char* model, const std::string& media, uint32_t mode = 0)
{
    // Read for the file forms too, where it goes unused. For the buffer forms the string lives
    // until the export returns, and the length passed is the file's size without the terminating
    // zero.
    const std::string data = testsupport::ReadFile(media);
    const uint32_t length = static_cast<uint32_t>(data.size());
    switch (form) {
    case PLAIN_FILE:
        return VANTRIX_ReconfigureMediaSettingsByFile(model, media.c_str());
    case PLAIN_BUFFER:
        return VANTRIX_ReconfigureMediaSettingsByBuffer(model, data.c_str(), length);
    case MODE_FILE:
        return VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile(model, media.c_str(), mode);
    case MODE_BUFFER:
        return VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer(model, data.c_str(),
                                                                          length, mode);
    }
    // Reached only by a value outside the enum. No test expects -999, so it cannot be mistaken for
    // a result code of the library.
    return -999;
}

// The tests work on real files in the base class's folder and on the library's process-wide state,
// so the order of calls inside a test matters. A typical one writes the encoded file, loads it
// with a query, clears the captured log, makes the export call and then looks at the files, the
// log and the loaded flag.
class ReconfigureTest : public ExportTest
{
protected:
    // Writes the configuration encoded as "vantorix.dat", and the logging
    // configuration, and names the folder.
    void UseEncoded(const std::string& text = Fixture())
    {
        // The file has to be there before Configure, which gives -9 on a folder without a
        // configuration. Calling this again puts the starting text back, which the loops use to
        // give each case the same file. A failed ASSERT_ here ends only this helper, not the test
        // that called it.
        testsupport::WriteFile(DatPath(), testconfig::EncodedConfiguration(text));
        WriteLogging();
        ASSERT_EQ(Configure(), 0);
    }
    std::string DatPath() const { return m_folder.File("vantorix.dat"); }
    std::string BackupPath() const { return m_folder.File("vantorix_backup.dat"); }
    std::string Dat() const { return testsupport::ReadFile(DatPath()); }
    std::string Backup() const { return testsupport::ReadFile(BackupPath()); }
    std::string Media(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder.File(name);
        testsupport::WriteFile(path, text);
        return path;
    }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const
    {
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared with a literal list. Comparing the whole list also reveals a stray temporary
        // file, whatever its name.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    bool Initialised() const
    {
        // Reads the flag under the library's own lock. It is true once a call has loaded the
        // configuration and false after a successful rewrite, until the next call loads the new
        // file. The tests use it to tell whether a failed call kept the loaded database.
        platform::CriticalSectionLock lock(libraryData.m_cs);
        return libraryData.m_bInitialised;
    }

    // The printer-info document of the model.
    std::string InfoXML(const char* model)
    {
        // The length goes in as the room in the buffer and comes back as the length of the
        // document. The query also loads the configuration if none is loaded, so calling this
        // after a rewrite reads the new file. The failure text contains no unique id, so a check
        // that an id is present fails on it.
        std::vector<char> buffer(VANTRIX_PRINTER_INFO_XML_ROOM);
        uint32_t length = static_cast<uint32_t>(buffer.size());
        if (VANTRIX_QueryPrinterInfoXML(model, buffer.data(), &length, nullptr) != 0) {
            return "<query failed>";
        }
        return std::string(buffer.data(), length);
    }
};

TEST_F(ReconfigureTest, RewritesThePrintModesOfEachPlatformAndKeepsTheOldFile)
{
    using namespace plainrewrite;
    const std::string oneMedium = Media("one.xml", OneOndaraMedium());
    const std::string mseries = MediaFile("media_mseries.xml");
    const std::string galvor = MediaFile("media_galvor.xml");
    const std::string ilvex = MediaFile("media_ilvex.xml");
    const std::string ondara = MediaFile("media_ondara.xml");
    const std::string& f = Fixture();
    // Builds the expected file without the library's rewrite: the text of the model's reader is
    // put between the model's anchors in the plain fixture. The export has to arrive at the same
    // characters.
    auto splice = [&](const char* model, TForm form, const std::string& media) {
        return plainrewrite::Splice(f, model, ReaderText(f, model, form, media),
                                    SpliceAnchors(model));
    };
    // The same for the calls with a mode, where the mode chooses both what the reader generates
    // and which stretch of the print modes is replaced. The model is fixed, since the three mode
    // cases use the Ilvex V480.
    auto byMode = [&](TForm form, const std::string& media, uint32_t mode) {
        return plainrewrite::Splice(f, "KT Ilvex V480",
                                    ReaderText(f, "KT Ilvex V480", form, media, mode),
                                    ModeAnchors(mode));
    };
    const struct
    {
        // The expected texts are computed while the array is built, before any call changes a
        // file, and each starts from the unchanged fixture. The last case expects a merge and not
        // a splice: with a single medium in the information, just that medium's print modes are
        // exchanged.
        const char* what;
        TForm form;
        const char* model;
        std::string media;
        uint32_t mode;
        std::string expected;
    } cases[] = {
        {"M-series by file", PLAIN_FILE, "KT M161 Poster", mseries, 0,
         splice("KT M161 Poster", PLAIN_FILE, mseries)},
        {"Galvor by buffer", PLAIN_BUFFER, "KT Galvor 10", galvor, 0,
         splice("KT Galvor 10", PLAIN_BUFFER, galvor)},
        {"Ilvex by file", PLAIN_FILE, "KT Ilvex V480", ilvex, 0,
         splice("KT Ilvex V480", PLAIN_FILE, ilvex)},
        {"Ilvex mode 0", MODE_FILE, "KT Ilvex V480", ilvex, 0, byMode(MODE_FILE, ilvex, 0)},
        {"Ilvex mode 1", MODE_BUFFER, "KT Ilvex V480", ilvex, 1, byMode(MODE_BUFFER, ilvex, 1)},
        {"Ilvex mode 2", MODE_FILE, "KT Ilvex V480", ilvex, 2, byMode(MODE_FILE, ilvex, 2)},
        {"Ondara, two media", PLAIN_FILE, "KT Ondara 460", ondara, 0,
         splice("KT Ondara 460", PLAIN_FILE, ondara)},
        {"Ondara, one medium", PLAIN_BUFFER, "KT Ondara 460", oneMedium, 0,
         plainrewrite::Merge(f, "KT Ondara 460",
                             ReaderText(f, "KT Ondara 460", PLAIN_BUFFER, oneMedium), "OK1")},
    };
    // Encoded separately from the file that UseEncoded writes. Comparing the backup with it byte
    // by byte relies on the encoding giving the same image for the same text each time.
    const std::string image = testconfig::EncodedConfiguration(f);
    for (const auto& c : cases) {
        UseEncoded();
        // A query without buffers is refused with -2, but only after the configuration has been
        // loaded. The tests use it as the shortest way to get a loaded database, as the next check
        // shows.
        EXPECT_EQ(VANTRIX_QueryPrinterInfoXML(c.model, nullptr, nullptr, nullptr), -2);
        ASSERT_TRUE(Initialised());
        // Drops the lines logged so far, so that the checks below cannot be met by an earlier
        // case.
        m_capture.Clear();
        ASSERT_EQ(Call(c.form, c.model, c.media, c.mode), 0) << c.what;
        EXPECT_EQ(Decode(Dat()), c.expected) << c.what;
        EXPECT_EQ(Backup(), image) << c.what;
        // A successful rewrite gives up the loaded database, so that the next call loads the new
        // file.
        EXPECT_FALSE(Initialised()) << c.what;
        EXPECT_TRUE(Logged(kInfo, kRewrite, "Creation of backup config file is Successful"));
        EXPECT_TRUE(Logged(kInfo, kRewrite, "Closing Dat File "));
        // No job is running, so the number of jobs that share the database is 0 and it is freed at
        // once. The test with two running jobs sees 2 here and no deallocation.
        EXPECT_TRUE(LoggedText("NoOfSamePtrs == (0). So deallocating present IMDB")) << c.what;
    }
    // The merge left the other medium's print mode, and only it.
    const std::string ondaraList = Decode(Dat());
    // Looks at what the last case left in the folder, so the one-medium Ondara case has to stay at
    // the end of the array. A splice would have removed OK2.
    EXPECT_NE(ondaraList.find("mediaTypeUniqueId=\"OK2\""), std::string::npos);
}

TEST_F(ReconfigureTest, EachRefusalLeavesBothFilesAndTheLoadedConfiguration)
{
    // The older backup is a mark: a refused call must neither replace nor remove it. The query
    // then loads the configuration, so that the flag can show whether a refusal gave the database
    // up.
    UseEncoded();
    testsupport::WriteFile(BackupPath(), "an older backup");
    ASSERT_EQ(VANTRIX_QueryPrinterInfoXML("KT Ilvex V480", nullptr, nullptr, nullptr), -2);
    const std::string image = Dat();
    const std::string ilvex = MediaFile("media_ilvex.xml");
    // The root element is never closed, so this file does not parse as XML.
    const std::string notXml = Media("not.xml", "<MediumList>");
    // Valid media information that the reader accepts. The case at the end of the list uses it on
    // the Ondara 410, where the resulting configuration would not load, so the call gives -36 with
    // nothing written.
    const std::string efficient =
        Media("efficient.xml", OneOndaraMedium(" EfficiencyMode=\"true\""));
    // The length is given because a string built from the literal alone would end at the leading
    // zero byte and be empty: 1 zero byte and the 13 characters of the element make 14.
    const std::string zeroFirst("\0<MediumList/>", 14);
    using TCall = std::function<VANTRIX_RESULTCODE()>;
    // The V420 and V460 cases separate two capabilities: mode 0 needs the contone one (else -41),
    // mode 1 the media flexibility (else -38), mode 2 both. So the V420, with contone alone, gives
    // -38 in modes 1 and 2, and the V460, without contone, gives -41 in modes 0 and 2. The value
    // 0x80000000 would be negative as a signed number, so a signed test for "above 2" would let it
    // pass.
    const struct
    {
        const char* what;
        TCall call;
        VANTRIX_RESULTCODE expected;
        const char* line; // an Error line of the call, or null
    } cases[] = {
        {"no model", [&] { return Call(PLAIN_FILE, nullptr, ilvex); }, -2,
         "Invalid parameters. 'pPrinterModel' or 'pStrMediaSettingFile' is NULL"},
        {"empty model", [&] { return Call(MODE_FILE, "", ilvex, 1); }, -2,
         "Invalid parameters. 'pPrinterModel' or 'pStrMediaSettingFile' is NULL"},
        {"no file", [] { return VANTRIX_ReconfigureMediaSettingsByFile("KT Ilvex V480", nullptr); },
         -2, nullptr},
        {"empty file name",
         [] {
             // An empty file name counts as a missing one: -2, not the -36 of a file that cannot
             // be read.
             return VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile("KT Ilvex V480", "",
                                                                             1);
         },
         -2, nullptr},
        {"no buffer",
         [] { return VANTRIX_ReconfigureMediaSettingsByBuffer("KT Ilvex V480", nullptr, 5); }, -2,
         "Invalid parameters. 'pPrinterModel' or 'pStrMediaSettingBuffer' is NULL"},
        {"no length",
         [] {
             // The pointer is valid and the text is XML, so only the length of 0 can be the reason
             // for the refusal.
             return VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer("KT Ilvex V480",
                                                                               "<a/>", 0, 1);
         },
         -2, "Invalid parameters. 'pPrinterModel' or 'pStrMediaSettingBuffer' is NULL"},
        {"mode 3", [&] { return Call(MODE_FILE, "KT Ilvex V480", ilvex, 3); }, -2,
         "Invalid parameters. 'eReconfigureMode' is not 0, 1 or 2"},
        {"mode 3 by buffer", [&] { return Call(MODE_BUFFER, "KT Ilvex V480", ilvex, 0x80000000u); },
         -2, "Invalid parameters. 'eReconfigureMode' is not 0, 1 or 2"},
        {"unknown model", [&] { return Call(PLAIN_FILE, "KT Ilvex V999", ilvex); }, -4,
         "Printer model not supported"},
        {"no media flexibility", [&] { return Call(PLAIN_FILE, "KT Tessarine R15 36in", ilvex); },
         -38,
         "The Printer Model= KT Tessarine R15 36in doesn't Support MediaFlexibility capability"},
        {"no media flexibility, other case",
         [&] { return Call(PLAIN_BUFFER, "kt TESSARINE r15 36in", ilvex); }, -38,
         "The Printer Model= kt TESSARINE r15 36in doesn't Support MediaFlexibility capability"},
        {"contone flexibility alone, mode 1",
         [&] { return Call(MODE_FILE, "KT Ilvex V420", ilvex, 1); }, -38, nullptr},
        {"contone flexibility alone, mode 2",
         [&] { return Call(MODE_BUFFER, "KT Ilvex V420", ilvex, 2); }, -38, nullptr},
        {"no contone flexibility, mode 0",
         [&] { return Call(MODE_FILE, "KT Ilvex V460", ilvex, 0); }, -41,
         "The Printer Model= KT Ilvex V460 doesn't Support Contone MediaFlexibility capability"},
        {"no contone flexibility, mode 2",
         [&] { return Call(MODE_BUFFER, "KT Ilvex V460", ilvex, 2); }, -41, nullptr},
        {"buffer starting with a zero byte",
         [&] {
             // Passes the true length of 14, so the buffer is not empty by its count, yet its
             // first byte ends it as a C string. That has the code -37 of its own, apart from -2
             // for no buffer and -36 for text that is no XML.
             return VANTRIX_ReconfigureMediaSettingsByBuffer("KT Ilvex V480", zeroFirst.data(), 14);
         },
         -37, nullptr},
        {"buffer starting with a zero byte, by mode",
         [&] {
             return VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer(
                 "KT Ilvex V480", zeroFirst.data(), 14, 1);
         },
         -37, nullptr},
        {"buffer of no XML",
         [&] { return VANTRIX_ReconfigureMediaSettingsByBuffer("KT Ilvex V480", "<a>", 3); }, -36,
         nullptr},
        {"file of no XML", [&] { return Call(MODE_FILE, "KT Ilvex V480", notXml, 1); }, -36,
         nullptr},
        {"missing file",
         [&] {
             // The name lies in the test's own folder, where nothing creates it. The temporary
             // string behind c_str() lives until the call has returned.
             return VANTRIX_ReconfigureMediaSettingsByFile("KT Ilvex V480",
                                                           m_folder.File("gone.xml").c_str());
         },
         -36, nullptr},
        {"no reader", [&] { return Call(PLAIN_FILE, "KT Brisel P24 Photo", ilvex); }, -1, nullptr},
        {"no plain reader for the V340", [&] { return Call(PLAIN_BUFFER, "KT Ilvex V340", ilvex); },
         -1, nullptr},
        {"contone and halftone outside the Ilvex group",
         [&] { return Call(MODE_FILE, "KT Brisel P24 Photo", ilvex, 2); }, -1,
         "The Printer Model= KT Brisel P24 Photo has no contone and halftone print modes to "
         "reconfigure"},
        {"a result that would not load",
         [&] { return Call(PLAIN_FILE, "KT Ondara 410", efficient); }, -36, nullptr},
    };
    // The cases run one after the other on the same files and the same loaded database, with no
    // reset between them. This works because each refusal must leave all of it as it was, and a
    // case that did not would fail here under its own name.
    for (const auto& c : cases) {
        m_capture.Clear();
        EXPECT_EQ(c.call(), c.expected) << c.what;
        if (c.line != nullptr) {
            EXPECT_TRUE(LoggedText(c.line)) << c.what;
        }
        EXPECT_EQ(Dat(), image) << c.what;
        EXPECT_EQ(Backup(), "an older backup") << c.what;
        EXPECT_TRUE(Initialised()) << c.what;
    }
    // Besides the test's own files there are only the two of the logging. A temporary file left by
    // a refused call would show up as an additional name.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"efficient.xml", "not.xml", "vantorix.dat", "vantorix.lcf",
                                        "vantorix_backup.dat", "vantrix.log"}));
    // The V340 belongs to the group of the contone-and-halftone exports.
    EXPECT_EQ(Call(MODE_FILE, "KT Ilvex V340", ilvex, 1), 0);
    // Mode 1 needs the media flexibility alone.
    UseEncoded();
    // The V460 was refused above in modes 0 and 2 for want of the contone capability; mode 1 does
    // not ask for it.
    EXPECT_EQ(Call(MODE_BUFFER, "KT Ilvex V460", ilvex, 1), 0);
}

TEST_F(ReconfigureTest, WithoutAConfigurationEveryCallGivesTheInitialisationsCode)
{
    // No vantorix.dat is written here, only the logging configuration, so each call below has to
    // fail while it loads.
    WriteLogging();
    EXPECT_EQ(Configure(), -9);
    const std::string ilvex = MediaFile("media_ilvex.xml");
    // Null arguments and the mode 7 would give -2 on a loaded library. Getting -9 shows that the
    // initialisation comes before the parameter checks.
    EXPECT_EQ(VANTRIX_ReconfigureMediaSettingsByFile(nullptr, nullptr), -9);
    EXPECT_EQ(VANTRIX_ReconfigureMediaSettingsByBuffer(nullptr, nullptr, 0), -9);
    EXPECT_EQ(VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile(nullptr, nullptr, 7), -9);
    EXPECT_EQ(VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer(nullptr, nullptr, 0, 7),
              -9);
    EXPECT_EQ(Call(PLAIN_FILE, "KT Ilvex V480", ilvex), -9);
    // The entry line is logged after the initialisation, so a call that fails there leaves no
    // trace of it.
    EXPECT_FALSE(LoggedText("Entry point: VANTRIX_ReconfigureMediaSettingsByFile"));
    EXPECT_EQ(VANTRIX_ReplaceConfigurationFile(), -9);
}

TEST_F(ReconfigureTest, EachExportLogsItsEntryAndParameters)
{
    // The results of the four calls are not looked at: the entry and parameter lines are what
    // counts, whether the media information is usable or not.
    UseEncoded();
    const std::string doc = "<MediumList/>";
    // The text runs on past the length that is passed, which is 13, so a log line made from the
    // whole C string would show the words behind it.
    const std::string buffer = doc + "NOT PART OF IT";
    const char* model = "KT Ilvex V480";
    const uint32_t length = static_cast<uint32_t>(doc.size());
    // The log shows a pointer as the low 32 bits in upper-case hex without leading zeros:
    // 0x7FFF00001234 appears as 0x1234. The longest result, "0x" and 8 digits with the terminating
    // zero, takes 11 of the 16 characters.
    auto bits = [](const void* p) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X",
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)));
        return std::string(text);
    };
    const std::string file = m_folder.File("media.xml");
    testsupport::WriteFile(file, doc);

    VANTRIX_ReconfigureMediaSettingsByFile(model, file.c_str());
    const char* name = "VANTRIX_ReconfigureMediaSettingsByFile";
    EXPECT_TRUE(Logged(kInfo, name, "Entry point: VANTRIX_ReconfigureMediaSettingsByFile"));
    // A call logs its parameters twice, first as the pointers and then as the texts behind them.
    // The pointer in the log can be predicted because c_str() of an unchanged string keeps giving
    // the same address.
    EXPECT_TRUE(Logged(kInfo, name,
                       "Parameters: pPrinterModel=" + bits(model) +
                           " pStrMediaSettingFile=" + bits(file.c_str()) + " "));
    EXPECT_TRUE(Logged(kInfo, name,
                       "Parameters: pPrinterModel=KT Ilvex V480 *pStrMediaSettingFile=" + file));

    VANTRIX_ReconfigureMediaSettingsByBuffer(model, buffer.c_str(), length);
    name = "VANTRIX_ReconfigureMediaSettingsByBuffer";
    // The two buffer exports log a whole declaration as their entry point, where the file exports
    // log the bare name. Whoever reads these logs sees the text exactly as it stands here.
    EXPECT_TRUE(Logged(kInfo, name,
                       "Entry point: VANTRIX_VANTRIX_API_LIBRARY_EXPORT VANTRIX_RESULTCODE "
                       "VANTRIX_CALL VANTRIX_ReconfigureMediaSettingsByBuffer"));
    EXPECT_TRUE(Logged(kInfo, name,
                       "Parameters: pPrinterModel=" + bits(model) +
                           " pStrMediaSettingBuffer=" + bits(buffer.c_str()) + " "));

    VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile(model, file.c_str(), 1);
    name = "VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile";
    EXPECT_TRUE(Logged(kInfo, name,
                       "Entry point: VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile"));
    // The pointer line has two blanks before eReconfigureMode, the text line below only one. Both
    // are part of the expected text.
    EXPECT_TRUE(Logged(kInfo, name,
                       "Parameters: pPrinterModel=" + bits(model) +
                           " pStrMediaSettingFile=" + bits(file.c_str()) + "  eReconfigureMode=1"));
    EXPECT_TRUE(Logged(kInfo, name,
                       "Parameters: pPrinterModel=KT Ilvex V480 *pStrMediaSettingFile=" + file +
                           " eReconfigureMode=1"));

    VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer(model, buffer.c_str(), length, 2);
    name = "VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer";
    EXPECT_TRUE(Logged(kInfo, name,
                       "Entry point: VANTRIX_VANTRIX_API_LIBRARY_EXPORT VANTRIX_RESULTCODE "
                       "VANTRIX_CALL VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer"));
    EXPECT_TRUE(Logged(kInfo, name,
                       "Parameters: pPrinterModel=" + bits(model) + " pStrMediaSettingBuffer=" +
                           bits(buffer.c_str()) + "  eReconfigureMode=2"));
    // Only the length's bytes of the buffer.
    EXPECT_TRUE(Logged(kInfo, name,
                       "Parameters: pPrinterModel=KT Ilvex V480 "
                       "*pStrMediaSettingBuffer=<MediumList/> eReconfigureMode=2"));
}

TEST_F(ReconfigureTest, QueriesAndTheNextCallSeeTheNewPrintModes)
{
    UseEncoded();
    // This loads the first configuration, so the later query can show the new print modes only if
    // the rewrite made the library load again.
    const std::string before = InfoXML("KT Ondara 460");
    EXPECT_NE(before.find("uniqueId=\"OK2\""), std::string::npos);
    ASSERT_EQ(Call(PLAIN_FILE, "KT Ondara 460", MediaFile("media_ondara.xml")), 0);
    const std::string after = InfoXML("KT Ondara 460");
    // The media file brings two media, OK5 and OK6, so the whole list is exchanged and OK2 goes.
    // With a single medium, OK2 would have stayed.
    EXPECT_NE(after.find("uniqueId=\"OK5\""), std::string::npos);
    EXPECT_NE(after.find("uniqueId=\"OK6\""), std::string::npos);
    EXPECT_EQ(after.find("uniqueId=\"OK2\""), std::string::npos);
    EXPECT_EQ(InfoXML("KT Galvor 1"), InfoXML("KT Galvor 1"));
}

TEST_F(ReconfigureTest, TheShippedConfigurationKeepsItsSwitchesAndItsOtherPrinters)
{
    const std::string shipped = Source("data/vantorix.xml");
    // The names are given as hosts might write them: two as they are, one alias and one in lower
    // case. The rewrite has to find the printer's section in the file by the record's own name,
    // since neither the alias nor the other case stands in its Name element.
    const struct
    {
        const char* model;
        const char* media;
    } cases[] = {
        {"KT M161 Poster", "media_mseries.xml"},
        {"KT Galvor GX3200", "media_galvor.xml"},
        {"Ondara 460", "media_ondara.xml"}, // an alias
        {"kt ilvex v480", "media_ilvex.xml"},
    };
    for (const auto& c : cases) {
        UseEncoded(shipped);
        ASSERT_EQ(Call(PLAIN_FILE, c.model, MediaFile(c.media)), 0) << c.model;
        const std::string result = Decode(Dat());
        CConfigInfoXML database;
        ASSERT_TRUE(database.ReadFromData(shipped.data(), static_cast<unsigned>(shipped.size())));
        // The record's own name, looked up in the unchanged configuration. The exact lookups and
        // the section searches below need it, as c.model may be an alias.
        const std::string name = database.FindPrinterModel(c.model, false, true)->Name;
        // As if the host had given the record's own name.
        UseEncoded(shipped);
        // Starts again from the shipped text, because the first call has already rewritten the
        // file. Both results must be equal to the last character.
        ASSERT_EQ(Call(PLAIN_FILE, name.c_str(), MediaFile(c.media)), 0) << c.model;
        EXPECT_EQ(Decode(Dat()), result) << c.model;

        // Splits both texts at the printer's section: what stands before its begin and from its
        // close onwards belongs to the rest of the file and must not change. Only the stretch
        // between them may differ, and its length may too, so each text is cut at its own
        // positions.
        TPrinterSection old, now;
        ASSERT_TRUE(testsupport::FindPrinterSection(shipped, name, old));
        ASSERT_TRUE(testsupport::FindPrinterSection(result, name, now));
        EXPECT_EQ(result.substr(0, now.begin), shipped.substr(0, old.begin)) << c.model;
        // The expected tail ends with the last '>' of the shipped text, so a line break after the
        // closing root tag is not expected in the rewritten file.
        EXPECT_EQ(result.substr(now.close),
                  shipped.substr(old.close, shipped.rfind('>') + 1 - old.close))
            << c.model;
        // Every raster language keeps its switches.
        CConfigInfoXML rewritten;
        // Parses the rewritten text as well, so the comparison below is of what the configuration
        // reader makes of both files, not of their characters.
        ASSERT_TRUE(rewritten.ReadFromData(result.data(), static_cast<unsigned>(result.size())));
        const CPrinterModel* before = database.FindPrinterModel(name, true, false);
        const CPrinterModel* after = rewritten.FindPrinterModel(name, true, false);
        // The sizes are asserted, not just expected, because the loop indexes both lists with the
        // same i.
        ASSERT_EQ(before->rasterLangs.size(), after->rasterLangs.size()) << c.model;
        for (size_t i = 0; i < before->rasterLangs.size(); ++i) {
            const auto& oldSwitches = before->rasterLangs[i].switches;
            const auto& newSwitches = after->rasterLangs[i].switches;
            ASSERT_EQ(oldSwitches.size(), newSwitches.size()) << c.model;
            // The test does not know which type a switch has, so each one is read both as a number
            // and as a boolean, and both readings have to agree.
            for (const auto& entry : oldSwitches) {
                EXPECT_EQ(after->rasterLangs[i].GetSwitchUInt(entry.first),
                          before->rasterLangs[i].GetSwitchUInt(entry.first))
                    << c.model << " " << entry.first;
                EXPECT_EQ(after->rasterLangs[i].GetSwitchBool(entry.first),
                          before->rasterLangs[i].GetSwitchBool(entry.first))
                    << c.model << " " << entry.first;
            }
        }
    }
}

// The rewrite finds the print modes as the configuration reader reads them,
// however the file writes its XML, or leaves both files alone.
TEST_F(ReconfigureTest, AFileWrittenOtherwiseIsRewrittenAsItReadsOrLeftAlone)
{
    const std::string& f = Fixture();
    const char* model = "KT Ilvex V480";
    const std::string media = MediaFile("media_ilvex.xml");
    const std::string section = "<Name>KT Ilvex V480</Name>";
    // Changes the first occurrence after the model's name, so the same tag in the sections of
    // earlier printers stays. The text is taken by value and the fixture is untouched. If the tag
    // or the name were missing, find would give npos and replace would throw instead of passing an
    // unchanged text on.
    auto respelled = [&](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from, text.find(section)), from.size(), to);
    };
    // The same element to an XML parser, with blanks around the equals sign and single quotes. A
    // search for the usual spelling of the tag would not find it.
    const std::string tag = "<PrintMode xsi:type = 'vantorix:TPrintModeHalftone' type= 'Halftone'>";
    const std::string written =
        respelled(respelled(f, plainrewrite::kHalftoneTag, tag), "</PrintModes>", "</PrintModes >");
    // Only the closing tag keeps its odd spelling in the expected text. The respelled halftone tag
    // belongs to the print modes that are replaced, so the reader's text stands in its place. The
    // splice runs on the usual spelling, since it looks for its anchors letter by letter, and the
    // closing tag is respelled afterwards.
    const std::string expected =
        respelled(plainrewrite::Splice(f, model, ReaderText(f, model, PLAIN_FILE, media),
                                       plainrewrite::SpliceAnchors(model)),
                  "</PrintModes>", "</PrintModes >");
    UseEncoded(written);
    const std::string image = Dat();
    ASSERT_EQ(Call(PLAIN_FILE, model, media), 0);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole configurations.
    EXPECT_TRUE(Decode(Dat()) == expected);
    EXPECT_TRUE(Backup() == image);

    // A contone print mode after the halftone ones would be replaced with them.
    const std::size_t first = f.find(plainrewrite::kContoneTag, f.find(section)) - 4;
    // The stretch begins 4 characters before the tag, to take the indentation along, and ends
    // after the closing tag and its line break: 12 characters and 1 make the 13.
    const std::size_t length = f.find("</PrintMode>\n", first) + 13 - first;
    std::string moved = f;
    moved.erase(first, length);
    // The search starts at the old position, which after the erase is where the next print mode
    // begins, and finds the end of this model's list. The contone mode now stands last, behind the
    // halftone ones.
    moved.insert(moved.find("\t\t\t</PrintModes>", first), f.substr(first, length));
    // The first call left a backup. It has to go, or the check below could not show that the
    // refused call writes none.
    fs::remove(BackupPath());
    UseEncoded(moved);
    // The moved file loads without trouble: the order of the print modes matters to the rewrite,
    // not to the reader.
    ASSERT_EQ(VANTRIX_QueryPrinterInfoXML(model, nullptr, nullptr, nullptr), -2);
    const std::string before = Dat();
    m_capture.Clear();
    EXPECT_EQ(Call(PLAIN_FILE, model, media), -9);
    EXPECT_TRUE(Logged(kError, kRewrite,
                       "The print modes of printer model KT Ilvex V480 to replace do not stand "
                       "together in the configuration file, or other elements stand among them, "
                       "so they cannot be replaced"));
    EXPECT_TRUE(Dat() == before);
    EXPECT_FALSE(fs::exists(BackupPath()));
    EXPECT_TRUE(Initialised());
}

TEST_F(ReconfigureTest, AVantorixXmlInTheFolderIsStillWhatLoads)
{
    UseEncoded();
    // Written next to the encoded file and after Configure. The rewrite still works on
    // vantorix.dat, but a library that loads from this folder takes the plain file first.
    testsupport::WriteFile(m_folder.File("vantorix.xml"), Fixture());
    ASSERT_EQ(Call(PLAIN_FILE, "KT Ondara 460", MediaFile("media_ondara.xml")), 0);
    EXPECT_TRUE(Logged(ktlog::level_warning, kRewrite,
                       "The folder " + Folder() +
                           " also holds vantorix.xml, which the library loads in place of the "
                           "rewritten vantorix.dat"));
    // The two checks belong together: the new medium is in the rewritten file, while the query,
    // which loads vantorix.xml, does not know it.
    EXPECT_NE(Decode(Dat()).find("\"OK5\""), std::string::npos);
    EXPECT_EQ(InfoXML("KT Ondara 460").find("uniqueId=\"OK5\""), std::string::npos);
}

TEST_F(ReconfigureTest, TheRestorePutsTheBackupBackOnce)
{
    UseEncoded();
    const std::string image = Dat();
    ASSERT_EQ(Call(PLAIN_FILE, "KT Ondara 460", MediaFile("media_ondara.xml")), 0);
    m_capture.Clear();
    // The backup becomes the configuration file itself and is gone afterwards, so a restore can be
    // done once for each rewrite.
    EXPECT_EQ(VANTRIX_ReplaceConfigurationFile(), 0);
    EXPECT_EQ(Dat(), image);
    EXPECT_FALSE(fs::exists(BackupPath()));
    // The rewrite had cleared this flag, so it is the restore that leaves a configuration loaded.
    EXPECT_TRUE(Initialised());
    EXPECT_TRUE(Logged(kInfo, kRestore, "Configuration file is replaced"));
    EXPECT_NE(InfoXML("KT Ondara 460").find("uniqueId=\"OK2\""), std::string::npos);
    m_capture.Clear();
    // Without a backup the restore gives -9, the same code as a failed initialisation. It changes
    // nothing and writes no line under its name, so a host has only the code to go by.
    EXPECT_EQ(VANTRIX_ReplaceConfigurationFile(), -9);
    EXPECT_EQ(Dat(), image);
    EXPECT_FALSE(LoggedAnything(kRestore));
}

TEST_F(ReconfigureTest, AfterTwoRewritesTheRestoreBringsBackTheFirstsResult)
{
    UseEncoded();
    ASSERT_EQ(Call(PLAIN_FILE, "KT Ondara 460", MediaFile("media_ondara.xml")), 0);
    // The state between the two rewrites. It is what the second one must save and what the restore
    // must bring back.
    const std::string first = Dat();
    EXPECT_NE(InfoXML("KT Ondara 460").find("uniqueId=\"OK5\""), std::string::npos);
    const std::string one = Media("one.xml", OneOndaraMedium());
    ASSERT_EQ(Call(PLAIN_FILE, "KT Ondara 460", one), 0);
    const std::string second = InfoXML("KT Ondara 460");
    EXPECT_NE(second.find("uniqueId=\"OK1\""), std::string::npos);
    // There is one backup only, and each rewrite replaces it. After the second one the
    // configuration from before the first is in neither file.
    EXPECT_EQ(Backup(), first);

    ASSERT_EQ(VANTRIX_ReplaceConfigurationFile(), 0);
    EXPECT_EQ(Dat(), first);
    // The loaded database gave way to the restored file.
    const std::string restored = InfoXML("KT Ondara 460");
    EXPECT_NE(restored.find("uniqueId=\"OK5\""), std::string::npos);
    EXPECT_EQ(restored.find("uniqueId=\"OK1\""), std::string::npos);
    // The restore used the backup up, so there is no way back beyond the first rewrite's result.
    EXPECT_EQ(VANTRIX_ReplaceConfigurationFile(), -9);
}

// Without a backup the old configuration would exist nowhere once the new one
// is written, and an older backup would be what the restore brings back. A
// folder in the backup's place stops a rename over it even for the superuser.
TEST_F(ReconfigureTest, ABackupThatCannotBeWrittenStopsTheRewrite)
{
    UseEncoded();
    const std::string image = Dat();
    ASSERT_EQ(VANTRIX_QueryPrinterInfoXML("KT Ondara 460", nullptr, nullptr, nullptr), -2);
    fs::create_directory(BackupPath());
    // A file inside keeps the folder from being replaced as an empty one could be, and shows at
    // the end whether its contents were left alone.
    testsupport::WriteFile(m_folder.File("vantorix_backup.dat/inside"), "kept");
    const std::string media = MediaFile("media_ondara.xml");
    const std::string one = Media("one.xml", OneOndaraMedium());
    const struct
    {
        const char* what;
        TForm form;
        const char* model;
        std::string media;
        uint32_t mode;
    } cases[] = {
        {"splice", PLAIN_FILE, "KT Ondara 460", media, 0},
        {"merge", PLAIN_BUFFER, "KT Ondara 460", one, 0},
        {"splice by mode", MODE_FILE, "KT Ilvex V480", MediaFile("media_ilvex.xml"), 2},
    };
    // Covers the splice, the merge and the splice by mode, since each must stop when the backup
    // fails. The file and the loaded database are shared by the cases and must come through
    // unchanged.
    for (const auto& c : cases) {
        m_capture.Clear();
        EXPECT_EQ(Call(c.form, c.model, c.media, c.mode), -3) << c.what;
        EXPECT_TRUE(Logged(kError, kRewrite, "Creation of backup config file is failed")) << c.what;
        // This line belongs to the writing of the new file, so its absence shows that the call
        // stopped before it got that far.
        EXPECT_FALSE(Logged(kInfo, kRewrite, "Closing Dat File ")) << c.what;
        EXPECT_TRUE(Dat() == image) << c.what;
        EXPECT_TRUE(Initialised()) << c.what;
    }
    EXPECT_EQ(testsupport::ReadFile(m_folder.File("vantorix_backup.dat/inside")), "kept");
    // No temporary file is left behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"one.xml", "vantorix.dat", "vantorix.lcf",
                                                 "vantorix_backup.dat", "vantrix.log"}));

    // A folder by the backup's name is no backup.
    EXPECT_EQ(VANTRIX_ReplaceConfigurationFile(), -9);
    EXPECT_TRUE(Dat() == image);
}

TEST_F(ReconfigureTest, AFullDiskLeavesTheOldFileWhole)
{
    UseEncoded();
    const std::string image = Dat();
    ASSERT_EQ(VANTRIX_QueryPrinterInfoXML("KT Ondara 460", nullptr, nullptr, nullptr), -2);
    const std::string media = MediaFile("media_ondara.xml");
    // The files may grow to 512 bytes, far less than either image: the backup
    // fails, and nothing is written.
    int status = testsupport::RunWithFileSizeLimit(512, [&] {
        const VANTRIX_RESULTCODE result = Call(PLAIN_FILE, "KT Ondara 460", media);
        const bool logged = Logged(kError, kRewrite, "Creation of backup config file is failed") &&
                            !Logged(kError, kRewrite, "Creation of encrypt dat file is failed");
        return result == -3 && logged && Initialised() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Dat(), image);
    EXPECT_EQ(Decode(Dat()), Fixture());
    EXPECT_EQ(Names(), (std::vector<std::string>{"vantorix.dat", "vantorix.lcf", "vantrix.log"}));

    // Room for the backup, not for the new file, which is larger.
    const std::string one = Media("one.xml", OneOndaraMedium());
    // A rewrite without a limit first, to learn how large the new file becomes. The assertion
    // after it makes sure that a limit can be set between the two sizes.
    ASSERT_EQ(Call(PLAIN_FILE, "KT Ondara 460", one), 0);
    const std::string larger = Dat();
    ASSERT_GT(larger.size(), image.size());
    // Puts the old file back and removes the backup, so the limited run starts as this one did.
    // The query is needed because the successful rewrite gave up the loaded database.
    testsupport::WriteFile(DatPath(), image);
    fs::remove(BackupPath());
    ASSERT_EQ(VANTRIX_QueryPrinterInfoXML("KT Ondara 460", nullptr, nullptr, nullptr), -2);
    // The limit is the exact size of the old image: the backup just fits, and the larger new file
    // does not. The failure therefore comes one step later than with 512 bytes.
    status = testsupport::RunWithFileSizeLimit(image.size(), [&] {
        const VANTRIX_RESULTCODE result = Call(PLAIN_FILE, "KT Ondara 460", one);
        const bool logged =
            Logged(kInfo, kRewrite, "Creation of backup config file is Successful") &&
            Logged(kError, kRewrite, "Creation of encrypt dat file is failed");
        return result == -3 && logged && Initialised() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // The backup stays after this failure, as a copy of a configuration that is still in place. No
    // partly written new file is left beside it.
    EXPECT_TRUE(Dat() == image);
    EXPECT_TRUE(Backup() == image);
    EXPECT_EQ(Names(), (std::vector<std::string>{"one.xml", "vantorix.dat", "vantorix.lcf",
                                                 "vantorix_backup.dat", "vantrix.log"}));
}

TEST_F(ReconfigureTest, AReadOnlyFolderLeavesTheOldFileWhole)
{
    // File permissions do not hold the superuser back, so the calls would succeed and the test
    // would fail for no reason of the library's.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes into read-only folders";
    }
    UseEncoded();
    const std::string image = Dat();
    ASSERT_EQ(VANTRIX_QueryPrinterInfoXML("KT Ondara 460", nullptr, nullptr, nullptr), -2);
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // though the files already there can still be read.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0555), 0);
    // The result is kept and the permissions are given back before anything is checked. An
    // assertion that failed earlier would leave a folder that cannot be cleaned up.
    const VANTRIX_RESULTCODE result =
        Call(PLAIN_FILE, "KT Ondara 460", MediaFile("media_ondara.xml"));
    ::chmod(m_folder.Path().c_str(), 0755);
    EXPECT_EQ(result, -3);
    EXPECT_TRUE(Logged(kError, kRewrite, "Creation of backup config file is failed"));
    EXPECT_EQ(Decode(Dat()), Fixture());
    EXPECT_EQ(Dat(), image);
    EXPECT_EQ(Names(), (std::vector<std::string>{"vantorix.dat", "vantorix.lcf", "vantrix.log"}));

    // Nor can the backup take the place of the file there.
    testsupport::WriteFile(BackupPath(), "backup");
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0555), 0);
    const VANTRIX_RESULTCODE restored = VANTRIX_ReplaceConfigurationFile();
    ::chmod(m_folder.Path().c_str(), 0755);
    // A restore that cannot move the file gives -9, not the -3 of a failed rewrite. Here it logs
    // an error with both paths, which tells it from a restore without a backup.
    EXPECT_EQ(restored, -9);
    EXPECT_TRUE(Logged(kError, kRestore, "Unable to replace " + DatPath() + " by " + BackupPath()));
    EXPECT_EQ(Dat(), image);
    EXPECT_EQ(Backup(), "backup");
}

TEST_F(ReconfigureTest, TheRewriteNeedsAReadableDecodableFile)
{
    UseEncoded();
    // Loaded while the file is still good. The cases then damage only the file, so they show that
    // the rewrite reads it from disk again and does not rely on the loaded database.
    ASSERT_EQ(VANTRIX_QueryPrinterInfoXML("KT Ondara 460", nullptr, nullptr, nullptr), -2);
    const std::string media = MediaFile("media_ondara.xml");
    const std::string notEncoded = "plain text, no encoded configuration";
    const struct
    {
        const char* what;
        std::function<void()> prepare;
        VANTRIX_RESULTCODE expected;
        ktlog::level level;
        std::string line;
    } cases[] = {
        {"missing", [&] { fs::remove(DatPath()); }, -9, kInfo,
         "File " + DatPath() + " not available"},
        {"empty", [&] { testsupport::WriteFile(DatPath(), ""); }, -9, kError,
         "Unable to read bytes"},
        {"a folder",
         [&] {
             // A folder exists under the name, so the call gets past the check for a missing file
             // and fails when it reads.
             fs::remove(DatPath());
             fs::create_directory(DatPath());
         },
         -9, kError, "Unable to read bytes"},
        {"not encoded", [&] { testsupport::WriteFile(DatPath(), notEncoded); }, -36, kError,
         "\n DECODING CONFIG DAT FILE ERROR"},
        {"no section of the model",
         [&] {
             // One blank is added behind the name: 6 characters of tag, 13 of name and 7 of
             // closing tag make the 26 that are replaced. The loaded database still knows the
             // model, so it is the search in the file that fails.
             std::string text = Fixture();
             text.replace(text.find("<Name>KT Ondara 460</Name>"), 26,
                          "<Name>KT Ondara 460 </Name>");
             testsupport::WriteFile(DatPath(), testconfig::EncodedConfiguration(text));
         },
         -9, kError, "Printer model KT Ondara 460 not found in the configuration file"},
    };
    for (const auto& c : cases) {
        // remove_all, because the case before may have left a folder in the file's place, which
        // WriteFile could not overwrite.
        fs::remove_all(DatPath());
        testsupport::WriteFile(DatPath(), testconfig::EncodedConfiguration(Fixture()));
        c.prepare();
        const std::string before = fs::is_regular_file(DatPath()) ? Dat() : "<none>";
        m_capture.Clear();
        EXPECT_EQ(Call(PLAIN_FILE, "KT Ondara 460", media), c.expected) << c.what;
        EXPECT_TRUE(Logged(c.level, kRewrite, c.line)) << c.what;
        EXPECT_EQ(fs::is_regular_file(DatPath()) ? Dat() : "<none>", before) << c.what;
        EXPECT_FALSE(fs::exists(BackupPath())) << c.what;
        // The call fails before it touches the loaded database, so queries go on working on it
        // although the file on disk is unusable.
        EXPECT_TRUE(Initialised()) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Jobs around a rewrite
// ---------------------------------------------------------------------------

// A job of the M-series poster printer on a halftone print mode of one medium.
std::string PosterJobInfo(const testsupport::CHostStream& host, const std::string& media,
                          const std::string& mode, const std::string& uuid = "")
{
    // The accounting block is left out entirely without a uuid, so the two early jobs of the next
    // test differ in this part alone.
    const std::string accounting =
        uuid.empty() ? "" : "<Accounting><JobUUID>" + uuid + "</JobUUID></Accounting>";
    return "<JobInfo><PrinterModel>KT M161 Poster</PrinterModel>" + host.CallbackXml() +
           accounting + "<PrintMode type=\"Halftone\"><MediaTypeId>" + media + "</MediaTypeId>" +
           mode + "</PrintMode></JobInfo>";
}
// Has to match a halftone print mode of M-BOND80 in the fixture. After the rewrite the same job
// information is refused.
const char kOldMode[] = "<PassesNumber>4</PassesNumber><Direction>Bidir</Direction>"
                        "<PrinterResolution>600</PrinterResolution><Bpp>1</Bpp>"
                        "<InkLevel>high</InkLevel><VertResolution>600</VertResolution>";
// Has to match a print mode that media_mseries.xml brings for MK1, so a job with it can start only
// after the rewrite.
const char kNewMode[] = "<PassesNumber>8</PassesNumber><Direction>Bidir</Direction>"
                        "<PrinterResolution>1200</PrinterResolution><Bpp>2</Bpp>"
                        "<InkLevel>High</InkLevel><VertResolution>1200</VertResolution>";

const CRasterJob& JobOf(void* hJob)
{
    // The handle is the address of the job's CJobInfo, so it may be used only until the job has
    // ended. The cast of a reference throws if the job is of another kind.
    return dynamic_cast<const CRasterJob&>(*static_cast<CJobInfo*>(hJob)->pRasterJob);
}

// The unique ids of the print modes of the poster printer in a database.
std::vector<std::string> PosterMedia(const IConfigInfo* database)
{
    // One entry for each print mode, not for each medium, so a medium with two print modes is
    // listed twice.
    std::vector<std::string> ids;
    const CPrinterModel* model = database->FindPrinterModel("KT M161 Poster", true, false);
    for (const CPrintModeHalftone& mode : model->halftonePrintModes) {
        ids.push_back(mode.mediaTypeUniqueId);
    }
    return ids;
}

TEST_F(ReconfigureTest, JobsStartedBeforeARewriteEndOnTheOldPrintModes)
{
    UseEncoded();
    testsupport::CHostStream host;
    void* early = nullptr;
    void* named = nullptr;
    ASSERT_EQ(VANTRIX_JobStart(&early, PosterJobInfo(host, "M-BOND80", kOldMode).c_str()), 0);
    ASSERT_EQ(VANTRIX_JobStart(&named, PosterJobInfo(host, "M-BOND80", kOldMode, "J-1").c_str()),
              0);
    // The address identifies the old database from here on. It may be followed only while at least
    // one of the two early jobs is alive.
    const IConfigInfo* const old = JobOf(early).m_pConfigInfo;

    m_capture.Clear();
    // The rewrite may not free a database that a job still uses. It counts the jobs that point to
    // the current one, 2 here, and leaves it to them.
    ASSERT_EQ(Call(PLAIN_FILE, "KT M161 Poster", MediaFile("media_mseries.xml")), 0);
    // Both jobs hold the old database, which stays theirs.
    EXPECT_TRUE(
        Logged(kInfo, "VANTRIX_ReconfigureMediaSettingsByFile", "size of JobMemory MAP = 2"));
    EXPECT_TRUE(Logged(kInfo, "VANTRIX_ReconfigureMediaSettingsByFile", "NoOfSamePtrs == (2)."));
    EXPECT_FALSE(LoggedText("NoOfSamePtrs == (2). So deallocating present IMDB"));

    // New jobs see the new print modes.
    void* fresh = nullptr;
    ASSERT_EQ(VANTRIX_JobStart(&fresh, PosterJobInfo(host, "MK1", kNewMode).c_str()), 0);
    // The old database still exists, so the new one cannot have been given the same address.
    EXPECT_NE(JobOf(fresh).m_pConfigInfo, old);
    EXPECT_EQ(PosterMedia(JobOf(fresh).m_pConfigInfo), (std::vector<std::string>{"MK1", "MK1"}));
    // Starts as a value that is not null, so the check after the failed start shows that the
    // export itself cleared the handle.
    void* removed = reinterpret_cast<void*>(1);
    EXPECT_EQ(VANTRIX_JobStart(&removed, PosterJobInfo(host, "M-BOND80", kOldMode).c_str()),
              VANTRIX_RESULTCODE_PRINT_MODE_NOT_SUPPORTED);
    EXPECT_EQ(removed, nullptr);

    // The early jobs go on with the old ones.
    EXPECT_EQ(JobOf(early).m_pConfigInfo, old);
    EXPECT_EQ(PosterMedia(old)[0], "M-BOND80");
    // The job settings keep a pointer into the database, which is why the old one has to outlive
    // the rewrite and cannot simply be exchanged under a running job.
    EXPECT_EQ(JobOf(early).m_jobSettings.pPrinterModel,
              old->FindPrinterModel("KT M161 Poster", true, false));
    EXPECT_EQ(VANTRIX_JobEnd(early), 0);
    // The first of the two to end leaves the old database to the other; this one is the last and
    // deletes it. The test covers an ended and an aborted job, which both pass through the same
    // cleanup. The old address must not be followed after this.
    EXPECT_EQ(VANTRIX_JobAbort(named), 0);
    EXPECT_TRUE(Logged(kInfo, "CRasterJob::CleanUpJobMemory",
                       "Only 1 instance and is not the common DB, so delete"));
    EXPECT_EQ(VANTRIX_JobEnd(fresh), 0);
    // No job is left in the map, neither the aborted one nor one for the start that was refused.
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
}

// The last job on the superseded database ends before the next library call:
// the database is still the current one then, and the next initialisation
// frees it, once.
TEST_F(ReconfigureTest, AJobEndingBeforeTheNextCallLeavesItsDatabaseToTheNextInitialisation)
{
    UseEncoded();
    testsupport::CHostStream host;
    void* job = nullptr;
    ASSERT_EQ(VANTRIX_JobStart(&job, PosterJobInfo(host, "M-BOND80", kOldMode).c_str()), 0);
    // No library call may come between this rewrite and the end of the job: the next call would
    // load the new file and make the old database a superseded one, which is the case of the test
    // before.
    ASSERT_EQ(Call(PLAIN_FILE, "KT M161 Poster", MediaFile("media_mseries.xml")), 0);
    m_capture.Clear();
    EXPECT_EQ(VANTRIX_JobEnd(job), 0);
    // The job must not delete the database here. The library would free it a second time when it
    // loads the new file.
    EXPECT_FALSE(LoggedText("Only 1 instance and is not the common DB, so delete"));
    EXPECT_TRUE(libraryData.m_JobMemoryMap.empty());
    // This query brings the next initialisation, which frees the old database and reads the
    // rewritten file, so MK1 appears.
    EXPECT_NE(InfoXML("KT M161 Poster").find("uniqueId=\"MK1\""), std::string::npos);
}

} // namespace
