#include "config/ConfigurationRewrite.h"
#include "config/ConfigurationLayout.h"

#include "config/ConfigInfoXML.h"
#include "ktlog/library_log.h"
#include "model/ModelNameRules.h"
#include "model/PrinterModel.h"
#include "vantrix.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementSpans.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kFunction = "VANTRIX_ProcessMediaSettingsData";
constexpr std::size_t npos = std::string::npos;

// The start tags that name the print modes in messages, as the configuration
// writes them.
const std::string kContoneTag =
    "<PrintMode xsi:type=\"vantorix:TPrintModeContone\" type=\"Contone\">";
const std::string kHalftoneTag =
    "<PrintMode xsi:type=\"vantorix:TPrintModeHalftone\" type=\"Halftone\">";
const std::string kPrintModesOpen = "<PrintModes>";
const std::string kPrintModesClose = "</PrintModes>";
const std::string kRasterFormatsClose = "</RasterFormats>";
// Indentation of a print mode in the list, as the configuration writes it.
const char kModeIndent[] = "\t\t\t\t";

bool IsIndent(char c)
{
    return c == ' ' || c == '\t';
}

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first start tag of the element name in a text that the library wrote:
// "<name" followed by white space, ">" or "/".
std::size_t FindStartTag(const std::string& text, const char* name)
{
    const std::string open = std::string("<") + name;
    for (std::size_t at = text.find(open); at != npos; at = text.find(open, at + 1)) {
        const std::size_t next = at + open.size();
        if (next < text.size() &&
            (IsXmlSpace(text[next]) || text[next] == '>' || text[next] == '/')) {
            return at;
        }
    }
    return npos;
}

bool IsNamed(const CXmlElement* element, const char* name)
{
    return std::strcmp(element->GetName(), name) == 0;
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

// Ranges of the text, sorted by their start, that keep every byte.
using TRanges = std::vector<std::pair<std::size_t, std::size_t>>;

// Appends the lines of [from, to) (each up to and including its "\n"), all but
// those that are a bare "\n" outside the ranges kept whole.
void AppendLines(const std::string& text, std::size_t from, std::size_t to, std::string& out,
                 const TRanges& kept = TRanges())
{
    auto range = kept.begin();
    std::size_t copied = from;
    for (std::size_t at = text.find('\n', from); at != npos && at < to;
         at = text.find('\n', at + 1)) {
        if (at != from && text[at - 1] != '\n') {
            continue;
        }
        while (range != kept.end() && range->second <= at) {
            ++range;
        }
        if (range != kept.end() && range->first <= at) {
            continue;
        }
        out.append(text, copied, at - copied);
        copied = at + 1;
    }
    out.append(text, copied, to - copied);
}

void LogMissingAnchor(const std::string& modelName, const std::string& anchor)
{
    VANTRIX_LOG_ERROR(kFunction,
                      "The section of printer model %s in the configuration file has no %s, so "
                      "its print modes cannot be replaced",
                      modelName.c_str(), anchor.c_str());
}

void LogRegionNotTogether(const std::string& modelName)
{
    VANTRIX_LOG_ERROR(kFunction,
                      "The print modes of printer model %s to replace do not stand together in "
                      "the configuration file, or other elements stand among them, so they "
                      "cannot be replaced",
                      modelName.c_str());
}

// The kinds of print mode, as bits, by the "type" that the reader reads.
enum : unsigned
{
    KIND_STANDARD = 1,
    KIND_CONTONE = 2,
    KIND_HALFTONE = 4,
    KIND_ANY = KIND_STANDARD | KIND_CONTONE | KIND_HALFTONE
};

// The kind of a child of the print-mode list; 0 for anything but a print mode
// of a known type.
unsigned KindOf(const CXmlElement* element)
{
    std::string type;
    if (!IsNamed(element, "PrintMode") || !element->GetAttribute("type", type)) {
        return 0;
    }
    return type == "Standard"   ? KIND_STANDARD
           : type == "Contone"  ? KIND_CONTONE
           : type == "Halftone" ? KIND_HALFTONE
                                : 0u;
}

// The first child of the list of the kinds after the position, or null.
const CXmlElement* FirstOfKind(const CConfigurationLayout& layout, const CXmlElement* list,
                               unsigned kinds, std::size_t after = 0)
{
    for (const CXmlElement* child = list->FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        if ((KindOf(child) & kinds) != 0 && layout.Span(child).startBegin >= after) {
            return child;
        }
    }
    return nullptr;
}

// What a splice replaces: the text from its start (the chunk of the start
// anchor, or just after it when that chunk stays) up to the chunk of the end
// anchor, which stays.
struct TRegion
{
    std::size_t startAnchorBegin = 0;
    std::size_t startAnchorEnd = 0;
    bool keepStartChunk = false;
    std::size_t endAnchorBegin = 0;
    std::size_t endAnchorEnd = 0;
    // The kinds of print mode replaced: the region holds every print mode of
    // these kinds and nothing else of the list.
    unsigned replacedKinds = 0;
    // The raster language opened in the region, whose switches stay (or null).
    const CXmlElement* rasterLang = nullptr;
    const CXmlElement* rasterFormats = nullptr;
    const CXmlElement* rasterLangs = nullptr;
};

std::size_t RegionBegin(const std::string& config, const TSection& section, const TRegion& region)
{
    return region.keepStartChunk
               ? region.startAnchorEnd
               : ChunkBegin(config, region.startAnchorBegin, section.bounds.modelLineEnd);
}

std::size_t RegionEnd(const std::string& config, const TRegion& region)
{
    return ChunkBegin(config, region.endAnchorBegin, region.startAnchorEnd);
}

bool Inside(const TXmlElementSpan& span, std::size_t begin, std::size_t end)
{
    return span.startBegin >= begin && span.startBegin < end;
}

// The model's print-mode list, which must have a start and an end tag of its
// own. NULL, with an Error line, when it has not.
const CXmlElement* FindPrintModeList(const TConfigurationRewrite& request,
                                     const CConfigurationLayout& layout, const TSection& section)
{
    const CXmlElement* list = section.printer->FindChild("PrintModes");
    if (list == nullptr) {
        LogMissingAnchor(request.modelName, kPrintModesOpen);
        return nullptr;
    }
    const TXmlElementSpan& span = layout.Span(list);
    if (span.endEnd == span.endBegin) {
        LogMissingAnchor(request.modelName, kPrintModesClose);
        return nullptr;
    }
    return list;
}

// Finds the region of the splice in the model's section. The print-mode list
// must hold the print modes to replace one after the other, as the anchors
// expect (standard, contone, halftone), and nothing else that the region would
// drop. 0, or -9 with an Error line.
int FindSpliceRegion(const TConfigurationRewrite& request, const CConfigurationLayout& layout,
                     const std::string& config, const TSection& section, TRegion& region)
{
    const CXmlElement* list = FindPrintModeList(request, layout, section);
    if (list == nullptr) {
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    const TXmlElementSpan& listSpan = layout.Span(list);
    const bool ilvex = IsIlvexPlatformGroupModel(request.modelName);
    const bool byMode = request.kind == REWRITE_SPLICE_BY_MODE;
    const bool halftonesOnly = byMode ? request.mode == VANTRIX_RECONFIGUREMODE_HALFTONE : ilvex;
    region.endAnchorBegin = listSpan.endBegin;
    region.endAnchorEnd = listSpan.endEnd;
    if (byMode || ilvex) {
        region.replacedKinds = halftonesOnly ? KIND_HALFTONE
                               : request.mode == VANTRIX_RECONFIGUREMODE_CONTONE
                                   ? KIND_CONTONE
                                   : KIND_CONTONE | KIND_HALFTONE;
        const CXmlElement* first =
            FirstOfKind(layout, list, halftonesOnly ? KIND_HALFTONE : KIND_CONTONE);
        if (first == nullptr) {
            LogMissingAnchor(request.modelName, halftonesOnly ? kHalftoneTag : kContoneTag);
            return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
        }
        region.startAnchorBegin = layout.Span(first).startBegin;
        region.startAnchorEnd = layout.Span(first).startEnd;
        if (region.replacedKinds == KIND_CONTONE) {
            const CXmlElement* halftone =
                FirstOfKind(layout, list, KIND_HALFTONE, region.startAnchorEnd);
            if (halftone == nullptr) {
                LogMissingAnchor(request.modelName, kHalftoneTag);
                return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
            }
            region.endAnchorBegin = layout.Span(halftone).startBegin;
            region.endAnchorEnd = layout.Span(halftone).startEnd;
        }
    } else {
        region.replacedKinds = KIND_ANY;
        region.startAnchorBegin = listSpan.startBegin;
        region.startAnchorEnd = listSpan.startEnd;
        region.keepStartChunk = true;
    }
    if (!byMode && !ilvex && !ContainsOndaraModelName(request.modelName)) {
        // Up to the end of the raster formats of the first raster language.
        region.rasterLangs = section.printer->FindChild("RasterLangs");
        region.rasterLang =
            region.rasterLangs != nullptr ? region.rasterLangs->FindChild("RasterLang") : nullptr;
        region.rasterFormats =
            region.rasterLang != nullptr ? region.rasterLang->FindChild("RasterFormats") : nullptr;
        if (region.rasterFormats == nullptr || layout.Span(region.rasterFormats).endBegin ==
                                                   layout.Span(region.rasterFormats).endEnd) {
            LogMissingAnchor(request.modelName, kRasterFormatsClose);
            return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
        }
        if (layout.Span(region.rasterLangs).startBegin < listSpan.endEnd) {
            LogRegionNotTogether(request.modelName);
            return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
        }
        region.endAnchorBegin = layout.Span(region.rasterFormats).endBegin;
        region.endAnchorEnd = layout.Span(region.rasterFormats).endEnd;
    }

    // Everything in the region is replaced: it must hold every print mode of
    // the replaced kinds and nothing else of the model's.
    const std::size_t begin = RegionBegin(config, section, region);
    const std::size_t end = RegionEnd(config, region);
    bool together = true;
    for (const CXmlElement* child = list->FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        const bool replaced = (KindOf(child) & region.replacedKinds) != 0;
        together = together && Inside(layout.Span(child), begin, end) == replaced;
    }
    if (region.rasterLang != nullptr) {
        // Between the list and the raster formats only the list's end, the
        // openings of the raster-language list and of its first language, and
        // that language's switches.
        for (const CXmlElement* parent : {section.printer, region.rasterLangs, region.rasterLang}) {
            for (const CXmlElement* child = parent->FirstChild(); child != nullptr;
                 child = child->NextSibling()) {
                const bool expected =
                    child == list || child == region.rasterLangs || child == region.rasterLang ||
                    child == region.rasterFormats ||
                    (parent == region.rasterLang && IsNamed(child, "FlavourSwitchers"));
                together = together && (expected || !Inside(layout.Span(child), begin, end));
            }
        }
    }
    if (!together) {
        LogRegionNotTogether(request.modelName);
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

// The "FlavourSwitchers" element of the raster language that the region
// opens, with the indentation of its first line and a line end, goes after the
// line of the generated text that opens its raster language. Nothing moves
// when the region does not hold it (it then stays after the region) or the
// generated text opens no raster language.
void CarryFlavourSwitchers(const CConfigurationLayout& layout, const std::string& config,
                           const TRegion& region, std::size_t from, std::size_t to,
                           std::string& generated)
{
    const CXmlElement* switchers = region.rasterLang->FindChild("FlavourSwitchers");
    if (switchers == nullptr || !Inside(layout.Span(switchers), from, to)) {
        return;
    }
    const std::size_t lang = FindStartTag(generated, "RasterLang");
    if (lang == npos) {
        return;
    }
    std::size_t begin = layout.Span(switchers).startBegin;
    while (begin > from && IsIndent(config[begin - 1])) {
        --begin;
    }
    std::string element = config.substr(begin, layout.Span(switchers).endEnd - begin) + "\n";
    const std::size_t lineEnd = generated.find('\n', lang);
    if (lineEnd == npos) {
        element.insert(0, 1, '\n');
    }
    generated.insert(lineEnd == npos ? generated.size() : lineEnd + 1, element);
}

int Splice(const TConfigurationRewrite& request, const CConfigurationLayout& layout,
           const std::string& config, const TSection& section, std::string& out)
{
    TRegion region;
    const int found = FindSpliceRegion(request, layout, config, section, region);
    if (found != VANTRIX_RESULTCODE_SUCCESS) {
        return found;
    }
    const std::size_t startChunkBegin =
        ChunkBegin(config, region.startAnchorBegin, section.bounds.modelLineEnd);
    const std::size_t startChunkEnd = region.startAnchorEnd;
    const std::size_t endChunkBegin = RegionEnd(config, region);
    const std::size_t endChunkEnd = region.endAnchorEnd;
    // "</Printer>" follows, so the text's last ">" lies beyond the end chunk.
    const std::size_t textEnd = config.rfind('>') + 1;

    std::string generated = request.generated;
    if (region.rasterLang != nullptr) {
        CarryFlavourSwitchers(layout, config, region, startChunkEnd, endChunkBegin, generated);
    }
    out.reserve(textEnd + generated.size() + 2);
    out.assign(config, 0, region.keepStartChunk ? startChunkEnd : startChunkBegin);
    out += '\n';
    out += generated;
    out.append(config, endChunkBegin, endChunkEnd - endChunkBegin);
    out += '\n';
    out.append(config, endChunkEnd, textEnd - endChunkEnd);
    return VANTRIX_RESULTCODE_SUCCESS;
}

// End of the print mode: after its end tag and the rest of that line when it
// is only white space, but not beyond limit.
std::size_t PrintModeEnd(const std::string& config, const TXmlElementSpan& span, std::size_t limit)
{
    std::size_t i = span.endEnd;
    while (i < limit && IsIndent(config[i])) {
        ++i;
    }
    return i < limit && config[i] == '\n' ? i + 1 : span.endEnd;
}

// True when the print mode is the medium's: the "mediaTypeUniqueId" of its
// "Definition", as the reader reads it, is the key. An empty key has no print
// modes.
bool IsMediumsPrintMode(const CXmlElement* mode, const std::string& escapedKey)
{
    const CXmlElement* definition = mode->FindChild("Definition");
    std::string value;
    return !escapedKey.empty() && definition != nullptr &&
           definition->GetAttribute("mediaTypeUniqueId", value) && value == escapedKey;
}

// The tags of the print mode and of everything in it, sorted.
TRanges TagsOf(const CConfigurationLayout& layout, const CXmlElement* mode)
{
    TRanges tags;
    std::vector<const CXmlElement*> pending{mode};
    while (!pending.empty()) {
        const CXmlElement* element = pending.back();
        pending.pop_back();
        const TXmlElementSpan& span = layout.Span(element);
        tags.emplace_back(span.startBegin, span.startEnd);
        if (span.endEnd != span.endBegin) {
            tags.emplace_back(span.endBegin, span.endEnd);
        }
        for (const CXmlElement* child = element->FirstChild(); child != nullptr;
             child = child->NextSibling()) {
            pending.push_back(child);
        }
    }
    std::sort(tags.begin(), tags.end());
    return tags;
}

// A print mode that stays, from begin (its start tag) to end: the line end
// that follows the first tag that ends after its first line end is dropped,
// and so are its bare lines outside its tags.
void AppendKeptPrintMode(const CConfigurationLayout& layout, const std::string& config,
                         const CXmlElement* mode, std::size_t begin, std::size_t end,
                         std::string& out)
{
    const TRanges tags = TagsOf(layout, mode);
    const std::size_t lineEnd = config.find('\n', begin);
    std::size_t headEnd = npos;
    for (const auto& tag : tags) {
        if (lineEnd != npos && tag.second > lineEnd + 1 && tag.second <= end) {
            headEnd = std::min(headEnd, tag.second);
        }
    }
    if (headEnd == npos) {
        out.append(config, begin, end - begin);
        return;
    }
    out.append(config, begin, headEnd - begin);
    AppendLines(config, headEnd, end, out, tags);
}

int Merge(const TConfigurationRewrite& request, const CConfigurationLayout& layout,
          const std::string& config, const TSection& section, std::string& out)
{
    const CXmlElement* list = FindPrintModeList(request, layout, section);
    if (list == nullptr) {
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    const TXmlElementSpan& listSpan = layout.Span(list);
    const std::size_t listBegin = listSpan.startEnd;
    const std::size_t close = listSpan.endBegin;
    // The indentation of the list's end tag on its own line.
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
    for (const CXmlElement* child = list->FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        if (!IsNamed(child, "PrintMode")) {
            continue;
        }
        const std::size_t mode = layout.Span(child).startBegin;
        const std::size_t line = LineBegin(config, mode, pos);
        AppendLines(config, pos, line, out);
        std::size_t indent = mode;
        while (indent > line && IsIndent(config[indent - 1])) {
            --indent;
        }
        out.append(config, line, indent - line);
        const std::size_t end = PrintModeEnd(config, layout.Span(child), closeLine);
        pos = end;
        if (IsMediumsPrintMode(child, key)) {
            continue;
        }
        if (kept) {
            out.append(config, indent, mode - indent);
        } else {
            out += kModeIndent;
        }
        AppendKeptPrintMode(layout, config, child, mode, end, out);
        kept = true;
    }
    AppendLines(config, pos, closeLine, out);
    if (kept) {
        out.append(config, closeLine, textEnd - closeLine);
    } else {
        out += kModeIndent;
        out.append(config, close, textEnd - close);
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

} // namespace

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
        VANTRIX_LOG_ERROR(kFunction,
                          "The print modes of printer model %s cannot be reconfigured with "
                          "eReconfigureMode=%u",
                          request.modelName.c_str(), request.mode);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    CConfigurationLayout layout;
    if (!layout.Read(config)) {
        VANTRIX_LOG_ERROR(kFunction,
                          "The configuration file cannot be edited as text (it is not "
                          "well-formed XML, or elements of it come from entities of its document "
                          "type), so the print modes of printer model %s cannot be replaced",
                          request.modelName.c_str());
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
    }
    TSection section;
    if (!FindSection(layout, config, request.modelName, section)) {
        VANTRIX_LOG_ERROR(kFunction, "Printer model %s not found in the configuration file",
                          request.modelName.c_str());
        return VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE;
    }
    std::string text;
    const int result = request.kind == REWRITE_MERGE
                           ? Merge(request, layout, config, section, text)
                           : Splice(request, layout, config, section, text);
    if (result != VANTRIX_RESULTCODE_SUCCESS) {
        return result;
    }
    if (!ConfigurationTextLoads(text)) {
        VANTRIX_LOG_ERROR(kFunction,
                          "The reconfigured print modes of printer model %s do not read as a "
                          "configuration; the configuration file is left as it was",
                          request.modelName.c_str());
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
    }
    rewritten.swap(text);
    return VANTRIX_RESULTCODE_SUCCESS;
}
