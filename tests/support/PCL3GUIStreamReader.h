// Reads a PCL3GUI printer stream back as a printer does: the PJL lines as text,
// every escape sequence with its data, and the raster blocks of each page with
// their configure-raster-data, their position and their rows decoded plane by
// plane (methods 0 unencoded, 1 RLE, 2 TIFF PackBits, 3 delta row, switched row
// by row as the stream says, and 10, 11 Bert and 12 Taos). Tests print with the
// library and compare what comes back with what they printed.
#pragma once

#include "model/RasterFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace streamreader {

// One parameter of an escape sequence. A combined sequence ("\e*b1m2v..0Y")
// gives one command per parameter, all with the prefix and group of the
// sequence, as a printer reads them.
struct TCommand
{
    char prefix = 0;    // parameterised character ('*', '&', '%'); 0 for a two-character escape
    char group = 0;     // group character ('b', 'g', 'r', ...); 0 when the sequence has none
    std::string value;  // the value field as written ("+300", "-12345", "")
    char parameter = 0; // the parameter character as written (lower case inside a combination)
    std::vector<uint8_t> data; // the bytes that follow a data-carrying parameter
    size_t offset = 0;         // stream offset of the parameter's value field

    // The parameter as a sequence of its own, without its data and with an
    // upper-case parameter: "*g26W", "&u300D", "%-12345X", "E".
    std::string Text() const;
    // The value as a number (0 for an empty value).
    int64_t Number() const;
};

// One plane of a configure-raster-data of format 2 or 3.
struct TConfiguredPlane
{
    uint32_t hres = 0;
    uint32_t vres = 0;
    uint32_t levels = 0;
    bool bitPlanes = false; // format 3: sent as log2(levels) one-bit planes
    char layout = 0;        // format 3: the plane's letter
};

// The payload of the last "\e*g#W" before a block.
struct TRasterConfig
{
    uint32_t format = 0;                  // 2, 3 or 6; 0 when none was received
    std::vector<TConfiguredPlane> planes; // formats 2 and 3
    uint8_t colorSpace = 0;               // format 6: 0x1F RGB or indexed, 0x0E otherwise
    uint32_t hres = 0;                    // format 6
    uint32_t vres = 0;                    // format 6
    uint8_t encoding = 0;                 // format 6: 10, 11 or 12
    std::vector<uint8_t> payload;         // as received
};

// The rows of one transmitted plane of a block.
struct TPlaneRows
{
    uint32_t hres = 0;
    uint32_t vres = 0;
    uint32_t bits = 0;      // bits per sample as transmitted
    uint32_t rowLength = 0; // bytes of every decoded row
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint32_t> methods;      // the printer's method number that carried each row
    std::vector<uint32_t> encodedSizes; // bytes on the wire of each row
};

// One raster block: "\e*r#A" to "\e*rC".
struct TBlock
{
    TRasterConfig config;
    uint32_t unitOfMeasure = 0; // in force when the block started
    uint32_t sourceWidth = 0;   // "\e*r#S" in force when the block started; 0: none
    uint32_t width = 0;         // pixels per row at the smallest resolution, used for decoding
    int64_t x = 0;              // cursor position at the start, in the unit of measure,
    int64_t y = 0;              // from the page's origin
    uint8_t whiteByte = 0;      // the value the seed rows started with
    std::vector<TPlaneRows> planes;
    uint32_t skippedRows = 0; // rows of "*b#Y" moves
    bool closed = false;

    // Complete rows (every plane received).
    size_t RowCount() const { return planes.empty() ? 0 : planes.back().rows.size(); }
    // Row r with its planes one after the other, as a host hands rows over.
    std::vector<uint8_t> Row(size_t r) const;
};

// A page runs from its first PCL command to the form feed or the universal exit
// that ends it. A stream that separates its pages by neither reads as one page.
struct TPage
{
    std::vector<std::string> pjl;   // PJL lines since the previous page ended
    std::vector<TCommand> commands; // PCL commands, the row parameters excepted
    std::vector<TBlock> blocks;
    uint32_t formFeeds = 0;
    bool endedByUEL = false;
};

struct TStream
{
    std::vector<std::string> pjl;   // every PJL line with its line end
    std::vector<TCommand> commands; // every escape command, the row parameters excepted
    // The stream in order: PJL lines, command texts, "<FF>", "<00 x n>" for a
    // run of zero bytes, "<rows n>" for the rows of a block between two
    // commands.
    std::vector<std::string> outline;
    std::vector<TPage> pages;
    std::vector<std::vector<uint8_t>> previews; // "\e*w#J" data
    uint64_t zeroBytes = 0;                     // zero bytes outside commands
    // Combined sequences cut off by a zero byte or an escape, as in an aborted
    // job ("<unended>" in the outline).
    uint32_t unendedSequences = 0;
    uint32_t pjlOutsidePJL = 0; // PJL lines with no universal exit since the last ENTER LANGUAGE
    std::string language;       // the language of the last ENTER LANGUAGE line
};

// What the stream does not say and the reader needs to decode rows.
struct TReadOptions
{
    // Pixels per row of each block in stream order, at the block's smallest
    // resolution, for blocks that no "\e*r#S" precedes; the last entry serves
    // every later block.
    std::vector<uint32_t> rowWidths;
    uint32_t alignment = 1; // of the planar formats
    // Chunky blocks name no method: -1 decodes them by the encoding of their
    // configure-raster-data (10, 11 Bert, 12 Taos), any other value is the
    // TCompressionMethod of every row (Unencoded, RLE, TIFF, Delta, Bert, Taos).
    int32_t chunkyMethod = -1;
    // The pixel format of chunky blocks (bits per pixel, alignment, and the
    // working format of Bert and Taos); NULL: 32-bit BGRX for an RGB
    // configuration, CMYK otherwise.
    const TRasterFormat* chunkyFormat = nullptr;
    // The value of a white sample, with which seed rows start; -1: 0xFF for an
    // RGB or indexed chunky block, 0x00 otherwise.
    int32_t whiteByte = -1;
};

// Reads the whole stream into Stream(). False, with Error() naming the offset
// and the fault, when the stream breaks the grammar or a row does not decode;
// Stream() then holds what was read up to there.
class CPCL3GUIStreamReader
{
public:
    explicit CPCL3GUIStreamReader(TReadOptions options = {});

    bool Read(const uint8_t* data, size_t size);
    bool Read(const std::string& bytes)
    {
        return Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    const TStream& Stream() const { return m_stream; }
    const std::string& Error() const { return m_error; }
    // Every block of every page, in order.
    std::vector<const TBlock*> Blocks() const;

private:
    class CParser;

    TReadOptions m_options;
    TStream m_stream;
    std::string m_error;
};

} // namespace streamreader
