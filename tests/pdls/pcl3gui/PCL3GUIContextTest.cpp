/*
 * Checks, byte for byte, the PCL3GUI commands a CPCL3GUIContext writes for raster blocks, cursor
 * moves, previews and single printer settings. A recording subclass takes the place of the output,
 * so a test configures the context, starts a block, sends its rows plane by plane, ends it and
 * compares the collected string. Expected rows are either spelled out in hex or produced by
 * ReferenceRows, which runs a second compressor over the same data. The context remembers the unit
 * of measure, the last compression method and the open block between calls, so cases that share
 * one context call Reconfigure first and use Take to drop bytes they don't compare.
 */
#include "tests/pdls/PdlsTestSupport.h"

#include "compress/ICompressor.h"
#include "model/PrinterModel.h"
#include "pdls/RowCompressorFactory.h"
#include "pdls/pcl3gui/PCL3GUIContext.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pdlstest;

namespace {

// A context whose writes are collected, as its language would send them.
class CRecordingContext : public CPCL3GUIContext
{
public:
    explicit CRecordingContext(const CPrinterModel* model = nullptr) : CPCL3GUIContext(model) {}

    // Successive writes are joined into one string, so tests see the byte stream but not where one
    // write ended. It reports success for every call, so no test here exercises a failing output.
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override
    {
        m_out.append(reinterpret_cast<const char*>(data), length);
        m_kinds.push_back(kind);
        return true;
    }

    // Swapping leaves m_out empty, so the next Take returns only what was written after this one.
    // m_kinds is not touched and keeps growing over the life of the context.
    std::string Take()
    {
        std::string out;
        out.swap(m_out);
        return out;
    }

    std::string m_out;
    std::vector<TPDLDataKind> m_kinds;
};

// Fields other than flags and resolution stay as the struct's own construction leaves them; tests
// that need a page size or a time stamp set them on the returned copy.
CPCL3GUIContext::_TPCL3GUIContextConfig Config(uint32_t flags = 0, uint32_t dpi = 300)
{
    CPCL3GUIContext::_TPCL3GUIContextConfig config;
    config.flags = flags;
    config.resolution = dpi;
    return config;
}

// Configure raster data format 2 of PlanarKCMY at 300 dpi, one bit per plane.
std::string Crd2KCMY()
{
    // The count 26 is two leading bytes (format 2, four planes) plus six per plane: 01 2C is 300
    // for each of the two resolutions and 00 02 is the two levels of a one-bit plane. With 8 bits
    // the last pair becomes 01 00, that is 256 levels.
    return kEsc + "*g26W" +
           Hex("02 04 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 02");
}

// The trailing escape and *b open a combined sequence: the m, v and w parameters of the rows
// follow without an escape of their own, because a lowercase letter keeps a PCL sequence going.
const std::string kOpen = kEsc + "*r1A" + kEsc + "*b";
// The uppercase Y ends the combined sequence that kOpen began, and only then can the end raster
// command start with a new escape. The two constants therefore have to be used as a pair around
// the rows.
const std::string kClose = "0Y" + kEsc + "*rC";
const std::string kUnit300 = kEsc + "&u300D";

// The printer's number of a method a compressor reports (planar blocks).
unsigned MethodNumber(uint32_t method)
{
    switch (method) {
    case COMPRESSION_RLE:
        return 1;
    case COMPRESSION_TIFF:
        return 2;
    case COMPRESSION_DELTA:
        return 3;
    default:
        return 0;
    }
}

std::string Parameter(uint32_t value, char letter)
{
    return std::to_string(value) + letter;
}

// What the context must send for these rows (every plane of a row side by
// side), coded by a compressor of the block's method built on its own.
struct TReference
{
    std::string rows;
    std::vector<uint32_t> methods; // reported per plane row
};

// Each CompressRow call says how many coded rows are ready, and exactly that many are fetched, so
// coders that answer at once and coders that hold rows back share one loop. The caller passes the
// white byte that suits the format, and each row's size must be a multiple of the plane count.
TReference ReferenceRows(const TRasterInfo& info, const std::vector<std::string>& rows,
                         uint8_t whiteByte)
{
    const TRasterFormat& format = info.format;
    const unsigned planes = format.GetNumberOfPlanes();
    const bool planar = format.multiPlane != 0;
    // The width handed to the coder counts the pixels of all planes together: 64 pixels in four
    // planes give 256.
    std::unique_ptr<ICompressor> compressor(
        CreateRowCompressor(format.compression.method, format, info.srcX * planes, whiteByte, 0));
    // EXPECT does not leave the function, and ASSERT cannot be used where a value is returned,
    // hence the separate null test that gives back an empty reference.
    EXPECT_NE(compressor, nullptr);
    TReference reference;
    if (compressor == nullptr) {
        return reference;
    }
    // Must differ from the first method reported, or the m parameter that opens a planar block
    // would be missing from the reference.
    uint32_t last = 10;
    unsigned planeInRow = 0;
    // Counts the coded rows handed out, not the rows put in, so the letter stays right when output
    // lags behind input. With four planes the letters run v, v, v, w, and w resets the count for
    // the next row.
    auto emit = [&](const uint8_t* data, uint32_t length) {
        planeInRow += 1;
        const bool lastPlane = planeInRow == planes;
        reference.rows += Parameter(length, lastPlane ? 'w' : 'v');
        reference.rows.append(reinterpret_cast<const char*>(data), length);
        if (lastPlane) {
            planeInRow = 0;
        }
    };
    for (const std::string& row : rows) {
        const uint32_t planeBytes = uint32_t(row.size() / planes);
        for (unsigned p = 0; p < planes; ++p) {
            uint32_t ready = 0;
            uint32_t method = 0;
            compressor->CompressRow(reinterpret_cast<const uint8_t*>(row.data()) + p * planeBytes,
                                    p, planeBytes, &ready, &method);
            reference.methods.push_back(method);
            // Only planar blocks carry m parameters among their rows, and only when the method
            // changes; chunky rows start directly with their length.
            if (planar && method != last) {
                reference.rows += Parameter(MethodNumber(method), 'm');
                last = method;
            }
            for (uint32_t i = 0; i < ready; ++i) {
                uint32_t length = 0;
                const uint8_t* data = compressor->GetCompressedRow(&length);
                emit(data, length);
            }
        }
    }
    // Rows the coder still holds after the last input are part of the block too. They pass through
    // the same emit, so the plane count carries on where the loop left it.
    const uint32_t pending = compressor->GetPendingRowCount();
    for (uint32_t i = 0; i < pending; ++i) {
        uint32_t length = 0;
        const uint8_t* data = compressor->GetCompressedRow(&length);
        emit(data, length);
    }
    return reference;
}

// SendRasterRow gets a pointer and a plane number but no length, so the context derives the byte
// count from the block. Each string must hold what the block's width asks for: 16 one-bit pixels
// are 2 bytes a plane, 8 bytes for four planes.
void SendRows(CPCL3GUIContext& context, const std::vector<std::string>& rows, unsigned planes)
{
    for (const std::string& row : rows) {
        const size_t planeBytes = row.size() / planes;
        for (unsigned p = 0; p < planes; ++p) {
            context.SendRasterRow(
                reinterpret_cast<const unsigned char*>(row.data()) + p * planeBytes, p);
        }
    }
}

class PCL3GUIContextTest : public ::testing::Test
{
protected:
    // Each test starts with flags 0 at 300 dpi. The fixture builds a new context per test, so
    // state carries over only within one test's own steps and loops.
    void SetUp() override { m_context.Reconfigure(Config()); }

    CRecordingContext m_context;
};

// The first row of the smallest job of the PCL3GUI Tessar language.
const std::string kRow1 = Hex("00 00 F0 0F 00 00 FF FF");
// Built by count because a literal would end at its first zero byte. Eight bytes match kRow1: four
// planes of two.
const std::string kZeroRow(8, '\0');

// RLE codes a run as its length minus one and then the byte: 00 00 becomes 01 00, F0 0F has no run
// and grows to 00 F0 00 0F, FF FF becomes 01 FF. The second row uses the same method, so 1m is not
// repeated.
TEST_F(PCL3GUIContextTest, PlanarRLEBlockSendsMethodOnceAndClosesTheSequence)
{
    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 2)));
    SendRows(m_context, {kRow1, kZeroRow}, 4);
    EXPECT_TRUE(m_context.EndRaster(true));
    const std::string rows = "1m" + ("2v" + Hex("01 00")) + ("4v" + Hex("00 F0 00 0F")) +
                             ("2v" + Hex("01 00")) + ("2w" + Hex("01 FF")) + ("2v" + Hex("01 00")) +
                             ("2v" + Hex("01 00")) + ("2v" + Hex("01 00")) + ("2w" + Hex("01 00"));
    EXPECT_EQ(m_context.Take(), kUnit300 + Crd2KCMY() + kOpen + rows + kClose);
    // Take does not clear the kinds, so this covers each write since the context was built.
    for (TPDLDataKind kind : m_context.m_kinds) {
        EXPECT_EQ(kind, PDL_DATA_PCL3GUI);
    }
}

// Rows of planar blocks of the methods that take planar formats, with their
// per-row method parameter.
TEST_F(PCL3GUIContextTest, PlanarRowsCarryTheMethodOfEachCoder)
{
    // One expected row string per method; TIFF is the one whose coded lengths differ from the raw
    // ones. There a blank plane shrinks to 0v, F0 0F is a literal with count byte 01, and FF FF is
    // a run with count byte FF, meaning minus one.
    struct TCase
    {
        TCompressionMethod method;
        std::string rows;
    };
    const std::string raw1 = "0m" + ("2v" + Hex("00 00")) + ("2v" + Hex("F0 0F")) +
                             ("2v" + Hex("00 00")) + ("2w" + Hex("FF FF")) + "2v" +
                             std::string(2, '\0') + "2v" + std::string(2, '\0') + "2v" +
                             std::string(2, '\0') + "2w" + std::string(2, '\0');
    const TCase cases[] = {
        {COMPRESSION_UNENCODED, raw1},
        {COMPRESSION_GALVOR, raw1},
        {COMPRESSION_TIFF,
         "2m0v" + ("3v" + Hex("01 F0 0F")) + "0v" + ("2w" + Hex("FF FF")) + "0v0v0v0w"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.method);
        // Makes the context send the unit of measure and the row method again; without it the
        // second case would lack the leading unit command.
        m_context.Reconfigure(Config());
        m_context.Take();
        ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(c.method), 16, 2)));
        SendRows(m_context, {kRow1, kZeroRow}, 4);
        m_context.EndRaster(true);
        EXPECT_EQ(m_context.Take(), kUnit300 + Crd2KCMY() + kOpen + c.rows + kClose);
    }
}

// The expected bytes come from a separate coder instead of hex, since a Delta row depends on the
// row before it and an adaptative coder picks a method per row. What is tested is that the context
// passes on the coder's lengths, data and method changes in order.
TEST_F(PCL3GUIContextTest, DeltaAndAdaptativeRowsFollowTheCoderRowByRow)
{
    // 64 pixels: 8 bytes a plane. Zero rows code as TIFF, noise as raw rows,
    // a repeated row as Delta.
    std::string noise;
    for (unsigned i = 0; i < 32; ++i) {
        // The odd step of 73 gives 32 different bytes (41, 114, 187, 4 and so on), so no run
        // exists for a run-length coder to shorten.
        noise.push_back(char((i * 73 + 41) & 0xFF));
    }
    const std::string zeros(32, '\0');
    // The order matters: noise directly after noise is the repeat that favours Delta, and the
    // later zeros and noise force the method to change back.
    const std::vector<std::string> rows = {zeros, noise, noise, zeros, noise};
    for (TCompressionMethod method : {COMPRESSION_DELTA, COMPRESSION_ADAPTATIVE}) {
        SCOPED_TRACE(method);
        m_context.Reconfigure(Config());
        m_context.Take();
        const TRasterInfo info = Block(PlanarKCMY(method), 64, 5);
        const TReference reference = ReferenceRows(info, rows, 0x00);
        ASSERT_TRUE(m_context.StartRaster(info));
        SendRows(m_context, rows, 4);
        m_context.EndRaster(true);
        // Removes the six characters of the command (escape and *g26W) and puts them back, so the
        // 26-byte payload is expected unchanged for a 64-pixel block and for both methods.
        const std::string crd = kEsc + "*g26W" + Crd2KCMY().substr(6);
        EXPECT_EQ(m_context.Take(), kUnit300 + crd + kOpen + reference.rows + kClose);
        // The comparison above would also pass if the coder stayed with one method, so this makes
        // sure the rows really drove it through all three.
        if (method == COMPRESSION_ADAPTATIVE) {
            const auto has = [&](uint32_t m) {
                return std::find(reference.methods.begin(), reference.methods.end(), m) !=
                       reference.methods.end();
            };
            EXPECT_TRUE(has(COMPRESSION_TIFF) && has(COMPRESSION_UNENCODED) &&
                        has(COMPRESSION_DELTA));
        } else {
            EXPECT_EQ(reference.rows.substr(0, 2), "3m");
        }
    }
}

// BERT and KTA depend on the white byte: 10 when white is FF, 11 when it is 0. TAOS and KTA2 are
// both 12, each tried with one white value only, and a number outside the known methods, here 11,
// falls back to 0.
TEST_F(PCL3GUIContextTest, CompressionMethodParameterMapsEveryMethod)
{
    struct TCase
    {
        uint32_t method;
        bool whiteIsFF;
        const char* expected;
    };
    const TCase cases[] = {
        {COMPRESSION_UNENCODED, false, "0m"},
        {COMPRESSION_RLE, false, "1m"},
        {COMPRESSION_TIFF, false, "2m"},
        {COMPRESSION_GALVOR, false, "0m"},
        {COMPRESSION_DELTA, false, "3m"},
        {COMPRESSION_ADAPTATIVE, false, "5m"},
        {COMPRESSION_BERT, false, "11m"},
        {COMPRESSION_BERT, true, "10m"},
        {COMPRESSION_KTA, false, "11m"},
        {COMPRESSION_KTA, true, "10m"},
        {COMPRESSION_TAOS, true, "12m"},
        {COMPRESSION_KTA2, false, "12m"},
        {11, false, "0m"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.method);
        m_context.Reconfigure(Config());
        m_context.Take();
        // With the last argument false the bare parameter is written, fit for use inside an open
        // *b sequence; with true, as below, it starts with its own escape and *b.
        m_context.SendCompressionMethod(c.method, c.whiteIsFF, false);
        m_context.SendCompressionMethod(c.method, c.whiteIsFF, false); // the same: nothing
        EXPECT_EQ(m_context.Take(), c.expected);
        // Adding COMPRESSION_RLE gives a method other than the one just sent; repeating the same
        // one would write nothing and leave no prefix to look at.
        m_context.SendCompressionMethod(COMPRESSION_RLE + c.method, c.whiteIsFF, true);
        EXPECT_EQ(m_context.Take().substr(0, 3), kEsc + "*b");
    }
}

// One block per layout, with the configure raster data compared whole. Planar formats use payload
// format 2, or format 3 with flag 0x4000, and chunky ones use format 6. Flag 0x8 puts the source
// width in front of either kind, *r16S for 16 pixels.
TEST_F(PCL3GUIContextTest, ConfigureRasterDataPayloads)
{
    struct TCase
    {
        const char* name;
        uint32_t flags;
        TRasterFormat format;
        std::string expected; // after the unit of measure
    };
    // The planes differ in horizontal resolution, and format 3 writes ten bytes for each: 02 58 is
    // 600, 01 2C is 300, 00 04 the four levels of two bits, and 4B or 43 the letter K or C. Two
    // leading bytes plus two planes give the 22 of the command.
    const TRasterPlane split[] = {{'K', 2, 1, 600, 300}, {'C', 2, 1, 300, 300}};
    const TRasterFormat splitFormat(split, 2, 1, 1, TCompression{COMPRESSION_UNENCODED, 0, 0});
    // In format 6 the ninth byte follows the compression with the same numbers as the m parameter:
    // 0A is 10, 0B is 11 and 0C is 12. An unencoded RGB block has 0A as well, not 0.
    const TCase cases[] = {
        {"Format2", 0, PlanarKCMY(COMPRESSION_RLE), Crd2KCMY()},
        {"Format2With8Bits", 0, PlanarKCMY(COMPRESSION_RLE, 300, 8),
         kEsc + "*g26W" +
             Hex("02 04 01 2C 01 2C 01 00 01 2C 01 2C 01 00 01 2C 01 2C 01 00 01 2C 01 2C 01 00")},
        {"Format3", 0x4000, splitFormat,
         kEsc + "*g22W" + Hex("03 02 02 58 01 2C 00 04 01 4B 00 00 01 2C 01 2C 00 04 01 43 00 00")},
        {"SourceWidthThenFormat2", 0x8, PlanarKCMY(COMPRESSION_RLE), kEsc + "*r16S" + Crd2KCMY()},
        {"Format6RGB", 0, Chunky("RGB", COMPRESSION_UNENCODED),
         kEsc + "*g12W" + Hex("06 1F 00 01 01 2C 01 2C 0A 01 20 01")},
        {"Format6CMYKBert", 0, Chunky("CMYK", COMPRESSION_BERT),
         kEsc + "*g12W" + Hex("06 0E 00 01 01 2C 01 2C 0B 01 20 01")},
        {"Format6CMYKTaos", 0, Chunky("CMYK", COMPRESSION_TAOS),
         kEsc + "*g12W" + Hex("06 0E 00 01 01 2C 01 2C 0C 01 20 01")},
        {"Format6RGBKTA2", 0, Chunky("RGB", COMPRESSION_KTA2),
         kEsc + "*g12W" + Hex("06 1F 00 01 01 2C 01 2C 0C 01 20 01")},
        {"Format6SourceWidth", 0x8, Chunky("RGB", COMPRESSION_KTA),
         kEsc + "*r16S" + kEsc + "*g12W" + Hex("06 1F 00 01 01 2C 01 2C 0A 01 20 01")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_context.Reconfigure(Config(c.flags));
        m_context.Take();
        ASSERT_TRUE(m_context.StartRaster(Block(c.format, 16, 4)));
        EXPECT_EQ(m_context.Take(), kUnit300 + c.expected + kOpen);
    }
}

// Moves are written in units of 1/300 inch whatever the block's resolution: an offset of 10 pixels
// at 150 dpi becomes 10 * 300 / 150 = 20. At a page resolution of 150 the unit is switched to 150
// after the moves, so the order of the two matters.
TEST_F(PCL3GUIContextTest, CursorMovesOfThePagesFirstBlock)
{
    CPrinterModel kestrin;
    kestrin.Family = "Kestrin";
    struct TCase
    {
        const char* name;
        const CPrinterModel* model;
        uint32_t dpi;
        uint32_t flags;
        TRasterFormat format;
        uint32_t offX;
        uint32_t offY;
        std::string expected; // up to the configure raster data
    };
    // Vertical moves are cut into steps of at most 10000: 25000 gives 10000, 10000 and 5000, while
    // exactly 10000 stays one step with no +0Y after it. Chunky blocks without flag 0x100 get no X
    // move because their rows are widened with white instead, and the Kestrin family gets no moves
    // at all.
    const TCase cases[] = {
        {"NoOffset", nullptr, 300, 0, PlanarKCMY(COMPRESSION_RLE), 0, 0, kUnit300},
        {"StepsOf10000", nullptr, 300, 0, PlanarKCMY(COMPRESSION_RLE), 100, 25000,
         kUnit300 + kEsc + "*p+100X" + kEsc + "*p+10000Y" + kEsc + "*p+10000Y" + kEsc + "*p+5000Y"},
        {"Exactly10000", nullptr, 300, 0, PlanarKCMY(COMPRESSION_RLE), 0, 10000,
         kUnit300 + kEsc + "*p+10000Y"},
        {"Above10000", nullptr, 300, 0, PlanarKCMY(COMPRESSION_RLE), 0, 10001,
         kUnit300 + kEsc + "*p+10000Y" + kEsc + "*p+1Y"},
        {"At150Dpi", nullptr, 150, 0, PlanarKCMY(COMPRESSION_RLE, 150), 10, 20,
         kUnit300 + kEsc + "*p+20X" + kEsc + "*p+40Y" + kEsc + "&u150D"},
        {"PlanesAtHalfThePageResolution", nullptr, 300, 0, PlanarKCMY(COMPRESSION_RLE, 150), 10, 20,
         kUnit300 + kEsc + "*p+20X" + kEsc + "*p+40Y"},
        {"Kestrin", &kestrin, 300, 0, PlanarKCMY(COMPRESSION_RLE), 100, 200, kUnit300},
        {"ChunkyMovedWithFlag0x100", nullptr, 300, 0x100, Chunky("RGB", COMPRESSION_UNENCODED), 5,
         7, kUnit300 + kEsc + "*p+5X" + kEsc + "*p+7Y"},
        {"ChunkyWidenedMovesOnlyDown", nullptr, 300, 0, Chunky("RGB", COMPRESSION_UNENCODED), 5, 7,
         kUnit300 + kEsc + "*p+7Y"},
        {"ChunkyKestrin", &kestrin, 300, 0x100, Chunky("RGB", COMPRESSION_UNENCODED), 5, 7,
         kUnit300},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The model can only be given at construction, so each case needs a context of its own
        // instead of the fixture's.
        CRecordingContext context(c.model);
        context.Reconfigure(Config(c.flags, c.dpi));
        ASSERT_TRUE(context.StartRaster(Block(c.format, 16, 4, c.offX, c.offY)));
        const std::string out = context.Take();
        // Cuts at the first *g command, which no expected prefix contains. Were it missing, find
        // would return npos and the whole output would be compared, failing the test visibly.
        EXPECT_EQ(out.substr(0, out.find(kEsc + "*g")), c.expected);
    }
}

// EndRaster(false) ends the block but not the page, so the second block's offsets of 40 and 50
// produce no move, and the unit of measure, already set, is not sent again.
TEST_F(PCL3GUIContextTest, LaterBlocksOfThePageAreNotMoved)
{
    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 1)));
    m_context.EndRaster(false);
    m_context.Take();
    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 1, 40, 50)));
    EXPECT_EQ(m_context.Take(), Crd2KCMY() + kOpen);

    // An axis with an offset of zero writes no command, neither alone nor beside the other axis.
    m_context.MoveCursor(0, 0, false);
    EXPECT_EQ(m_context.Take(), "");
    m_context.MoveCursor(3, 0, false);
    EXPECT_EQ(m_context.Take(), kEsc + "*p+3X");
}

// The horizontal offset is turned into white pixels at the front of each row. With offset 3 and
// width 2, RGB sends 5 * 3 = 15 bytes, nine of them FF, and CMYK sends 5 * 4 = 20 bytes, twelve of
// them 0.
TEST_F(PCL3GUIContextTest, ChunkyRowsWidenedWithWhite)
{
    struct TCase
    {
        const char* letters;
        char white;
    };
    for (const TCase& c : {TCase{"RGB", '\xFF'}, TCase{"CMYK", '\0'}}) {
        SCOPED_TRACE(c.letters);
        m_context.Reconfigure(Config());
        const TRasterFormat format = Chunky(c.letters, COMPRESSION_UNENCODED);
        const size_t pixel = std::strlen(c.letters);
        ASSERT_TRUE(m_context.StartRaster(Block(format, 2, 1, 3)));
        const std::string start = m_context.Take();
        EXPECT_EQ(start.substr(start.size() - kOpen.size()), kOpen);
        std::string row;
        for (size_t i = 0; i < 2 * pixel; ++i) {
            // Values from 0x10 up to 0x17 at most are neither 00 nor FF, so row data cannot be
            // mistaken for the white lead-in.
            row.push_back(char(0x10 + i));
        }
        SendRows(m_context, {row}, 1);
        EXPECT_EQ(m_context.Take(),
                  std::to_string(5 * pixel) + "w" + std::string(3 * pixel, c.white) + row);
    }
}

TEST_F(PCL3GUIContextTest, ChunkyTIFFAndKTARows)
{
    // TIFF: a run of three 0xFF, then zeros to the end that are not written.
    ASSERT_TRUE(m_context.StartRaster(Block(Chunky("RGB", COMPRESSION_TIFF), 2, 1)));
    m_context.Take();
    SendRows(m_context, {Hex("FF FF FF 00 00 00")}, 1);
    // FE is minus two, which TIFF coding reads as three copies of the next byte, so six bytes
    // shrink to two.
    EXPECT_EQ(m_context.Take(), "2w" + Hex("FE FF"));
    m_context.EndRaster(true);
    EXPECT_EQ(m_context.Take(), kClose);

    // KTA holds rows back and hands the last ones out at the block's end.
    m_context.Reconfigure(Config());
    const TRasterInfo info = Block(Chunky("CMYK", COMPRESSION_KTA), 8, 3);
    std::vector<std::string> rows;
    for (unsigned r = 0; r < 3; ++r) {
        std::string row;
        for (unsigned i = 0; i < 32; ++i) {
            row.push_back(char(r * 40 + i * 7));
        }
        rows.push_back(row);
    }
    // White is 0 for a CMYK block; the reference coder must be given the same white byte as the
    // context uses, or the coded rows would differ.
    const TReference reference = ReferenceRows(info, rows, 0x00);
    ASSERT_TRUE(m_context.StartRaster(info));
    m_context.Take();
    SendRows(m_context, rows, 1);
    m_context.EndRaster(true);
    EXPECT_EQ(m_context.Take(), reference.rows + kClose);
    // Guards the comparison above: an empty reference would match a context that sent no rows.
    EXPECT_NE(reference.rows.find("w"), std::string::npos);
}

// EndRaster(true) compares the rows received with the block's height and codes the missing ones as
// white: height 3 with one row sent gives two blank rows ahead of the closing commands.
TEST_F(PCL3GUIContextTest, ShortBlocksAreFilledWithBlankRows)
{
    testsupport::CLogCapture capture;
    // Lowers the logger's threshold to info for this scope, so that the messages looked for below
    // reach the capture.
    testsupport::CScopedThreshold info("vantorix_logger", ktlog::level_info);
    const std::string blankRow =
        "2v" + Hex("01 00") + "2v" + Hex("01 00") + "2v" + Hex("01 00") + "2w" + Hex("01 00");

    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 3)));
    m_context.Take();
    SendRows(m_context, {kZeroRow}, 4);
    m_context.Take();
    m_context.EndRaster(true);
    EXPECT_EQ(m_context.Take(), blankRow + blankRow + kClose);
    EXPECT_TRUE(capture.Contains("Raster block incomplete. Trying to fill 2 rows with blanks"));
    // The logged srcY is the full height of the block, 3, whereas the message before it counts the
    // 2 missing rows.
    EXPECT_TRUE(capture.Contains("....... CPCL3GUIContext::EndRaster completeWithBlanks = 1 "
                                 "m_rasterTransferInfo.srcY= 3 "));

    // White of an RGB block is 0xFF.
    m_context.Reconfigure(Config());
    ASSERT_TRUE(m_context.StartRaster(Block(Chunky("RGB", COMPRESSION_UNENCODED), 2, 2)));
    m_context.Take();
    m_context.EndRaster(true);
    // No row was sent at all, so both rows are filled, each with 2 pixels of 3 bytes.
    const std::string white = "6w" + std::string(6, '\xFF');
    EXPECT_EQ(m_context.Take(), white + white + kClose);

    // No fill without the block's request, nor for an open height.
    for (uint32_t srcY : {3u, 0u}) {
        m_context.Reconfigure(Config());
        TRasterInfo block = Block(PlanarKCMY(COMPRESSION_RLE), 16, srcY);
        // Pairs the cases so that one condition fails at a time: height 3 without the request,
        // then height 0 with it. A height of 0 means open, so there is no count to fill up to.
        block.completeWithBlanks = srcY == 0;
        ASSERT_TRUE(m_context.StartRaster(block));
        m_context.Take();
        m_context.EndRaster(true);
        EXPECT_EQ(m_context.Take(), kClose);
    }
}

// The height is an upper limit: once one row of four planes is in, the eight further plane calls
// write nothing, and they don't disturb the close either.
TEST_F(PCL3GUIContextTest, RowsBeyondTheBlocksHeightAreDropped)
{
    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_UNENCODED), 16, 1)));
    m_context.Take();
    SendRows(m_context, {kRow1, kZeroRow, kZeroRow}, 4);
    EXPECT_EQ(m_context.Take(), "0m" + ("2v" + Hex("00 00")) + ("2v" + Hex("F0 0F")) +
                                    ("2v" + Hex("00 00")) + ("2w" + Hex("FF FF")));
    m_context.EndRaster(true);
    EXPECT_EQ(m_context.Take(), kClose);
}

// Blocks that reach past the printable width: the part that fits is sent; a
// block whose offset alone reaches the width sends rows without pixels and
// reads nothing of the host's rows.
TEST_F(PCL3GUIContextTest, RowsAreCutAtThePrintableWidth)
{
    // 32 pixels at offset 2470 of 2480: 10 pixels fit, two bytes a plane.
    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_UNENCODED), 32, 1, 2470)));
    m_context.Take();
    // Each plane still advances by the host's four bytes, but only its first two are sent. Ten
    // pixels need a byte and a quarter, rounded up to two, and the spare bits of the second byte
    // go out as they are: 22 stays 22.
    SendRows(m_context, {Hex("11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 01")}, 4);
    EXPECT_EQ(m_context.Take(), "0m" + ("2v" + Hex("11 22")) + ("2v" + Hex("55 66")) +
                                    ("2v" + Hex("99 AA")) + ("2w" + Hex("DD EE")));
}

TEST_F(PCL3GUIContextTest, BlocksStartingAtOrBeyondThePrintableWidthSendNoPixels)
{
    // Covers the edge itself, one past it and far beyond. The last value plus the width of 16 is
    // exactly 2^32, so a 32-bit sum of offset and width would wrap to 0 and seem to fit.
    for (uint32_t offX : {2480u, 2481u, 100000u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(offX);
        m_context.Reconfigure(Config());
        ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 2, offX)));
        const std::string start = m_context.Take();
        // The X move is written in one piece even for 100000, unlike Y moves, which are split at
        // 10000.
        EXPECT_EQ(start, kUnit300 + kEsc + "*p+" + std::to_string(offX) + "X" + Crd2KCMY() + kOpen);
        // Rows of one byte: any read of the row would leave the buffer.
        const std::vector<unsigned char> tiny(1, 0xAB);
        for (unsigned row = 0; row < 2; ++row) {
            for (unsigned p = 0; p < 4; ++p) {
                m_context.SendRasterRow(tiny.data(), p);
            }
        }
        // The block asks for RLE, yet its empty rows go out under method 0 with length 0. They
        // count towards the height, so EndRaster finds the block full and adds no blanks.
        EXPECT_EQ(m_context.Take(), "0m0v0v0v0w0v0v0v0w");
        m_context.EndRaster(true);
        EXPECT_EQ(m_context.Take(), kClose);
    }

    // A widened chunky block sends its white lead-in alone.
    m_context.Reconfigure(Config());
    ASSERT_TRUE(m_context.StartRaster(Block(Chunky("RGB", COMPRESSION_KTA), 16, 1, 2480)));
    m_context.Take();
    const std::vector<unsigned char> tiny(1, 0xAB);
    m_context.SendRasterRow(tiny.data(), 0);
    // The lead-in is the 2480 offset pixels times 3 bytes, 7440. It is sent raw and at once
    // although the block's method is KTA.
    EXPECT_EQ(m_context.Take(), "7440w" + std::string(7440, '\xFF'));
    m_context.EndRaster(true);
    EXPECT_EQ(m_context.Take(), kClose);
}

// With flag 0x2000, EndRaster(false) leaves the raster open and the next StartRaster of the same
// layout writes nothing, so three blocks look like one to the printer. The first block had a
// height of 1, so each continuation must also make room for its own row.
TEST_F(PCL3GUIContextTest, OneBlockPerPageKeepsTheFirstBlockOpen)
{
    m_context.Reconfigure(Config(0x2000));
    const TRasterInfo block = Block(PlanarKCMY(COMPRESSION_RLE), 16, 1);
    const std::string row =
        "2v" + Hex("01 00") + "4v" + Hex("00 F0 00 0F") + "2v" + Hex("01 00") + "2w" + Hex("01 FF");
    std::string expected = kUnit300 + Crd2KCMY() + kOpen;
    for (unsigned b = 0; b < 3; ++b) {
        if (b > 0) {
            m_context.EndRaster(false);
            TRasterInfo next = block;
            next.offY = 0;
            next.srcY = next.dstY = 1;
            ASSERT_TRUE(m_context.StartRaster(next));
        } else {
            ASSERT_TRUE(m_context.StartRaster(block));
        }
        SendRows(m_context, {kRow1}, 4);
        // The row method belongs to the open raster and is remembered across the joined blocks, so
        // 1m appears before the first row only.
        expected += (b == 0 ? "1m" : "") + row;
    }
    m_context.EndRaster(true);
    EXPECT_EQ(m_context.Take(), expected + kClose);
}

// A continuation writes no configure raster data, so a block whose method, plane depth, width or
// offset differs could not be described to the printer. It must be turned down without a byte
// written and without changing the block that is open.
TEST_F(PCL3GUIContextTest, OneBlockPerPageRefusesABlockLaidOutOtherwise)
{
    struct TCase
    {
        const char* name;
        std::function<void(TRasterInfo&)> change;
    };
    const TCase cases[] = {
        {"Method", [](TRasterInfo& b) { b.format.compression.method = COMPRESSION_TIFF; }},
        {"Planes", [](TRasterInfo& b) { b.format = PlanarKCMY(COMPRESSION_RLE, 300, 2); }},
        {"SourceWidth", [](TRasterInfo& b) { b.srcX = b.dstX = 24; }},
        {"HorizontalOffset", [](TRasterInfo& b) { b.offX = 8; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_context.Reconfigure(Config(0x2000));
        const TRasterInfo block = Block(PlanarKCMY(COMPRESSION_RLE), 16, 2);
        ASSERT_TRUE(m_context.StartRaster(block));
        SendRows(m_context, {kRow1, kZeroRow}, 4);
        m_context.EndRaster(false);
        m_context.Take();

        TRasterInfo other = block;
        // Had the refused block's height of 5 replaced the 2 already complete, the closing
        // EndRaster(true) would find rows missing and write blanks.
        other.srcY = other.dstY = 5; // a taller block: its height must not be taken
        c.change(other);
        EXPECT_FALSE(m_context.StartRaster(other));
        EXPECT_EQ(m_context.Take(), "");

        // The open block is complete as it was: page end closes it without blanks.
        m_context.EndRaster(true);
        EXPECT_EQ(m_context.Take(), kClose);
    }
}

// With one block per page, a block whose coder could not start is not open:
// its rows go nowhere and the page's next block is a new start, never its
// continuation.
TEST_F(PCL3GUIContextTest, OneBlockPerPageNeverContinuesABlockWhoseCoderDidNotStart)
{
    m_context.Reconfigure(Config(0x2000));
    // The Bert coder takes no planar format.
    const TRasterInfo refused = Block(PlanarKCMY(COMPRESSION_BERT), 16, 1);
    EXPECT_FALSE(m_context.StartRaster(refused));
    // The opening commands are out before the coder turns the format down, so the failed start
    // also has to write the close to leave the stream balanced.
    EXPECT_EQ(m_context.Take(), kUnit300 + Crd2KCMY() + kOpen + kClose);
    SendRows(m_context, {kRow1}, 4);
    EXPECT_TRUE(m_context.EndRaster(false));
    EXPECT_EQ(m_context.Take(), "");

    // The same layout again is started anew, and refused again.
    EXPECT_FALSE(m_context.StartRaster(refused));
    // The second attempt sends its configuration again, which a continuation would not. Only the
    // unit of measure is missing, because it was already set.
    EXPECT_EQ(m_context.Take(), Crd2KCMY() + kOpen + kClose);
    SendRows(m_context, {kRow1}, 4);
    EXPECT_EQ(m_context.Take(), "");

    // A block that can be coded opens the page's raster and keeps it.
    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 1)));
    SendRows(m_context, {kRow1}, 4);
    m_context.EndRaster(true);
    EXPECT_EQ(m_context.Take(), Crd2KCMY() + kOpen + "1m2v" + Hex("01 00") + "4v" +
                                    Hex("00 F0 00 0F") + "2v" + Hex("01 00") + "2w" + Hex("01 FF") +
                                    kClose);
}

// Offsets are scaled by a resolution, so a zero in the configuration or in any single plane has to
// be caught before anything is written.
TEST_F(PCL3GUIContextTest, ResolutionOfZeroIsRefused)
{
    CRecordingContext context;
    context.Reconfigure(Config(0, 0));
    EXPECT_FALSE(context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 2)));
    context.MoveCursor(10, 10, true); // must come back
    EXPECT_EQ(context.Take(), "");

    // The zero sits in the first plane here and in the second plane of the next array, so looking
    // at one plane only would let one of the two formats through.
    const TRasterPlane noHres[] = {{'K', 1, 0, 0, 300}, {'C', 1, 0, 300, 300}};
    const TRasterPlane noVres[] = {{'K', 1, 0, 300, 300}, {'C', 1, 0, 300, 0}};
    for (const TRasterPlane* planes : {noHres, noVres}) {
        m_context.Reconfigure(Config());
        const TRasterFormat format(planes, 2, 1, 1, TCompression{COMPRESSION_RLE, 0, 0});
        EXPECT_FALSE(m_context.StartRaster(Block(format, 16, 2)));
        EXPECT_FALSE(m_context.StartRaster(Block(TRasterFormat(), 16, 2)));
        EXPECT_EQ(m_context.Take(), "");
        // Nothing was opened: the page's next block is its first.
        ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 2, 0, 3)));
        // The unit of measure and the Y move appear only for a page's first block, so their
        // presence proves that the refused starts left no trace.
        EXPECT_EQ(m_context.Take(), kUnit300 + kEsc + "*p+3Y" + Crd2KCMY() + kOpen);
    }
}

// EndRaster succeeds whether or not a block is open and writes closing commands only when one is,
// so callers may end twice. Without flag 0x2000, EndRaster(false) closes too.
TEST_F(PCL3GUIContextTest, EndRasterClosesOnlyAnOpenBlock)
{
    // Nothing open after a configuration.
    EXPECT_TRUE(m_context.EndRaster(true));
    EXPECT_TRUE(m_context.EndRaster(false));
    EXPECT_EQ(m_context.Take(), "");

    // Closed once.
    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 0)));
    m_context.Take();
    m_context.EndRaster(false);
    EXPECT_EQ(m_context.Take(), kClose);
    EXPECT_TRUE(m_context.EndRaster(true));
    EXPECT_EQ(m_context.Take(), "");

    // A block whose coder refused the format closes what it started at once.
    EXPECT_FALSE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_BERT), 16, 0)));
    EXPECT_EQ(m_context.Take(), Crd2KCMY() + kOpen + kClose);
    m_context.EndRaster(true);
    EXPECT_EQ(m_context.Take(), "");

    // A new configuration forgets the open block.
    ASSERT_TRUE(m_context.StartRaster(Block(PlanarKCMY(COMPRESSION_RLE), 16, 2)));
    m_context.Reconfigure(Config());
    m_context.Take();
    // The forgotten block had height 2 and no rows, so if it were still open, two blank rows and
    // the close would appear here.
    EXPECT_TRUE(m_context.EndRaster(true));
    EXPECT_EQ(m_context.Take(), "");
}

// The decimal count in the command gives the number of raw bytes that follow. A null image of
// length 0 still writes the command, with a count of 0.
TEST_F(PCL3GUIContextTest, PrintPreviewEmbedsItsData)
{
    EXPECT_TRUE(m_context.EmbedPrintPreview(nullptr, 0));
    EXPECT_EQ(m_context.Take(), kEsc + "*w0J");
    // Includes a zero byte and an escape byte, both of which must pass unchanged: the data is
    // bounded by its count, not by its content.
    const std::string image = Hex("89 50 4E 47 00 1B");
    EXPECT_TRUE(m_context.EmbedPrintPreview(reinterpret_cast<const unsigned char*>(image.data()),
                                            unsigned(image.size())));
    EXPECT_EQ(m_context.Take(), kEsc + "*w6J" + image);
}

TEST_F(PCL3GUIContextTest, OneCommandEmitters)
{
    CPCL3GUIContext::_TPCL3GUIContextConfig config = Config();
    config.hasTimeStamp = true;
    // The tm fields count years from 1900 and months from 0, so 124 and 2 appear as 2024 and 03 in
    // the expected text 202403051407.
    config.timeStamp.tm_year = 124;
    config.timeStamp.tm_mon = 2;
    config.timeStamp.tm_mday = 5;
    config.timeStamp.tm_hour = 14;
    config.timeStamp.tm_min = 7;
    config.pageWidth = 4961;
    // 70000 is 0x11170, more than two bytes hold, so the expected height fills all three value
    // bytes: 01 11 70. The width 4961 is 0x1361 and needs only two.
    config.pageHeight = 70000;

    struct TCase
    {
        const char* name;
        std::function<void(CPCL3GUIContext&)> send;
        std::string expected;
    };
    const std::string o5 = kEsc + "*o5W";
    // Counts in the PML commands include the four characters of "PML " and its space: 16 is 4 plus
    // 12 bytes, and 27 is 4 plus 11 bytes plus the 12 digits of the date.
    const TCase cases[] = {
        {"MediaType", [](CPCL3GUIContext& c) { c.SendMediaType(-1); }, kEsc + "&l-1M"},
        {"MediaType12", [](CPCL3GUIContext& c) { c.SendMediaType(12); }, kEsc + "&l12M"},
        {"MediaTypeId", [](CPCL3GUIContext& c) { c.SendMediaTypeId(0x1234); },
         o5 + Hex("0D 03 00 12 34")},
        {"PaperSource", [](CPCL3GUIContext& c) { c.SendPaperSource(4); }, kEsc + "&l4H"},
        {"PrintQualityPcl", [](CPCL3GUIContext& c) { c.SendPrintQuality(-1, false); },
         kEsc + "*o-1M"},
        {"PrintQualityPjlAuto", [](CPCL3GUIContext& c) { c.SendPrintQuality(-2, true); },
         "@PJL SET PRINTQUALITY = AUTOSELECT \n"},
        {"PrintQualityPjlDraft", [](CPCL3GUIContext& c) { c.SendPrintQuality(-1, true); },
         "@PJL SET PRINTQUALITY = DRAFT \n"},
        {"PrintQualityPjlNormal", [](CPCL3GUIContext& c) { c.SendPrintQuality(0, true); },
         "@PJL SET PRINTQUALITY = NORMAL \n"},
        {"PrintQualityPjlHigh", [](CPCL3GUIContext& c) { c.SendPrintQuality(1, true); },
         "@PJL SET PRINTQUALITY = HIGH \n"},
        {"PrintQualityPjlMarvelous", [](CPCL3GUIContext& c) { c.SendPrintQuality(2, true); },
         "@PJL SET PRINTQUALITY = MARVELOUS \n"},
        {"PrintQualityPjlOutside",
         [](CPCL3GUIContext& c) {
             // Qualities outside -2 to 2 have no PJL name and write nothing, rather than falling
             // back to a default.
             c.SendPrintQuality(3, true);
             c.SendPrintQuality(-3, true);
         },
         ""},
        {"DryTime", [](CPCL3GUIContext& c) { c.SendDryTime(8); }, o5 + Hex("46 F0 00 00 08")},
        {"PMLSetting", [](CPCL3GUIContext& c) { c.SendPMLSetting(0x2A); },
         kEsc + "&b16WPML " + Hex("04 00 06 01 04 01 04 01 06 08 01 2A")},
        {"InkVolume", [](CPCL3GUIContext& c) { c.SendInkVolume(6); }, o5 + Hex("0B 09 00 00 06")},
        {"BornOnDate", [](CPCL3GUIContext& c) { c.SendBornOnDate(); },
         kEsc + "&b27WPML " + Hex("04 00 04 01 01 02 08 10 0E 01 15") + "202403051407"},
        {"SourceRasterWidth", [](CPCL3GUIContext& c) { c.SendSourceRasterWidth(4961); },
         kEsc + "*r4961S"},
        {"Duplex",
         [](CPCL3GUIContext& c) {
             // Here and in the loops below, the values run from below the accepted range to above
             // it, and those outside write nothing: five calls give three commands.
             for (int t = -1; t <= 3; ++t) {
                 c.SendDuplex(t);
             }
         },
         kEsc + "&l0S" + kEsc + "&l0S" + kEsc + "&l1S"},
        {"CutterMode",
         [](CPCL3GUIContext& c) {
             for (int t = -1; t <= 2; ++t) {
                 c.SendCutterMode(t);
             }
         },
         o5 + Hex("0E 14 00 00 00") + o5 + Hex("0E 14 00 00 01")},
        {"ColorSpaceMode",
         [](CPCL3GUIContext& c) {
             for (int t = -1; t <= 3; ++t) {
                 c.SendColorSpaceMode(t);
             }
         },
         o5 + Hex("0E 03 00 00 05") + o5 + Hex("0E 03 00 00 00") + o5 + Hex("0E 03 00 00 04")},
        {"RenderModeConfig",
         [](CPCL3GUIContext& c) {
             for (int t = -1; t <= 5; ++t) {
                 c.SendRenderModeConfig(t);
             }
         },
         o5 + Hex("0B 01 00 00 00") + o5 + Hex("0B 01 00 00 01") + o5 + Hex("0B 01 00 00 02") + o5 +
             Hex("0B 01 00 00 03") + o5 + Hex("0B 01 00 00 04")},
        {"PaperSourceChoice",
         [](CPCL3GUIContext& c) {
             for (int t = -1; t <= 2; ++t) {
                 c.SendPaperSourceChoice(t);
             }
         },
         kEsc + "&l-1H" + kEsc + "&l-2H"},
        {"PageSize", [](CPCL3GUIContext& c) { c.SendPageSize(101); }, kEsc + "&l101A"},
        {"CustomPageSize", [](CPCL3GUIContext& c) { c.SendCustomPageSize(); },
         kUnit300 + o5 + Hex("0E 05 00 13 61") + o5 + Hex("0E 06 01 11 70")},
        {"PerforationSkip",
         [](CPCL3GUIContext& c) {
             // The commands come out as 1L and then 0L, so the written digit falls while the
             // argument rises.
             for (int t = -1; t <= 2; ++t) {
                 c.SendPerforationSkip(t);
             }
         },
         kEsc + "&l1L" + kEsc + "&l0L"},
        {"UnitOfMeasureOncePerValue",
         [](CPCL3GUIContext& c) {
             // Repeating a unit writes nothing; changing back to 300 is written again, because
             // only the last value is remembered.
             c.SendUnitOfMeasure(600);
             c.SendUnitOfMeasure(600);
             c.SendUnitOfMeasure(300);
         },
         kEsc + "&u600D" + kUnit300},
        {"FormFeed", [](CPCL3GUIContext& c) { c.SendFormFeed(); }, "\x0C"},
        {"TopMargin", [](CPCL3GUIContext& c) { c.SendTopMargin(75); }, kEsc + "&l75E"},
        {"OversprayLeft",
         [](CPCL3GUIContext& c) {
             // Both overspray values are in 1/300 inch, so the first call sets the unit and the
             // second finds it set and sends only its own command.
             c.SendOversprayLeft(0x0102);
             c.SendOversprayTop(0x0304);
         },
         kUnit300 + o5 + Hex("0E 01 00 01 02") + o5 + Hex("0E 02 00 03 04")},
        {"ExtendedDriverConfig",
         [](CPCL3GUIContext& c) {
             for (int t = -1; t <= 2; ++t) {
                 c.SendExtendedDriverConfig(t);
             }
         },
         kEsc + "*o7W" + Hex("08 09 00 00 07 00 00") + kEsc + "*o7W" + Hex("08 09 00 00 07 00 01")},
        {"Orientation",
         [](CPCL3GUIContext& c) {
             for (int t = -1; t <= 4; ++t) {
                 c.SendOrientation(t);
             }
         },
         kEsc + "&l0O" + kEsc + "&l1O" + kEsc + "&l2O" + kEsc + "&l3O"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case keeps a unit of measure set by one case from swallowing the
        // unit command another case expects.
        CRecordingContext context;
        context.Reconfigure(config);
        c.send(context);
        EXPECT_EQ(context.Take(), c.expected);
    }
}

// For this family the page size is given in units of 1/100 inch, so the unit command is 100
// instead of 300, and the width 827 is sent as 03 3B.
TEST_F(PCL3GUIContextTest, CustomPageSizeOfTheKestrinFamilyAndOpenHeight)
{
    CPrinterModel kestrin;
    kestrin.Family = "Kestrin";
    CRecordingContext context(&kestrin);
    CPCL3GUIContext::_TPCL3GUIContextConfig config = Config();
    config.pageWidth = 827;
    // A height of zero stands for an open page length: the width command is sent alone, with no
    // height command after it.
    config.pageHeight = 0;
    context.Reconfigure(config);
    context.SendCustomPageSize();
    EXPECT_EQ(context.Take(), kEsc + "&u100D" + kEsc + "*o5W" + Hex("0E 05 00 03 3B"));
}

} // namespace
