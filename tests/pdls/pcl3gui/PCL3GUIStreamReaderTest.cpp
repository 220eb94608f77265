// Images printed with the PCL3GUI Tessar language on a real sink and read back
// with the stream reader: every lossless method, chunky and planar formats,
// several blocks and pages, and the reader's own grammar checks.
#include "tests/pdls/PdlsTestSupport.h"

#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"
#include "tests/support/HostStream.h"
#include "tests/support/PCL3GUIStreamReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace pdlstest;
using namespace streamreader;

namespace {

using testsupport::CHostStream;
using TRecord = CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig;
using Row = std::vector<uint8_t>;

// One raster block as Print feeds it to the language. The format and srcX in info decide where
// Print cuts a row into planes, so the rows must be built with matching plane lengths. There may
// be fewer rows than info announces; BlockLayoutAsTheStreamTellsIt relies on that to get blank
// rows.
struct TBlockJob
{
    TRasterInfo info;
    std::vector<Row> rows; // as the host hands them over, every plane in turn
};

// Settings shared by a whole job. Print copies flags and resolution into the record of each page,
// so pages of one job cannot differ in them. The outer vector of pages holds pages, the inner one
// the blocks of a page from top to bottom.
struct TPrintJob
{
    uint32_t flags = 0;
    uint32_t resolution = 300;
    const char* family = "Test";
    std::vector<std::vector<TBlockJob>> pages;
};

// Bytes of transmitted plane n of a host row of srcX pixels.
uint32_t PlaneBytes(const TRasterFormat& format, uint32_t srcX, unsigned n)
{
    // Starts at the largest value so that the first plane replaces it. srcX counts pixels at the
    // lowest horizontal resolution of the format, which makes this minimum the divisor for the
    // width of finer planes.
    uint32_t minHres = UINT32_MAX;
    for (const TRasterPlane& plane : format.planes) {
        minHres = std::min(minHres, plane.hres);
    }
    unsigned hres = 0, vres = 0;
    format.GetPlaneResolution(n, &hres, &vres);
    // Multiplies before dividing so that the integer division loses nothing for whole multiples: a
    // 600 dpi plane beside a 300 dpi one gets twice the pixels. With equal resolutions, one bit
    // and an alignment of 1, 33 pixels give (33 + 7) / 8 = 5 bytes.
    return (srcX * hres / minHres * format.GetPlaneBits(n) + format.alignment * 8 - 1) / 8;
}

std::vector<uint32_t> PlaneLengths(const TRasterFormat& format, uint32_t srcX)
{
    // Holds one entry per transmitted plane, which can be more than format.planes has: the four
    // 2-bit planes of splitFormat further down are read back as eight. Print uses both the count
    // and the lengths to walk through a host row.
    std::vector<uint32_t> lengths;
    for (unsigned n = 0; n < format.GetNumberOfPlanes(); ++n) {
        lengths.push_back(PlaneBytes(format, srcX, n));
    }
    return lengths;
}

// Runs a whole job through the language, in the order job, page, raster, rows, and returns the
// bytes that reached the host. The checks in here are EXPECT and not ASSERT because a fatal
// assertion can only be used in a function returning void; after a failure the calls therefore go
// on.
std::string Print(const TPrintJob& job)
{
    CPrinterModel model;
    model.Name = "KT Test 100";
    model.Family = job.family;
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 4096);
    EXPECT_TRUE(dump.Open());
    {
        // The inner scope ends the life of lang before dump.Close(), so whatever its destructor
        // does still finds an open dump. The language holds only a pointer to the dump and must
        // not outlive it.
        CPCL3GUITessarLang lang(&dump, &model, nullptr);
        lang.StartJob("Reader");
        for (const std::vector<TBlockJob>& page : job.pages) {
            // A fresh record for each page keeps anything the language may write into it from
            // reaching the next page.
            TRecord record;
            record.flags = job.flags;
            record.renderMode = 0;
            record.resolution = job.resolution;
            EXPECT_TRUE(lang.StartPage(record));
            for (size_t b = 0; b < page.size(); ++b) {
                // Between two blocks the raster is ended with false; true is kept for the call
                // after the loop, when no further block of the page follows. Flags such as 0x2000
                // join the blocks of a page on the wire, so the language has to be told the
                // difference.
                if (b > 0) {
                    lang.EndRaster(false);
                }
                const TBlockJob& block = page[b];
                EXPECT_TRUE(lang.StartRaster(block.info));
                const std::vector<uint32_t> lengths =
                    PlaneLengths(block.info.format, block.info.srcX);
                for (const Row& row : block.rows) {
                    // SendRasterRow gets a plane number but no length, so the pointer is moved on
                    // here by the computed length of each plane. A row shorter than the sum of the
                    // lengths would send the pointer past its end.
                    const uint8_t* data = row.data();
                    for (unsigned n = 0; n < lengths.size(); ++n) {
                        lang.SendRasterRow(data, n);
                        data += lengths[n];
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

// The numeric order is used by NameOf as an index, so a new kind needs its name at the same
// position there. Mixed has a second meaning inside MakeImage, where it also names the one step of
// the cycle that alters the row before.
enum class TImage
{
    Graphics, // runs of a few values, rows that repeat with small changes
    Photo,    // noise
    White,
    Mixed // graphics, noise, a repeated row with one change, white, in turn
};

const char* NameOf(TImage image)
{
    static const char* const names[] = {"graphics", "photo", "white", "mixed"};
    return names[int(image)];
}

// rows host rows of planes of the given lengths.
std::vector<Row> MakeImage(TImage image, const std::vector<uint32_t>& lengths, size_t rows,
                           uint8_t white, uint32_t seed)
{
    // The generator is seeded by the caller and nothing else feeds it, so a failing case gives the
    // same image on the next run.
    std::mt19937 rng(seed);
    // The sum must be above zero: the changes below pick a byte with rng() % total, which would
    // divide by zero for an empty row.
    size_t total = 0;
    for (uint32_t length : lengths) {
        total += length;
    }
    static const uint8_t kValues[] = {0x00, 0xFF, 0x55, 0xF0, 0x0F, 0x81};
    // Fills a row with runs of 1 to 40 bytes, the last one cut at the row's end. Planes are not
    // looked at, so a run may cross from one plane into the next, and neighbouring runs may draw
    // the same value and merge.
    auto graphicsRow = [&]() {
        Row row(total);
        size_t x = 0;
        while (x < total) {
            const size_t run = 1 + rng() % 40;
            const uint8_t value = kValues[rng() % 6];
            for (size_t i = 0; i < run && x < total; ++i) {
                row[x++] = value;
            }
        }
        return row;
    };
    std::vector<Row> out;
    for (size_t r = 0; r < rows; ++r) {
        TImage kind = image;
        if (image == TImage::Mixed) {
            // The altered copy stands third in the cycle, so out.back() exists when it is reached.
            // Nine rows run through the cycle twice and start it again: row 2 alters the noise of
            // row 1, row 6 that of row 5, and row 8 is a graphics row that may start from the
            // white row 7.
            static const TImage kCycle[] = {TImage::Graphics, TImage::Photo, TImage::Mixed,
                                            TImage::White};
            kind = kCycle[r % 4];
        }
        Row row;
        switch (kind) {
        case TImage::Graphics:
            // About two rows in three start from the row before and get up to three new bytes;
            // fewer really change if a draw hits the same place or the same value. This gives
            // delta rows something to save. The first row has no predecessor and is drawn afresh.
            if (!out.empty() && rng() % 3 != 0) {
                row = out.back();
                for (int k = 0; k < 3; ++k) {
                    row[rng() % total] = kValues[rng() % 6];
                }
            } else {
                row = graphicsRow();
            }
            break;
        case TImage::Photo:
            row.resize(total);
            for (uint8_t& b : row) {
                b = uint8_t(rng());
            }
            break;
        case TImage::White:
            // The caller passes the white byte because it depends on the colours: 0xFF for RGB,
            // 0x00 for KCMY inks.
            row.assign(total, white);
            break;
        case TImage::Mixed: // the row before, one byte changed
            row = out.back();
            // XOR with a nonzero value is certain to change the byte, while assigning a drawn
            // value could leave it as it was. The row therefore differs from its predecessor in
            // exactly one byte.
            row[rng() % total] ^= 0x5A;
            break;
        }
        out.push_back(row);
    }
    return out;
}

// Brings a decoded block into the shape of TBlockJob::rows, with the planes of a row joined in
// turn. One comparison of the two then checks the number of rows, their lengths and each byte.
std::vector<Row> BlockRows(const TBlock& block)
{
    std::vector<Row> rows;
    for (size_t r = 0; r < block.RowCount(); ++r) {
        rows.push_back(block.Row(r));
    }
    return rows;
}

const TCompressionMethod kLossless[] = {COMPRESSION_UNENCODED, COMPRESSION_RLE, COMPRESSION_TIFF,
                                        COMPRESSION_DELTA, COMPRESSION_ADAPTATIVE};
const TImage kImages[] = {TImage::Graphics, TImage::Photo, TImage::White, TImage::Mixed};
// Widths on and around byte borders. In one-bit planes with an alignment of 1 they take 1, 1, 5
// and 126 bytes, each with unused bits in the last byte; in three-byte chunky pixels they take 3,
// 21, 99 and 3003 bytes.
const uint32_t kWidths[] = {1, 7, 33, 1001};

// Planar images of every lossless method, two pages of two blocks each, come
// back pixel for pixel; the Adaptative blocks switch methods row by row.
TEST(PCL3GUIStreamReaderRoundTrip, PlanarImagesOfEveryLosslessMethod)
{
    // Collected over all widths, depths and images, since a single small image need not bring out
    // each method. It is checked once, after the loops.
    std::set<uint32_t> adaptativeMethods;
    for (TCompressionMethod method : kLossless) {
        for (uint32_t bits : {1u, 8u}) {
            for (uint32_t width : kWidths) {
                for (TImage image : kImages) {
                    SCOPED_TRACE(testing::Message()
                                 << "method " << method << ", " << bits << " bits, width " << width
                                 << ", " << NameOf(image));
                    const TRasterFormat format = PlanarKCMY(method, 300, bits);
                    const std::vector<uint32_t> lengths = PlaneLengths(format, width);
                    TPrintJob job;
                    // The seed grows by one per block, so the four blocks of a job get different
                    // seeds. A reader that mixed up blocks or pages would then fail the
                    // comparison, except for white images, which look alike everywhere.
                    uint32_t seed = width * 7 + bits;
                    for (int p = 0; p < 2; ++p) {
                        std::vector<TBlockJob> page;
                        for (int b = 0; b < 2; ++b) {
                            TBlockJob block;
                            block.info = Block(format, width, 9);
                            block.rows = MakeImage(image, lengths, 9, 0x00, seed++);
                            page.push_back(block);
                        }
                        job.pages.push_back(page);
                    }
                    TReadOptions options;
                    // These jobs do not set flag 0x8, with which the stream itself tells the
                    // width, so the reader must be given it. The single entry serves all four
                    // blocks of the job.
                    options.rowWidths = {width};
                    CPCL3GUIStreamReader reader(options);
                    ASSERT_TRUE(reader.Read(Print(job))) << reader.Error();
                    const TStream& stream = reader.Stream();
                    ASSERT_EQ(stream.pages.size(), 2u);
                    for (size_t p = 0; p < 2; ++p) {
                        ASSERT_EQ(stream.pages[p].blocks.size(), 2u);
                        for (size_t b = 0; b < 2; ++b) {
                            const TBlock& block = stream.pages[p].blocks[b];
                            EXPECT_TRUE(block.closed);
                            EXPECT_EQ(block.config.format, 2u);
                            ASSERT_EQ(block.planes.size(), 4u);
                            // Compares whole bytes, so the unused bits at the end of a one-bit
                            // plane, which MakeImage fills like the others, have to come back too.
                            EXPECT_EQ(BlockRows(block), job.pages[p][b].rows);
                            for (const TPlaneRows& plane : block.planes) {
                                // Adaptative picks a method per row, so its methods are only
                                // gathered here. A plane of another method must show exactly one
                                // number: 3 for delta, otherwise the value of the enum. Comparing
                                // sets also fails a plane that has no rows, whose set would be
                                // empty.
                                if (method == COMPRESSION_ADAPTATIVE) {
                                    adaptativeMethods.insert(plane.methods.begin(),
                                                             plane.methods.end());
                                } else {
                                    const uint32_t number =
                                        method == COMPRESSION_DELTA ? 3 : uint32_t(method);
                                    EXPECT_EQ(std::set<uint32_t>(plane.methods.begin(),
                                                                 plane.methods.end()),
                                              std::set<uint32_t>{number});
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    // Unencoded, RLE, TIFF and delta rows all occur in the Adaptative blocks.
    EXPECT_EQ(adaptativeMethods, (std::set<uint32_t>{0, 1, 2, 3}));
}

// Chunky rows carry no method on the wire: the reader is told the method.
TEST(PCL3GUIStreamReaderRoundTrip, ChunkyRGBImagesOfEveryPerRowMethod)
{
    for (TCompressionMethod method :
         {COMPRESSION_UNENCODED, COMPRESSION_RLE, COMPRESSION_TIFF, COMPRESSION_DELTA}) {
        for (uint32_t width : kWidths) {
            for (TImage image : kImages) {
                SCOPED_TRACE(testing::Message() << "method " << method << ", width " << width
                                                << ", " << NameOf(image));
                const TRasterFormat format = Chunky("RGB", method);
                TPrintJob job;
                std::vector<TBlockJob> page;
                for (int b = 0; b < 3; ++b) {
                    TBlockJob block;
                    block.info = Block(format, width, 6);
                    block.rows = MakeImage(image, {width * 3}, 6, 0xFF, width + b);
                    page.push_back(block);
                }
                // Both pages hold the same three blocks, so the six blocks read back are compared
                // with page[b % 3]: blocks 3, 4 and 5 are blocks 0, 1 and 2 again.
                job.pages = {page, page};
                TReadOptions options;
                options.rowWidths = {width};
                // Here the method and the pixel format both come from the test. In the Bert and
                // Taos test below only the format is given, as the block's encoding number names
                // the method.
                options.chunkyMethod = method;
                options.chunkyFormat = &format;
                CPCL3GUIStreamReader reader(options);
                ASSERT_TRUE(reader.Read(Print(job))) << reader.Error();
                const std::vector<const TBlock*> blocks = reader.Blocks();
                ASSERT_EQ(blocks.size(), 6u);
                for (size_t b = 0; b < blocks.size(); ++b) {
                    EXPECT_EQ(blocks[b]->config.format, 6u);
                    EXPECT_EQ(blocks[b]->config.colorSpace, 0x1F);
                    EXPECT_EQ(blocks[b]->whiteByte, 0xFF);
                    EXPECT_EQ(BlockRows(*blocks[b]), page[b % 3].rows);
                }
            }
        }
    }
}

// Bits of a 32-bit pixel that Bert and Taos carry: not the pad byte, and for
// Bert not the lowest bit of the third channel.
Row CarriedBits(const Row& row, const char* letters, bool bert)
{
    // Clears the bits that get lost, and is applied to both sides of the comparison. A BGRX pixel
    // FF 01 02 03 becomes FE 01 02 00 for Bert and FF 01 02 00 for Taos.
    const std::string order(letters);
    // CMYK and KCMY have no X, so find returns npos; i % 4 cannot equal that and no byte is taken
    // for padding.
    const size_t pad = order.find('X');
    // Position of B or Y within the four bytes: 0 in BGRX, 2 in CMYK, 3 in XRGB and KCMY. Another
    // order of letters needs its own case here, as it would silently get 3.
    const size_t third = order == "BGRX" ? 0 : order == "CMYK" ? 2 : 3;
    Row masked = row;
    for (size_t i = 0; i < masked.size(); ++i) {
        if (i % 4 == pad) {
            masked[i] = 0;
        } else if (bert && i % 4 == third) {
            masked[i] &= 0xFE;
        }
    }
    return masked;
}

// Bert and Taos blocks are named by the configure-raster-data: the reader
// finds their decoder by itself.
TEST(PCL3GUIStreamReaderRoundTrip, BertAndTaosChunkyImages)
{
    for (TCompressionMethod method : {COMPRESSION_BERT, COMPRESSION_TAOS}) {
        for (const char* letters : {"BGRX", "XRGB", "CMYK", "KCMY"}) {
            for (uint32_t width : kWidths) {
                for (TImage image : kImages) {
                    SCOPED_TRACE(testing::Message()
                                 << "method " << method << ", " << letters << ", width " << width
                                 << ", " << NameOf(image));
                    const TRasterFormat format = Chunky(letters, method);
                    const uint8_t white = format.IsRGBOrIndexed() ? 0xFF : 0x00;
                    TPrintJob job;
                    std::vector<TBlockJob> page;
                    for (int b = 0; b < 2; ++b) {
                        TBlockJob block;
                        block.info = Block(format, width, 8);
                        block.rows = MakeImage(image, {width * 4}, 8, white, width * 3 + b);
                        page.push_back(block);
                    }
                    job.pages = {page};
                    TReadOptions options;
                    options.rowWidths = {width};
                    options.chunkyFormat = &format;
                    CPCL3GUIStreamReader reader(options);
                    ASSERT_TRUE(reader.Read(Print(job))) << reader.Error();
                    const std::vector<const TBlock*> blocks = reader.Blocks();
                    ASSERT_EQ(blocks.size(), 2u);
                    const bool bert = method == COMPRESSION_BERT;
                    for (size_t b = 0; b < 2; ++b) {
                        const TBlock& block = *blocks[b];
                        // Bert is numbered by colour, 10 for the RGB orders and 11 for the ink
                        // orders, while Taos is 12 for both. These are the numbers from which the
                        // reader chooses its decoder.
                        EXPECT_EQ(block.config.encoding,
                                  bert ? (format.IsRGBOrIndexed() ? 10 : 11) : 12);
                        ASSERT_EQ(block.RowCount(), 8u);
                        for (size_t r = 0; r < 8; ++r) {
                            EXPECT_EQ(CarriedBits(block.Row(r), letters, bert),
                                      CarriedBits(page[b].rows[r], letters, bert))
                                << "row " << r;
                        }
                    }
                }
            }
        }
    }
}

// What the stream tells of each block: the source raster width, positions and
// units, format 3 with bit planes, a block kept open over the page and blank
// rows that complete a short block.
TEST(PCL3GUIStreamReaderRoundTrip, BlockLayoutAsTheStreamTellsIt)
{
    // Each part below prints its own job and reads it with its own reader, as flags and options
    // differ from part to part. Only the kcmy format, its lengths and the two blocks first and
    // second are used again later.
    const TRasterFormat kcmy = PlanarKCMY(COMPRESSION_ADAPTATIVE);
    const std::vector<uint32_t> lengths = PlaneLengths(kcmy, 40);

    // Source raster width, a first block moved down by 25000 units, the second
    // block right below it; no row widths needed.
    TPrintJob moved;
    // With 0x8 the stream carries the source raster width, which shows as sourceWidth 40 below;
    // this is why the reader here is made without options.
    moved.flags = 0x8;
    TBlockJob first;
    first.info = Block(kcmy, 40, 5, 0, 25000);
    first.rows = MakeImage(TImage::Mixed, lengths, 5, 0, 1);
    TBlockJob second;
    second.info = Block(kcmy, 40, 3);
    second.rows = MakeImage(TImage::Graphics, lengths, 3, 0, 2);
    moved.pages = {{first, second}};
    CPCL3GUIStreamReader reader;
    ASSERT_TRUE(reader.Read(Print(moved))) << reader.Error();
    std::vector<const TBlock*> blocks = reader.Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->sourceWidth, 40u);
    EXPECT_EQ(blocks[0]->unitOfMeasure, 300u);
    EXPECT_EQ(blocks[0]->y, 25000);
    // The second block has no offset of its own and starts where the first one ends: 25000 + 5
    // rows = 25005.
    EXPECT_EQ(blocks[1]->y, 25005);
    EXPECT_EQ(BlockRows(*blocks[0]), first.rows);
    EXPECT_EQ(BlockRows(*blocks[1]), second.rows);
    const std::vector<std::string>& outline = reader.Stream().outline;
    // A long move is sent in steps of at most 10000 units: 25000 goes out as 10000 + 10000 + 5000,
    // hence two commands of the first kind and one of the second.
    EXPECT_EQ(std::count(outline.begin(), outline.end(), "*p+10000Y"), 2);
    EXPECT_EQ(std::count(outline.begin(), outline.end(), "*p+5000Y"), 1);

    // At 150 dpi the move goes out in 1/300 inch, the block in 1/150.
    TPrintJob low;
    low.resolution = 150;
    TBlockJob lowBlock;
    lowBlock.info = Block(PlanarKCMY(COMPRESSION_RLE, 150), 16, 2, 0, 20);
    lowBlock.rows = MakeImage(TImage::Graphics, PlaneLengths(lowBlock.info.format, 16), 2, 0, 3);
    low.pages = {{lowBlock}};
    TReadOptions sixteen;
    sixteen.rowWidths = {16};
    CPCL3GUIStreamReader lowReader(sixteen);
    ASSERT_TRUE(lowReader.Read(Print(low))) << lowReader.Error();
    ASSERT_EQ(lowReader.Blocks().size(), 1u);
    EXPECT_EQ(lowReader.Blocks()[0]->unitOfMeasure, 150u);
    // The offset of 20 at 150 dpi is the same distance as 40 units of 1/300 inch. The reader has
    // to turn the move back into the block's own unit to arrive at 20.
    EXPECT_EQ(lowReader.Blocks()[0]->y, 20);

    // Format 3 with 2-bit planes sent as bit planes: eight one-bit planes.
    const TRasterPlane split[] = {
        {'K', 2, 1, 300, 300}, {'C', 2, 1, 300, 300}, {'M', 2, 1, 300, 300}, {'Y', 2, 1, 300, 300}};
    const TRasterFormat splitFormat(split, 4, 1, 1, TCompression{COMPRESSION_TIFF, 0, 0});
    TPrintJob crd3;
    // Flag 0x4000 goes with format 3 in the configure-raster-data; the planar jobs without it are
    // expected to use format 2.
    crd3.flags = 0x4000;
    TBlockJob splitBlock;
    splitBlock.info = Block(splitFormat, 33, 4);
    splitBlock.rows = MakeImage(TImage::Photo, PlaneLengths(splitFormat, 33), 4, 0, 4);
    crd3.pages = {{splitBlock}};
    TReadOptions width33;
    width33.rowWidths = {33};
    CPCL3GUIStreamReader crd3Reader(width33);
    ASSERT_TRUE(crd3Reader.Read(Print(crd3))) << crd3Reader.Error();
    ASSERT_EQ(crd3Reader.Blocks().size(), 1u);
    const TBlock& bitPlanes = *crd3Reader.Blocks()[0];
    EXPECT_EQ(bitPlanes.config.format, 3u);
    // The configuration still lists four planes, one per colour, while the rows arrive as 4 x 2 =
    // 8 planes. Code that walks over the transmitted planes must not take its count from
    // config.planes.
    ASSERT_EQ(bitPlanes.config.planes.size(), 4u);
    EXPECT_TRUE(bitPlanes.config.planes[0].bitPlanes);
    EXPECT_EQ(bitPlanes.config.planes[3].layout, 'Y');
    EXPECT_EQ(bitPlanes.planes.size(), 8u);
    EXPECT_EQ(BlockRows(bitPlanes), splitBlock.rows);

    // One block per page: three blocks of the host are one on the wire; a
    // short block is completed with white rows.
    TPrintJob open;
    open.flags = 0x2000;
    // The block c is first, with its vertical offset of 25000, yet the expected rows are just 3 +
    // 3 + 5 = 11: inside the block that stays open nothing is put in for the offset.
    TBlockJob a = second, b = second, c = first;
    open.pages = {{a, b, c}};
    TBlockJob shortBlock;
    // Seven rows are announced but only four handed over, so three rows are left for the language
    // to fill in when the raster ends.
    shortBlock.info = Block(kcmy, 40, 7);
    shortBlock.rows = MakeImage(TImage::Photo, lengths, 4, 0, 5);
    TPrintJob blanks;
    blanks.pages = {{shortBlock}};
    TReadOptions width40;
    width40.rowWidths = {40};
    CPCL3GUIStreamReader openReader(width40);
    ASSERT_TRUE(openReader.Read(Print(open))) << openReader.Error();
    ASSERT_EQ(openReader.Blocks().size(), 1u);
    std::vector<Row> all = a.rows;
    all.insert(all.end(), b.rows.begin(), b.rows.end());
    all.insert(all.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(BlockRows(*openReader.Blocks()[0]), all);
    CPCL3GUIStreamReader blankReader(width40);
    ASSERT_TRUE(blankReader.Read(Print(blanks))) << blankReader.Error();
    std::vector<Row> completed = shortBlock.rows;
    // Adds three rows of zeros, white for inks. The size 4 * lengths[0] holds only because the
    // four planes of this format are equally long.
    completed.resize(7, Row(4 * lengths[0], 0x00));
    EXPECT_EQ(BlockRows(*blankReader.Blocks()[0]), completed);
}

// A chunky block with a horizontal offset: widened by white pixels, or moved
// with the cursor where the language may move it.
TEST(PCL3GUIStreamReaderRoundTrip, ChunkyOffsets)
{
    const TRasterFormat rgb = Chunky("RGB", COMPRESSION_TIFF);
    TBlockJob block;
    // Seven pixels wide, three rows, five pixels to the right. The image rows are 7 x 3 = 21 bytes
    // long.
    block.info = Block(rgb, 7, 3, 5, 0);
    block.rows = MakeImage(TImage::Photo, {21}, 3, 0xFF, 9);
    TReadOptions options;
    options.chunkyMethod = COMPRESSION_TIFF;
    options.chunkyFormat = &rgb;

    TPrintJob widened;
    widened.flags = 0x8;
    widened.pages = {{block}};
    CPCL3GUIStreamReader widenedReader(options);
    ASSERT_TRUE(widenedReader.Read(Print(widened))) << widenedReader.Error();
    ASSERT_EQ(widenedReader.Blocks().size(), 1u);
    const TBlock& wide = *widenedReader.Blocks()[0];
    // The offset becomes part of the image: 5 + 7 = 12 pixels, and the block itself starts at 0.
    // The rows thus begin with 5 x 3 = 15 bytes of 0xFF, which is where the copy below starts.
    EXPECT_EQ(wide.width, 12u);
    EXPECT_EQ(wide.x, 0);
    for (size_t r = 0; r < 3; ++r) {
        // Five white pixels lead in.
        Row expected(15 + block.rows[r].size(), 0xFF);
        std::copy(block.rows[r].begin(), block.rows[r].end(), expected.begin() + 15);
        EXPECT_EQ(wide.Row(r), expected);
    }

    TPrintJob moved = widened;
    // Adding 0x100 lets the cursor move instead, so the same block keeps its width of 7 and its
    // rows unchanged, and the offset shows in x.
    moved.flags = 0x8 | 0x100;
    CPCL3GUIStreamReader movedReader(options);
    ASSERT_TRUE(movedReader.Read(Print(moved))) << movedReader.Error();
    ASSERT_EQ(movedReader.Blocks().size(), 1u);
    EXPECT_EQ(movedReader.Blocks()[0]->x, 5);
    EXPECT_EQ(movedReader.Blocks()[0]->width, 7u);
    EXPECT_EQ(BlockRows(*movedReader.Blocks()[0]), block.rows);
}

// The PJL lines, the pages and the outline of whole jobs.
TEST(PCL3GUIStreamReaderStream, PagesAndPJLOfWholeJobs)
{
    const TRasterFormat kcmy = PlanarKCMY(COMPRESSION_RLE);
    TBlockJob block;
    block.info = Block(kcmy, 16, 2);
    block.rows = MakeImage(TImage::Graphics, PlaneLengths(kcmy, 16), 2, 0, 1);
    TReadOptions options;
    options.rowWidths = {16};

    TPrintJob job;
    // With 0x1 each page ends with a universal exit and the next one enters the language again.
    // Each page therefore has its own ENTER LANGUAGE line and no form feeds.
    job.flags = 0x1;
    job.pages = {{block}, {block}, {block}};
    CPCL3GUIStreamReader reader(options);
    ASSERT_TRUE(reader.Read(Print(job))) << reader.Error();
    const TStream& stream = reader.Stream();
    ASSERT_EQ(stream.pages.size(), 3u);
    EXPECT_EQ(stream.language, "PCL3GUI");
    EXPECT_EQ(stream.pjlOutsidePJL, 0u);
    EXPECT_EQ(stream.unendedSequences, 0u);
    EXPECT_EQ(stream.pjl.front(), "@PJL JOB \n");
    EXPECT_EQ(stream.pjl.back(), "@PJL EOJ \n");
    for (const TPage& page : stream.pages) {
        EXPECT_TRUE(page.endedByUEL);
        EXPECT_EQ(page.formFeeds, 0u);
        EXPECT_EQ(page.pjl.back(), "@PJL ENTER LANGUAGE = PCL3GUI \n");
        EXPECT_EQ(std::count(page.pjl.begin(), page.pjl.end(), "@PJL SET RENDERMODE = COLOR \n"),
                  1);
        ASSERT_EQ(page.blocks.size(), 1u);
        EXPECT_EQ(BlockRows(page.blocks[0]), block.rows);
    }
    // The first page's PJL lines begin with the job header.
    EXPECT_EQ(stream.pages[0].pjl.front(), "@PJL JOB \n");
    // The job header is sent once, so the lines of a later page begin directly with its settings.
    EXPECT_EQ(stream.pages[1].pjl.front(), "@PJL SET RENDERMODE = COLOR \n");
    const std::vector<std::string> head(stream.outline.begin(), stream.outline.begin() + 3);
    EXPECT_EQ(head, (std::vector<std::string>{"E", "%-12345X", "@PJL JOB \n"}));
    // The outline must have at least seven entries for this slice to be valid. It pins the order
    // at the end of a job: rows, end of raster, reset, universal exit, and only then the PJL end
    // of job.
    const std::vector<std::string> tail(stream.outline.end() - 7, stream.outline.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"*r1A", "<rows 2>", "*b0Y", "*rC", "E", "%-12345X",
                                              "@PJL EOJ \n"}));

    // Form feeds end the pages of the Kestrin family; the PJL settings of the
    // later pages then come without a universal exit before them.
    TPrintJob kestrin;
    kestrin.family = "Kestrin";
    kestrin.flags = 0x2;
    kestrin.pages = {{block}, {block}};
    CPCL3GUIStreamReader kestrinReader(options);
    ASSERT_TRUE(kestrinReader.Read(Print(kestrin))) << kestrinReader.Error();
    const TStream& fed = kestrinReader.Stream();
    ASSERT_EQ(fed.pages.size(), 2u);
    EXPECT_EQ(fed.pages[0].formFeeds, 2u);
    EXPECT_EQ(fed.pages[1].formFeeds, 2u);
    EXPECT_FALSE(fed.pages[0].endedByUEL);
    // Because no universal exit comes between these pages, the reader meets PJL lines while still
    // in the printer language and counts them instead of refusing the stream.
    EXPECT_GT(fed.pjlOutsidePJL, 0u);

    // Without any page separator the pages run together.
    TPrintJob together;
    together.flags = 0x4;
    together.pages = {{block}, {block}};
    CPCL3GUIStreamReader togetherReader(options);
    ASSERT_TRUE(togetherReader.Read(Print(together))) << togetherReader.Error();
    // Without a separator the reader has nothing to tell pages by: two printed pages come back as
    // one page holding both blocks.
    ASSERT_EQ(togetherReader.Stream().pages.size(), 1u);
    EXPECT_EQ(togetherReader.Blocks().size(), 2u);
}

// The abort of a job inside a block: the zero run, the cancel command and the
// job end, the block left open.
TEST(PCL3GUIStreamReaderStream, AbortedJob)
{
    // The job is driven by hand because Print ends each raster, page and job it starts, while here
    // AbortJob has to come in the middle of a block.
    CPrinterModel model;
    model.Name = "KT Test 100";
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    // One row of four planes: 16 pixels take 2 bytes per plane, 8 in all, and the loop below steps
    // by 2 * n.
    const Row row(8, 0x3C);
    {
        CPCL3GUITessarLang lang(&dump, &model, nullptr);
        lang.StartJob("Aborted");
        TRecord record;
        record.flags = 0x40 | 0x80;
        record.nullSequenceCount = 2500;
        record.renderMode = 0;
        lang.StartPage(record);
        lang.StartRaster(Block(PlanarKCMY(COMPRESSION_TIFF), 16, 10));
        for (unsigned n = 0; n < 4; ++n) {
            lang.SendRasterRow(row.data() + 2 * n, n);
        }
        lang.AbortJob();
    }
    dump.Close();
    TReadOptions options;
    options.rowWidths = {16};
    CPCL3GUIStreamReader reader(options);
    // A block left open is no error for the reader: Read succeeds, and the state shows only in
    // closed and in unendedSequences.
    ASSERT_TRUE(reader.Read(host.Bytes())) << reader.Error();
    const TStream& stream = reader.Stream();
    // Two runs of 2500 zeros make 5000. The tail below contains one of them, the run that follows
    // the sequence cut off by the abort; the other comes earlier in the stream.
    EXPECT_EQ(stream.zeroBytes, 5000u);
    ASSERT_EQ(reader.Blocks().size(), 1u);
    EXPECT_FALSE(reader.Blocks()[0]->closed);
    EXPECT_EQ(reader.Blocks()[0]->Row(0), row);
    EXPECT_EQ(stream.unendedSequences, 1u);
    // The last PJL line has no space before its line end, unlike the "@PJL EOJ \n" of a job that
    // ends normally; the comparison is exact and keeps the two apart.
    const std::vector<std::string> tail(stream.outline.end() - 6, stream.outline.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"<rows 1>", "<unended>", "<00 x 2500>", "*o5W",
                                              "%-12345X", "@PJL EOJ\n"}));
    EXPECT_EQ(stream.commands.back().Text(), "%-12345X");
    const TCommand& cancel = stream.commands[stream.commands.size() - 2];
    EXPECT_EQ(cancel.data, (std::vector<uint8_t>{0x45, 0xED, 0x00, 0x00, 0x00}));
}

// Hand-made streams: the grammar the reader accepts and what it refuses.
TEST(PCL3GUIStreamReaderGrammar, CommandsDataAndPreviews)
{
    // Format 2 has two leading bytes, the format and the number of planes, and then six bytes per
    // plane: 2 + 6 = 8, the length given in the command.
    const std::string crd = kEsc + "*g8W" + Hex("02 01 01 2C 01 2C 00 02");
    // The leading zeros are built with a count because a "\0" in a plain literal would end the
    // string. In "*b3m2w" the small w keeps the sequence open after its data, so the "0Y" that
    // follows belongs to the same escape.
    const std::string stream =
        std::string(3, '\0') + kUEL + "@PJL ENTER LANGUAGE = PCL3GUI\n" + kEsc + "*w3J" + "abc" +
        kEsc + "&l-1M" + kEsc + "*o5W" + Hex("0B 09 00 00 04") + crd + kEsc + "*r1A" + kEsc +
        "*b2m3W" + Hex("01 0F F0") + kEsc + "*b3m2w" + Hex("00 00") + "0Y" + kEsc + "*rC" + "\x0C";
    TReadOptions options;
    options.rowWidths = {16};
    CPCL3GUIStreamReader reader(options);
    ASSERT_TRUE(reader.Read(stream)) << reader.Error();
    const TStream& s = reader.Stream();
    EXPECT_EQ(s.zeroBytes, 3u);
    EXPECT_EQ(s.language, "PCL3GUI");
    ASSERT_EQ(s.previews.size(), 1u);
    EXPECT_EQ(Bytes(s.previews[0]), "abc");
    EXPECT_EQ(s.outline, (std::vector<std::string>{
                             "<00 x 3>", "%-12345X", "@PJL ENTER LANGUAGE = PCL3GUI\n", "*w3J",
                             "&l-1M", "*o5W", "*g8W", "*r1A", "<rows 2>", "*b0Y", "*rC", "<FF>"}));
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].formFeeds, 1u);
    const TBlock& block = s.pages[0].blocks.at(0);
    // The first row is TIFF: 01 announces two literal bytes, 0F F0. The second is delta: 00
    // replaces one byte at offset 0, the next 00 is its new value, and F0 stays from the row
    // before. The sizes 3 and 2 are those of the encoded data.
    EXPECT_EQ(block.planes[0].methods, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(block.planes[0].encodedSizes, (std::vector<uint32_t>{3, 2}));
    EXPECT_EQ(block.Row(0), (Row{0x0F, 0xF0}));
    EXPECT_EQ(block.Row(1), (Row{0x00, 0xF0}));
    // Zero runs and PJL lines are in the outline but not among the commands, so index 2 counts the
    // universal exit, the preview and then this one.
    const TCommand& media = s.commands.at(2);
    EXPECT_EQ(media.Text(), "&l-1M");
    EXPECT_EQ(media.Number(), -1);
}

TEST(PCL3GUIStreamReaderGrammar, MalformedStreamsAreRefused)
{
    const std::string crd = kEsc + "*g8W" + Hex("02 01 01 2C 01 2C 00 02");
    // Ends in the middle of an escape sequence on purpose: a case goes on with parameters such as
    // "0m3W", and their data, straight after "*b".
    const std::string open = crd + kEsc + "*r1A" + kEsc + "*b";
    // Four planes need 2 + 4 x 6 = 26 bytes. With them a row can be left half sent, which a single
    // plane does not allow.
    const std::string openFour =
        kEsc + "*g26W" +
        Hex("02 04 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 02") +
        kEsc + "*r1A" + kEsc + "*b";
    // The error is a part of the expected message, so a case names only the words that tell its
    // refusal from the others.
    struct TCase
    {
        const char* name;
        std::string stream;
        const char* error;
    };
    // Rows are 16 pixels, so 2 bytes per plane. The RLE case decodes 01 00 to two zero bytes, and
    // its third byte starts a pair that has no value. In EndOfRasterInsideARow planes 0 and 1 of
    // four have arrived when the raster ends. A small letter, as in "*b2m", promises more
    // parameters, so ending there is an error.
    const TCase cases[] = {
        {"EscapeAtTheEnd", kEsc, "offset 0: escape at the end"},
        {"Text", "hello", "unexpected byte 0x68"},
        {"UnendedPJLLine", kUEL + "@PJL SET A = B", "PJL line without a line end"},
        {"DataBeyondTheEnd", kEsc + "*g8W" + Hex("02 01"), "data of 8 bytes beyond the end"},
        {"NoParameter", kEsc + "*p+30", "without its parameter"},
        {"UnendedCombination", kEsc + "*b2m", "without its end"},
        {"BadConfiguration", kEsc + "*g3W" + Hex("04 01 00"), "configure-raster-data of format 4"},
        {"ShortFormat2", kEsc + "*g7W" + Hex("02 01 01 2C 01 2C 00"), "format 2 of 7 bytes"},
        {"RasterWithoutConfiguration", kEsc + "*r1A", "without configure-raster-data"},
        {"RowOutsideABlock", crd + kEsc + "*b2W" + Hex("01 00"), "outside a block"},
        {"RowBeforeAnyMethod", open + "2W" + Hex("01 00"), "before any compression method"},
        {"UndecodableMethod", open + "5m2W" + Hex("01 00"), "cannot decode"},
        {"UnencodedRowOfAnotherLength", open + "0m3W" + Hex("01 00 00"), "unencoded row of 3"},
        {"MalformedRLE", open + "1m3W" + Hex("01 00 00"), "malformed row of 3 bytes"},
        {"RowWithTooManyPlanes", open + "0m2v" + Hex("01 00"), "plane row 'v' as plane 0 of 1"},
        {"MoveInsideARow", openFour + "1m2v" + Hex("01 00") + "0Y", "vertical move inside a row"},
        {"EndOfRasterInsideARow",
         openFour + "1m2v" + Hex("01 00") + "2V" + Hex("01 00") + kEsc + "*rC",
         "end of raster graphics inside a row"},
        {"EndWithoutABlock", kEsc + "*rC", "end of raster graphics without a block"},
        {"RasterStartedTwice", open + "0Y" + kEsc + "*r1A", "started inside a block"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TReadOptions options;
        options.rowWidths = {16};
        // A new reader for each case, so no block or error is carried over. The checks do not stop
        // the loop, and one failing case leaves the others to run.
        CPCL3GUIStreamReader reader(options);
        EXPECT_FALSE(reader.Read(c.stream));
        EXPECT_NE(reader.Error().find(c.error), std::string::npos) << reader.Error();
    }

    // Without a width the rows cannot be decoded.
    CPCL3GUIStreamReader noWidth;
    // The string also ends in an unfinished "*b", which would be refused by itself. The expected
    // message shows that the missing width is reported first, before the reader gets to that end.
    EXPECT_FALSE(noWidth.Read(open));
    EXPECT_NE(noWidth.Error().find("row width of block 0 is unknown"), std::string::npos);
}

} // namespace
