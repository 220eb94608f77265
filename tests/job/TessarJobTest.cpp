// Whole jobs of the PCL3GUI Tessar language driven through the raster job, with
// real page-info and raster-format documents: the smallest job byte for byte,
// and its variants equal to the same job driven on the language by hand.
#include "StartedJobFixture.h"

#include "pdls/DataDump.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// One planar block of four 1-bit planes K, C, M, Y at 300 dpi, RLE: the
// configured format and the host's description of it.
TRasterFormat PlanarKCMY()
{
    TRasterFormat format;
    for (const char letter : {'K', 'C', 'M', 'Y'}) {
        format.planes.push_back(TRasterPlane{letter, 1, 0, 300, 300});
    }
    format.multiPlane = 1;
    format.alignment = 1;
    format.compression.method = COMPRESSION_RLE;
    return format;
}

const char* const kPlanarKCMYXml = "<RasterFormat alignment=\"1\">"
                                   "<Plane order=\"0\" hres=\"300\" vres=\"300\" layout=\"K\"/>"
                                   "<Plane order=\"1\" hres=\"300\" vres=\"300\" layout=\"C\"/>"
                                   "<Plane order=\"2\" hres=\"300\" vres=\"300\" layout=\"M\"/>"
                                   "<Plane order=\"3\" hres=\"300\" vres=\"300\" layout=\"Y\"/>"
                                   "</RasterFormat>";

// An A4 page: 2480 × 3508 dots at 300 dpi.
const char* const kA4 = "<PageInfo><Width>79370</Width><Height>112252</Height></PageInfo>";

const unsigned char kRow1[8] = {0x00, 0x00, 0xF0, 0x0F, 0x00, 0x00, 0xFF, 0xFF};
const unsigned char kRow2[8] = {};

struct TJobShape
{
    const char* name;
    std::vector<const char*> switches;
    uint32_t flags; // the flags those switches give the page record
    unsigned pages = 1;
    unsigned blocks = 1;
    uint32_t srcY = 2; // two rows are sent to each block
    uint32_t cadence = 32768;
};

// The host's side of a job: every data call's bytes.
std::string Bytes(const testsupport::CHostReceiver& host)
{
    return host.Bytes();
}

// The same job driven on the language by hand, with the page record the job
// fills for it: the reset values, colour, and the flags.
std::string ByHand(const TJobShape& shape, const CPrinterModel& model)
{
    testsupport::CHostReceiver host;
    CCallbackDataDump dump(&testsupport::CHostReceiver::Callback, &host, shape.cadence);
    EXPECT_TRUE(dump.Open());
    {
        CPCL3GUITessarLang lang(&dump, &model, nullptr);
        EXPECT_TRUE(lang.StartJob("T1"));
        CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig record;
        record.flags = shape.flags;
        record.renderMode = 0;
        for (unsigned page = 0; page < shape.pages; ++page) {
            EXPECT_TRUE(lang.StartPage(record));
            for (unsigned block = 0; block < shape.blocks; ++block) {
                if (block > 0) {
                    lang.EndRaster(false);
                }
                TRasterInfo info;
                info.format = PlanarKCMY();
                info.srcX = info.dstX = 16;
                info.srcY = info.dstY = shape.srcY;
                EXPECT_TRUE(lang.StartRaster(info));
                for (const unsigned char* row : {kRow1, kRow2}) {
                    for (unsigned p = 0; p < 4; ++p) {
                        lang.SendRasterRow(row + 2 * p, p);
                    }
                }
            }
            lang.EndRaster(true);
            lang.EndPage();
        }
        lang.EndJob();
    }
    dump.Close();
    return Bytes(host);
}

class TessarJobTest : public StartedJobTest
{
protected:
    void SetUp() override
    {
        StartedJobTest::SetUp();
        m_standIn.m_realLanguage = true;
        m_standIn.m_jobName = "T1";
        m_standIn.m_settings = [](TJobSettings& settings) { settings.rgbColorMode = 0; };
        m_standIn.m_model.standardPrintModes.front().printerResolution = 300;
        TRasterLang& lang = m_standIn.m_model.rasterLangs.front();
        lang.rasterFormats.push_back(PlanarKCMY());
        lang.rasterFormatIds.push_back(5);
    }

    std::string Run(const TJobShape& shape)
    {
        for (const char* name : shape.switches) {
            m_standIn.m_model.rasterLangs.front().switches[name] = true;
        }
        m_standIn.m_cadence = shape.cadence;
        m_host = testsupport::CHostReceiver();
        CRasterJob& job = Start();
        for (unsigned page = 0; page < shape.pages; ++page) {
            EXPECT_EQ(0, job.PageStart(kA4));
            for (unsigned block = 0; block < shape.blocks; ++block) {
                EXPECT_EQ(0, job.RasterStart(kPlanarKCMYXml, nullptr, 0, 0, 16, shape.srcY, 16,
                                             shape.srcY));
                EXPECT_EQ(0, job.RasterRow(kRow1));
                EXPECT_EQ(0, job.RasterRow(kRow2));
                EXPECT_EQ(0, job.RasterEnd());
            }
            EXPECT_EQ(0, job.PageEnd());
        }
        EXPECT_EQ(0, job.JobEnd());
        EXPECT_EQ(1, m_host.m_endOfData);
        return Bytes(m_host);
    }
};

TEST_F(TessarJobTest, TheSmallestJobByteForByte)
{
    const std::string stream = Run(TJobShape{"Smallest", {}, 0});
    EXPECT_EQ(332u, stream.size());
    EXPECT_EQ(0x1F054034u,
              crc32(0, reinterpret_cast<const Bytef*>(stream.data()), uInt(stream.size())));
    EXPECT_EQ((std::vector<std::string>{stream}), m_host.m_chunks);

    TJobShape cadenced{"Cadence100", {}, 0};
    cadenced.cadence = 100;
    EXPECT_EQ(stream, Run(cadenced));
    EXPECT_EQ(4u, m_host.m_chunks.size());
}

TEST_F(TessarJobTest, VariantsEqualTheJobDrivenByHand)
{
    std::vector<TJobShape> shapes = {
        {"ResetBeforeUEL", {"ResetBeforeUEL"}, 0x1},
        {"FormFeedEndPage", {"FormFeedEndPage"}, 0x2},
        {"NoPJLBetweenPages", {"NoPJLBetweenPages"}, 0x4},
        {"JobTitleInStartOfJob", {"SendJobTitleInPJLStartOfJob"}, 0x8000},
        {"ThreePages", {}, 0},
        {"ThreePagesOnePJLHeader", {"NoPJLBetweenPages"}, 0x4},
        {"ThreeBlocks", {}, 0},
        {"OneBlockPerPage", {"OneRasterBlockPerPage"}, 0x2000},
        {"BlankRowsAfterTheRows", {}, 0},
        {"SmallCadence", {"ResetBeforeUEL", "FormFeedEndPage"}, 0x3},
    };
    shapes[4].pages = shapes[5].pages = 3;
    shapes[6].blocks = shapes[7].blocks = 3;
    shapes[8].srcY = 5;
    shapes[9].cadence = 7;
    shapes[9].pages = 2;
    for (const TJobShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        m_standIn.m_model.rasterLangs.front().switches.clear();
        const std::string stream = Run(shape);
        EXPECT_EQ(ByHand(shape, m_standIn.m_model), stream);
        m_job.reset();
    }
}

} // namespace
