// The four query exports, driven as a host drives them.
#include "ExportTestSupport.h"
#include "tests/support/SwitchNames.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace testconfig;

constexpr ktlog::level kInfo = ktlog::level_info;
constexpr ktlog::level kError = ktlog::level_error;

// ---------------------------------------------------------------------------
// Library info
// ---------------------------------------------------------------------------

TEST_F(ExportTest, LibraryInfoTextsAndVersion)
{
    // Filling the raw bytes with 0xCD first makes each byte the query leaves alone recognisable
    // afterwards. A zeroed structure could not tell zero-filled text from text that was merely
    // terminated.
    UseConfiguration({SimplePrinter("KT One")});
    unsigned char raw[sizeof(LibraryInfo)];
    std::memset(raw, 0xCD, sizeof(raw));
    LibraryInfo* info = reinterpret_cast<LibraryInfo*>(raw);
    info->size = 412;
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS, VANTRIX_QueryLibraryInfo(info));

    EXPECT_EQ(412u, info->size);
    EXPECT_EQ(std::string("KT Tessarine Raster Language Library"), info->libName);
    EXPECT_EQ(std::string("Kelvaro-Trindle Corporation"), info->provider);
    EXPECT_EQ(0x030D0002u, info->version);
    // The loop starts at the terminator, so the whole rest of the array has to be zero. None of
    // the 0xCD fill may survive behind the text, and the same holds for the provider below.
    for (size_t i = std::strlen(info->libName); i < sizeof(info->libName); ++i) {
        ASSERT_EQ('\0', info->libName[i]);
    }
    for (size_t i = std::strlen(info->provider); i < sizeof(info->provider); ++i) {
        ASSERT_EQ('\0', info->provider[i]);
    }
    // These two bytes lie outside the fields checked above and keep the fill, which shows that the
    // query writes field by field and does not clear or copy the structure as one block.
    EXPECT_EQ(0xCD, raw[406]);
    EXPECT_EQ(0xCD, raw[407]);
    const char* name = "VANTRIX_QueryLibraryInfo";
    EXPECT_TRUE(Logged(kInfo, name, "Entry point: VANTRIX_QueryLibraryInfo"));
    EXPECT_TRUE(Logged(kInfo, name, "Parameters: pLibraryInfo->size=412"));
    EXPECT_TRUE(
        Logged(kInfo, name,
               "Result: pLibraryInfo->size=412     pLibraryInfo->libName=KT Tessarine Raster "
               "Language Library     pLibraryInfo->provider=Kelvaro-Trindle Corporation     "
               "pLibraryInfo->version=0x30D0002"));
    EXPECT_TRUE(Logged(kInfo, name, "resCode=VANTRIX_RESULTCODE_SUCCESS"));
}

// The size has to match exactly: 411 and 413 are one byte either side of the accepted 412, and 0
// stands for a host that left the field unset. The refusal comes before anything is written, so
// the size and the first name byte keep what the caller put there.
TEST_F(ExportTest, LibraryInfoRefusesWrongSizes)
{
    UseConfiguration({SimplePrinter("KT One")});
    for (uint32_t size : {0u, 411u, 413u}) {
        LibraryInfo info;
        std::memset(&info, 0x5A, sizeof(info));
        info.size = size;
        EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, VANTRIX_QueryLibraryInfo(&info));
        EXPECT_EQ(size, info.size);
        EXPECT_EQ(0x5A, static_cast<unsigned char>(info.libName[0]));
    }
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, VANTRIX_QueryLibraryInfo(nullptr));
    EXPECT_TRUE(Logged(kError, "VANTRIX_QueryLibraryInfo",
                       "Invalid parameters. 'pLibraryInfo' is NULL or wrong size"));
    // Holds for all four calls above, the three sizes and the null pointer: a refused call must
    // not log the success code as well.
    EXPECT_FALSE(LoggedText("resCode=VANTRIX_RESULTCODE_SUCCESS"));
}

// ---------------------------------------------------------------------------
// Supported printers
// ---------------------------------------------------------------------------

std::vector<TPrinter> FivePrinters()
{
    std::vector<TPrinter> printers;
    for (const char* name : {"KT Alpha", "KT Beta", "KT Gamma", "KT Delta", "KT Epsilon"}) {
        printers.push_back(SimplePrinter(name));
    }
    // The alias makes the second model answer to two names. The tests still expect five printers,
    // and "KT Beta" in the second slot, so aliases neither add to the count nor take a slot.
    printers[1].aliases = {"Beta Alias"};
    return printers;
}

// With no slot buffer the count is purely an output. It comes back as 5 whether it went in as 0 or
// as 1, so a host need not initialise it to a meaningful value for this form of the call.
TEST_F(ExportTest, SupportedPrintersCountQuery)
{
    UseConfiguration(FivePrinters());
    uint32_t count = 0;
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS, VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr));
    EXPECT_EQ(5u, count);
    count = 1;
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS, VANTRIX_QuerySupportedPrinters(nullptr, &count, nullptr));
    EXPECT_EQ(5u, count);
    EXPECT_TRUE(Logged(kInfo, "VANTRIX_QuerySupportedPrinters", "Result: *pNumPrinters=5"));
}

// With a slot buffer the count goes in as the number of 65-byte slots and comes out as the number
// filled, the smaller of the room and the configured models: 2 of 5 gives 2, and 10 gives 5. Slots
// beyond that count are left as they were.
TEST_F(ExportTest, SupportedPrintersFillTheGivenSlotsInConfigurationOrder)
{
    UseConfiguration(FivePrinters());
    // Three slots are allocated but two are declared, so a write past the declared room lands in
    // the third slot and shows up as a lost 'Z' instead of corrupting memory.
    std::vector<char> slots(3 * 65, 'Z');
    uint32_t count = 2;
    // The third argument is deliberately not XML. Success here shows that this export does not
    // judge its conditions text, unlike the printer info queries, which refuse such text.
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS,
              VANTRIX_QuerySupportedPrinters(slots.data(), &count, "not xml at all"));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(std::string("KT Alpha"), slots.data());
    EXPECT_EQ(std::string("KT Beta"), slots.data() + 65);
    // "KT Alpha" has 8 characters, so bytes 8 to 64 are the unused part of the first slot. They
    // must all be zero, not just the terminator.
    for (size_t i = 8; i < 65; ++i) {
        ASSERT_EQ('\0', slots[i]);
    }
    EXPECT_EQ('Z', slots[130]);
    EXPECT_TRUE(
        Logged(kInfo, "VANTRIX_QuerySupportedPrinters", "Result: pPrinterModels[1]=KT Beta"));

    std::vector<char> all(10 * 65, 'Z');
    count = 10;
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS,
              VANTRIX_QuerySupportedPrinters(all.data(), &count, nullptr));
    EXPECT_EQ(5u, count);
    EXPECT_EQ(std::string("KT Epsilon"), all.data() + 4 * 65);
    EXPECT_EQ('Z', all[5 * 65]);

    // A count of 0 with a real buffer is a request for no names and returns 0. It is the null
    // buffer, not the zero, that turns the call into a count query.
    count = 0;
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS,
              VANTRIX_QuerySupportedPrinters(all.data(), &count, nullptr));
    EXPECT_EQ(0u, count);
}

TEST_F(ExportTest, SupportedPrintersCutLongNames)
{
    // The name has 3 + 67 = 70 characters. A 65-byte slot keeps the first 64 and the terminator,
    // and the call still succeeds, so a host gets no error to tell it that the name was cut.
    const std::string longName = "KT " + std::string(67, 'N');
    UseConfiguration({SimplePrinter(longName)});
    std::vector<char> slot(65, 'Z');
    uint32_t count = 1;
    ASSERT_EQ(VANTRIX_RESULTCODE_SUCCESS,
              VANTRIX_QuerySupportedPrinters(slot.data(), &count, nullptr));
    EXPECT_EQ(longName.substr(0, 64), std::string(slot.data()));
    EXPECT_EQ('\0', slot[64]);
}

// The count pointer is required even when a slot buffer is given, since without it the export
// cannot know how many slots it may fill.
TEST_F(ExportTest, SupportedPrintersNeedTheCount)
{
    UseConfiguration({SimplePrinter("KT One")});
    char slot[65];
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS,
              VANTRIX_QuerySupportedPrinters(slot, nullptr, nullptr));
    EXPECT_TRUE(Logged(kError, "VANTRIX_QuerySupportedPrinters",
                       "Invalid parameters. 'pNumPrinters' is NULL"));
}

// ---------------------------------------------------------------------------
// Printer info: arguments and conditions
// ---------------------------------------------------------------------------

// A printer that speaks all four languages, every switch true, with a zero run
// of two bytes in each abort sequence.
TPrinter QuadPrinter(const std::string& name = "KT Quad 4000")
{
    TPrinter p = SimplePrinter(name);
    p.aliases = {"Quad Alias"};
    p.defaultLanguage = "RASTER_GALVOR";
    std::vector<std::string> all = {"ResetBeforeUEL", "PCLCancelDriverwareSupport"};
    // The capability names come from the shared support list, so a switch added there is set here
    // as well. The expected capability words in the tests below then have to follow.
    const std::vector<std::string>& capabilitySwitches = testsupport::CapabilitySwitchNames();
    all.insert(all.end(), capabilitySwitches.begin(), capabilitySwitches.end());
    p.languages.clear();
    // The order matters to callers that pick languages by position: index 0 is PCL3GUI_TESSAR and
    // index 2 is RTL_TESSAR in the abort-room test, and the conditions test keeps just the first
    // entry.
    for (const char* id : {"PCL3GUI_TESSAR", "PCL3GUI_BRISEL", "RTL_TESSAR", "RASTER_GALVOR"}) {
        // Each language starts as a copy of the simple printer's first one, so whatever is not set
        // below is the same in all four.
        TLanguage lang = SimplePrinter("x").languages[0];
        lang.id = id;
        lang.trueSwitches = all;
        lang.nullSequence = 2;
        p.languages.push_back(lang);
    }
    return p;
}

// Holds the structure and the abort buffer as members because the structure keeps raw pointers to
// them between a query and the checks that follow. The constructor fills the structure with 0xCD,
// so a field that still reads 0xCDCDCDCD after a query was not written.
class PrinterInfoTest : public ExportTest
{
protected:
    PrinterInfoTest() { std::memset(&m_info, 0xCD, sizeof(m_info)); }
    // Asks without an abort buffer. Both pointers are cleared on each call because the 0xCD fill,
    // or an earlier QueryAbort, would otherwise leave them non-null and the export would take them
    // as a buffer.
    VANTRIX_RESULTCODE Query(const char* model, const char* conditions = nullptr)
    {
        m_info.size = 1080;
        m_info.pAbortSequence = nullptr;
        m_info.pNumBytesInAbortSequence = nullptr;
        return VANTRIX_QueryPrinterInfo(model, &m_info, conditions);
    }
    // The query with an abort buffer of the given room; the bytes written.
    VANTRIX_RESULTCODE QueryAbort(const char* model, uint32_t room, std::string& sequence,
                                  const char* conditions = nullptr)
    {
        // The buffer is larger than the declared room where it can be: 700000 bytes for the usual
        // 614400. Bytes written past the declared room then show up as a lost 0xEE inside memory
        // the test owns.
        m_abort.assign(room > 700000 ? room : 700000, 0xEE);
        m_room = room;
        m_info.size = 1080;
        m_info.pAbortSequence = m_abort.data();
        m_info.pNumBytesInAbortSequence = &m_room;
        const VANTRIX_RESULTCODE rc = VANTRIX_QueryPrinterInfo(model, &m_info, conditions);
        // After success m_room holds the number of bytes written, so the sequence is cut to that
        // length. After a failure m_room is still the declared room and the sequence is left
        // empty, so a caller cannot mistake the fill for output.
        sequence.assign(m_abort.begin(), m_abort.begin() + (rc == 0 ? m_room : 0));
        return rc;
    }

    PrinterInfo m_info;
    std::vector<unsigned char> m_abort;
    uint32_t m_room = 0;
};

// The steps spoil one argument at a time and repair it before the next, so each -2 has a single
// cause. The accepted values lie one above the refused ones: a structure size of 1080 against
// 1079, and an abort room of 614400 against 614399.
TEST_F(PrinterInfoTest, BadArgumentsGiveInvalidParameters)
{
    UseConfiguration({QuadPrinter()});
    const std::string message =
        "Invalid parameters. 'pPrinterModel' or 'pPrinterInfo' is NULL or wrong size or "
        "'pPrinterInfo->pNumBytesInAbortSequence' is NULL or "
        "'*pPrinterInfo->pNumBytesInAbortSequence' "
        "is too small";
    // A local, zeroed structure is used instead of Query, because Query sets the size and the
    // abort pointers itself and would undo the bad values.
    PrinterInfo info;
    std::memset(&info, 0, sizeof(info));
    info.size = 1080;
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfo(nullptr, &info, nullptr));
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfo("", &info, nullptr));
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfo("KT Quad 4000", nullptr, nullptr));
    info.size = 1079;
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfo("KT Quad 4000", &info, nullptr));
    info.size = 1080;
    uint8_t buffer[16];
    info.pAbortSequence = buffer;
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfo("KT Quad 4000", &info, nullptr));
    uint32_t room = 614399;
    info.pNumBytesInAbortSequence = &room;
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfo("KT Quad 4000", &info, nullptr));
    // The refused room is not replaced by the required one, so a host cannot learn the needed size
    // from a failed call. The zero source count below shows that the structure was not filled
    // either.
    EXPECT_EQ(614399u, room);
    EXPECT_EQ(0u, info.numMediaSources);
    EXPECT_TRUE(Logged(kError, "VANTRIX_QueryPrinterInfo", message));

    // No abort buffer: the length pointer is not looked at.
    EXPECT_EQ(0, Query("KT Quad 4000"));
}

TEST_F(PrinterInfoTest, ModelIsFoundByAliasInAnyCase)
{
    UseConfiguration({SimplePrinter("KT One"), QuadPrinter()});
    ASSERT_EQ(0, Query("qUAD aLIAS"));
    // The capability word belongs to the four-language printer and not to "KT One", so it proves
    // that the alias led to the right model as well as to some model.
    EXPECT_EQ(0x91BBF004u, m_info.capabilities.basicCaps);
    EXPECT_TRUE(Logged(kInfo, "VANTRIX_QueryPrinterInfo", "Raster language not provided"));

    // Both the model and the conditions are bad here. The model error wins and no conditions error
    // is logged, so the model is looked up before the conditions are judged.
    EXPECT_EQ(VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED, Query("KT Nothing", "<bad"));
    EXPECT_TRUE(Logged(kError, "VANTRIX_QueryPrinterInfo", "Printer model not supported"));
    EXPECT_FALSE(LoggedText("Invalid parameters. Bad Conditions XML contents"));
}

// One conditions text with the result and the error lines expected from both printer info queries.
// The structure query and the document query run the same case, so a difference between them fails
// the test.
struct TConditionsCase
{
    const char* name;
    const char* conditions;
    VANTRIX_RESULTCODE result;
    std::vector<std::string> errors; // with "%s" for the export's tag name
};

class ConditionsTest : public PrinterInfoTest, public ::testing::WithParamInterface<TConditionsCase>
{};

// Puts the export's tag name in place of the first "%s". With QUERYPRINTERINFO the root error
// reads "TAG_CONDITIONSXMLQUERYPRINTERINFO_CONDITIONS_ROOT". Text without a placeholder comes back
// unchanged, so plain messages can go through the same call.
std::string WithTag(std::string text, const std::string& tag)
{
    const size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, tag);
    }
    return text;
}

TEST_P(ConditionsTest, BothPrinterInfoQueriesJudgeTheConditionsAlike)
{
    const TConditionsCase& c = GetParam();
    TPrinter onlyTessar = QuadPrinter();
    // Cutting the list to its first entry leaves PCL3GUI_TESSAR alone. The default has to be
    // changed with it, since QuadPrinter names RASTER_GALVOR, which the model no longer has, and
    // the case without a RasterLang relies on the default.
    onlyTessar.languages.resize(1);
    onlyTessar.defaultLanguage = "PCL3GUI_TESSAR";
    UseConfiguration({onlyTessar});

    EXPECT_EQ(c.result, Query("KT Quad 4000", c.conditions));
    for (const std::string& error : c.errors) {
        EXPECT_TRUE(Logged(kError, "VANTRIX_QueryPrinterInfo", WithTag(error, "QUERYPRINTERINFO")))
            << WithTag(error, "QUERYPRINTERINFO");
    }
    if (c.result != 0) {
        // The check relies on the 0xCD fill from the constructor. The framework builds a new
        // fixture for each case, so no earlier successful query can have overwritten it.
        EXPECT_EQ(0xCDCDCDCDu, m_info.numMediaSources) << "a failed query wrote the structure";
    }

    std::vector<char> xml(VANTRIX_PRINTER_INFO_XML_ROOM, 'Z');
    // Declares exactly the accepted minimum, so a failure in these cases comes from the conditions
    // and not from the room.
    uint32_t room = VANTRIX_PRINTER_INFO_XML_ROOM;
    EXPECT_EQ(c.result,
              VANTRIX_QueryPrinterInfoXML("KT Quad 4000", xml.data(), &room, c.conditions));
    for (const std::string& error : c.errors) {
        EXPECT_TRUE(
            Logged(kError, "VANTRIX_QueryPrinterInfoXML", WithTag(error, "QUERYPRINTERINFOXML")));
    }
    if (c.result != 0) {
        // A failed document query leaves both the buffer and the room alone, just as the structure
        // query leaves its structure alone.
        EXPECT_EQ('Z', xml[0]);
        EXPECT_EQ(VANTRIX_PRINTER_INFO_XML_ROOM, room);
    }
}

const char* const kBadConditions = "Invalid parameters. Bad Conditions XML contents";
// Expected when the root is missing, when its name differs in case, and when the text is not XML
// at all. The three are not told apart in the log.
const char* const kRootError =
    "Error parsing pConditionsXML or TAG_CONDITIONSXML%s_CONDITIONS_ROOT element not found";
const char* const kRasterLangError =
    "Error parsing TAG_CONDITIONSXML%s_CONDITIONS_RASTERLANG element";

// Two kinds of failure are kept apart. An unreadable document or an empty RasterLang gives -2; a
// language that cannot be used gives -1000. Within the second kind, RTL_TESSAR is a valid name
// that this model lacks and logs one error, while RASTER_GALVOR and a name with a trailing blank
// are also logged as invalid. Blanks are dropped in front of the name but count behind it.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionsTest,
    ::testing::Values(
        TConditionsCase{"NoChildrenSelectsTheDefault", "<Conditions/>", 0, {}},
        TConditionsCase{"LeadingBlanksAreDropped",
                        "<Conditions><RasterLang>  PCL3GUI_TESSAR</RasterLang></Conditions>",
                        0,
                        {}},
        TConditionsCase{"Galvor",
                        "<Conditions><RasterLang>RASTER_GALVOR</RasterLang></Conditions>",
                        -1000,
                        {"Raster language invalid", "Raster language not supported"}},
        TConditionsCase{"TrailingBlank",
                        "<Conditions><RasterLang>PCL3GUI_TESSAR </RasterLang></Conditions>",
                        -1000,
                        {"Raster language invalid", "Raster language not supported"}},
        TConditionsCase{"LanguageTheModelLacks",
                        "<Conditions><RasterLang>RTL_TESSAR</RasterLang></Conditions>",
                        -1000,
                        {"Raster language not supported"}},
        TConditionsCase{"EmptyRasterLang",
                        "<Conditions><RasterLang></RasterLang></Conditions>",
                        -2,
                        {kRasterLangError, kBadConditions}},
        TConditionsCase{"RootInOtherCase", "<conditions/>", -2, {kRootError, kBadConditions}},
        TConditionsCase{"NotXml", "RasterLang=RTL", -2, {kRootError, kBadConditions}}),
    [](const ::testing::TestParamInfo<TConditionsCase>& info) {
        // The name becomes part of the test's name, so it must be unique in the list and consist
        // of letters, digits or underscores; the framework rejects others.
        return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Printer info: the structure
// ---------------------------------------------------------------------------

// Each language adds its own switch bits: the large-format languages read the
// command switches, the Brisel language its own few.
TEST_F(PrinterInfoTest, EachLanguageAddsItsSwitchBits)
{
    // A single printer serves all four cases, so the model's own capabilities are constant and a
    // difference between the words can come from the chosen language alone.
    UseConfiguration({QuadPrinter()});
    struct
    {
        const char* conditions;
        // Whole words are compared, not masks, so a bit too many fails as well as a bit too few.
        // The Brisel word 0x102B3004 contains no bit that is absent from 0x91BBF004, and its
        // second word is empty although the same switches are true.
        uint32_t caps;
        uint32_t caps2;
    } cases[] = {
        {nullptr, 0x91BBF004, 0x230000E}, // RASTER_GALVOR, the default
        {"<Conditions><RasterLang>PCL3GUI_TESSAR</RasterLang></Conditions>", 0x91BBF004, 0x230000E},
        {"<Conditions><RasterLang>RTL_TESSAR</RasterLang></Conditions>", 0x91BBF004, 0x230000E},
        {"<Conditions><RasterLang>PCL3GUI_BRISEL</RasterLang></Conditions>", 0x102B3004, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, Query("KT Quad 4000", c.conditions));
        EXPECT_EQ(c.caps, m_info.capabilities.basicCaps)
            << (c.conditions ? c.conditions : "default");
        EXPECT_EQ(c.caps2, m_info.capabilities.basicCaps2) << (c.conditions ? c.conditions : "");
    }
    EXPECT_TRUE(Logged(kInfo, "VANTRIX_QueryPrinterInfo",
                       "Raster language provided. pValueRasterLang=PCL3GUI_BRISEL"));
}

// Flattens the margins to three groups of four, small, normal and extended, each as left, top,
// right, bottom. The expected lists below are to be read in that order.
std::vector<uint32_t> Margins(const MediaSourceInfo& s)
{
    return {s.marginsSmallLeft,   s.marginsSmallTop,      s.marginsSmallRight,
            s.marginsSmallBottom, s.marginsNormalLeft,    s.marginsNormalTop,
            s.marginsNormalRight, s.marginsNormalBottom,  s.marginsExtendedLeft,
            s.marginsExtendedTop, s.marginsExtendedRight, s.marginsExtendedBottom};
}

// Gives the same model and sources on each call and varies the switches of the first language
// alone, so two tests can compare the margins with and without the margin switches.
TPrinter MarginPrinter(const std::string& name, std::vector<std::string> switches)
{
    TPrinter p = SimplePrinter(name);
    p.manufacturer = "KT Imaging Systems";
    p.family = "Tessarine";
    p.capabilities = {"HasCutter", "HasDryTime", "HasMediaManagementInfo"};
    SetMarginTestSources(p);
    p.languages[0].trueSwitches = std::move(switches);
    return p;
}

TEST_F(PrinterInfoTest, FieldsOfAModelWithTheMarginCapabilities)
{
    UseConfiguration(
        {MarginPrinter("KT Margins", {"MarginTypeSmallSupport", "MarginTypeExtendedSupport"})});
    ASSERT_EQ(0, Query("KT Margins"));
    EXPECT_EQ(1080u, m_info.size);
    EXPECT_EQ(std::string("KT Imaging Systems"), m_info.manufacturer);
    EXPECT_EQ(std::string("Tessarine"), m_info.family);
    // The sum is 0x6015, the value in the log line below. Without the two margin switches the same
    // printer reports 0x15, so 0x2000 and 0x4000 are the bits those switches add.
    EXPECT_EQ(0x1u | 0x4u | 0x10u | 0x2000u | 0x4000u, m_info.capabilities.basicCaps);
    EXPECT_EQ(0x10u, m_info.capabilities.basicCaps2);
    EXPECT_EQ(3u, m_info.numMediaSources);
    EXPECT_EQ(38u, m_info.overspray.left);
    EXPECT_EQ(76u, m_info.overspray.top);
    EXPECT_EQ(113u, m_info.overspray.right);
    EXPECT_EQ(189u, m_info.overspray.bottom);

    const MediaSourceInfo& a = m_info.mediaSources[0];
    EXPECT_EQ(std::string("AutoSelect"), a.id);
    EXPECT_EQ(VANTRIX_MEDIASOURCE_AUTOSELECT, a.type);
    // The first value is a negative margin held in an unsigned 32-bit field: 4294967296 - 189 =
    // 4294967107, that is -189. A host has to read it back as signed.
    EXPECT_EQ((std::vector<uint32_t>{4294967107u, 0, 0, 0, 189, 189, 189, 189, 0, 643, 0, 643}),
              Margins(a));
    EXPECT_EQ(79370u, a.minWidth);
    EXPECT_EQ(48000u, a.minLength);
    EXPECT_EQ(345600u, a.maxWidth);
    EXPECT_EQ(34560000u, a.maxLength);
    const MediaSourceInfo& r = m_info.mediaSources[1];
    EXPECT_EQ(std::string("Roll"), r.id);
    EXPECT_EQ(VANTRIX_MEDIASOURCE_ROLL, r.type);
    EXPECT_EQ((std::vector<uint32_t>{38, 76, 113, 151, 189, 189, 189, 189, 378, 378, 378, 378}),
              Margins(r));
    const MediaSourceInfo& s = m_info.mediaSources[2];
    EXPECT_EQ(std::string("Sheet"), s.id);
    EXPECT_EQ(VANTRIX_MEDIASOURCE_SHEET, s.type);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0, 189, 189, 189, 643, 189, 643, 189, 831}),
              Margins(s));
    EXPECT_EQ(105449u, s.minLength);
    EXPECT_EQ(604724u, s.maxLength);

    const char* name = "VANTRIX_QueryPrinterInfo";
    EXPECT_TRUE(
        Logged(kInfo, name,
               "Parameters: pPrinterModel=KT Margins pPrinterInfo->size=1080 "
               "pPrinterInfo->pAbortSequence=0x0 pPrinterInfo->pNumBytesInAbortSequence=0x0"));
    EXPECT_TRUE(Logged(kInfo, name,
                       "Result: pPrinterInfo->size=1080     pPrinterInfo->manufacturer=KT Imaging "
                       "Systems     pPrinterInfo->family=Tessarine"));
    // The log gives the source type as its number, 2 for a roll, and lists the margins in the same
    // order as Margins does, followed by the size limits.
    EXPECT_TRUE(Logged(
        kInfo, name,
        "Result: pPrinterInfo->mediaSources[1]: id=Roll     type=2     marginsSmallLeft=38     "
        "marginsSmallTop=76     marginsSmallRight=113     marginsSmallBottom=151     "
        "marginsNormalLeft=189     marginsNormalTop=189     marginsNormalRight=189     "
        "marginsNormalBottom=189     marginsExtendedLeft=378     marginsExtendedTop=378     "
        "marginsExtendedRight=378     marginsExtendedBottom=378     minWidth=79370     "
        "minLength=48000     maxWidth=345600     maxLength=34560000"));
    EXPECT_TRUE(
        Logged(kInfo, name,
               "Result: pPrinterInfo->numMediaSources=3     "
               "pPrinterInfo->capabilities.basicCaps=0x6015     "
               "pPrinterInfo->capabilities.basicCaps2=0x10     pPrinterInfo->overspray.left=38 "
               "    pPrinterInfo->overspray.top=76     pPrinterInfo->overspray.right=113     "
               "pPrinterInfo->overspray.bottom=189"));
    EXPECT_TRUE(Logged(kInfo, name, "resCode=VANTRIX_RESULTCODE_SUCCESS"));
}

// Uses the same sources as the test above with both switches off. The small and extended groups
// then repeat the normal one, including the sheet's larger bottom margin of 643, and the
// configured small and extended values are not reported.
TEST_F(PrinterInfoTest, WithoutTheMarginCapabilitiesSmallAndExtendedAreTheNormalMargins)
{
    UseConfiguration({MarginPrinter("KT Margins", {})});
    ASSERT_EQ(0, Query("KT Margins"));
    EXPECT_EQ(0x15u, m_info.capabilities.basicCaps);
    EXPECT_EQ((std::vector<uint32_t>{189, 189, 189, 189, 189, 189, 189, 189, 189, 189, 189, 189}),
              Margins(m_info.mediaSources[0]));
    EXPECT_EQ((std::vector<uint32_t>{189, 189, 189, 643, 189, 189, 189, 643, 189, 189, 189, 643}),
              Margins(m_info.mediaSources[2]));
}

// The first source named AutoSelect moves to entry 0 and the others keep their configured order
// behind it; a second one stays in its place. The name decides this, not the type: the two
// automatic sources here have the types Roll and Sheet and report 2 and 1.
TEST_F(PrinterInfoTest, OnlyTheFirstAutomaticSourceTakesTheFirstEntry)
{
    TPrinter p = SimplePrinter("KT Twice");
    p.mediaSources = {
        MediaSource("Sheet", "Sheet", "", 1000), MediaSource("AutoSelect", "Roll", "", 1001),
        MediaSource("Roll", "Roll", "", 1002), MediaSource("AutoSelect", "Sheet", "", 1003)};
    UseConfiguration({p});
    ASSERT_EQ(0, Query("KT Twice"));
    ASSERT_EQ(4u, m_info.numMediaSources);
    const char* ids[] = {"AutoSelect", "Sheet", "Roll", "AutoSelect"};
    const int32_t types[] = {2, 1, 2, 1};
    // Each source has its own width, so the two entries that share the name AutoSelect can still
    // be told apart after the reordering.
    const uint32_t widths[] = {1001, 1000, 1002, 1003};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(ids[i]), m_info.mediaSources[i].id) << i;
        EXPECT_EQ(types[i], m_info.mediaSources[i].type) << i;
        // Converts tenths of a millimetre to 1/9600 inch. Adding 127, half of the divisor 254,
        // rounds to the nearest unit: 1003 gives 37908.66 and is reported as 37909, where plain
        // division would give 37908.
        EXPECT_EQ((widths[i] * 9600 + 127) / 254, m_info.mediaSources[i].minWidth) << i;
    }
}

// The automatic source is configured last, after ten trays, and still gets entry 0. The trays then
// have nine entries left, so Tray0 to Tray8 are reported and Tray9 is dropped without an error.
TEST_F(PrinterInfoTest, ElevenSourcesFillTheTenEntries)
{
    TPrinter p = SimplePrinter("KT Eleven");
    p.mediaSources.clear();
    for (unsigned i = 0; i < 10; ++i) {
        p.mediaSources.push_back(MediaSource("Tray" + std::to_string(i), "Sheet", "", 1000 + i));
    }
    p.mediaSources.push_back(MediaSource("AutoSelect", "AutoSelect", "", 2000));
    UseConfiguration({p});
    std::string sequence;
    ASSERT_EQ(0, QueryAbort("KT Eleven", 614400, sequence));
    EXPECT_EQ(10u, m_info.numMediaSources);
    EXPECT_EQ(std::string("AutoSelect"), m_info.mediaSources[0].id);
    for (unsigned i = 1; i < 10; ++i) {
        EXPECT_EQ("Tray" + std::to_string(i - 1), m_info.mediaSources[i].id);
    }
    // The caller's two pointers must come through the filling of the structure unchanged, even
    // with all ten source entries in use.
    EXPECT_EQ(m_abort.data(), m_info.pAbortSequence);
    EXPECT_EQ(&m_room, m_info.pNumBytesInAbortSequence);
    EXPECT_EQ(std::string("\x1B%-12345X"), sequence);
}

// ---------------------------------------------------------------------------
// Printer info: abort sequences
// ---------------------------------------------------------------------------

const std::string kUEL = "\x1B%-12345X";
// The literal is split because a hexadecimal escape takes in every hex digit that follows, and "E"
// is one. Written together it would be read as a single, out-of-range character.
const std::string kReset = std::string("\x1B") + "E";
// The length is given explicitly because the data ends in three zero bytes, at which a plain C
// string would stop. It counts 5 bytes of command and the 5 data bytes that the command announces.
const std::string kCancel("\x1B*o5W\x45\xED\x00\x00\x00", 10);

// The languages differ in what they put between the zero run and the closing kUEL, although all
// have the same switches set. Tessar sends the cancel command, a kUEL with the end-of-job line and
// a reset, Brisel sends the reset alone, and RTL sends nothing.
TEST_F(PrinterInfoTest, AbortSequenceOfEachLanguage)
{
    UseConfiguration({QuadPrinter()});
    const std::string zeros(2, '\0');
    const std::string tessar = zeros + kCancel + kUEL + "@PJL EOJ\n" + kReset + kUEL;
    struct
    {
        const char* conditions;
        std::string expected;
    } cases[] = {
        {nullptr, tessar}, // RASTER_GALVOR builds the PCL3GUI Tessar sequence
        {"<Conditions><RasterLang>PCL3GUI_TESSAR</RasterLang></Conditions>", tessar},
        {"<Conditions><RasterLang>PCL3GUI_BRISEL</RasterLang></Conditions>", zeros + kReset + kUEL},
        {"<Conditions><RasterLang>RTL_TESSAR</RasterLang></Conditions>", zeros + kUEL},
    };
    for (const auto& c : cases) {
        std::string sequence;
        ASSERT_EQ(0, QueryAbort("KT Quad 4000", 614400, sequence, c.conditions));
        EXPECT_EQ(c.expected, sequence);
        // The byte right after the reported length still has the fill, so no terminator is
        // written. A host has to use the length and not search for a zero, which the sequence
        // itself contains.
        EXPECT_EQ(0xEE, m_abort[m_room]);
    }
    // Adds up as 2 zeros + 10 cancel + 9 UEL + 9 end-of-job line + 2 reset + 9 UEL = 41, a check
    // that the expected text has kept its embedded zero bytes.
    EXPECT_EQ(41u, cases[0].expected.size());
}

// With the simple printer's settings the sequence shrinks to the closing kUEL, 9 bytes, with no
// zero run or reset in front.
TEST_F(PrinterInfoTest, AbortSequenceWithoutFlags)
{
    TPrinter p = SimplePrinter("KT Plain");
    UseConfiguration({p});
    std::string sequence;
    ASSERT_EQ(0, QueryAbort("KT Plain", 614400, sequence));
    EXPECT_EQ(kUEL, sequence);
}

// A zero run as long as the room: the sequence that just fits is written whole;
// one byte more is refused with nothing written at all.
TEST_F(PrinterInfoTest, AbortSequenceMustFitTheDeclaredRoom)
{
    TPrinter fits = QuadPrinter("KT Fits");
    fits.defaultLanguage = "PCL3GUI_TESSAR";
    // The fixed part of the Tessar sequence is 10 + 9 + 9 + 2 + 9 = 39 bytes, so the total is
    // exactly 614400.
    fits.languages[0].nullSequence = 614400 - 39;
    TPrinter over = QuadPrinter("KT Over");
    over.defaultLanguage = "RTL_TESSAR";
    // RTL adds just the 9 bytes of kUEL, so 614392 + 9 = 614401, one byte over the room.
    over.languages[2].nullSequence = 614400 - 8;
    UseConfiguration({fits, over});

    std::string sequence;
    ASSERT_EQ(0, QueryAbort("KT Fits", 614400, sequence));
    ASSERT_EQ(614400u, sequence.size());
    EXPECT_EQ(std::string(614361, '\0'), sequence.substr(0, 614361));
    EXPECT_EQ(kCancel + kUEL + "@PJL EOJ\n" + kReset + kUEL, sequence.substr(614361));
    EXPECT_EQ(0xEE, m_abort[614400]);

    // The successful query above has overwritten the fill, so it has to be renewed before the
    // failing one; otherwise the source count would not show whether the structure was written.
    std::memset(&m_info, 0xCD, sizeof(m_info));
    EXPECT_EQ(VANTRIX_RESULTCODE_INVALID_PARAMETERS, QueryAbort("KT Over", 614400, sequence));
    EXPECT_TRUE(
        Logged(kError, "VANTRIX_QueryPrinterInfo",
               "Invalid parameters. '*pPrinterInfo->pNumBytesInAbortSequence' is too small"));
    // The declared room comes back unchanged rather than as the 614401 bytes needed, so the host
    // is told that the room is too small but not by how much.
    EXPECT_EQ(614400u, m_room);
    EXPECT_EQ(std::vector<unsigned char>(m_abort.size(), 0xEE), m_abort);
    EXPECT_EQ(0xCDCDCDCDu, m_info.numMediaSources);

    // One more byte is enough. The declared room is what limits the sequence, and 614400 is a
    // minimum to declare, not an upper limit on the length.
    ASSERT_EQ(0, QueryAbort("KT Over", 614401, sequence));
    EXPECT_EQ(614401u, sequence.size());
    EXPECT_EQ(kUEL, sequence.substr(614392));
}

// ---------------------------------------------------------------------------
// Printer info as a document
// ---------------------------------------------------------------------------

TEST_F(ExportTest, PrinterInfoXMLSizeQueryAndRoom)
{
    UseConfiguration({SimplePrinter("KT One")});
    // A deliberately wrong value: with a null buffer the room is an output and is overwritten with
    // the 12582912 bytes a host should provide. The lower-case model name shows that case is
    // ignored here too.
    uint32_t room = 5;
    ASSERT_EQ(0, VANTRIX_QueryPrinterInfoXML("kt one", nullptr, &room, nullptr));
    EXPECT_EQ(12582912u, room);
    EXPECT_TRUE(Logged(kInfo, "VANTRIX_QueryPrinterInfoXML",
                       "Result: *pNumBytesInPrinterInfoXML=12582912"));
    // An unknown model fails even in the size query, and the room keeps its 5, so a host must
    // check the result before it allocates by that number.
    room = 5;
    EXPECT_EQ(-4, VANTRIX_QueryPrinterInfoXML("KT Two", nullptr, &room, nullptr));
    EXPECT_EQ(5u, room);

    std::vector<char> buffer(12582912, 'Z');
    // One byte below the required minimum is refused even though the buffer itself is large
    // enough. The export judges the declared room, since it cannot see the real size of the
    // buffer.
    room = 12582911;
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfoXML("KT One", buffer.data(), &room, nullptr));
    EXPECT_TRUE(Logged(kError, "VANTRIX_QueryPrinterInfoXML",
                       "Invalid parameters. '*pNumBytesInPrinterInfoXML' is too small"));
    EXPECT_EQ('Z', buffer[0]);

    // The room is still one byte short from the step above, but the message expected at the end
    // concerns the pointers and is a separate one from the message about the room.
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfoXML(nullptr, buffer.data(), &room, nullptr));
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfoXML("", buffer.data(), &room, nullptr));
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfoXML("KT One", buffer.data(), nullptr, nullptr));
    EXPECT_TRUE(
        Logged(kError, "VANTRIX_QueryPrinterInfoXML",
               "Invalid parameters. 'pPrinterModel' or 'pNumBytesInPrinterInfoXML is NULL"));
}

// A document larger than the declared room is refused whole.
TEST_F(ExportTest, PrinterInfoXMLThatDoesNotFitIsNotWritten)
{
    TPrinter p = SimplePrinter("KT Huge");
    // An alias as long as the minimum room forces the document above 12582912 bytes, so passing
    // the minimum check does not yet mean that it fits.
    p.aliases = {std::string(12582912, 'A')};
    UseConfiguration({p});
    std::vector<char> buffer(12582912 + 4096, 'Z');
    uint32_t room = static_cast<uint32_t>(buffer.size());
    ASSERT_EQ(0, VANTRIX_QueryPrinterInfoXML("KT Huge", buffer.data(), &room, nullptr));
    const uint32_t length = room;
    ASSERT_GT(length, 12582912u);
    // The reported length leaves out the terminating zero. That is why a room equal to the length
    // is refused below and one byte more succeeds.
    EXPECT_EQ(std::strlen(buffer.data()), length);

    // Clears away the document just written, so the checks at both ends of the buffer show whether
    // the refused call wrote even a part of it.
    std::fill(buffer.begin(), buffer.end(), 'Z');
    room = length;
    EXPECT_EQ(-2, VANTRIX_QueryPrinterInfoXML("KT Huge", buffer.data(), &room, nullptr));
    EXPECT_EQ(length, room);
    EXPECT_EQ(std::string(64, 'Z'), std::string(buffer.data(), 64));
    EXPECT_EQ('Z', buffer[length - 1]);
    EXPECT_TRUE(Logged(kError, "VANTRIX_QueryPrinterInfoXML",
                       "Invalid parameters. '*pNumBytesInPrinterInfoXML' is too small"));

    room = length + 1;
    ASSERT_EQ(0, VANTRIX_QueryPrinterInfoXML("KT Huge", buffer.data(), &room, nullptr));
    EXPECT_EQ(length, room);
    EXPECT_EQ('\0', buffer[length]);
    // The refused call left the fill in place, so this 'Z' shows that a document that just fits
    // takes its length plus one terminator and no byte more.
    EXPECT_EQ('Z', buffer[length + 1]);
}

} // namespace
