#include "config/ConfigurationRewrite.h"

#include "config/ConfigInfoXML.h"
#include "config/ConfigLog.h"
#include "model/PrinterModel.h"
#include "vantrix.h"

#include <climits>
#include <cstring>
#include <initializer_list>

namespace {

constexpr const char* kFunction = "VANTRIX_ProcessMediaSettingsData";
constexpr std::size_t npos = std::string::npos;

const std::string kContoneTag =
    "<PrintMode xsi:type=\"vantorix:TPrintModeContone\" type=\"Contone\">";
const std::string kHalftoneTag =
    "<PrintMode xsi:type=\"vantorix:TPrintModeHalftone\" type=\"Halftone\">";
const std::string kPrintModesOpen = "<PrintModes>";
const std::string kPrintModesClose = "</PrintModes>";
const std::string kRasterFormatsClose = "</RasterFormats>";
const std::string kPrintModeClose = "</PrintMode>";
// Indentation of a print mode in the list, as the configuration writes it.
const char kModeIndent[] = "\t\t\t\t";

// The white space that the configuration reader trims.
bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsIndent(char c)
{
    return c == ' ' || c == '\t';
}

// The first occurrence of what that lies wholly in [from, to); npos when none.
std::size_t FindIn(const std::string& text, const std::string& what, std::size_t from,
                   std::size_t to)
{
    const std::size_t at = text.find(what, from);
    return at != npos && at + what.size() <= to ? at : npos;
}

// The first start tag of the element name in [from, to): "<name" followed by
// white space, ">" or "/".
std::size_t FindStartTag(const std::string& text, const char* name, std::size_t from,
                         std::size_t to)
{
    const std::string open = std::string("<") + name;
    for (std::size_t at = FindIn(text, open, from, to); at != npos;
         at = FindIn(text, open, at + 1, to)) {
        const std::size_t next = at + open.size();
        if (next < to && (IsXmlSpace(text[next]) || text[next] == '>' || text[next] == '/')) {
            return at;
        }
    }
    return npos;
}

// Start of the tag chunk that holds the text at position at: just after the
// last ">" before it, but not before floor.
std::size_t ChunkBegin(const std::string& text, std::size_t at, std::size_t floor)
{
    if (at <= floor) {
        return floor;
    }
    const std::size_t gt = text.rfind('>', at - 1);
    return gt == npos || gt < floor ? floor : gt + 1;
}

// Start of the line that holds position at, but not before floor.
std::size_t LineBegin(const std::string& text, std::size_t at, std::size_t floor)
{
    if (at <= floor) {
        return floor;
    }
    const std::size_t lf = text.rfind('\n', at - 1);
    return lf == npos || lf < floor ? floor : lf + 1;
}

// Appends the lines of [from, to) (each up to and including its "\n"), all but
// those that are a bare "\n".
void AppendLines(const std::string& text, std::size_t from, std::size_t to, std::string& out)
{
    while (from < to) {
        const std::size_t lf = text.find('\n', from);
        const std::size_t end = lf == npos || lf >= to ? to : lf + 1;
        if (!(end == from + 1 && text[from] == '\n')) {
            out.append(text, from, end - from);
        }
        from = end;
    }
}

// The value of the attribute name in the tag [begin, end); false when the tag
// has none.
bool AttributeValue(const std::string& text, std::size_t begin, std::size_t end, const char* name,
                    std::string& value)
{
    const std::string key = name;
    for (std::size_t at = FindIn(text, key, begin, end); at != npos;
         at = FindIn(text, key, at + 1, end)) {
        if (at == begin || !IsXmlSpace(text[at - 1])) {
            continue;
        }
        std::size_t i = at + key.size();
        while (i < end && IsXmlSpace(text[i])) {
            ++i;
        }
        if (i >= end || text[i] != '=') {
            continue;
        }
        ++i;
        while (i < end && IsXmlSpace(text[i])) {
            ++i;
        }
        if (i >= end || (text[i] != '"' && text[i] != '\'')) {
            continue;
        }
        const std::size_t close = text.find(text[i], i + 1);
        if (close == npos || close >= end) {
            return false;
        }
        value.assign(text, i + 1, close - i - 1);
        return true;
    }
    return false;
}

void LogMissingAnchor(const std::string& modelName, const std::string& anchor)
{
    CONFIG_LOG_ERROR(kFunction,
                     "The section of printer model %s in the configuration file has no %s, so "
                     "its print modes cannot be replaced",
                     modelName.c_str(), anchor.c_str());
}

bool NameHasOneOf(const std::string& name, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (name.find(part) != npos) {
            return true;
        }
    }
    return false;
}

bool IsOndaraAnchorModel(const std::string& name)
{
    return NameHasOneOf(name, {"KT Ondara 460", "KT Ondara 410", "KT Ondara 430", "KT Ondara 470",
                               "KT Ondara 210"});
}

// The bounds of the region that a splice replaces.
struct TAnchors
{
    const std::string* start = nullptr;
    bool keepStartChunk = false; // the chunk that holds the start anchor stays
    const std::string* end = nullptr;
    bool carrySwitches = false; // the region opens a raster language whose switches stay
};

TAnchors SpliceAnchors(const TConfigurationRewrite& request)
{
    TAnchors anchors;
    if (request.kind == REWRITE_SPLICE_BY_MODE) {
        anchors.start =
            request.mode == VANTRIX_RECONFIGUREMODE_HALFTONE ? &kHalftoneTag : &kContoneTag;
        anchors.end =
            request.mode == VANTRIX_RECONFIGUREMODE_CONTONE ? &kHalftoneTag : &kPrintModesClose;
    } else if (IsIlvexPlatformGroupModel(request.modelName)) {
        anchors.start = &kHalftoneTag;
        anchors.end = &kPrintModesClose;
    } else if (IsOndaraAnchorModel(request.modelName)) {
        anchors.start = &kPrintModesOpen;
        anchors.keepStartChunk = true;
        anchors.end = &kPrintModesClose;
    } else {
        anchors.start = &kPrintModesOpen;
        anchors.keepStartChunk = true;
        anchors.end = &kRasterFormatsClose;
        anchors.carrySwitches = true;
    }
    return anchors;
}

// The "FlavourSwitchers" element of [from, to), with the indentation of its
// first line and a line end, goes after the line of the generated text that
// opens its raster language. Nothing moves when either is missing.
void CarryFlavourSwitchers(const std::string& config, std::size_t from, std::size_t to,
                           std::string& generated)
{
    const std::size_t open = FindStartTag(config, "FlavourSwitchers", from, to);
    if (open == npos) {
        return;
    }
    const std::size_t tagEnd = config.find('>', open);
    if (tagEnd == npos || tagEnd >= to) {
        return;
    }
    std::size_t elementEnd = tagEnd + 1;
    if (config[tagEnd - 1] != '/') {
        const std::size_t close = FindIn(config, "</FlavourSwitchers>", tagEnd, to);
        if (close == npos) {
            return;
        }
        elementEnd = close + std::strlen("</FlavourSwitchers>");
    }
    const std::size_t lang = FindStartTag(generated, "RasterLang", 0, generated.size());
    if (lang == npos) {
        return;
    }
    std::size_t begin = open;
    while (begin > from && IsIndent(config[begin - 1])) {
        --begin;
    }
    std::string element = config.substr(begin, elementEnd - begin) + "\n";
    const std::size_t lineEnd = generated.find('\n', lang);
    if (lineEnd == npos) {
        element.insert(0, 1, '\n');
    }
    generated.insert(lineEnd == npos ? generated.size() : lineEnd + 1, element);
}

int Splice(const TConfigurationRewrite& request, const std::string& config,
           const TPrinterSection& section, std::string& out)
{
    const TAnchors anchors = SpliceAnchors(request);
    const std::size_t start = FindIn(config, *anchors.start, section.modelLineEnd, section.close);
    if (start == npos) {
        LogMissingAnchor(request.modelName, *anchors.start);
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    const std::size_t startChunkBegin = ChunkBegin(config, start, section.modelLineEnd);
    const std::size_t startChunkEnd = start + anchors.start->size();
    const std::size_t end = FindIn(config, *anchors.end, startChunkEnd, section.close);
    if (end == npos) {
        LogMissingAnchor(request.modelName, *anchors.end);
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    const std::size_t endChunkBegin = ChunkBegin(config, end, startChunkEnd);
    const std::size_t endChunkEnd = end + anchors.end->size();
    // "</Printer>" follows, so the text's last ">" lies beyond the end chunk.
    const std::size_t textEnd = config.rfind('>') + 1;

    std::string generated = request.generated;
    if (anchors.carrySwitches) {
        CarryFlavourSwitchers(config, startChunkEnd, endChunkBegin, generated);
    }
    out.reserve(textEnd + generated.size() + 2);
    out.assign(config, 0, anchors.keepStartChunk ? startChunkEnd : startChunkBegin);
    out += '\n';
    out += generated;
    out.append(config, endChunkBegin, endChunkEnd - endChunkBegin);
    out += '\n';
    out.append(config, endChunkEnd, textEnd - endChunkEnd);
    return VANTRIX_RESULTCODE_SUCCESS;
}

// End of the print mode whose start tag is at begin: after its "</PrintMode>"
// and the rest of that line when it is only white space; the end of the list
// (limit) when the print mode is not closed before close, the list's
// "</PrintModes>".
std::size_t PrintModeEnd(const std::string& config, std::size_t begin, std::size_t close,
                         std::size_t limit)
{
    const std::size_t tagEnd = config.find('>', begin);
    if (tagEnd == npos || tagEnd >= limit) {
        return limit;
    }
    std::size_t end = tagEnd + 1;
    if (config[tagEnd - 1] != '/') {
        const std::size_t modeClose = FindIn(config, kPrintModeClose, tagEnd, close);
        if (modeClose == npos) {
            return limit;
        }
        end = modeClose + kPrintModeClose.size();
    }
    std::size_t i = end;
    while (i < limit && IsIndent(config[i])) {
        ++i;
    }
    return i < limit && config[i] == '\n' ? i + 1 : end;
}

// True when the print mode [begin, end) is the medium's: the
// "mediaTypeUniqueId" of its "Definition" is the key. An empty key has no
// print modes.
bool IsMediumsPrintMode(const std::string& config, std::size_t begin, std::size_t end,
                        const std::string& escapedKey)
{
    if (escapedKey.empty()) {
        return false;
    }
    const std::size_t definition = FindStartTag(config, "Definition", begin, end);
    if (definition == npos) {
        return false;
    }
    const std::size_t tagEnd = config.find('>', definition);
    std::string value;
    return tagEnd != npos && tagEnd < end &&
           AttributeValue(config, definition, tagEnd, "mediaTypeUniqueId", value) &&
           value == escapedKey;
}

// A print mode that stays: the line end that follows its first child's tag is
// dropped, and so are its bare lines.
void AppendKeptPrintMode(const std::string& config, std::size_t begin, std::size_t end,
                         std::string& out)
{
    const std::size_t lineEnd = config.find('\n', begin);
    const std::size_t headEnd =
        lineEnd == npos || lineEnd >= end ? npos : config.find('>', lineEnd);
    if (headEnd == npos || headEnd >= end) {
        out.append(config, begin, end - begin);
        return;
    }
    out.append(config, begin, headEnd + 1 - begin);
    AppendLines(config, headEnd + 1, end, out);
}

int Merge(const TConfigurationRewrite& request, const std::string& config,
          const TPrinterSection& section, std::string& out)
{
    const std::size_t open = FindIn(config, kPrintModesOpen, section.modelLineEnd, section.close);
    if (open == npos) {
        LogMissingAnchor(request.modelName, kPrintModesOpen);
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    const std::size_t listBegin = open + kPrintModesOpen.size();
    const std::size_t close = FindIn(config, kPrintModesClose, listBegin, section.close);
    if (close == npos) {
        LogMissingAnchor(request.modelName, kPrintModesClose);
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    // The indentation of "</PrintModes>" on its own line.
    std::size_t closeLine = close;
    while (closeLine > listBegin && IsIndent(config[closeLine - 1])) {
        --closeLine;
    }
    if (closeLine > listBegin && config[closeLine - 1] != '\n') {
        closeLine = close;
    }
    const std::size_t textEnd = config.rfind('>') + 1;
    const std::string key = request.mediumKey.empty()
                                ? std::string()
                                : CPrinterModel::EscapeXmlString(request.mediumKey);

    out.reserve(textEnd + request.generated.size() + 1);
    out.assign(config, 0, listBegin);
    out += '\n';
    out += request.generated;
    bool kept = false;
    std::size_t pos = listBegin;
    while (pos < closeLine) {
        const std::size_t mode = FindStartTag(config, "PrintMode", pos, closeLine);
        const std::size_t line = mode == npos ? closeLine : LineBegin(config, mode, pos);
        AppendLines(config, pos, line, out);
        if (mode == npos) {
            break;
        }
        std::size_t indent = mode;
        while (indent > line && IsIndent(config[indent - 1])) {
            --indent;
        }
        out.append(config, line, indent - line);
        const std::size_t end = PrintModeEnd(config, mode, close, closeLine);
        pos = end;
        if (IsMediumsPrintMode(config, mode, end, key)) {
            continue;
        }
        if (kept) {
            out.append(config, indent, mode - indent);
        } else {
            out += kModeIndent;
        }
        AppendKeptPrintMode(config, mode, end, out);
        kept = true;
    }
    if (kept) {
        out.append(config, closeLine, textEnd - closeLine);
    } else {
        out += kModeIndent;
        out.append(config, close, textEnd - close);
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

} // namespace

bool FindPrinterSection(const std::string& config, const std::string& modelName,
                        TPrinterSection& section)
{
    for (std::size_t at = FindStartTag(config, "Printer", 0, config.size()); at != npos;) {
        const std::size_t tagEnd = config.find('>', at);
        if (tagEnd == npos) {
            return false;
        }
        if (config[tagEnd - 1] == '/') {
            at = FindStartTag(config, "Printer", tagEnd, config.size());
            continue;
        }
        const std::size_t close = config.find("</Printer>", tagEnd);
        if (close == npos) {
            return false;
        }
        const std::size_t name = FindIn(config, "<Name>", tagEnd, close);
        const std::size_t nameEnd = name == npos ? npos : FindIn(config, "</Name>", name, close);
        if (nameEnd != npos) {
            std::size_t text = name + std::strlen("<Name>");
            while (text < nameEnd && IsXmlSpace(config[text])) {
                ++text;
            }
            if (config.compare(text, nameEnd - text, modelName) == 0) {
                const std::size_t afterName = nameEnd + std::strlen("</Name>");
                const std::size_t lineEnd = config.find('\n', afterName);
                section.begin = at;
                section.modelLineEnd =
                    lineEnd == npos || lineEnd >= close ? afterName : lineEnd + 1;
                section.close = close;
                return true;
            }
        }
        at = FindStartTag(config, "Printer", close, config.size());
    }
    return false;
}

bool IsIlvexPlatformGroupModel(const std::string& name)
{
    return NameHasOneOf(name, {"V420", "R81", "R61", "V340", "R82", "V480", "V460", "W630"});
}

bool ConfigurationTextLoads(const std::string& text)
{
    if (text.size() > UINT_MAX) {
        return false;
    }
    CConfigInfoXML scratch;
    return scratch.CConfigInfoXML::ReadFromData(text.data(), static_cast<unsigned>(text.size()));
}

int RewriteConfigurationText(const TConfigurationRewrite& request, const std::string& config,
                             std::string& rewritten)
{
    rewritten.clear();
    if (request.kind == REWRITE_SPLICE_BY_MODE &&
        (request.mode > VANTRIX_RECONFIGUREMODE_CONTONE_AND_HALFTONE ||
         !IsIlvexPlatformGroupModel(request.modelName))) {
        CONFIG_LOG_ERROR(kFunction,
                         "The print modes of printer model %s cannot be reconfigured with "
                         "eReconfigureMode=%u",
                         request.modelName.c_str(), request.mode);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    TPrinterSection section;
    if (!FindPrinterSection(config, request.modelName, section)) {
        CONFIG_LOG_ERROR(kFunction, "Printer model %s not found in the configuration file",
                         request.modelName.c_str());
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    std::string text;
    const int result = request.kind == REWRITE_MERGE ? Merge(request, config, section, text)
                                                     : Splice(request, config, section, text);
    if (result != VANTRIX_RESULTCODE_SUCCESS) {
        return result;
    }
    if (!ConfigurationTextLoads(text)) {
        CONFIG_LOG_ERROR(kFunction,
                         "The reconfigured print modes of printer model %s do not read as a "
                         "configuration; the configuration file is left as it was",
                         request.modelName.c_str());
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
    }
    rewritten.swap(text);
    return VANTRIX_RESULTCODE_SUCCESS;
}
