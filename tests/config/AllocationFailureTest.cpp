// Allocation failures inside the configuration readers: each is reported with
// its message and false, and nothing that was allocated before is leaked (the
// sanitizer build checks the leaks). This program replaces the global
// allocation functions so that one chosen size fails once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "config/ConfigInfoEncodedXML.h"
#include "tests/support/AllocationFailures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReplaceAllocator.h"
#include "tests/support/TempFolder.h"

namespace {

// Makes the next allocation of exactly size bytes fail.
void FailNextAllocationOf(std::size_t size)
{
    testsupport::failNextAllocationOf = size;
}

std::string DefaultDatabaseText()
{
    return testsupport::ReadFile(std::string(VANTRIX_SOURCE_DIR) + "/data/vantorix.xml");
}

std::vector<unsigned char> Encode(const std::string& text)
{
    CConfigInfoEncodedXML codec;
    unsigned char* out = nullptr;
    unsigned outLen = 0;
    EXPECT_TRUE(codec.EncodeData(reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<unsigned>(text.size()), &out, &outLen));
    std::vector<unsigned char> image(out, out + outLen);
    delete[] out;
    return image;
}

std::vector<std::string> Texts(const testsupport::CLogCapture& capture, ktlog::level level)
{
    std::vector<std::string> texts;
    for (const auto& line : capture.Lines()) {
        if (line.m_level == level) {
            texts.push_back(line.m_function + ": " + line.m_text);
        }
    }
    return texts;
}

} // namespace

bool testsupport::ShouldFailAllocation(std::size_t size)
{
    return testsupport::FailsNextOfSize(size);
}

TEST(ConfigAllocationFailure, DecodeBufferOfTheTextIsRefusedWithBadAllocation)
{
    const std::string text = DefaultDatabaseText();
    const std::vector<unsigned char> image = Encode(text);
    testsupport::CScopedThreshold info("vantorix_logger", ktlog::level_info);
    testsupport::CLogCapture capture;
    CConfigInfoEncodedXML config;
    FailNextAllocationOf(text.size());
    EXPECT_FALSE(
        config.ReadFromData(image.data(), static_cast<unsigned>(image.size()), nullptr, false));
    EXPECT_EQ(Texts(capture, ktlog::level_info),
              (std::vector<std::string>{
                  "CConfigInfoEncodedXML::ReadFromData: ErrorMessage = Bad Allocation"}));
    EXPECT_TRUE(config.m_printerModels.empty());
}

TEST(ConfigAllocationFailure, DecodedBlockFailureFreesTheTextBuffer)
{
    const std::string text = DefaultDatabaseText();
    const std::vector<unsigned char> image = Encode(text);
    testsupport::CScopedThreshold info("vantorix_logger", ktlog::level_info);
    testsupport::CLogCapture capture;
    CConfigInfoEncodedXML config;
    unsigned char* decoded = nullptr;
    FailNextAllocationOf(text.size() + 1);
    EXPECT_FALSE(
        config.ReadFromData(image.data(), static_cast<unsigned>(image.size()), &decoded, true));
    EXPECT_EQ(decoded, nullptr);
    EXPECT_EQ(Texts(capture, ktlog::level_info),
              (std::vector<std::string>{
                  "CConfigInfoEncodedXML::ReadFromData: ErrorMessage = Bad Allocation"}));
}

TEST(ConfigAllocationFailure, EncodeOutputFailureGivesFalse)
{
    const std::string text = DefaultDatabaseText();
    CConfigInfoEncodedXML codec;
    unsigned char* out = nullptr;
    unsigned outLen = 0;
    const unsigned n = static_cast<unsigned>(text.size());
    FailNextAllocationOf(n + (n + 1) / 2 + 12);
    EXPECT_FALSE(
        codec.EncodeData(reinterpret_cast<const unsigned char*>(text.data()), n, &out, &outLen));
    EXPECT_EQ(out, nullptr);
}

TEST(ConfigAllocationFailure, FileBufferFailureIsReported)
{
    testsupport::CTempFolder folder;
    const std::string text = DefaultDatabaseText();
    const std::string xml = folder.File("vantorix.xml");
    testsupport::WriteFile(xml, text);
    const std::vector<unsigned char> image = Encode(text);
    const std::string dat = folder.File("vantorix.dat");
    testsupport::WriteFile(dat, std::string(image.begin(), image.end()));

    testsupport::CLogCapture capture;
    CConfigInfoEncodedXML config;
    FailNextAllocationOf(text.size());
    EXPECT_FALSE(config.CConfigInfoXML::ReadFromFile(xml));
    FailNextAllocationOf(image.size());
    EXPECT_FALSE(config.ReadFromFile(dat));
    EXPECT_EQ(Texts(capture, ktlog::level_error),
              (std::vector<std::string>{
                  "CConfigInfoXML::ReadFromFile: Unable to allocate memory for pBuff",
                  "CConfigInfoEncodedXML::ReadFromFile: Unable to allocate memory for pBuff"}));
    // With memory the same object reads both.
    EXPECT_TRUE(config.CConfigInfoXML::ReadFromFile(xml));
    EXPECT_TRUE(config.ReadFromFile(dat));
}

// Sets the top byte of an image's stored plain length (the bytes above the low
// one become 0; the checksum only sees the low byte, so it still matches) and
// expects the decoder to refuse the image without asking for a buffer of that
// length.
static void ExpectStoredLengthRefusedBeforeAllocating(std::vector<unsigned char> image,
                                                      unsigned char topByte)
{
    image[9] = 0;
    image[10] = 0;
    image[11] = topByte;
    const std::size_t stored = (std::size_t(topByte) << 24) + image[8];
    testsupport::CScopedThreshold info("vantorix_logger", ktlog::level_info);
    testsupport::CLogCapture capture;
    CConfigInfoEncodedXML config;
    FailNextAllocationOf(stored);
    EXPECT_FALSE(
        config.ReadFromData(image.data(), static_cast<unsigned>(image.size()), nullptr, false));
    // Nothing of the stored size was asked for.
    EXPECT_EQ(testsupport::failNextAllocationOf.exchange(0), stored);
    EXPECT_EQ(
        Texts(capture, ktlog::level_error),
        (std::vector<std::string>{"CConfigInfoEncodedXML::ReadFromData: Unable to decode pData"}));
    EXPECT_TRUE(Texts(capture, ktlog::level_info).empty());
}

TEST(ConfigAllocationFailure, OversizedStoredLengthIsRefusedBeforeAllocating)
{
    // 0x10000000 and more: above the 256 MiB cap.
    ExpectStoredLengthRefusedBeforeAllocating(Encode(DefaultDatabaseText()), 0x10);
}

TEST(ConfigAllocationFailure, StoredLengthBeyondWhatTheStreamCanHoldIsRefusedBeforeAllocating)
{
    // Below the cap, but far more than a stream of a few bytes can inflate to.
    ExpectStoredLengthRefusedBeforeAllocating(Encode("<Configuration/>"), 0x0F);
}
