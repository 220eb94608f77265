// Job-ticket settings and raster rows in the KT-GL/2 stream, through the
// exports as a host prints, on a configuration written into a fresh folder:
// the folder and colour-level lines, and RTL rows whose coding the
// Adaptative method chooses row by row.
#include "ExportTestSupport.h"

#include "tests/support/HostStream.h"
#include "tests/support/RowDecoders.h"
#include "tests/support/SmallestTessarJob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testconfig::TLanguage;
using testconfig::TPrinter;
using testsupport::CHostStream;

const char* const kModel = "KT Test 100";
const std::string E = "\x1B";

const char* const kA4PageXml = "<PageInfo><Width>79370</Width><Height>112252</Height></PageInfo>";

// Chunky R, G, B of 8 bits at 300 dpi, as the host describes it.
const char* const kRGBFormatXml =
    "<RasterFormat alignment=\"1\"><Plane order=\"0\" hres=\"300\" "
    "vres=\"300\" layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>";

// The printer: family "Test", the capabilities named, an automatic source
// without margins, one standard 300 dpi mode that sends only the quality
// level 51, and a KT-GL/2 language whose switches are all false, with the
// RGB format compressed by the method given.
TPrinter KTGL2Printer(const std::vector<std::string>& capabilities = {},
                      const std::string& method = "RLE")
{
    TPrinter p;
    p.name = kModel;
    p.family = "Test";
    p.capabilities = capabilities;
    p.mediaSources = {testconfig::MediaSource("AutoSelect", "AutoSelect", "")};
    testconfig::TQuietMode mode;
    mode.pjlMediaTypeIndex = "1004";
    p.printModes = {testconfig::QuietStandardMode(mode)};
    p.defaultLanguage = "RTL_TESSAR";
    TLanguage lang;
    lang.id = "RTL_TESSAR";
    lang.rasterFormats = {"<RasterFormat id=\"1\" alignment=\"1\" compressionMethodToUse=\"" +
                          method +
                          "\"><Plane order=\"0\" hres=\"300\" vres=\"300\" "
                          "layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/></RasterFormat>"};
    p.languages = {lang};
    return p;
}

std::string JobInfo(const CHostStream& host, const std::string& extra = "")
{
    return testconfig::NormalJobInfo(kModel, host.CallbackXml(), extra);
}

class KTGL2TicketJobTest : public ExportTest
{
protected:
    // A job of one page on the configuration in use; the host's rows of
    // width pixels go to one block of that many rows (none: no block).
    std::string Job(const std::string& extra,
                    const std::vector<std::vector<unsigned char>>& rows = {}, uint32_t width = 0)
    {
        CHostStream host;
        void* hJob = nullptr;
        EXPECT_EQ(0, VANTRIX_JobStart(&hJob, JobInfo(host, extra).c_str()));
        if (hJob == nullptr) {
            return "";
        }
        EXPECT_EQ(0, VANTRIX_PageStart(hJob, kA4PageXml));
        if (!rows.empty()) {
            const uint32_t height = static_cast<uint32_t>(rows.size());
            EXPECT_EQ(0, VANTRIX_RasterStart(hJob, kRGBFormatXml, nullptr, 0, 0, width, height,
                                             width, height));
            for (const std::vector<unsigned char>& row : rows) {
                EXPECT_EQ(0, VANTRIX_RasterRow(hJob, row.data()));
            }
            EXPECT_EQ(0, VANTRIX_RasterEnd(hJob));
        }
        EXPECT_EQ(0, VANTRIX_PageEnd(hJob));
        EXPECT_EQ(0, VANTRIX_JobEnd(hJob));
        EXPECT_EQ(1, host.m_endCalls);
        return host.Bytes();
    }
};

// ---------------------------------------------------------------------------
// Folder and colour-level lines
// ---------------------------------------------------------------------------

// The folder settings and the colour levels go out after the margins, the
// colour levels after the folder's output bin. The folding lengths do not
// reach this language.
TEST_F(KTGL2TicketJobTest, FolderAndColourLevelLinesAreSentInTheirPlaces)
{
    const std::string folder =
        "<MediaDestination>Folder</MediaDestination><FolderInfo>"
        "<FoldingMethodType>User</FoldingMethodType><FoldingMethodEnum>3</FoldingMethodEnum>"
        "<Crossfolding>On</Crossfolding><FanfoldingLength>210.5</FanfoldingLength>"
        "<CrossfoldingLength>297</CrossfoldingLength><FoldingMargin>-3.5</FoldingMargin>"
        "<FolderFinishingSetting value=\"0x5\"/><FolderOutputBin>2</FolderOutputBin>"
        "</FolderInfo>";
    const std::string folderLines = "@PJL SET MEDIADESTINATION = FOLDER \n"
                                    "@PJL SET FOLDINGMETHODTYPE = USER \n"
                                    "@PJL SET FOLDINGMETHODENUM = 3 \n"
                                    "@PJL SET FOLDINGCROSSFOLD  = ON \n" +
                                    FolderFinishingLines(0x5) + "@PJL SET FOLDEROUTPUTBIN = 2 \n";
    const std::string levels =
        "<ColorLevel><RedBrightness>1</RedBrightness><GreenBrightness>2</GreenBrightness>"
        "<BlueBrightness>3</BlueBrightness><Lightness>+50</Lightness>"
        "<GrayHighLightLevel>-50</GrayHighLightLevel><GrayHighLightX>6</GrayHighLightX>"
        "<GrayHighLightY>7</GrayHighLightY><GrayMidToneLevel>8</GrayMidToneLevel>"
        "<GrayMidToneX>9</GrayMidToneX><GrayMidToneY>10</GrayMidToneY>"
        "<GrayShadowLevel>11</GrayShadowLevel><GrayShadowX>12</GrayShadowX>"
        "<GrayShadowY>0</GrayShadowY></ColorLevel>";
    const std::string levelLines =
        "@PJL SET REDBRIGHTNESS = 1 \n@PJL SET GREENBRIGHTNESS = 2 \n"
        "@PJL SET BLUEBRIGHTNESS = 3 \n@PJL SET LIGHTNESS = +50 \n"
        "@PJL SET GRAYHIGHLIGHTLEVEL = -50 \n@PJL SET GRAYHIGHLIGHTX = 6 \n"
        "@PJL SET GRAYHIGHLIGHTY = 7 \n@PJL SET GRAYMIDTONELEVEL = 8 \n"
        "@PJL SET GRAYMIDTONEX = 9 \n@PJL SET GRAYMIDTONEY = 10 \n"
        "@PJL SET GRAYSHADOWLEVEL = 11 \n@PJL SET GRAYSHADOWX = 12 \n"
        "@PJL SET GRAYSHADOWY = 0 \n";
    const std::vector<std::string> folding = {"HasMediaDestinationSupport", "HasFolderSupport"};
    const std::string before = "@PJL SET MARGINS = NORMAL \n";
    const std::string after = "@PJL ENTER LANGUAGE = KTGL2 \n" + E + "%1B";
    const struct
    {
        const char* name;
        std::vector<std::string> capabilities;
        std::string extra;
        std::string lines;
    } cases[] = {
        {"Folder", folding, folder, folderLines},
        {"ColourLevels", {"HasColorLevelSupport"}, levels, levelLines},
        {"SomeColourLevels",
         {"HasColorLevelSupport"},
         "<ColorLevel><GreenBrightness>-7</GreenBrightness><GrayMidToneY>50</GrayMidToneY>"
         "</ColorLevel>",
         "@PJL SET GREENBRIGHTNESS = -7 \n@PJL SET GRAYMIDTONEY = 50 \n"},
        {"FolderThenColourLevels",
         {"HasMediaDestinationSupport", "HasFolderSupport", "HasColorLevelSupport"},
         folder + levels,
         folderLines + levelLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseConfiguration({KTGL2Printer(c.capabilities)});
        const std::string stream = Job(c.extra);
        EXPECT_NE(std::string::npos, stream.find(before + c.lines + after)) << stream;
        for (const char* lengths : {"FOLDINGFF", "FOLDINGCF", "FOLDINGMARGIN"}) {
            EXPECT_EQ(std::string::npos, stream.find(lengths)) << lengths;
        }
    }
}

// ---------------------------------------------------------------------------
// Adaptative rows
// ---------------------------------------------------------------------------

// One RTL command of a block: "\e*b#m" or "\e*b#W" with its data.
struct TRowCommand
{
    char parameter;
    uint32_t number;
    std::string data;
};

// The "\e*b" commands between the block's start and its end.
std::vector<TRowCommand> RowCommands(const std::string& stream)
{
    std::vector<TRowCommand> commands;
    const std::string start = E + "*r1A";
    size_t at = stream.find(start);
    if (at == std::string::npos) {
        return commands;
    }
    at += start.size();
    while (stream.compare(at, 3, E + "*b") == 0) {
        at += 3;
        uint32_t number = 0;
        while (at < stream.size() && stream[at] >= '0' && stream[at] <= '9') {
            number = number * 10 + static_cast<uint32_t>(stream[at++] - '0');
        }
        if (at >= stream.size()) {
            break;
        }
        TRowCommand command{stream[at++], number, ""};
        if (command.parameter == 'W') {
            command.data = stream.substr(at, number);
            at += number;
        }
        commands.push_back(command);
    }
    EXPECT_EQ(0, stream.compare(at, 4, E + "*rC")) << "the rows end the block";
    return commands;
}

// Each row goes out in the coding the Adaptative method chose for it, the
// method announced only when it changes: an all-zero row in TIFF (0 bytes,
// against the white seed 0 of RTL), runs in RLE, noise unencoded, a row with
// one byte changed from the previous one in delta rows, and a repeated row as
// an empty delta row. Read back as a printer reads them, they are the rows.
TEST_F(KTGL2TicketJobTest, AdaptativeRowsAnnounceTheirCodingRowByRow)
{
    UseConfiguration({KTGL2Printer({}, "Adaptative")});
    const uint32_t width = 16;
    const size_t bytes = 3 * width;
    std::vector<std::vector<unsigned char>> rows(5, std::vector<unsigned char>(bytes, 0));
    for (size_t i = 0; i < bytes; ++i) {
        rows[1][i] = static_cast<unsigned char>(0x11 * (i / 12 + 1));
        rows[2][i] = static_cast<unsigned char>(0x80 + 7 * i);
    }
    rows[3] = rows[2];
    rows[3][10] ^= 0xFF;
    rows[4] = rows[3];

    const std::vector<TRowCommand> commands = RowCommands(Job("", rows, width));
    std::vector<std::string> shape;
    for (const TRowCommand& command : commands) {
        shape.push_back(std::string(1, command.parameter) + std::to_string(command.number));
    }
    EXPECT_EQ((std::vector<std::string>{"m2", "W0", "m1", "W8", "m0", "W48", "m3", "W2", "W0"}),
              shape);

    uint32_t method = 0;
    std::vector<uint8_t> seed(bytes, 0);
    size_t row = 0;
    for (const TRowCommand& command : commands) {
        if (command.parameter == 'm') {
            method = command.number;
            continue;
        }
        ASSERT_LT(row, rows.size());
        SCOPED_TRACE(row);
        const auto* data = reinterpret_cast<const uint8_t*>(command.data.data());
        const uint32_t length = static_cast<uint32_t>(command.data.size());
        std::vector<uint8_t> decoded;
        switch (method) {
        case 0:
            decoded.assign(data, data + length);
            break;
        case 1:
            ASSERT_TRUE(testdecode::DecodeRLE(data, length, bytes, &decoded));
            break;
        case 2:
            ASSERT_TRUE(testdecode::DecodePackBits(data, length, bytes, &decoded));
            break;
        case 3:
            ASSERT_TRUE(testdecode::DecodeDelta(data, length, seed, &decoded));
            break;
        default:
            FAIL() << "method " << method;
        }
        EXPECT_EQ(std::vector<uint8_t>(rows[row].begin(), rows[row].end()), decoded);
        seed = decoded;
        ++row;
    }
    EXPECT_EQ(rows.size(), row);
}

} // namespace
