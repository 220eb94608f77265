// The example host vantrix_print run as a user runs it, on the default
// database next to the library: its options, its refusal of bad image files,
// and images printed into printer files that the stream reader (or, for the
// KT-GL/2 language, a small RTL row reader) decodes back to the image's
// pixels.
#include "tests/support/PCL3GUIStreamReader.h"
#include "tests/support/RowDecoders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace streamreader;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

using Row = std::vector<uint8_t>;

const std::string kExample = VANTRIX_PRINT_EXAMPLE;
const std::string kImage = std::string(VANTRIX_SOURCE_DIR) + "/examples/test-image.ppm";

class PrintExampleTest : public ::testing::Test
{
protected:
    // Runs the example with these arguments; true when it exits with 0. Its
    // output and errors are kept in Out() and Err().
    bool Run(const std::string& arguments)
    {
        const std::string command = "'" + kExample + "' " + arguments + " > '" +
                                    m_folder.File("out.txt") + "' 2> '" + m_folder.File("err.txt") +
                                    "'";
        return std::system(command.c_str()) == 0;
    }
    std::string Out() const { return ReadFile(m_folder.File("out.txt")); }
    std::string Err() const { return ReadFile(m_folder.File("err.txt")); }
    std::string File(const std::string& name) const { return m_folder.File(name); }

    // Prints an image into a printer file and reads it back.
    bool PrintAndRead(const std::string& image, const std::string& printerFile,
                      CPCL3GUIStreamReader* reader)
    {
        if (!Run("-o '" + printerFile + "' '" + image + "'")) {
            EXPECT_FALSE(std::filesystem::exists(printerFile)) << "a failed print leaves no file";
            ADD_FAILURE() << Err();
            return false;
        }
        EXPECT_NE(Out().find("bytes to " + printerFile), std::string::npos) << Out();
        EXPECT_TRUE(reader->Read(ReadFile(printerFile))) << reader->Error();
        return true;
    }

    testsupport::CTempFolder m_folder;
};

// The pixels of a binary PNM file as the test reads it: 8-bit samples, three
// per pixel for P6, one for P5; P4 rows packed as in the file.
struct TImage
{
    int kind = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Row> rows;
};

TImage ReadPNM(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    TImage image;
    size_t pos = 2;
    auto number = [&]() {
        uint32_t value = 0;
        for (;;) {
            while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) {
                ++pos;
            }
            if (pos < bytes.size() && bytes[pos] == '#') {
                pos = bytes.find('\n', pos);
                continue;
            }
            break;
        }
        while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) {
            value = value * 10 + uint32_t(bytes[pos++] - '0');
        }
        return value;
    };
    image.kind = bytes[1] - '0';
    image.width = number();
    image.height = number();
    if (image.kind != 4) {
        number();
    }
    ++pos;
    const size_t rowBytes = image.kind == 4   ? (image.width + 7) / 8
                            : image.kind == 5 ? image.width
                                              : 3 * size_t(image.width);
    for (uint32_t y = 0; y < image.height; ++y) {
        image.rows.emplace_back(bytes.begin() + pos, bytes.begin() + pos + rowBytes);
        pos += rowBytes;
    }
    return image;
}

std::string Header(int kind, uint32_t width, uint32_t height)
{
    return "P" + std::to_string(kind) + "\n" + std::to_string(width) + " " +
           std::to_string(height) + "\n" + (kind == 4 ? "" : "255\n");
}

TEST_F(PrintExampleTest, HelpListsTheChoices)
{
    ASSERT_TRUE(Run("--help"));
    for (const char* option : {"--model", "--output", "--config", "--media-source", "--print-mode",
                               "--format", "--list", "compression"}) {
        EXPECT_NE(Out().find(option), std::string::npos) << option;
    }
    EXPECT_FALSE(Run(""));
    EXPECT_NE(Err().find("usage:"), std::string::npos);
    EXPECT_FALSE(Run("--bogus '" + kImage + "'"));
    EXPECT_NE(Err().find("unknown option --bogus"), std::string::npos);
}

TEST_F(PrintExampleTest, ListShowsTheModelsChoices)
{
    ASSERT_TRUE(Run("--list"));
    EXPECT_NE(Out().find("KT Tessarine R15 36in, family Kestrin"), std::string::npos) << Out();
    EXPECT_NE(Out().find("  Roll\n"), std::string::npos);
    EXPECT_NE(Out().find("  1: Standard, MediaTypeId 1004, Quality Normal_Graphics"),
              std::string::npos);
    EXPECT_NE(Out().find("  6: planar, 600 dpi, K\n"), std::string::npos);
    ASSERT_TRUE(Run("--list -m 'KT M161 Poster'"));
    EXPECT_NE(Out().find("0: Halftone"), std::string::npos) << Out();
    EXPECT_FALSE(Run("--list -m 'KT Nothing'"));
    EXPECT_NE(Err().find("no model \"KT Nothing\""), std::string::npos) << Err();
}

TEST_F(PrintExampleTest, BadChoicesAreRefused)
{
    const std::string out = File("bad.prn");
    EXPECT_FALSE(Run("-s Tray -o '" + out + "' '" + kImage + "'"));
    EXPECT_NE(Err().find("no media source \"Tray\""), std::string::npos) << Err();
    EXPECT_FALSE(Run("-p 99 -o '" + out + "' '" + kImage + "'"));
    EXPECT_NE(Err().find("no print mode 99"), std::string::npos) << Err();
    // Format 6 is at 600 dpi; print mode 0 takes rows of 150 to 300 dpi.
    EXPECT_FALSE(Run("-f 6 -p 0 -o '" + out + "' '" + kImage + "'"));
    EXPECT_NE(Err().find("no raster format"), std::string::npos) << Err();
    EXPECT_FALSE(Run("-f x '" + kImage + "'"));
    EXPECT_NE(Err().find("bad raster format \"x\""), std::string::npos) << Err();
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(PrintExampleTest, BadImageFilesAreRefused)
{
    struct TCase
    {
        const char* name;
        std::string content;
        const char* error;
    };
    const TCase cases[] = {
        {"text.pnm", "hello", "not a binary PNM image"},
        {"ascii.ppm", "P3\n1 1\n255\n0 0 0\n", "not a binary PNM image"},
        {"empty.ppm", "", "not a binary PNM image"},
        {"noheight.ppm", "P6\n4\n", "bad PNM header"},
        {"letters.pgm", "P5\nfour 4\n255\n", "bad PNM header"},
        {"huge-number.pgm", "P5\n99999999999 1\n255\n", "bad PNM header"},
        {"nospace.pgm", "P5\n1 1\n255x", "bad PNM header"},
        {"zero.pbm", "P4\n0 5\n", "image without pixels"},
        {"large.ppm", "P6\n100000 100000\n255\n", "image too large"},
        {"deep.ppm", "P6\n1 1\n65535\n", "16-bit samples are not supported"},
        {"zeromax.pgm", "P5\n1 1\n0\n", "bad maximum sample value"},
        {"short.ppm", Header(6, 4, 4) + std::string(47, '\x10'), "the image data ends early"},
        {"above.pgm", "P5\n2 1\n100\n\x10\x65", "sample above the maximum value"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File(c.name), c.content);
        const std::string out = File(std::string(c.name) + ".prn");
        EXPECT_FALSE(Run("-o '" + out + "' '" + File(c.name) + "'"));
        EXPECT_NE(Err().find(c.error), std::string::npos) << Err();
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    EXPECT_FALSE(Run("'" + File("missing.ppm") + "'"));
    EXPECT_NE(Err().find("No such file"), std::string::npos) << Err();
}

// The shipped colour image goes to the first RGB format of the default model,
// 300 dpi blue-green-red rows coded as TIFF, which the chunky rows do not name
// on the wire: the reader is told.
TEST_F(PrintExampleTest, ColourImageComesBack)
{
    const TImage image = ReadPNM(kImage);
    ASSERT_EQ(image.kind, 6);
    const TRasterPlane bgr[] = {
        {'B', 8, 0, 300, 300}, {'G', 8, 0, 300, 300}, {'R', 8, 0, 300, 300}};
    const TRasterFormat format(bgr, 3, 0, 1, TCompression{COMPRESSION_TIFF, 0, 0});
    TReadOptions options;
    options.rowWidths = {image.width};
    options.chunkyMethod = COMPRESSION_TIFF;
    options.chunkyFormat = &format;
    CPCL3GUIStreamReader reader(options);
    ASSERT_TRUE(PrintAndRead(kImage, File("colour.prn"), &reader));
    EXPECT_NE(Out().find("raster format 1 (RGB, 300 dpi)"), std::string::npos) << Out();
    const TStream& stream = reader.Stream();
    EXPECT_EQ(stream.language, "PCL3GUI");
    EXPECT_NE(
        std::find(stream.pjl.begin(), stream.pjl.end(), "@PJL SET JOBNAME = \"test-image.ppm\" \n"),
        stream.pjl.end());
    ASSERT_EQ(stream.pages.size(), 1u);
    ASSERT_EQ(stream.pages[0].blocks.size(), 1u);
    const TBlock& block = stream.pages[0].blocks[0];
    EXPECT_TRUE(block.closed);
    EXPECT_EQ(block.config.format, 6u);
    EXPECT_EQ(block.config.hres, 300u);
    ASSERT_EQ(block.RowCount(), image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        Row bgrRow(image.rows[y].size());
        for (size_t x = 0; x + 2 < bgrRow.size(); x += 3) {
            bgrRow[x] = image.rows[y][x + 2];
            bgrRow[x + 1] = image.rows[y][x + 1];
            bgrRow[x + 2] = image.rows[y][x];
        }
        EXPECT_EQ(block.Row(y), bgrRow) << "row " << y;
    }
}

// A grey map goes to the indexed format with a grey palette (RLE rows), a
// bitmap to the one-bit planar K format (delta rows, named on the wire).
TEST_F(PrintExampleTest, GreyAndBitmapImagesComeBack)
{
    const TImage colour = ReadPNM(kImage);
    std::string grey = Header(5, colour.width, colour.height);
    std::string bitmap = Header(4, colour.width, colour.height);
    std::vector<Row> greyRows, bitmapRows;
    for (const Row& row : colour.rows) {
        Row g(colour.width), b((colour.width + 7) / 8, 0);
        for (uint32_t x = 0; x < colour.width; ++x) {
            g[x] = uint8_t((row[3 * x] * 3u + row[3 * x + 1] * 6u + row[3 * x + 2]) / 10);
            if (g[x] < 100) {
                b[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
        grey.append(g.begin(), g.end());
        bitmap.append(b.begin(), b.end());
        greyRows.push_back(g);
        bitmapRows.push_back(b);
    }
    WriteFile(File("grey.pgm"), grey);
    WriteFile(File("bitmap.pbm"), bitmap);

    const TRasterPlane index[] = {{'I', 8, 0, 300, 300}};
    const TRasterFormat indexed(index, 1, 0, 1, TCompression{COMPRESSION_RLE, 0, 0});
    TReadOptions greyOptions;
    greyOptions.rowWidths = {colour.width};
    greyOptions.chunkyMethod = COMPRESSION_RLE;
    greyOptions.chunkyFormat = &indexed;
    CPCL3GUIStreamReader greyReader(greyOptions);
    ASSERT_TRUE(PrintAndRead(File("grey.pgm"), File("grey.prn"), &greyReader));
    EXPECT_NE(Out().find("raster format 5 (indexed, 300 dpi)"), std::string::npos) << Out();
    ASSERT_EQ(greyReader.Blocks().size(), 1u);
    const TBlock& greyBlock = *greyReader.Blocks()[0];
    ASSERT_EQ(greyBlock.RowCount(), colour.height);
    for (uint32_t y = 0; y < colour.height; ++y) {
        EXPECT_EQ(greyBlock.Row(y), greyRows[y]) << "row " << y;
    }

    TReadOptions bitmapOptions;
    bitmapOptions.rowWidths = {colour.width};
    CPCL3GUIStreamReader bitmapReader(bitmapOptions);
    ASSERT_TRUE(PrintAndRead(File("bitmap.pbm"), File("bitmap.prn"), &bitmapReader));
    EXPECT_NE(Out().find("raster format 6 (planar, 600 dpi)"), std::string::npos) << Out();
    ASSERT_EQ(bitmapReader.Blocks().size(), 1u);
    const TBlock& bitmapBlock = *bitmapReader.Blocks()[0];
    EXPECT_EQ(bitmapBlock.config.format, 2u);
    ASSERT_EQ(bitmapBlock.RowCount(), colour.height);
    for (uint32_t y = 0; y < colour.height; ++y) {
        EXPECT_EQ(bitmapBlock.Row(y), bitmapRows[y]) << "row " << y;
        EXPECT_EQ(bitmapBlock.planes[0].methods[y], 3u);
    }
}

// The photo printer of the default database prints in the PCL3GUI Brisel
// language: the null sequence and the short PJL header, then one page of
// 600 dpi blue-green-red-pad rows coded with Bert, ended by a form feed. Bert
// does not carry the lowest bit of blue in every pixel.
TEST_F(PrintExampleTest, BriselPhotoImageComesBack)
{
    const TImage image = ReadPNM(kImage);
    TReadOptions options;
    options.rowWidths = {image.width};
    CPCL3GUIStreamReader reader(options);
    ASSERT_TRUE(Run("-m 'KT Brisel P24 Photo' -o '" + File("photo.prn") + "' '" + kImage + "'"))
        << Err();
    EXPECT_NE(Out().find("raster format 1 (RGB, 600 dpi)"), std::string::npos) << Out();
    ASSERT_TRUE(reader.Read(ReadFile(File("photo.prn")))) << reader.Error();
    const TStream& stream = reader.Stream();
    EXPECT_EQ(stream.language, "PCL3GUI");
    ASSERT_FALSE(stream.outline.empty());
    EXPECT_EQ(stream.outline.front(), "<00 x 32>");
    ASSERT_GE(stream.pjl.size(), 2u);
    EXPECT_EQ(stream.pjl.front(), "@PJL JOB NAME = \"test-image.ppm\" \n");
    EXPECT_EQ(stream.pjl.back(), "@PJL EOJ \n");
    ASSERT_EQ(stream.pages.size(), 1u);
    EXPECT_EQ(stream.pages[0].formFeeds, 1u);
    ASSERT_EQ(stream.pages[0].blocks.size(), 1u);
    const TBlock& block = stream.pages[0].blocks[0];
    EXPECT_TRUE(block.closed);
    EXPECT_EQ(block.config.format, 6u);
    EXPECT_EQ(block.config.hres, 600u);
    EXPECT_EQ(block.config.encoding, 10u);
    ASSERT_EQ(block.RowCount(), image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        Row bgrx(size_t(image.width) * 4);
        for (uint32_t x = 0; x < image.width; ++x) {
            bgrx[4 * x] = image.rows[y][3 * x + 2] & 0xFE;
            bgrx[4 * x + 1] = image.rows[y][3 * x + 1];
            bgrx[4 * x + 2] = image.rows[y][3 * x];
        }
        Row decoded = block.Row(y);
        for (size_t x = 0; x < decoded.size(); x += 4) {
            decoded[x] &= 0xFE;
        }
        EXPECT_EQ(decoded, bgrx) << "row " << y;
    }
}

// The rows of the one RTL raster block of a stream, from "\e*r#A" to "\e*rC":
// "\e*b#m" selects the method (0 unencoded, 1 RLE, 2 PackBits, 3 delta row
// against the previous row, which starts as zeros), "\e*b#W" carries a row.
// False, with *error saying where, for anything else inside the block.
bool ReadRTLRows(const std::string& stream, uint32_t rowLength, std::vector<Row>* rows,
                 std::string* error)
{
    const std::string esc = "\x1B";
    size_t pos = stream.find(esc + "*r1A");
    if (pos == std::string::npos) {
        *error = "no raster block";
        return false;
    }
    pos += 5;
    uint32_t method = 0;
    Row seed(rowLength, 0);
    while (stream.compare(pos, 4, esc + "*rC") != 0) {
        if (stream.compare(pos, 3, esc + "*b") != 0) {
            *error = "unexpected bytes at offset " + std::to_string(pos);
            return false;
        }
        pos += 3;
        uint32_t value = 0;
        while (pos < stream.size() && std::isdigit(static_cast<unsigned char>(stream[pos]))) {
            value = value * 10 + uint32_t(stream[pos++] - '0');
        }
        const char parameter = pos < stream.size() ? stream[pos++] : '\0';
        if (parameter == 'm') {
            method = value;
            continue;
        }
        if (parameter != 'W' || stream.size() - pos < value) {
            *error = "bad row command at offset " + std::to_string(pos);
            return false;
        }
        const auto* data = reinterpret_cast<const uint8_t*>(stream.data() + pos);
        pos += value;
        Row row;
        bool ok = true;
        switch (method) {
        case 0:
            row.assign(data, data + value);
            row.resize(rowLength, 0);
            break;
        case 1:
            ok = testdecode::DecodeRLE(data, value, rowLength, &row);
            break;
        case 2:
            ok = testdecode::DecodePackBits(data, value, rowLength, &row);
            break;
        case 3:
            ok = testdecode::DecodeDelta(data, value, seed, &row);
            break;
        default:
            ok = false;
            break;
        }
        if (!ok) {
            *error = "row " + std::to_string(rows->size()) + " of method " +
                     std::to_string(method) + " does not decode";
            return false;
        }
        rows->push_back(row);
        seed = row;
    }
    return true;
}

// The default database's KT-GL/2 model: PJL framing, the KT-GL/2 page frame
// and the RTL rows, which carry the image's pixels (format 0: R, G, B at
// 150 dpi, Adaptative).
TEST_F(PrintExampleTest, ColourImageComesBackFromTheKTGL2Model)
{
    const TImage image = ReadPNM(kImage);
    const std::string printerFile = File("ktgl2.prn");
    ASSERT_TRUE(Run("-m 'KT Ilvex V480' -o '" + printerFile + "' '" + kImage + "'")) << Err();
    EXPECT_NE(Out().find("KT Ilvex V480: 48 x 32 pixels, raster format 0 (RGB, 150 dpi)"),
              std::string::npos)
        << Out();
    const std::string stream = ReadFile(printerFile);
    const std::string uel = "\x1B%-12345X";
    EXPECT_EQ(stream.find(uel + "@PJL JOB NAME = \"test-image.ppm\" \n"), 0u);
    EXPECT_NE(stream.find("@PJL ENTER LANGUAGE = KTGL2 \n\x1B%1BBP5,1"), std::string::npos);
    const std::string ending = "\x1B*rC\x1B%1BPG;" + uel + "@PJL EOJ \n";
    ASSERT_GE(stream.size(), ending.size());
    EXPECT_EQ(stream.substr(stream.size() - ending.size()), ending);

    std::vector<Row> rows;
    std::string error;
    ASSERT_TRUE(ReadRTLRows(stream, 3 * image.width, &rows, &error)) << error;
    ASSERT_EQ(rows.size(), image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        EXPECT_EQ(rows[y], image.rows[y]) << "row " << y;
    }
}

// The text of the first element name of a ticket, as a number.
uint32_t TicketNumber(const std::string& ticket, const std::string& name)
{
    const std::string open = "<" + name + ">";
    const size_t at = ticket.find(open);
    return at == std::string::npos
               ? 0u
               : uint32_t(std::strtoul(ticket.c_str() + at + open.size(), nullptr, 10));
}

// The press of the default database gets a bitmap as its page: the band
// records hold as many rows as the ticket's page length, each of the ticket's
// width in pixels, and the image's black pixels in the K plane inside the
// ticket's margins, the other planes blank.
TEST_F(PrintExampleTest, PressPrintsTheImageInsideItsMargins)
{
    const TImage colour = ReadPNM(kImage);
    std::string bitmap = Header(4, colour.width, colour.height);
    std::vector<Row> bitmapRows;
    for (const Row& row : colour.rows) {
        Row b((colour.width + 7) / 8, 0);
        for (uint32_t x = 0; x < colour.width; ++x) {
            if (row[3 * x] * 3u + row[3 * x + 1] * 6u + row[3 * x + 2] < 1000) {
                b[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
        bitmap.append(b.begin(), b.end());
        bitmapRows.push_back(b);
    }
    WriteFile(File("press.pbm"), bitmap);
    ASSERT_TRUE(
        Run("-m 'KT Galvor GX3200' -o '" + File("press.prn") + "' '" + File("press.pbm") + "'"))
        << Err();
    EXPECT_NE(Out().find("raster format 1 (planar, 600 dpi), Halftone print mode"),
              std::string::npos)
        << Out();

    const std::string stream = ReadFile(File("press.prn"));
    const std::string ticketStart = "\x1BJOB TICKET START\r\n";
    const std::string imageStart = "\x1BIMAGE START\r\n";
    const std::string imageEnd = "\x1BIMAGE END\r\n\x1BJOB END\r\n";
    ASSERT_EQ(stream.compare(0, 12, "\x1BJOB START\r\n"), 0);
    const size_t ticketAt = stream.find(ticketStart);
    const size_t imageAt = stream.find(imageStart);
    ASSERT_NE(ticketAt, std::string::npos);
    ASSERT_NE(imageAt, std::string::npos);
    const std::string ticket = stream.substr(ticketAt, imageAt - ticketAt);
    const uint32_t width = TicketNumber(ticket, "WidthInPixels");
    const uint32_t length = TicketNumber(ticket, "LengthInPixels");
    const uint32_t left = TicketNumber(ticket, "Left");
    const uint32_t top = TicketNumber(ticket, "Top");
    ASSERT_GT(width, left + colour.width);
    ASSERT_GT(length, top + colour.height);
    ASSERT_EQ(stream.size() - imageEnd.size(), stream.rfind(imageEnd));

    // The planes of the page, band by band.
    const size_t rowBytes = width / 8;
    std::vector<std::vector<Row>> planes(4);
    size_t at = imageAt + imageStart.size();
    while (at + 8 <= stream.size() - imageEnd.size()) {
        const auto* header = reinterpret_cast<const uint8_t*>(stream.data() + at);
        const uint32_t rows = header[0];
        const uint32_t code = header[1];
        const uint32_t first =
            header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
        ASSERT_TRUE(code >= 1 && code <= 4) << code;
        ASSERT_EQ(first, planes[code - 1].size());
        at += 8;
        ASSERT_LE(at + rows * rowBytes, stream.size() - imageEnd.size());
        for (uint32_t r = 0; r < rows; ++r) {
            planes[code - 1].emplace_back(stream.begin() + at, stream.begin() + at + rowBytes);
            at += rowBytes;
        }
    }
    EXPECT_EQ(at, stream.size() - imageEnd.size());
    for (const std::vector<Row>& plane : planes) {
        ASSERT_EQ(plane.size(), length);
    }

    // The K plane's set pixels, before the last word of each row (where a
    // row's tail is right-aligned), are the image's shifted into the margins.
    const auto bit = [](const Row& row, uint32_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; };
    uint32_t dx = width, dy = length;
    for (uint32_t y = 0; y < length && dy == length; ++y) {
        for (uint32_t x = 0; x + 32 < width; ++x) {
            if (bit(planes[0][y], x) != 0) {
                dy = y;
                break;
            }
        }
    }
    for (uint32_t x = 0; x + 32 < width && dx == width; ++x) {
        for (uint32_t y = 0; y < length; ++y) {
            if (bit(planes[0][y], x) != 0) {
                dx = x;
                break;
            }
        }
    }
    ASSERT_GE(dx, left);
    ASSERT_GE(dy, top);
    ASSERT_LE(dx + colour.width + 32, width);
    uint32_t imageX = colour.width, imageY = colour.height; // the image's first black pixel
    for (uint32_t y = 0; y < colour.height && imageY == colour.height; ++y) {
        for (uint32_t x = 0; x < colour.width; ++x) {
            if (bit(bitmapRows[y], x) != 0) {
                imageY = y;
                break;
            }
        }
    }
    for (uint32_t x = 0; x < colour.width && imageX == colour.width; ++x) {
        for (uint32_t y = 0; y < colour.height; ++y) {
            if (bit(bitmapRows[y], x) != 0) {
                imageX = x;
                break;
            }
        }
    }
    dx -= imageX;
    dy -= imageY;
    for (uint32_t y = 0; y < length; ++y) {
        for (uint32_t x = 0; x + 32 < width; ++x) {
            const bool inImage =
                y >= dy && y < dy + colour.height && x >= dx && x < dx + colour.width;
            const unsigned expected = inImage ? bit(bitmapRows[y - dy], x - dx) : 0;
            ASSERT_EQ(expected, bit(planes[0][y], x)) << x << ", " << y;
        }
        for (int p = 1; p < 4; ++p) {
            ASSERT_EQ(Row(rowBytes, 0), planes[p][y]) << "plane " << p << ", row " << y;
        }
    }
}
} // namespace
