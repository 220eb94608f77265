// Encoded configuration file: encoding, decoding into the database or into a
// text block, refusals with their messages, and the file reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/ConfigInfoEncodedXML.h"
#include "tests/config/ConfigDump.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Works by round trip: Encode turns a text into an image with EncodeData, ReadImage decodes an
// image into a configuration object, and configtest::Dump compares the result with a plain read of
// the same text. The refusal tests start from a valid image or file, spoil it, and expect false
// together with the exact log text that LinesOf picks out by level and function. One object offers
// both readers: the unqualified call takes encoded data, and the call qualified with
// CConfigInfoXML:: takes plain XML.
const char kDecodeFunction[] = "CConfigInfoEncodedXML::ReadFromData";

// The file is read on the first call and kept in a function static; callers get their own copy and
// may edit it.
std::string DefaultDatabaseText()
{
    static const std::string text =
        testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) + "/data/vantorix.xml");
    return text;
}

// EncodeData hands over a new[] block that the caller must delete[]. EXPECT_TRUE lets the function
// go on after a failure, so the null check is needed; the result is then an empty vector.
std::vector<unsigned char> Encode(const std::string& text)
{
    CConfigInfoEncodedXML codec;
    unsigned char* out = nullptr;
    unsigned outLen = 0;
    EXPECT_TRUE(codec.EncodeData(reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<unsigned>(text.size()), &out, &outLen));
    std::vector<unsigned char> image;
    if (out != nullptr) {
        image.assign(out, out + outLen);
    }
    delete[] out;
    return image;
}

// With no output pointer and a false flag, the decoded text is parsed into config instead of being
// handed back.
bool ReadImage(CConfigInfoEncodedXML& config, const std::vector<unsigned char>& image)
{
    return config.ReadFromData(image.data(), static_cast<unsigned>(image.size()), nullptr, false);
}

// Keeps the logged order and compares the function name exactly, so a line logged by the base
// class reader does not count for the encoded one.
std::vector<std::string> LinesOf(const testsupport::CLogCapture& capture, ktlog::level level,
                                 const char* function)
{
    std::vector<std::string> lines;
    for (const testsupport::TCapturedLine& line : capture.Lines()) {
        if (line.m_level == level && line.m_function == function) {
            lines.push_back(line.m_text);
        }
    }
    return lines;
}

} // namespace

TEST(ConfigInfoEncodedXML, EncodedDefaultDatabaseReadsToTheSameRecords)
{
    const std::string text = DefaultDatabaseText();
    CConfigInfoEncodedXML plain;
    // The qualified call is needed to reach the two-argument plain reader, which gives the
    // reference records.
    ASSERT_TRUE(
        plain.CConfigInfoXML::ReadFromData(text.data(), static_cast<unsigned>(text.size())));

    const std::vector<unsigned char> image = Encode(text);
    // More than 12 bytes are needed: an image cut down to its first 12 is refused in the damage
    // test below.
    ASSERT_GT(image.size(), 12u);
    EXPECT_LT(image.size(), text.size()); // the XML compresses
    EXPECT_EQ(image[0], 3);
    EXPECT_EQ(image[1], 13);
    EXPECT_EQ(image[2], 0);
    EXPECT_EQ(image[3], 2);

    testsupport::CLogCapture capture;
    CConfigInfoEncodedXML encoded;
    ASSERT_TRUE(ReadImage(encoded, image));
    EXPECT_TRUE(capture.Lines().empty());
    // Equal dumps show that encoding and decoding lost nothing that the plain reader would have
    // stored.
    EXPECT_EQ(configtest::Dump(encoded), configtest::Dump(plain));
    EXPECT_EQ(encoded.m_printerModels.size(), plain.m_printerModels.size());
}

TEST(ConfigInfoEncodedXML, DecodedTextIsTheEncodedTextWithANul)
{
    const std::string text = DefaultDatabaseText();
    const std::vector<unsigned char> image = Encode(text);
    CConfigInfoEncodedXML config;
    // A block already there is freed and replaced.
    unsigned char* decoded = new unsigned char[16];
    // The true flag asks for the text itself, returned through decoded as a block that the caller
    // must delete[].
    ASSERT_TRUE(
        config.ReadFromData(image.data(), static_cast<unsigned>(image.size()), &decoded, true));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::memcmp(decoded, text.data(), text.size()), 0);
    // The NUL stands one past the encoded text, so the block holds text.size() + 1 bytes and can
    // be used as a C string.
    EXPECT_EQ(decoded[text.size()], 0);
    delete[] decoded;
    // The object itself was not filled.
    EXPECT_TRUE(config.m_printerModels.empty());

    decoded = nullptr;
    ASSERT_TRUE(
        config.ReadFromData(image.data(), static_cast<unsigned>(image.size()), &decoded, true));
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(decoded)), text.size());
    delete[] decoded;

    // Nowhere to put the text: refused.
    EXPECT_FALSE(
        config.ReadFromData(image.data(), static_cast<unsigned>(image.size()), nullptr, true));
}

TEST(ConfigInfoEncodedXML, DamagedImagesAreRefusedWithTheirMessage)
{
    const std::string text = DefaultDatabaseText();
    const std::vector<unsigned char> image = Encode(text);

    // One damaged copy of the valid image; name identifies the case in a failure message.
    struct TDamage
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<TDamage> cases;
    cases.push_back({"version tag", image});
    cases.back().bytes[1] = 12;
    cases.push_back({"checksum", image});
    cases.back().bytes[8] ^= 0x01; // the first payload byte is what the checksum sees
    cases.push_back({"stored checksum", image});
    cases.back().bytes[6] ^= 0x10;
    cases.push_back({"zlib stream", image});
    // Two bytes well behind the first 12 are changed, so the version, checksum and length checks
    // still pass and the stream itself has to be found bad.
    cases.back().bytes[image.size() / 2] ^= 0xA5;
    cases.back().bytes[image.size() - 3] ^= 0x5A;
    // A stored length above the cap, leaving the checksum valid: only the low
    // byte of the length field is checked.
    cases.push_back({"oversized length", image});
    // Bytes 8 to 11 hold the plain length, low byte first. A top byte of 0x10 makes it at least
    // 0x10000000, which is 268435456.
    cases.back().bytes[11] = 0x10;
    cases.push_back({"largest length", image});
    cases.back().bytes[9] = cases.back().bytes[10] = cases.back().bytes[11] = 0xFF;
    cases.push_back({"stored length too small", image});
    // With the upper three bytes cleared the stored length is at most 255, far less than the
    // stream inflates to.
    cases.back().bytes[10] = 0;
    cases.back().bytes[11] = 0;
    cases.back().bytes[9] = 0;
    cases.push_back(
        {"twelve bytes", std::vector<unsigned char>(image.begin(), image.begin() + 12)});
    cases.push_back({"empty", {}});

    // Capture and object are new for each case, so one case's line or records cannot satisfy the
    // next.
    for (const TDamage& damage : cases) {
        testsupport::CLogCapture capture;
        CConfigInfoEncodedXML config;
        EXPECT_FALSE(ReadImage(config, damage.bytes)) << damage.name;
        EXPECT_EQ(LinesOf(capture, ktlog::level_error, kDecodeFunction),
                  (std::vector<std::string>{"Unable to decode pData"}))
            << damage.name;
        // Counted before the second read below, so the one line belongs to the first read.
        EXPECT_EQ(capture.Lines().size(), 1u) << damage.name;
        EXPECT_TRUE(config.m_printerModels.empty()) << damage.name;

        unsigned char* decoded = nullptr;
        EXPECT_FALSE(config.ReadFromData(
            damage.bytes.data(), static_cast<unsigned>(damage.bytes.size()), &decoded, true))
            << damage.name;
        EXPECT_EQ(decoded, nullptr) << damage.name;
    }
}

TEST(ConfigInfoEncodedXML, DecodedTextIsParsedWithTheXmlReadersRules)
{
    // A valid image of a text that is not a configuration: the XML reader's
    // message and false.
    std::string settings = "<Settings>";
    // Twenty entries of 21 characters plus the two root tags make 441 characters, long and
    // repetitive enough to encode; a one-character text is refused by EncodeData.
    for (int i = 0; i < 20; ++i) {
        settings += "<Entry name=\"value\"/>";
    }
    settings += "</Settings>";
    const std::vector<unsigned char> image = Encode(settings);
    testsupport::CLogCapture capture;
    CConfigInfoEncodedXML config;
    EXPECT_FALSE(ReadImage(config, image));
    // Decoding succeeded here, so the message carries the base class function name.
    EXPECT_EQ(
        LinesOf(capture, ktlog::level_error, "CConfigInfoXML::ReadFromData"),
        (std::vector<std::string>{
            "Error parsing config file or TAG_CONFIGXML_CONFIGURATION_ROOT element not found"}));
}

TEST(ConfigInfoEncodedXML, EncodeDataRefusesAnEmptyText)
{
    CConfigInfoEncodedXML codec;
    unsigned char* out = reinterpret_cast<unsigned char*>(&codec); // must be overwritten
    unsigned outLen = 77;
    const unsigned char text[] = "x";
    EXPECT_FALSE(codec.EncodeData(text, 0, &out, &outLen));
    EXPECT_EQ(out, nullptr);
    // A text too short for the output bound fails the same way.
    out = nullptr;
    // The output buffer takes n + (n + 1) / 2 + 12 bytes, which is 14 for n = 1. Only 2 remain
    // behind the first 12, while a zlib stream needs 6 for its header and checksum alone.
    EXPECT_FALSE(codec.EncodeData(text, 1, &out, &outLen));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(codec.EncodeData(nullptr, 10, &out, &outLen));
    EXPECT_EQ(out, nullptr);
}

TEST(ConfigInfoEncodedXML, ReadFromFileReadsTheEncodedFile)
{
    testsupport::CTempFolder folder;
    const std::vector<unsigned char> image = Encode(DefaultDatabaseText());
    const std::string dat = folder.File("vantorix.dat");
    testsupport::WriteFile(dat, std::string(image.begin(), image.end()));

    CConfigInfoEncodedXML config;
    ASSERT_TRUE(config.ReadFromFile(dat));
    EXPECT_NE(config.FindPrinterModel("KT Ondara 460", false, true), nullptr);
    // Through the interface, as the library reads it.
    CConfigInfoEncodedXML other;
    // A call through the interface must still end in the encoded reader, which needs ReadFromFile
    // to be virtual.
    IConfigInfo& table = other;
    ASSERT_TRUE(table.ReadFromFile(dat));
    EXPECT_EQ(configtest::Dump(other), configtest::Dump(config));

    // The plain reader of the same object does not take the encoded file.
    testsupport::CLogCapture capture;
    CConfigInfoEncodedXML plainOnly;
    EXPECT_FALSE(plainOnly.CConfigInfoXML::ReadFromFile(dat));
}

TEST(ConfigInfoEncodedXML, ReadFromFileFailures)
{
    testsupport::CTempFolder folder;
    // The missing file is reported at info level, so the logger has to let info lines through to
    // the capture.
    testsupport::CScopedThreshold info("vantorix_logger", ktlog::level_info);
    testsupport::CLogCapture capture;
    CConfigInfoEncodedXML config;
    const std::string missing = folder.File("vantorix.dat");
    EXPECT_FALSE(config.ReadFromFile(missing));
    const std::string empty = folder.File("empty.dat");
    testsupport::WriteFile(empty, "");
    EXPECT_FALSE(config.ReadFromFile(empty));
    const std::string plain = folder.File("plain.dat");
    testsupport::WriteFile(plain, DefaultDatabaseText());
    // Reading the bytes of a plain XML file works; the refusal comes from the decoder, so its
    // message is logged under ReadFromData.
    EXPECT_FALSE(config.ReadFromFile(plain));

    EXPECT_EQ(LinesOf(capture, ktlog::level_info, "CConfigInfoEncodedXML::ReadFromFile"),
              (std::vector<std::string>{"File " + missing + " not available"}));
    EXPECT_EQ(LinesOf(capture, ktlog::level_error, "CConfigInfoEncodedXML::ReadFromFile"),
              (std::vector<std::string>{"Unable to read bytes"}));
    EXPECT_EQ(LinesOf(capture, ktlog::level_error, kDecodeFunction),
              (std::vector<std::string>{"Unable to decode pData"}));
}

TEST(ConfigInfoEncodedXML, WriteToFileLeavesTheFileAlone)
{
    testsupport::CTempFolder folder;
    const std::string dat = folder.File("vantorix.dat");
    testsupport::WriteFile(dat, "original");
    CConfigInfoEncodedXML config;
    EXPECT_FALSE(config.WriteToFile(dat, "a", "b"));
    EXPECT_EQ(testsupport::ReadFile(dat), "original");
    CConfigInfoXML& base = config;
    // Through a base reference the answer is still false, whereas a plain CConfigInfoXML object
    // returns true for the same call.
    EXPECT_FALSE(base.WriteToFile(dat, "a", "b"));
    EXPECT_TRUE(base.Reserved4(nullptr, 0));
}

TEST(ConfigInfoEncodedXML, FailedEncodedReadThenGoodPlainReadLeavesOnlyTheSecond)
{
    // The library tries the plain file, then the encoded one, on the same object.
    const std::string text = DefaultDatabaseText();
    std::string broken = text;
    const size_t at = broken.find("<Family>Galvor</Family>");
    ASSERT_NE(at, std::string::npos);
    // Without its Family element a printer entry fails, which stops the read partway through the
    // database.
    broken.replace(at, std::strlen("<Family>Galvor</Family>"), "");
    CConfigInfoEncodedXML config;
    EXPECT_FALSE(
        config.CConfigInfoXML::ReadFromData(broken.data(), static_cast<unsigned>(broken.size())));
    // The failed read leaves models behind; without them the next step could not show that old
    // records are dropped.
    EXPECT_GT(config.m_printerModels.size(), 0u);

    const std::string fixture =
        testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) + "/tests/data/config_base.xml");
    ASSERT_TRUE(ReadImage(config, Encode(fixture)));
    CConfigInfoEncodedXML fresh;
    ASSERT_TRUE(
        fresh.CConfigInfoXML::ReadFromData(fixture.data(), static_cast<unsigned>(fixture.size())));
    // Equality with a fresh object shows that the second read cleared the leftovers instead of
    // adding to them.
    EXPECT_EQ(configtest::Dump(config), configtest::Dump(fresh));
}
