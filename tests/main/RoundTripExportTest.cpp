// Images printed through the exports in the PCL3GUI Tessar language come back
// pixel for pixel when the printer stream is read back: every lossless method,
// graphics, photographic noise, white and mixed rows, widths 1, 7, 33 and 1001,
// several blocks on several pages.
#include "ExportTestSupport.h"

#include "tests/support/HostStream.h"
#include "tests/support/PCL3GUIStreamReader.h"
#include "tests/support/SmallestTessarJob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Row = std::vector<uint8_t>;
using streamreader::CPCL3GUIStreamReader;
using streamreader::TBlock;
using streamreader::TReadOptions;
using testconfig::TLanguage;
using testconfig::TPrinter;

const char* const kModel = "KT Round 1";
// At one bit per pixel these widths give planes of 1, 1, 5 and 126 bytes, so rows that end inside
// a byte are covered as well as one-byte rows.
const uint32_t kWidths[] = {1, 7, 33, 1001};
// Nine rows take the three-step cycle of a mixed image round three times.
constexpr uint32_t kRows = 9;

enum class TImage
{
    Graphics,
    Photo,
    White,
    Mixed
};

const TImage kImages[] = {TImage::Graphics, TImage::Photo, TImage::White, TImage::Mixed};

const char* NameOf(TImage image)
{
    switch (image) {
    case TImage::Graphics:
        return "graphics";
    case TImage::Photo:
        return "photo";
    case TImage::White:
        return "white";
    default:
        return "mixed";
    }
}

// Rows of bytes bytes: graphics are runs of a few values that change little
// from row to row, photographs noise, white rows all white, mixed rows each of
// the three in turn.
std::vector<Row> MakeImage(TImage image, size_t bytes, uint8_t white, uint32_t seed)
{
    // A fixed seed makes each image repeatable, so a failing case fails the same way on the next
    // run.
    std::mt19937 rng(seed);
    const uint8_t values[] = {0x00, 0xFF, 0x0F, 0xF0, 0x55, 0x81};
    std::vector<Row> rows;
    for (uint32_t r = 0; r < kRows; ++r) {
        TImage kind = image;
        if (image == TImage::Mixed) {
            const TImage cycle[] = {TImage::Graphics, TImage::Photo, TImage::White};
            kind = cycle[r % 3];
        }
        // The row starts out white, which is why the white kind has no branch below.
        Row row(bytes, white);
        if (kind == TImage::Graphics) {
            // The first row has no predecessor and is built from runs. In a mixed image the
            // predecessor of a graphics row is a white one, so the copy is white but for one byte.
            if (!rows.empty() && rng() % 2 == 0) {
                row = rows.back();
                // bytes must not be zero here. The chosen byte may already hold the chosen value,
                // so a row can also repeat the one above exactly.
                row[rng() % bytes] = values[rng() % 6];
            } else {
                // Runs are 1 to 40 bytes long and the last is cut at the end of the row; two
                // neighbouring runs may draw the same value and merge.
                for (size_t i = 0; i < bytes;) {
                    const size_t run = 1 + rng() % 40;
                    const uint8_t value = values[rng() % 6];
                    for (size_t k = 0; k < run && i < bytes; ++k, ++i) {
                        row[i] = value;
                    }
                }
            }
        } else if (kind == TImage::Photo) {
            for (uint8_t& b : row) {
                b = static_cast<uint8_t>(rng());
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The layout has one letter per bit of a pixel, such as K for a 1-bit plane and KKKKKKKK for an
// 8-bit one.
std::string Plane(unsigned order, const std::string& layout)
{
    return "<Plane order=\"" + std::to_string(order) + "\" hres=\"300\" vres=\"300\" layout=\"" +
           layout + "\"/>";
}

// A format's planes, as the host and the configuration describe them.
struct TFormat
{
    const char* name;
    std::string planes;
    // With 33 pixels, a value of 1 gives 5 bytes, 8 gives 33 and 24 gives 99.
    uint32_t rowBytesPerPixel8; // row bytes = (width × this + 7) / 8 per plane
    unsigned planeCount;
    bool chunky;
    uint8_t white;
};

TFormat PlanarKCMY(unsigned bits)
{
    std::string planes;
    unsigned order = 0;
    for (const char letter : {'K', 'C', 'M', 'Y'}) {
        planes += Plane(order++, std::string(bits, letter));
    }
    return {bits == 1 ? "planar KCMY 1-bit" : "planar KCMY 8-bit", planes, bits, 4, false, 0x00};
}

// Builds a single plane that holds all channels of a pixel at eight bits each: RGB becomes eight
// R, eight G and eight B, 24 bits per pixel. An R among the letters makes white 0xFF, otherwise it
// is 0x00, meaning no ink. In layouts with an X, white rows hold 0xFF in the pad byte too.
TFormat Chunky(const std::string& letters)
{
    std::string layout;
    for (const char letter : letters) {
        layout += std::string(8, letter);
    }
    const bool rgb = letters.find('R') != std::string::npos;
    return {"chunky",
            Plane(0, layout),
            static_cast<uint32_t>(8 * letters.size()),
            1,
            true,
            static_cast<uint8_t>(rgb ? 0xFF : 0x00)};
}

// The word goes into the compressionMethodToUse attribute of the configuration, and into the trace
// of a failing case. Taos is what remains for the default branch.
const char* MethodWord(TCompressionMethod method)
{
    switch (method) {
    case COMPRESSION_UNENCODED:
        return "Unencoded";
    case COMPRESSION_RLE:
        return "RLE";
    case COMPRESSION_TIFF:
        return "TIFF";
    case COMPRESSION_DELTA:
        return "Delta";
    case COMPRESSION_ADAPTATIVE:
        return "Adaptative";
    case COMPRESSION_BERT:
        return "Bert";
    default:
        return "Taos";
    }
}

// A printer whose PCL3GUI Tessar language holds the format with the method.
TPrinter RoundTripPrinter(const TFormat& format, TCompressionMethod method)
{
    TPrinter p;
    // The name, the media type 1004 and the quality Normal appear again in JobInfo; change them in
    // both places.
    p.name = kModel;
    p.family = "Test";
    p.mediaSources = {testconfig::MediaSource("AutoSelect", "AutoSelect", "")};
    p.printModes = {testconfig::StandardMode("1004", "1004", "Normal", "1",
                                             "extraPasses=\"\" glossEnhancer=\"\" econoMode=\"\" "
                                             "extendedPM=\"\"",
                                             150, 600, 300)};
    p.defaultLanguage = "PCL3GUI_TESSAR";
    TLanguage lang;
    lang.id = "PCL3GUI_TESSAR";
    // These are the same plane strings that Print passes to VANTRIX_RasterStart, so the job's
    // raster and the configured format agree.
    lang.rasterFormats = {std::string("<RasterFormat id=\"1\" alignment=\"1\" "
                                      "compressionMethodToUse=\"") +
                          MethodWord(method) + "\">" + format.planes + "</RasterFormat>"};
    p.languages = {lang};
    return p;
}

std::string JobInfo(const testsupport::CHostStream& host)
{
    return std::string("<JobInfo><PrinterModel>") + kModel + "</PrinterModel>" +
           host.CallbackXml(5000) +
           "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>Normal</Quality>"
           "</PrintMode></JobInfo>";
}

// The pages of blocks of rows that a job prints.
using TPages = std::vector<std::vector<std::vector<Row>>>;

// Each test calls RoundTrip for a format and a method. Use writes a configuration with one printer
// for that pair, Pages makes the images, Print sends them through the exports and returns the
// bytes the host received, and the stream reader turns these back into blocks to compare. Tests
// with chunky formats must fill m_chunkyFormat first.
class RoundTripExportTest : public ExportTest
{
protected:
    void Use(const TFormat& format, TCompressionMethod method)
    {
        testsupport::WriteFile(m_folder.File("vantorix.xml"),
                               testconfig::Configuration({RoundTripPrinter(format, method)}));
        WriteLogging("Error");
        Configure();
    }

    // Prints the pages through the exports, each block width pixels wide, on
    // pages of 4 × 1 inches: room for the widest rows, since the language cuts
    // a row at the page's edge.
    std::string Print(const TFormat& format, uint32_t width, const TPages& pages)
    {
        // The job information is built from this host, so it has to live until the job has ended
        // and its bytes are taken.
        testsupport::CHostStream host;
        void* hJob = nullptr;
        // The checks in this method are EXPECT because ASSERT cannot be used in a function that
        // returns a value; a failed call is reported and the printing goes on.
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host).c_str()));
        const std::string xml =
            "<RasterFormat alignment=\"1\">" + format.planes + "</RasterFormat>";
        for (const auto& blocks : pages) {
            // The page size is in units of 1/9600 inch. At 300 dpi the 4 inches hold 1200 pixels,
            // enough for the widest row of 1001.
            EXPECT_EQ(0, VANTRIX_PageStart(hJob, "<PageInfo><Width>38400</Width><Height>9600"
                                                 "</Height></PageInfo>"));
            for (const auto& rows : blocks) {
                EXPECT_EQ(0, VANTRIX_RasterStart(hJob, xml.c_str(), nullptr, 0, 0, width, kRows,
                                                 width, kRows));
                // The rows sent must number kRows, the height announced to VANTRIX_RasterStart.
                for (const Row& row : rows) {
                    EXPECT_EQ(0, VANTRIX_RasterRow(hJob, row.data()));
                }
                EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
            }
            EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
        }
        EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
        EXPECT_EQ(1, host.m_endCalls);
        return host.Bytes();
    }

    // Two pages of two blocks of the image, each block rows of its own.
    static TPages Pages(const TFormat& format, uint32_t width, TImage image)
    {
        // Each plane is rounded up to whole bytes before the planes are added up: 33 pixels of
        // 1-bit KCMY take 4 × 5 = 20 bytes, not the 17 that rounding the sum would give.
        const size_t bytes =
            format.planeCount * ((uint64_t{width} * format.rowBytesPerPixel8 + 7) / 8);
        TPages pages(2);
        // Each of the four blocks gets its own seed, so blocks of graphics or noise returned in
        // the wrong order would show up. The method plays no part in the seed: all methods print
        // the same data for a given format, width and image.
        uint32_t seed = width * 31 + static_cast<uint32_t>(image);
        for (auto& blocks : pages) {
            for (int b = 0; b < 2; ++b) {
                blocks.push_back(MakeImage(image, bytes, format.white, seed++));
            }
        }
        return pages;
    }

    static std::vector<Row> Rows(const TBlock& block)
    {
        std::vector<Row> rows;
        for (size_t r = 0; r < block.RowCount(); ++r) {
            rows.push_back(block.Row(r));
        }
        return rows;
    }

    // Prints each image at each width and reads the stream back.
    void RoundTrip(const TFormat& format, TCompressionMethod method, bool keepCarriedBits = false)
    {
        // One configuration serves the sixteen jobs of four widths and four images.
        Use(format, method);
        for (const uint32_t width : kWidths) {
            for (const TImage image : kImages) {
                SCOPED_TRACE(testing::Message() << MethodWord(method) << ", " << format.name
                                                << ", width " << width << ", " << NameOf(image));
                const TPages pages = Pages(format, width, image);
                const std::string stream = Print(format, width, pages);
                TReadOptions options;
                options.rowWidths = {width};
                // Declared outside the branch because the options keep a pointer to it, which must
                // stay valid while the reader works. It is a copy, so setting the method leaves
                // the fixture's format alone.
                TRasterFormat chunky;
                if (format.chunky) {
                    chunky = m_chunkyFormat;
                    chunky.compression.method = method;
                    options.chunkyFormat = &chunky;
                    // For Bert and Taos chunkyMethod keeps its default; only the row methods are
                    // named to the reader.
                    if (method != COMPRESSION_BERT && method != COMPRESSION_TAOS) {
                        options.chunkyMethod = method;
                    }
                }
                CPCL3GUIStreamReader reader(options);
                ASSERT_TRUE(reader.Read(stream)) << reader.Error();
                const std::vector<const TBlock*> blocks = reader.Blocks();
                // Two pages of two blocks make four. The check must stop here on a mismatch, since
                // the loop uses the index to find the printed block: b = 3 is the second block of
                // the second page. It leaves only RoundTrip, and the test goes on with its next
                // combination.
                ASSERT_EQ(4u, blocks.size());
                for (size_t b = 0; b < blocks.size(); ++b) {
                    const std::vector<Row>& printed = pages[b / 2][b % 2];
                    std::vector<Row> read = Rows(*blocks[b]);
                    if (keepCarriedBits) {
                        // The loop indexes both images by row, so their row counts have to match
                        // first.
                        ASSERT_EQ(printed.size(), read.size());
                        for (size_t r = 0; r < read.size(); ++r) {
                            EXPECT_EQ(m_carried(printed[r]), m_carried(read[r])) << "row " << r;
                        }
                    } else {
                        // Comparing whole vectors checks the number of rows, their length and
                        // every byte.
                        EXPECT_EQ(printed, read) << "block " << b;
                    }
                }
            }
        }
    }

    // Describes the chunky pixel to the reader; its planes must follow the same letters as the
    // format given to RoundTrip.
    TRasterFormat m_chunkyFormat;
    // Clears the bits that a method does not carry. It must be set before RoundTrip is called with
    // keepCarriedBits, because calling an empty std::function throws.
    std::function<Row(const Row&)> m_carried;
};

TEST_F(RoundTripExportTest, PlanarImagesOfEveryLosslessMethod)
{
    for (const TCompressionMethod method :
         {COMPRESSION_UNENCODED, COMPRESSION_RLE, COMPRESSION_TIFF, COMPRESSION_DELTA,
          COMPRESSION_ADAPTATIVE}) {
        for (const unsigned bits : {1u, 8u}) {
            RoundTrip(PlanarKCMY(bits), method);
        }
    }
}

TEST_F(RoundTripExportTest, ChunkyRGBImagesOfEveryRowMethod)
{
    for (const TCompressionMethod method :
         {COMPRESSION_UNENCODED, COMPRESSION_RLE, COMPRESSION_TIFF, COMPRESSION_DELTA}) {
        // The fixture lives through the whole loop, so without this reset the second method would
        // find six planes instead of three.
        m_chunkyFormat = TRasterFormat();
        for (const char letter : {'R', 'G', 'B'}) {
            // Eight bits and 300 dpi repeat what Chunky and Plane write into the XML.
            m_chunkyFormat.planes.push_back(TRasterPlane{letter, 8, 0, 300, 300});
        }
        m_chunkyFormat.multiPlane = 0;
        m_chunkyFormat.alignment = 1;
        RoundTrip(Chunky("RGB"), method);
    }
}

// Bert and Taos carry every bit but the pad byte of a pixel and, for Bert, the
// lowest bit of its third channel.
TEST_F(RoundTripExportTest, BertAndTaosImages)
{
    for (const TCompressionMethod method : {COMPRESSION_BERT, COMPRESSION_TAOS}) {
        for (const std::string letters : {"BGRX", "XRGB", "CMYK", "KCMY"}) {
            m_chunkyFormat = TRasterFormat();
            for (const char letter : letters) {
                m_chunkyFormat.planes.push_back(TRasterPlane{letter, 8, 0, 300, 300});
            }
            m_chunkyFormat.multiPlane = 0;
            m_chunkyFormat.alignment = 1;
            // CMYK and KCMY have no X, so pad is npos, which i % 4 never equals, and no byte is
            // cleared as padding.
            const size_t pad = letters.find('X');
            // This is a byte position within the pixel, not the number 3: blue is at 0 in BGRX and
            // at 3 in XRGB, yellow at 2 in CMYK and at 3 in KCMY.
            const size_t third = letters == "BGRX" ? 0 : letters == "CMYK" ? 2 : 3;
            const bool bert = method == COMPRESSION_BERT;
            // The captures are copies because the function is kept in a member that outlives these
            // locals. For Bert and BGRX, the pixel 55 81 F0 FF becomes 54 81 F0 00; for Taos the
            // first byte stays 55. Printed and read rows both pass through it, so all other bits
            // must still match.
            m_carried = [pad, third, bert](const Row& row) {
                Row masked = row;
                for (size_t i = 0; i < masked.size(); ++i) {
                    if (i % 4 == pad) {
                        masked[i] = 0;
                    } else if (bert && i % 4 == third) {
                        masked[i] &= 0xFE;
                    }
                }
                return masked;
            };
            RoundTrip(Chunky(letters), method, true);
        }
    }
}

} // namespace
