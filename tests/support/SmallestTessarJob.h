// The smallest complete job of the PCL3GUI Tessar language (332 bytes, CRC-32
// 1F054034): one A4 page at 300 dpi with one block of four 1-bit planes K, C,
// M, Y of 16 pixels, RLE, and two rows. Its pieces as a host gives them to
// the exports, and the same job driven on the language by hand, for any flags,
// cadence and number of pages and blocks.
#pragma once

#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"
#include "tests/support/HostStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace smallestjob {

// The block's format as the configuration holds it.
inline TRasterFormat PlanarKCMY()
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

// ... as the host describes it.
constexpr const char* kRasterFormatXml =
    "<RasterFormat alignment=\"1\">"
    "<Plane order=\"0\" hres=\"300\" vres=\"300\" layout=\"K\"/>"
    "<Plane order=\"1\" hres=\"300\" vres=\"300\" layout=\"C\"/>"
    "<Plane order=\"2\" hres=\"300\" vres=\"300\" layout=\"M\"/>"
    "<Plane order=\"3\" hres=\"300\" vres=\"300\" layout=\"Y\"/>"
    "</RasterFormat>";

// ... and in the configuration file, with an id.
inline std::string ConfiguredFormatXml(int id = 1)
{
    return "<RasterFormat id=\"" + std::to_string(id) +
           "\" alignment=\"1\" compressionMethodToUse=\"RLE\">"
           "<Plane order=\"0\" hres=\"300\" vres=\"300\" layout=\"K\"/>"
           "<Plane order=\"1\" hres=\"300\" vres=\"300\" layout=\"C\"/>"
           "<Plane order=\"2\" hres=\"300\" vres=\"300\" layout=\"M\"/>"
           "<Plane order=\"3\" hres=\"300\" vres=\"300\" layout=\"Y\"/></RasterFormat>";
}

// An A4 page: 2480 × 3508 dots at 300 dpi.
constexpr const char* kPageInfoXml =
    "<PageInfo><Width>79370</Width><Height>112252</Height></PageInfo>";

// The two rows: the planes K, C, M, Y of two bytes each.
constexpr unsigned char kRow1[8] = {0x00, 0x00, 0xF0, 0x0F, 0x00, 0x00, 0xFF, 0xFF};
constexpr unsigned char kRow2[8] = {};

constexpr size_t kBytes = 332;
constexpr uint32_t kCrc32 = 0x1F054034;

// How a variant differs from the smallest job.
struct TShape
{
    const char* name = "Smallest";
    std::vector<const char*> switches; // raster-language switches that are true
    uint32_t flags = 0;                // the flags they give the page record
    unsigned pages = 1;
    unsigned blocks = 1;
    uint32_t srcY = 2; // of each block; the two rows are sent to every block
    uint32_t cadence = 32768;
};

// The variants the tests run: flags, pages, blocks, blank rows and cadence.
inline std::vector<TShape> Variants()
{
    std::vector<TShape> shapes(10);
    shapes[0] = {"ResetBeforeUEL", {"ResetBeforeUEL"}, 0x1};
    shapes[1] = {"FormFeedEndPage", {"FormFeedEndPage"}, 0x2};
    shapes[2] = {"NoPJLBetweenPages", {"NoPJLBetweenPages"}, 0x4};
    shapes[3] = {"JobTitleInStartOfJob", {"SendJobTitleInPJLStartOfJob"}, 0x8000};
    shapes[4] = {"ThreePages", {}, 0, 3};
    shapes[5] = {"ThreePagesOnePJLHeader", {"NoPJLBetweenPages"}, 0x4, 3};
    shapes[6] = {"ThreeBlocks", {}, 0, 1, 3};
    shapes[7] = {"OneBlockPerPage", {"OneRasterBlockPerPage"}, 0x2000, 2, 3};
    shapes[8] = {"BlankRowsAfterTheRows", {}, 0, 1, 1, 5};
    shapes[9] = {"SmallCadence", {"ResetBeforeUEL", "FormFeedEndPage"}, 0x3, 2, 2, 2, 7};
    return shapes;
}

// The job of that shape driven on the language by hand, with the page record
// that the raster job fills for it: the record's reset values, colour, the
// shape's flags. The job name is "T1".
inline std::string ByHand(const TShape& shape, const CPrinterModel& model)
{
    testsupport::CHostStream host;
    CCallbackDataDump dump(&testsupport::CHostStream::Callback, &host, shape.cadence);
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
    return host.Bytes();
}

} // namespace smallestjob
