/*
 * Parses a printer job held in memory into pages, raster blocks and decoded pixel rows, and keeps
 * a readable outline of the stream beside them. The entry point clears the last result and runs
 * one parser over the bytes; its main loop tells escape sequences, form feeds, zero runs and PJL
 * lines apart. Each escape sequence is split into single commands, which are recorded and then
 * update the parser state: unit, cursor, source width, raster configuration, open page and open
 * block. A block can start only after a raster configuration, and its rows are decoded plane by
 * plane against the row before. The first error stops the parse with its byte offset, and what was
 * read up to there stays available.
 */
#include "tests/support/PCL3GUIStreamReader.h"

#include "compress/BertCompressor.h"
#include "compress/ICompressor.h"
#include "compress/TaosCompressor.h"
#include "tests/support/RowDecoders.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace streamreader {

namespace {

// Positions are kept in 1/7200 inch, which every unit of measure divides.
const int64_t kTicksPerInch = 7200;
// Rows longer than this are taken for a broken width rather than allocated.
const uint64_t kMaxRowLength = uint64_t(1) << 28;

// Compared with TCommand::Text(), which leaves out the escape byte, so it is missing here too.
const char kUEL[] = "%-12345X";

// These commands stay out of the outline and the command lists. The vertical move "*b#Y" is not
// among them, so it is listed like an ordinary command.
bool IsRowParameter(const TCommand& c)
{
    const char p = char(std::toupper(static_cast<unsigned char>(c.parameter)));
    return c.prefix == '*' && c.group == 'b' && (p == 'V' || p == 'W' || p == 'M');
}

// Tells whether the command's value is a count of raw bytes that follow it. A wrong answer here
// would make the parser read raster bytes as commands, or commands as data.
bool CarriesData(char prefix, char group, char parameter)
{
    const char p = char(std::toupper(static_cast<unsigned char>(parameter)));
    // With a prefix other than '%', W takes data whatever the group; V and J do so in one group
    // each.
    if (p == 'W') {
        return prefix != '%';
    }
    return (prefix == '*' && group == 'b' && p == 'V') ||
           (prefix == '*' && group == 'w' && p == 'J');
}

std::string At(size_t offset)
{
    return "offset " + std::to_string(offset) + ": ";
}

// The caller must have checked that i + 1 is inside p. The bytes 0x02 0x58 give 2 * 256 + 88 =
// 600.
uint32_t Big16(const std::vector<uint8_t>& p, size_t i)
{
    return (uint32_t(p[i]) << 8) | p[i + 1];
}

// log2 of a power of two of at least 2, else 0.
uint32_t BitsOfLevels(uint32_t levels)
{
    // A power of two has a single bit set, so levels & (levels - 1) is zero for it. The result 0
    // tells ReadConfiguration to refuse the plane.
    if (levels < 2 || (levels & (levels - 1)) != 0) {
        return 0;
    }
    uint32_t bits = 0;
    // For 4 levels the loop passes 1 and 2 and stops at 4, which gives 2 bits.
    while ((1u << bits) < levels) {
        ++bits;
    }
    return bits;
}

} // namespace

// Rebuilds the command as if it stood alone: the parameter becomes upper case, so the "3m" of a
// combined "*b3m10V" reads "*b3M". The data bytes are not part of the text.
std::string TCommand::Text() const
{
    std::string text;
    if (prefix != 0) {
        text += prefix;
    }
    if (group != 0) {
        text += group;
    }
    text += value;
    text += char(std::toupper(static_cast<unsigned char>(parameter)));
    return text;
}

// An empty value gives 0, a sign is kept, a fraction is cut off ("12.5" gives 12), and a value too
// large for 64 bits is clamped by strtoll.
int64_t TCommand::Number() const
{
    return std::strtoll(value.c_str(), nullptr, 10);
}

// Joins row r of the planes in plane order. A plane that has no row r adds nothing, so the result
// can be shorter than the sum of the row lengths.
std::vector<uint8_t> TBlock::Row(size_t r) const
{
    std::vector<uint8_t> row;
    for (const TPlaneRows& plane : planes) {
        if (r < plane.rows.size()) {
            row.insert(row.end(), plane.rows[r].begin(), plane.rows[r].end());
        }
    }
    return row;
}

// Holds the state of one pass over the data. It keeps references and a raw pointer, so the
// options, the stream, the error text and the data must outlive it.
class CPCL3GUIStreamReader::CParser
{
public:
    CParser(const TReadOptions& options, TStream& stream, std::string& error, const uint8_t* data,
            size_t size)
        : m_options(options), m_stream(stream), m_error(error), m_data(data), m_size(size)
    {}

    // Each branch either moves m_pos forward or fails, so the loop ends. A page or block still
    // open at the end of the data is no error.
    bool Run()
    {
        while (m_pos < m_size) {
            const uint8_t b = m_data[m_pos];
            bool ok = true;
            if (b == 0x1B) {
                ok = ReadEscape();
            } else if (b == 0x0C) {
                ++m_pos;
                FormFeed();
            } else if (b == 0x00) {
                // A run of zero bytes becomes one outline entry, such as "<00 x 600>", and does
                // not open a page.
                size_t end = m_pos;
                while (end < m_size && m_data[end] == 0x00) {
                    ++end;
                }
                Outline("<00 x " + std::to_string(end - m_pos) + ">");
                m_stream.zeroBytes += end - m_pos;
                // The length test comes first so that the comparison cannot read past the end of
                // the data.
                m_pos = end;
            } else if (m_size - m_pos >= 4 &&
                       std::equal(m_data + m_pos, m_data + m_pos + 4,
                                  reinterpret_cast<const uint8_t*>("@PJL"))) {
                ok = ReadPJLLine();
            } else {
                char text[64];
                std::snprintf(text, sizeof text, "unexpected byte 0x%02X", unsigned(b));
                ok = Fail(m_pos, text);
            }
            if (!ok) {
                return false;
            }
        }
        // Rows that end the stream have no later outline entry to flush them.
        FlushRows();
        return true;
    }

private:
    // The result is false in every case, so callers can write "return Fail(...)". Pending rows are
    // flushed first, so the outline shows how far the rows got before the error.
    bool Fail(size_t offset, const std::string& what)
    {
        FlushRows();
        m_error = At(offset) + what;
        return false;
    }

    // Rows are counted rather than listed, so the count must be written before the next entry or
    // the outline would lose the stream order.
    void Outline(const std::string& entry)
    {
        FlushRows();
        m_stream.outline.push_back(entry);
    }

    // Three complete rows followed by "*rC" give "<rows 3>" and then "*rC". Planes are not counted
    // singly, because the counter moves only on the W that ends a row.
    void FlushRows()
    {
        if (m_rowsSinceOutline != 0) {
            m_stream.outline.push_back("<rows " + std::to_string(m_rowsSinceOutline) + ">");
            m_rowsSinceOutline = 0;
        }
    }

    // The line is stored with its line end. It also waits in m_pendingPjl for the next page that
    // opens.
    bool ReadPJLLine()
    {
        const uint8_t* end = std::find(m_data + m_pos, m_data + m_size, uint8_t('\n'));
        if (end == m_data + m_size) {
            return Fail(m_pos, "PJL line without a line end");
        }
        std::string line(reinterpret_cast<const char*>(m_data + m_pos),
                         size_t(end - (m_data + m_pos)) + 1);
        m_pos += line.size();
        // PJL is expected only between a universal exit and the ENTER LANGUAGE line. A line
        // elsewhere is counted but still read, including one at the very start with no exit before
        // it.
        if (!m_pjlMode) {
            ++m_stream.pjlOutsidePJL;
        }
        static const char kEnter[] = "@PJL ENTER LANGUAGE";
        if (line.compare(0, sizeof kEnter - 1, kEnter) == 0) {
            // Takes what follows the '=' without the blanks around it: " = ABC\r\n" gives "ABC".
            // With no '=' or nothing after it, the language becomes empty.
            std::string language = line.substr(sizeof kEnter - 1);
            const size_t equals = language.find('=');
            language = equals == std::string::npos ? std::string() : language.substr(equals + 1);
            const size_t first = language.find_first_not_of(" \t\r\n");
            const size_t last = language.find_last_not_of(" \t\r\n");
            m_stream.language = first == std::string::npos
                                    ? std::string()
                                    : language.substr(first, last - first + 1);
            m_pjlMode = false;
        }
        m_stream.pjl.push_back(line);
        m_pendingPjl.push_back(line);
        Outline(line);
        return true;
    }

    // A form feed ends the open page. With none open it is added to the page before, so two in a
    // row give that page a count of 2; before the first page it shows up only in the outline.
    void FormFeed()
    {
        Outline("<FF>");
        if (m_pageOpen) {
            CurrentPage().formFeeds += 1;
            EndPage(false);
        } else if (!m_stream.pages.empty()) {
            m_stream.pages.back().formFeeds += 1;
        }
    }

    // Needs at least one page. The reference does not survive the next OpenPage, which may move
    // the pages.
    TPage& CurrentPage() { return m_stream.pages.back(); }

    // Does nothing while a page is open. A new page starts with the cursor at the origin, but the
    // unit, the source width and the raster configuration carry over from the page before.
    void OpenPage()
    {
        if (m_pageOpen) {
            return;
        }
        m_stream.pages.emplace_back();
        // The swap hands over the PJL lines read since the last page opened and leaves the list
        // empty for the next one.
        CurrentPage().pjl.swap(m_pendingPjl);
        m_pendingPjl.clear();
        m_pageOpen = true;
        m_x = 0;
        m_y = 0;
    }

    // The block is left first, so an open block implies an open page, and RowParameter can rely on
    // CurrentPage(). With no page open the flag of the last page stays untouched, so a repeated
    // universal exit does not change it.
    void EndPage(bool byUEL)
    {
        EndBlock();
        if (m_pageOpen) {
            CurrentPage().endedByUEL = byUEL;
        }
        m_pageOpen = false;
    }

    // Leaves the open block without its closing command (reset, universal exit).
    void EndBlock()
    {
        // The block's closed flag is not set here; CloseBlock does that before it calls this. The
        // seed rows and the plane counter are set afresh by StartBlock.
        m_inBlock = false;
        m_seedDecoders.clear();
    }

    // Reads one whole escape sequence and sends its commands to Dispatch. A byte from 0x30 to 0x7E
    // after the escape is a complete two-byte command such as "E"; one from 0x21 to 0x2F is the
    // prefix of a longer sequence.
    bool ReadEscape()
    {
        const size_t start = m_pos;
        if (m_pos + 1 >= m_size) {
            return Fail(start, "escape at the end of the stream");
        }
        const uint8_t c = m_data[m_pos + 1];
        if (c >= 0x30 && c <= 0x7E) {
            m_pos += 2;
            TCommand command;
            command.parameter = char(c);
            command.offset = start + 1;
            return Dispatch(std::move(command));
        }
        if (c < 0x21 || c > 0x2F) {
            return Fail(start + 1, "bad byte after escape");
        }
        m_pos += 2;
        char group = 0;
        // The group letter is optional: the universal exit has '-' straight after its '%', so its
        // group stays 0.
        if (m_pos < m_size && m_data[m_pos] >= 0x60 && m_data[m_pos] <= 0x7E) {
            group = char(m_data[m_pos]);
            ++m_pos;
        }
        // Each turn reads one value and one parameter. The commands of a combined sequence share
        // its prefix and group, so "*b3m10V" is dispatched as "*b3M" and then "*b10V".
        for (bool first = true;; first = false) {
            // A combined sequence that a zero run or another escape cuts off
            // (as an aborted job leaves it) ends where it stands.
            if (!first && (m_data[m_pos] == 0x1B || m_data[m_pos] == 0x00)) {
                // The escape or zero byte is not consumed; the main loop reads it next. The
                // commands dispatched before it stand.
                ++m_stream.unendedSequences;
                Outline("<unended>");
                return true;
            }
            TCommand command;
            command.prefix = char(c);
            command.group = group;
            command.offset = m_pos;
            const size_t valueStart = m_pos;
            if (m_pos < m_size && (m_data[m_pos] == '+' || m_data[m_pos] == '-')) {
                ++m_pos;
            }
            while (m_pos < m_size && std::isdigit(m_data[m_pos])) {
                ++m_pos;
            }
            if (m_pos < m_size && m_data[m_pos] == '.') {
                ++m_pos;
                while (m_pos < m_size && std::isdigit(m_data[m_pos])) {
                    ++m_pos;
                }
            }
            // The number stays as text because its sign matters: "+30" is a relative move, "30" an
            // absolute one.
            command.value.assign(reinterpret_cast<const char*>(m_data + valueStart),
                                 m_pos - valueStart);
            if (m_pos >= m_size) {
                return Fail(valueStart, "escape sequence without its parameter");
            }
            const uint8_t parameter = m_data[m_pos];
            if (parameter < 0x40 || parameter > 0x7E) {
                return Fail(m_pos, "bad parameter byte in an escape sequence");
            }
            ++m_pos;
            command.parameter = char(parameter);
            // The data is taken out before the command is dispatched. It may hold any byte, 0x1B
            // and 0x00 included, and so must never reach the main loop.
            if (CarriesData(command.prefix, group, command.parameter)) {
                const int64_t length = command.Number();
                if (command.value.empty() || command.value[0] == '-' ||
                    command.value.find('.') != std::string::npos) {
                    return Fail(valueStart, "bad data length \"" + command.value + "\"");
                }
                // The value cannot be negative here. Comparing it with the bytes left, instead of
                // adding it to m_pos, keeps a huge length from overflowing.
                if (uint64_t(length) > m_size - m_pos) {
                    return Fail(valueStart, "data of " + std::to_string(length) +
                                                " bytes beyond the end of the stream");
                }
                command.data.assign(m_data + m_pos, m_data + m_pos + length);
                m_pos += size_t(length);
            }
            // A parameter from 0x40 to 0x5E ends the sequence; a higher one, such as a lower-case
            // letter, means that another value follows.
            const bool last = parameter <= 0x5E;
            if (!Dispatch(std::move(command))) {
                return false;
            }
            if (last) {
                return true;
            }
            // This also guards the top of the loop, which reads the next byte without a check of
            // its own.
            if (m_pos >= m_size) {
                return Fail(m_pos, "combined escape sequence without its end");
            }
        }
    }

    // Records the command first and then applies it, so a command that fails below is still in the
    // outline and the lists.
    bool Dispatch(TCommand command)
    {
        const bool rowParameter = IsRowParameter(command);
        const bool uel = command.prefix == '%' && command.Text() == kUEL;
        const bool reset = command.prefix == 0 && command.parameter == 'E';
        // Of the row parameters, a W adds to the "<rows n>" count, while V and M leave no outline
        // entry. Their methods and sizes are kept with the rows of the plane.
        if (!rowParameter) {
            Outline(command.Text());
            m_stream.commands.push_back(command);
            // Any other recorded command opens a page, even one that has no effect below. The
            // universal exit and the reset do not, or a job would end with an empty page.
            if (!uel && !reset) {
                OpenPage();
            }
            if (m_pageOpen) {
                CurrentPage().commands.push_back(command);
            }
        }
        // The exit was added to the page's commands above, so the page must not be ended before
        // that.
        if (uel) {
            EndPage(true);
            m_pjlMode = true;
            return true;
        }
        // A reset leaves the open block but not the page.
        if (reset) {
            EndBlock();
            return true;
        }
        const char p = char(std::toupper(static_cast<unsigned char>(command.parameter)));
        const std::string& v = command.value;
        const int64_t n = command.Number();
        if (command.prefix == '&' && command.group == 'u' && p == 'D') {
            if (n <= 0) {
                return Fail(command.offset, "bad unit of measure");
            }
            m_unit = uint32_t(n);
            return true;
        }
        if (command.prefix == '*' && command.group == 'p' && (p == 'X' || p == 'Y')) {
            // 300 units per inch apply until the stream sets a unit of measure.
            const int64_t unit = m_unit != 0 ? m_unit : 300;
            // At 600 units per inch, a position of 150 becomes 150 * 7200 / 600 = 1800 ticks.
            // Ticks let the cursor survive a change of unit.
            const int64_t ticks = n * kTicksPerInch / unit;
            const bool relative = !v.empty() && (v[0] == '+' || v[0] == '-');
            int64_t& axis = p == 'X' ? m_x : m_y;
            axis = relative ? axis + ticks : ticks;
            return true;
        }
        if (command.prefix == '*' && command.group == 'r') {
            if (p == 'S') {
                m_sourceWidth = uint32_t(n);
                return true;
            }
            if (p == 'A') {
                return StartBlock(command);
            }
            if (p == 'C' || p == 'B') {
                return CloseBlock(command);
            }
            // Other commands of this group are accepted without effect; the lists already hold
            // them.
            return true;
        }
        if (command.prefix == '*' && command.group == 'g' && p == 'W') {
            return ReadConfiguration(command);
        }
        if (command.prefix == '*' && command.group == 'w' && p == 'J') {
            m_stream.previews.push_back(command.data);
            return true;
        }
        if (command.prefix == '*' && command.group == 'b') {
            return RowParameter(command, p);
        }
        return true;
    }

    // Fills a local configuration and stores it only when the whole payload has passed, so a bad
    // one leaves the earlier one in place.
    bool ReadConfiguration(const TCommand& command)
    {
        const std::vector<uint8_t>& p = command.data;
        TRasterConfig config;
        config.payload = p;
        if (p.empty()) {
            return Fail(command.offset, "empty configure-raster-data");
        }
        config.format = p[0];
        if (config.format == 2 || config.format == 3) {
            const size_t each = config.format == 2 ? 6 : 10;
            // The second byte is the number of planes. Four planes of format 3 need exactly 2 + 10
            // * 4 = 42 bytes, and this exact match keeps the reads in the loop inside the payload.
            if (p.size() < 2 || p[1] == 0 || p.size() != 2 + each * p[1]) {
                return Fail(command.offset, "configure-raster-data format " +
                                                std::to_string(config.format) + " of " +
                                                std::to_string(p.size()) + " bytes");
            }
            for (size_t i = 0; i < p[1]; ++i) {
                const size_t at = 2 + each * i;
                TConfiguredPlane plane;
                plane.hres = Big16(p, at);
                plane.vres = Big16(p, at + 2);
                plane.levels = Big16(p, at + 4);
                if (config.format == 3) {
                    // Byte 6 of a plane entry chooses between bit planes (1) and packed samples
                    // (0). Byte 7 is kept as it is, without a check.
                    if (p[at + 6] > 1 || p[at + 8] != 0 || p[at + 9] != 0) {
                        return Fail(command.offset, "bad plane in configure-raster-data format 3");
                    }
                    plane.bitPlanes = p[at + 6] == 1;
                    plane.layout = char(p[at + 7]);
                }
                if (plane.hres == 0 || plane.vres == 0 || BitsOfLevels(plane.levels) == 0) {
                    return Fail(command.offset, "bad plane in configure-raster-data");
                }
                config.planes.push_back(plane);
            }
        } else if (config.format == 6) {
            // The size is tested first, which makes the indexing after it valid. The bytes
            // compared with a single value are those for which the reader accepts nothing else.
            if (p.size() != 12 || (p[1] != 0x1F && p[1] != 0x0E) || p[2] != 0x00 || p[3] != 0x01 ||
                p[9] != 0x01 || p[10] != 0x20 || p[11] != 0x01) {
                return Fail(command.offset, "bad configure-raster-data format 6");
            }
            config.colorSpace = p[1];
            config.hres = Big16(p, 4);
            config.vres = Big16(p, 6);
            config.encoding = p[8];
            if (config.hres == 0 || config.vres == 0 ||
                (config.encoding != 10 && config.encoding != 11 && config.encoding != 12)) {
                return Fail(command.offset, "bad configure-raster-data format 6");
            }
        } else {
            return Fail(command.offset,
                        "configure-raster-data of format " + std::to_string(config.format));
        }
        // The block that is open keeps its own copy, so a new configuration counts from the next
        // StartBlock on.
        m_config = std::move(config);
        return true;
    }

    // The printer's method number of a TCompressionMethod, or -1.
    static int32_t PrinterMethod(int32_t method, uint8_t colorSpace)
    {
        switch (method) {
        case COMPRESSION_UNENCODED:
            return 0;
        case COMPRESSION_RLE:
            return 1;
        case COMPRESSION_TIFF:
            return 2;
        case COMPRESSION_DELTA:
            return 3;
        case COMPRESSION_BERT:
            // The number differs by colour space, but DecodeSeedCoderRow uses the same decoder for
            // 10 and 11.
            return colorSpace == 0x1F ? 10 : 11;
        case COMPRESSION_TAOS:
            return 12;
        default:
            return -1;
        }
    }

    // Works out the planes, row lengths and first method of a block and resets the decoding state.
    // Dispatch has already opened the page that the block is added to.
    bool StartBlock(const TCommand& command)
    {
        if (m_inBlock) {
            return Fail(command.offset, "raster graphics started inside a block");
        }
        // ReadConfiguration accepts formats 2, 3 and 6 only, so a format of 0 means that none has
        // been read.
        if (m_config.format == 0) {
            return Fail(command.offset, "raster graphics without configure-raster-data");
        }
        TBlock block;
        block.config = m_config;
        block.unitOfMeasure = m_unit;
        block.sourceWidth = m_sourceWidth;
        uint32_t width = m_sourceWidth;
        if (width == 0 && !m_options.rowWidths.empty()) {
            // The width is looked up by the block's number in the whole stream, and the last entry
            // serves the blocks beyond the list. With widths {2400, 1200}, block 3 gets 1200.
            width = m_options.rowWidths[std::min(m_blockIndex, m_options.rowWidths.size() - 1)];
        }
        if (width == 0) {
            return Fail(command.offset, "the row width of block " + std::to_string(m_blockIndex) +
                                            " is unknown: no source raster width, no rowWidths");
        }
        block.width = width;
        const int64_t unit = m_unit != 0 ? m_unit : 300;
        // Turns ticks back into the stream's unit: 1800 ticks at 600 units per inch give 150.
        block.x = m_x * unit / kTicksPerInch;
        block.y = m_y * unit / kTicksPerInch;
        const bool chunky = m_config.format == 6;
        // A white byte set in the options wins. Otherwise white is 0xFF for chunky rows of colour
        // space 0x1F and 0x00 for chunky rows of the other one and for planar rows.
        block.whiteByte = uint8_t(m_options.whiteByte >= 0                ? m_options.whiteByte
                                  : chunky && m_config.colorSpace == 0x1F ? 0xFF
                                                                          : 0x00);
        if (chunky) {
            TPlaneRows plane;
            plane.hres = m_config.hres;
            plane.vres = m_config.vres;
            const TRasterFormat* format = m_options.chunkyFormat;
            plane.bits = format != nullptr ? format->GetBitsPerPixel() : 32;
            const uint64_t alignment = format != nullptr ? format->alignment : 1;
            const uint64_t length = (uint64_t(width) * plane.bits + alignment * 8 - 1) / 8;
            // The product is formed in 64 bits, so a huge width runs into this limit instead of
            // wrapping to a small length.
            if (plane.bits == 0 || length > kMaxRowLength) {
                return Fail(command.offset, "chunky rows of a bad size");
            }
            plane.rowLength = uint32_t(length);
            block.planes.push_back(plane);
            // At 600 rows per inch, one row is 7200 / 600 = 12 ticks.
            m_rowStep = kTicksPerInch / m_config.vres;
            // The encoding byte of format 6 uses the same numbers as the row methods, so it serves
            // directly as the first method. A later "*b#M" in the block replaces it.
            m_method = m_options.chunkyMethod >= 0
                           ? PrinterMethod(m_options.chunkyMethod, m_config.colorSpace)
                           : int32_t(m_config.encoding);
            if (m_method < 0) {
                return Fail(command.offset, "chunky rows of method " +
                                                std::to_string(m_options.chunkyMethod) +
                                                " cannot be decoded");
            }
        } else {
            // The source width counts pixels at the lowest resolution among the planes; finer
            // planes get more samples in the same width.
            uint32_t minHres = UINT32_MAX;
            uint32_t minVres = UINT32_MAX;
            for (const TConfiguredPlane& p : m_config.planes) {
                minHres = std::min(minHres, p.hres);
                minVres = std::min(minVres, p.vres);
            }
            const uint64_t alignment = m_options.alignment;
            for (const TConfiguredPlane& p : m_config.planes) {
                const uint32_t bits = BitsOfLevels(p.levels);
                // Four levels as bit planes give two planes of 1 bit each; as packed samples they
                // give one plane of 2 bits.
                const uint32_t count = p.bitPlanes ? bits : 1;
                TPlaneRows plane;
                plane.hres = p.hres;
                plane.vres = p.vres;
                plane.bits = p.bitPlanes ? 1 : bits;
                // With a width of 1200, a lowest resolution of 300 and a plane at 600, the plane
                // has 1200 * 600 / 300 = 2400 samples.
                const uint64_t samples = uint64_t(width) * p.hres / minHres;
                const uint64_t length = (samples * plane.bits + alignment * 8 - 1) / 8;
                if (length > kMaxRowLength) {
                    return Fail(command.offset, "planar rows of a bad size");
                }
                plane.rowLength = uint32_t(length);
                for (uint32_t i = 0; i < count; ++i) {
                    block.planes.push_back(plane);
                }
            }
            m_rowStep = kTicksPerInch / minVres;
            // Planar configurations name no method, so the stream must send one inside the block
            // before its first row.
            m_method = -1;
        }
        // The first row of each plane has no row before it, so a delta row there is decoded
        // against a white one.
        m_seeds.clear();
        for (const TPlaneRows& plane : block.planes) {
            m_seeds.emplace_back(plane.rowLength, block.whiteByte);
        }
        // Clearing before the resize makes each slot null, which marks a plane without Bert or
        // Taos rows so far.
        m_seedDecoders.clear();
        m_seedDecoders.resize(block.planes.size());
        m_otherMethods.assign(block.planes.size(), false);
        m_planeInRow = 0;
        // The local block is empty after the move, so the loops over its planes have to come
        // first.
        CurrentPage().blocks.push_back(std::move(block));
        m_inBlock = true;
        ++m_blockIndex;
        return true;
    }

    // A block may end only between rows, when the plane counter is back at 0.
    bool CloseBlock(const TCommand& command)
    {
        if (!m_inBlock) {
            return Fail(command.offset, "end of raster graphics without a block");
        }
        if (m_planeInRow != 0) {
            return Fail(command.offset, "end of raster graphics inside a row");
        }
        CurrentPage().blocks.back().closed = true;
        EndBlock();
        return true;
    }

    // Handles the commands of the "*b" group: method, vertical move and plane rows. Other
    // parameters inside a block have no effect.
    bool RowParameter(const TCommand& command, char p)
    {
        // Allowed outside a block as well, but StartBlock sets its own method, so the choice does
        // not last into the next block.
        if (p == 'M') {
            m_method = int32_t(command.Number());
            return true;
        }
        if (!m_inBlock) {
            return Fail(command.offset, "raster row parameter outside a block");
        }
        TBlock& block = CurrentPage().blocks.back();
        if (p == 'Y') {
            if (m_planeInRow != 0) {
                return Fail(command.offset, "vertical move inside a row");
            }
            const int64_t rows = command.Number();
            if (rows < 0) {
                return Fail(command.offset, "negative vertical move");
            }
            block.skippedRows += uint32_t(rows);
            // At 600 rows per inch, skipping 5 rows moves the cursor by 5 * 12 = 60 ticks.
            m_y += rows * m_rowStep;
            return true;
        }
        if (p != 'V' && p != 'W') {
            return true;
        }
        const size_t planes = block.planes.size();
        // V carries each plane but the last and W carries the last. A row of four planes is
        // therefore V, V, V, W, and a block with one plane takes W alone.
        if (p == 'V' ? m_planeInRow + 1 >= planes : m_planeInRow + 1 != planes) {
            return Fail(command.offset, std::string("plane row '") + command.parameter +
                                            "' as plane " + std::to_string(m_planeInRow) + " of " +
                                            std::to_string(planes));
        }
        if (m_method < 0) {
            return Fail(command.offset, "planar row before any compression method");
        }
        TPlaneRows& plane = block.planes[m_planeInRow];
        std::vector<uint8_t> row;
        std::string why;
        if (!DecodeRow(block, uint32_t(m_method), command.data, m_planeInRow, &row, &why)) {
            return Fail(command.offset, "row " + std::to_string(plane.rows.size()) + " of plane " +
                                            std::to_string(m_planeInRow) + " (method " +
                                            std::to_string(m_method) + "): " + why);
        }
        // The three lists grow together, so one index finds a row, its method and its encoded
        // size.
        plane.rows.push_back(std::move(row));
        plane.methods.push_back(uint32_t(m_method));
        plane.encodedSizes.push_back(uint32_t(command.data.size()));
        if (p == 'W') {
            m_planeInRow = 0;
            m_y += m_rowStep;
            ++m_rowsSinceOutline;
        } else {
            ++m_planeInRow;
        }
        return true;
    }

    // Decodes one plane's row into row and makes it the seed for the next. On failure why holds
    // the reason; the caller passes it in empty.
    bool DecodeRow(const TBlock& block, uint32_t method, const std::vector<uint8_t>& data,
                   size_t planeIndex, std::vector<uint8_t>* row, std::string* why)
    {
        const TPlaneRows& plane = block.planes[planeIndex];
        std::vector<uint8_t>& seed = m_seeds[planeIndex];
        const uint32_t length = uint32_t(data.size());
        const uint8_t* bytes = data.data();
        bool ok = false;
        // These methods keep their reference row inside a decoder object, while delta rows use
        // m_seeds.
        const bool seedCoder = method == 10 || method == 11 || method == 12;
        // The decoder object does not see rows decoded by other methods, so its reference row
        // would be out of date after them. A plane must keep to one kind for the whole block.
        if (seedCoder ? m_otherMethods[planeIndex] : m_seedDecoders[planeIndex] != nullptr) {
            *why = "Bert or Taos rows mixed with rows of other methods in one plane";
            return false;
        }
        switch (method) {
        case 0:
            // Unencoded rows are not padded: a row shorter or longer than the plane's row length
            // is refused.
            ok = length == plane.rowLength;
            if (ok) {
                row->assign(data.begin(), data.end());
            } else {
                *why = "unencoded row of " + std::to_string(length) + " bytes in rows of " +
                       std::to_string(plane.rowLength);
            }
            break;
        case 1:
            ok = testdecode::DecodeRLE(bytes, length, plane.rowLength, row);
            break;
        case 2:
            ok = testdecode::DecodePackBits(bytes, length, plane.rowLength, row);
            break;
        case 3:
            ok = testdecode::DecodeDelta(bytes, length, seed, row);
            break;
        case 10:
        case 11:
        case 12:
            ok = DecodeSeedCoderRow(block, method, bytes, length, planeIndex, row, why);
            break;
        default:
            *why = "a method the reader cannot decode";
            return false;
        }
        if (!ok) {
            // A reason given by the method's own branch is more exact and is kept.
            if (why->empty()) {
                *why = "malformed row of " + std::to_string(length) + " bytes";
            }
            return false;
        }
        if (!seedCoder) {
            m_otherMethods[planeIndex] = true;
        }
        // The seed is updated after rows of each method, so a delta row can follow an unencoded or
        // run-length one.
        seed = *row;
        return true;
    }

    // Decodes a row of 32-bit pixels with the plane's own decoder, which is created at the first
    // such row and lives until the block is left, since rows build on earlier ones.
    bool DecodeSeedCoderRow(const TBlock& block, uint32_t method, const uint8_t* bytes,
                            uint32_t length, size_t planeIndex, std::vector<uint8_t>* row,
                            std::string* why)
    {
        const TPlaneRows& plane = block.planes[planeIndex];
        if (plane.rowLength % 4 != 0) {
            *why = "rows of 32-bit pixels in rows of " + std::to_string(plane.rowLength) + " bytes";
            return false;
        }
        const uint32_t pixels = plane.rowLength / 4;
        // A reference, so that assigning to it fills the plane's slot.
        std::unique_ptr<ICompressor>& decoder = m_seedDecoders[planeIndex];
        if (decoder == nullptr) {
            const TRasterFormat& format = m_options.chunkyFormat != nullptr
                                              ? *m_options.chunkyFormat
                                          : block.config.colorSpace == 0x1F ? rasterFormatBGRX
                                                                            : rasterFormatCMYK;
            bool ready = false;
            if (method == 12) {
                auto taos = std::make_unique<CTaosCompressor>();
                CTaosCompressor::_TTaosCompressorData settings;
                settings.whiteByte = block.whiteByte;
                ready = taos->Initialize(false, &format, pixels, &settings);
                decoder = std::move(taos);
            } else {
                auto bert = std::make_unique<CBertCompressor>();
                CBertCompressor::_TBertCompressorData settings;
                settings.whiteByte = block.whiteByte;
                ready = bert->Initialize(false, &format, pixels, &settings);
                decoder = std::move(bert);
            }
            if (!ready) {
                // A filled slot stands for a decoder that is ready, so one that failed to
                // initialize must not stay in it.
                decoder.reset();
                *why = "the pixel format is not one of BGRX, XRGB, CMYK, KCMY";
                return false;
            }
            // 10 stands for both Bert numbers, so rows of methods 10 and 11 may follow each other.
            m_seedDecoderMethod = method == 12 ? 12 : 10;
        } else if ((method == 12 ? 12u : 10u) != m_seedDecoderMethod) {
            *why = "Bert and Taos rows mixed in one plane";
            return false;
        }
        uint32_t rowsReady = 0;
        uint32_t methodUsed = 0;
        // The names read backwards here: CompressRow is given the encoded bytes, and
        // GetCompressedRow gives the pixel row.
        decoder->CompressRow(bytes, uint32_t(planeIndex), length, &rowsReady, &methodUsed);
        uint32_t outLength = 0;
        const uint8_t* out = decoder->GetCompressedRow(&outLength);
        // One input row must yield exactly one full row; anything else would shift the rows that
        // follow.
        if (rowsReady != 1 || out == nullptr || outLength != plane.rowLength) {
            *why = "the decoder gave no row";
            return false;
        }
        row->assign(out, out + outLength);
        return true;
    }

    const TReadOptions& m_options;
    TStream& m_stream;
    std::string& m_error;
    const uint8_t* m_data;
    size_t m_size;
    // The next unread byte, at most m_size.
    size_t m_pos = 0;

    bool m_pjlMode = false;
    bool m_pageOpen = false;
    // PJL lines read since the last page opened.
    std::vector<std::string> m_pendingPjl;
    // Units per inch; 0 until the stream sets it, and then 300 is used for the arithmetic.
    uint32_t m_unit = 0;
    int64_t m_x = 0; // ticks
    int64_t m_y = 0;
    // In pixels; 0 makes StartBlock turn to the row widths in the options.
    uint32_t m_sourceWidth = 0;
    TRasterConfig m_config;
    size_t m_blockIndex = 0; // blocks started so far in the stream
    size_t m_rowsSinceOutline = 0;

    // The open block.
    bool m_inBlock = false;
    int64_t m_rowStep = 0; // ticks per row
    int32_t m_method = -1; // printer method number; -1: none yet
    size_t m_planeInRow = 0;
    // The last decoded row of each plane, or a white row before the first.
    std::vector<std::vector<uint8_t>> m_seeds;
    std::vector<std::unique_ptr<ICompressor>> m_seedDecoders;
    // 10 or 12; it has meaning only once a decoder exists.
    uint32_t m_seedDecoderMethod = 0;
    std::vector<bool> m_otherMethods; // a plane had rows of methods 0 to 3
};

CPCL3GUIStreamReader::CPCL3GUIStreamReader(TReadOptions options) : m_options(std::move(options)) {}

// Can be called again: each call drops the earlier result and error first. After a false return
// the stream still holds what was read before the error.
bool CPCL3GUIStreamReader::Read(const uint8_t* data, size_t size)
{
    m_stream = TStream();
    m_error.clear();
    CParser parser(m_options, m_stream, m_error, data, size);
    return parser.Run();
}

// Lists the blocks of the pages in stream order. The pointers lead into m_stream, so the next Read
// or the end of this reader makes them invalid.
std::vector<const TBlock*> CPCL3GUIStreamReader::Blocks() const
{
    std::vector<const TBlock*> blocks;
    for (const TPage& page : m_stream.pages) {
        for (const TBlock& block : page.blocks) {
            blocks.push_back(&block);
        }
    }
    return blocks;
}

} // namespace streamreader
