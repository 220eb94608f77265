// Whole PCL3GUI Brisel jobs through the exports, as a host prints, on a
// configuration written into a fresh folder: the smallest job byte for byte on
// one and on two pages, and an abort inside a block.
#include "ExportTestSupport.h"

#include "common/LibraryData.h"
#include "tests/support/HostStream.h"
#include "tests/support/SmallestTessarJob.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using testconfig::TLanguage;
using testconfig::TPrinter;
using testsupport::CHostStream;

const char* const kModel = "KT Brisel T1";

// One model whose default language is PCL3GUI Brisel with every switch false
// (or the null sequence given): an automatic source without margins or PCL
// value, no dry-time or ink-volume capability, one standard 300 dpi mode with
// print quality 0, and the planar K, C, M, Y format of 1 bit per plane, RLE.
TPrinter BriselPrinter(unsigned nullSequence = 0)
{
    TPrinter p;
    p.name = kModel;
    p.family = "Brisel";
    std::string source = testconfig::MediaSource("AutoSelect", "AutoSelect", "");
    const std::string pcl = "pclMediaSourceCommandValue=\"7\"";
    source.replace(source.find(pcl), pcl.size(), "pclMediaSourceCommandValue=\"-1234\"");
    p.mediaSources = {source};
    p.printModes = {testconfig::QuietStandardMode()};
    p.defaultLanguage = "PCL3GUI_BRISEL";
    TLanguage lang;
    lang.id = "PCL3GUI_BRISEL";
    lang.nullSequence = nullSequence;
    lang.rasterFormats = {smallestjob::ConfiguredFormatXml(1)};
    p.languages = {lang};
    return p;
}

std::string JobInfo(const CHostStream& host)
{
    return std::string("<JobInfo><PrinterModel>") + kModel +
           "</PrinterModel><JobTitle>T1</JobTitle>" + host.CallbackXml() +
           "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>Normal</Quality>"
           "</PrintMode></JobInfo>";
}

// An A4 page: 2480 × 3508 dots at 300 dpi.
const char* const kPageInfoXml = "<PageInfo><Width>79360</Width><Height>112256</Height></PageInfo>";

std::string Bytes(std::initializer_list<unsigned> bytes)
{
    std::string text;
    for (unsigned byte : bytes) {
        text.push_back(char(byte));
    }
    return text;
}

const std::string kEsc = "\x1B";

// The smallest job's stream: header, pages, job end.
const std::string kHeader = kEsc + "E" + kEsc +
                            "%-12345X@PJL JOB \n@PJL SET MINIMIZEBOTTOMMARGIN = OFF \n"
                            "@PJL ENTER LANGUAGE = PCL3GUI \n" +
                            kEsc + "&l0S";

std::string Page()
{
    std::string plane = Bytes({0x01, 0x2C, 0x01, 0x2C, 0x00, 0x02});
    return kEsc + "&l101A" + kEsc + "&u300D" + kEsc + "*o5W" +
           Bytes({0x0E, 0x05, 0x00, 0x09, 0xB0}) + kEsc + "*o5W" +
           Bytes({0x0E, 0x06, 0x00, 0x0D, 0xB4}) + kEsc + "&l0E" + kEsc + "&l0L" + kEsc + "*o7W" +
           Bytes({0x08, 0x09, 0x00, 0x00, 0x07, 0x00, 0x01}) + kEsc + "*o0M" + kEsc + "&l-2H" +
           kEsc + "&l0O" + kEsc + "*r16S" + kEsc + "*g26W" + Bytes({0x02, 0x04}) + plane + plane +
           plane + plane + kEsc + "*r1A" + kEsc + "*b1m2v" + Bytes({0x01, 0x00}) + "4v" +
           Bytes({0x00, 0xF0, 0x00, 0x0F}) + "2v" + Bytes({0x01, 0x00}) + "2w" +
           Bytes({0x01, 0xFF}) + "2v" + Bytes({0x01, 0x00}) + "2v" + Bytes({0x01, 0x00}) + "2v" +
           Bytes({0x01, 0x00}) + "2w" + Bytes({0x01, 0x00}) + "0Y" + kEsc + "*rC\f";
}

const std::string kJobEnd = kEsc + "E" + kEsc + "%-12345X@PJL EOJ \n";

uint32_t Crc(const std::string& bytes)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

class BriselJobTest : public ExportTest
{
protected:
    void TearDown() override { EXPECT_TRUE(libraryData.m_JobMemoryMap.empty()); }

    void* StartBlock(CHostStream& host)
    {
        void* hJob = nullptr;
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
        EXPECT_EQ(0, VANTRIX_PageStart(hJob, kPageInfoXml));
        EXPECT_EQ(0, VANTRIX_RasterStart(hJob, smallestjob::kRasterFormatXml, nullptr, 0, 0, 16, 2,
                                         16, 2));
        return hJob;
    }

    std::string Run(unsigned pages, CHostStream& host)
    {
        UseConfiguration({BriselPrinter()});
        void* hJob = nullptr;
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
        for (unsigned page = 0; page < pages; ++page) {
            EXPECT_EQ(0, VANTRIX_PageStart(hJob, kPageInfoXml));
            EXPECT_EQ(0, VANTRIX_RasterStart(hJob, smallestjob::kRasterFormatXml, nullptr, 0, 0, 16,
                                             2, 16, 2));
            EXPECT_EQ(0, VANTRIX_RasterRow(hJob, smallestjob::kRow1));
            EXPECT_EQ(0, VANTRIX_RasterRow(hJob, smallestjob::kRow2));
            EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
            EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
        }
        EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
        EXPECT_EQ(2u, host.m_calls.size());
        EXPECT_EQ("<end>", host.Transcript().back());
        return host.Transcript().front();
    }
};

TEST_F(BriselJobTest, TheSmallestJobByteForByte)
{
    CHostStream host;
    const std::string stream = Run(1, host);
    EXPECT_EQ(276u, stream.size());
    EXPECT_EQ(0x723E531Du, Crc(stream));
    EXPECT_EQ(kHeader + Page() + kJobEnd, stream);
}

// The header goes out once; every page runs from the page size through the
// form feed.
TEST_F(BriselJobTest, TwoPages)
{
    CHostStream host;
    const std::string stream = Run(2, host);
    EXPECT_EQ(437u, stream.size());
    EXPECT_EQ(0x187D8E8Fu, Crc(stream));
    EXPECT_EQ(kHeader + Page() + Page() + kJobEnd, stream);
}

// An abort inside a block sends the null sequence after the buffered bytes and
// nothing else: no block end, page end or job end, only the end of data.
TEST_F(BriselJobTest, AbortInsideABlockEndsWithTheNullSequence)
{
    UseConfiguration({BriselPrinter(10)});
    CHostStream host;
    void* hJob = StartBlock(host);
    EXPECT_EQ(0, VANTRIX_RasterRow(hJob, smallestjob::kRow1));
    EXPECT_TRUE(host.m_calls.empty());
    EXPECT_EQ(0, VANTRIX_JobAbort(hJob));

    const std::string zeros(10, '\0');
    ASSERT_EQ(2u, host.m_calls.size());
    const std::string stream = host.Transcript().front();
    EXPECT_EQ(zeros + kHeader, stream.substr(0, 10 + kHeader.size()));
    const std::string tail = "2w" + Bytes({0x01, 0xFF}) + zeros;
    ASSERT_GE(stream.size(), tail.size());
    EXPECT_EQ(tail, stream.substr(stream.size() - tail.size()));
    EXPECT_EQ("<end>", host.Transcript().back());
}

} // namespace
