/*
 * Renders the printer information as one XML string, appended piece by piece through a small
 * writer that escapes record texts. Manufacturer, family, media sources, overspray and capability
 * words come from the structure that FillPrinterInfo fills, while names, print modes and raster
 * formats are read straight from the model and its raster language. A print mode is written only
 * if the language has at least one of its raster formats. Some element names of halftone modes
 * depend on the model name, which is tested once per document. GetPrinterInfoXML finally copies
 * the text into a caller's buffer when it fits.
 */
#include "config/PrinterInfo.h"

#include "model/Capabilities.h"
#include "model/ModelNameRules.h"

#include <cstdio>
#include <cstring>

namespace {

// The BasicCaps element writes sixty bits.
static_assert(
    [] {
        // Evaluated by the compiler, so adding or removing a named capability row stops the build
        // until the number is changed deliberately. Rows without a document name are not counted,
        // since the document skips them.
        int written = 0;
        for (const TCapability& bit : kCapabilities) {
            written += bit.documentName != nullptr ? 1 : 0;
        }
        return written;
    }() == 60,
    "sixty capability rows");

// The remaining length is compared first, so a text ending in "&am" is not read past its end.
// Numeric references such as "&#65;" are not in the list, and their ampersand gets escaped.
bool BeginsPredefinedReference(const char* p, size_t rest)
{
    static const char* const kReferences[] = {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"};
    for (const char* ref : kReferences) {
        const size_t n = std::strlen(ref);
        if (rest >= n && std::memcmp(p, ref, n) == 0) {
            return true;
        }
    }
    return false;
}

// Writes the document text. Record texts are copied as they are, except for what
// would break the document: a text that reached the record decoded (from a
// character reference or a CDATA section) may hold "<", a stray "&", a double
// quote inside an attribute value or "]]>" in element text. A predefined
// reference that the configuration kept as written passes unchanged.
class CDocumentWriter
{
public:
    // Only a reference is kept: the string must outlive the writer, and text already in it stays
    // in front.
    explicit CDocumentWriter(std::string& out) : m_out(out) {}

    // No escaping takes place here, so this is for the document's own markup and not for record
    // texts.
    void Raw(const char* text) { m_out += text; }
    void Start(const char* name)
    {
        m_out += '<';
        m_out += name;
        m_out += '>';
    }
    // The writer does not track open elements; the caller has to match each Start with an End of
    // the same name, in nesting order.
    void End(const char* name)
    {
        m_out += "</";
        m_out += name;
        m_out += '>';
    }
    void Text(const char* name, const std::string& text)
    {
        Start(name);
        Escaped(text.data(), text.size(), false);
        End(name);
    }
    void Text(const char* name, const char* text)
    {
        Start(name);
        Escaped(text, std::strlen(text), false);
        End(name);
    }
    void Number(const char* name, uint32_t value)
    {
        Start(name);
        Unsigned(value);
        End(name);
    }
    void Unsigned(uint32_t value)
    {
        // Ten digits, as in 4294967295, and the terminating zero fit.
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%u", value);
        m_out += digits;
    }
    void Signed(int32_t value)
    {
        // The longest text is -2147483648, eleven characters and the terminating zero.
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%d", value);
        m_out += digits;
    }
    // name="value" with a leading blank.
    void Attribute(const char* name, const std::string& value)
    {
        m_out += ' ';
        m_out += name;
        m_out += "=\"";
        Escaped(value.data(), value.size(), true);
        m_out += '"';
    }
    void Attribute(const char* name, uint32_t value)
    {
        m_out += ' ';
        m_out += name;
        m_out += "=\"";
        Unsigned(value);
        m_out += '"';
    }
    // Works through the input one character at a time and looks only at the input around it. For
    // example "a&b" becomes "a&amp;b", while "a&lt;b" comes out unchanged.
    void Escaped(const char* text, size_t n, bool attribute)
    {
        for (size_t i = 0; i < n; ++i) {
            const char c = text[i];
            if (c == '<') {
                m_out += "&lt;";
            } else if (c == '&' && !BeginsPredefinedReference(text + i, n - i)) {
                m_out += "&amp;";
            } else if (c == '"' && attribute) {
                m_out += "&quot;";
            } else if (c == '>' && !attribute && i >= 2 && text[i - 1] == ']' &&
                       text[i - 2] == ']') {
                // Only the ">" that completes "]]>" is replaced, because XML forbids that sequence
                // in element text; a ">" elsewhere is legal and stays.
                m_out += "&gt;";
            } else {
                // The ampersand of a predefined reference also ends up here, and the rest of the
                // reference follows as ordinary characters.
                m_out += c;
            }
        }
    }

private:
    std::string& m_out;
};

// Any value other than off and on gives an empty text. The callers test for ONOFF_UNSET first and
// then omit the whole element.
const char* OnOffWord(TOnOffValue value)
{
    return value == ONOFF_OFF ? "Off" : value == ONOFF_ON ? "On" : "";
}

const char* GlossWord(TGlossEnhancer value)
{
    switch (value) {
    case GLOSS_OFF:
        return "Off";
    case GLOSS_ECONOMODE:
        return "EconoMode";
    case GLOSS_FULLPAGE:
        return "FullPage";
    case GLOSS_ON:
        return "On";
    default:
        return "";
    }
}

// The fallback is a single blank, unlike the empty text of the other word functions, so a
// Direction element without a known direction still has content.
const char* DirectionWord(TPrintDirection value)
{
    switch (value) {
    case DIRECTION_UNIDIR:
        return "Unidir";
    case DIRECTION_BIDIR:
        return "Bidir";
    default:
        return " ";
    }
}

const char* ContoneColorWord(TContoneColor value)
{
    switch (value) {
    case COLOR:
        return "COLOR";
    case GRAYSCALE:
        return "GRAYSCALE";
    case TRUEBLACK:
        return "TRUEBLACK";
    case BLACKANDWHITE:
        return "BLACKANDWHITE";
    default:
        return "";
    }
}

// The draft value is spelled "FAST" in the document, not "DRAFT".
const char* PrintQualityWord(TPrintQuality value)
{
    switch (value) {
    case PRINTQUALITY_DRAFT:
        return "FAST";
    case PRINTQUALITY_NORMAL:
        return "NORMAL";
    case PRINTQUALITY_HIGH:
        return "HIGH";
    case PRINTQUALITY_AUTOSELECT:
        return "AUTOSELECT";
    case PRINTQUALITY_MARVELOUS:
        return "MARVELOUS";
    default:
        return "";
    }
}

// The type arrives as the plain integer of the structure; a number outside the three known ones
// gives an empty type attribute.
const char* MediaSourceTypeWord(int32_t type)
{
    switch (type) {
    case MEDIASOURCE_AUTOSELECT:
        return "AutoSelect";
    case MEDIASOURCE_SHEET:
        return "Sheet";
    case MEDIASOURCE_ROLL:
        return "Roll";
    default:
        return "";
    }
}

// The print mode's ids that the language has, in the print mode's order.
std::list<int32_t> FilteredIds(const CPrintMode& mode, const TRasterLang* lang)
{
    // Without a language the list stays empty, and the document then leaves out the print mode. As
    // an example, a mode with 3, 1, 7 and a language with 1, 2, 3 give 3, 1.
    std::list<int32_t> ids;
    if (lang == nullptr) {
        return ids;
    }
    for (int32_t id : mode.ValidRasterFormatIds) {
        for (int32_t known : lang->rasterFormatIds) {
            if (known == id) {
                ids.push_back(id);
                // Stopping at the first match keeps an id from being added twice when the language
                // lists it twice.
                break;
            }
        }
    }
    return ids;
}

// The ids are joined by commas without blanks, as in "3,1"; the flag keeps a comma from appearing
// before the first one.
void WriteIds(CDocumentWriter& w, const std::list<int32_t>& ids)
{
    w.Start("ValidRasterFormatIds");
    bool first = true;
    for (int32_t id : ids) {
        if (!first) {
            w.Raw(",");
        }
        w.Signed(id);
        first = false;
    }
    w.End("ValidRasterFormatIds");
}

// Without a media type id nothing is written, even if there is a unique id. The unique id becomes
// an attribute only when it is not empty.
void WriteMediaType(CDocumentWriter& w, const std::string& mediaTypeId, const std::string& uniqueId)
{
    if (mediaTypeId.empty()) {
        return;
    }
    if (uniqueId.empty()) {
        w.Text("MediaTypeId", mediaTypeId);
        return;
    }
    w.Raw("<MediaTypeId");
    w.Attribute("uniqueId", uniqueId);
    w.Raw(">");
    // This is element text, so double quotes stay as they are; the attribute above has them
    // escaped.
    w.Escaped(mediaTypeId.data(), mediaTypeId.size(), false);
    w.End("MediaTypeId");
}

// An unset value leaves its element out, which lets a reader of the document tell "not specified"
// from "Off".
void WriteQualityWords(CDocumentWriter& w, TOnOffValue extraPasses, TGlossEnhancer gloss,
                       TOnOffValue econoMode)
{
    if (extraPasses != ONOFF_UNSET) {
        w.Text("ExtraPasses", OnOffWord(extraPasses));
    }
    if (gloss != GLOSS_UNSET) {
        w.Text("GlossEnhancer", GlossWord(gloss));
    }
    if (econoMode != ONOFF_UNSET) {
        w.Text("EconoMode", OnOffWord(econoMode));
    }
}

void WriteStandard(CDocumentWriter& w, const CPrintModeStandard& mode,
                   const std::list<int32_t>& ids)
{
    w.Raw("<PrintMode type=\"Standard\">");
    WriteMediaType(w, mode.mediaTypeId, mode.mediaTypeUniqueId);
    w.Text("Quality", mode.qualityId);
    WriteQualityWords(w, mode.extraPasses, mode.glossEnhancer, mode.econoMode);
    if (!mode.extendedPM.empty()) {
        w.Text("ExtendedPM", mode.extendedPM);
    }
    w.Number("MinRasterResolution", mode.minRasterResolution);
    w.Number("MaxRasterResolution", mode.maxRasterResolution);
    w.Number("PrinterResolution", mode.printerResolution);
    WriteIds(w, ids);
    w.Raw("</PrintMode>");
}

// Two model-dependent flags change the vocabulary. With shortName the pass count is "Passes" and
// the resolution "HorizResolution", otherwise "PassesNumber" and "PrinterResolution". With press
// the extended mode becomes a "PrintMode" element nested in the outer one, and an ink set is
// added.
void WriteHalftone(CDocumentWriter& w, const CPrintModeHalftone& mode,
                   const std::list<int32_t>& ids, bool shortName, bool press, uint32_t caps2)
{
    w.Raw("<PrintMode type=\"Halftone\">");
    WriteMediaType(w, mode.mediaTypeId, mode.mediaTypeUniqueId);
    w.Number(shortName ? "Passes" : "PassesNumber", mode.passesNumber);
    w.Text("Direction", DirectionWord(mode.direction));
    WriteQualityWords(w, mode.extraPasses, mode.glossEnhancer, mode.econoMode);
    if (!mode.extendedPM.empty()) {
        w.Text(press ? "PrintMode" : "ExtendedPM", mode.extendedPM);
    }
    // Any level other than high and none is written as "low".
    if (mode.InkLevel == INKLEVEL_HIGH) {
        w.Text("InkLevel", "high");
    } else if (mode.InkLevel != INKLEVEL_NONE) {
        w.Text("InkLevel", "low");
    }
    if (!mode.Bpp.empty()) {
        w.Text("Bpp", mode.Bpp);
    }
    // For these models the element is written even when the ink set is empty, unlike Bpp and
    // speed, which are dropped.
    if (press) {
        w.Text("inkSet", mode.inkSet);
    }
    w.Number(shortName ? "HorizResolution" : "PrinterResolution", mode.printerResolution);
    // Two conditions must hold: a value above 1, so that 0 and 1 are left out, and the capability
    // bit in the merged word that the caller passes.
    if (mode.VertResolution > 1 && (caps2 & kCap2VerticalResolution) != 0) {
        w.Number("VertResolution", mode.VertResolution);
    }
    if (!mode.speed.empty()) {
        w.Text("speed", mode.speed);
    }
    WriteIds(w, ids);
    w.Raw("</PrintMode>");
}

// InkDensity, EfficiencyMode and VertResolution are written unconditionally here, whereas a
// halftone mode omits its vertical resolution in some cases.
void WriteContone(CDocumentWriter& w, const CPrintModeContone& mode, const std::list<int32_t>& ids)
{
    w.Raw("<PrintMode type=\"Contone\">");
    WriteMediaType(w, mode.mediaTypeId, mode.mediaTypeUniqueId);
    if (!mode.Bpp.empty()) {
        w.Text("Bpp", mode.Bpp);
    }
    if (mode.color != COLOR_NONE) {
        w.Text("color", ContoneColorWord(mode.color));
    }
    w.Text("InkDensity", mode.InkDensity);
    // This element uses the upper-case words, so OnOffWord with its "On" and "Off" does not serve
    // here. An unset mode gives an empty element.
    w.Text("EfficiencyMode", mode.EfficiencyMode == ONOFF_OFF  ? "OFF"
                             : mode.EfficiencyMode == ONOFF_ON ? "ON"
                                                               : "");
    w.Text("Direction", DirectionWord(mode.direction));
    w.Number("HorizResolution", mode.printerResolution);
    w.Number("PassesNumber", mode.passesNumber);
    if (mode.printQuality != PRINTQUALITY_NONE) {
        w.Text("printQuality", PrintQualityWord(mode.printQuality));
    }
    if (!mode.speed.empty()) {
        w.Text("speed", mode.speed);
    }
    w.Number("VertResolution", mode.VertResolution);
    if (mode.econoMode != ONOFF_UNSET) {
        w.Text("EconoMode", OnOffWord(mode.econoMode));
    }
    WriteIds(w, ids);
    w.Raw("</PrintMode>");
}

// The opening of a Plane element up to the quote that opens its layout value.
void OpenPlane(CDocumentWriter& w, unsigned order, uint32_t hres, uint32_t vres)
{
    // Leaves the tag and its layout value open, so ClosePlane must be the next thing written.
    w.Raw("<Plane");
    w.Attribute("order", order);
    w.Attribute("hres", hres);
    w.Attribute("vres", vres);
    w.Raw(" layout=\"");
}

void ClosePlane(CDocumentWriter& w, const std::string& layout)
{
    w.Escaped(layout.data(), layout.size(), true);
    w.Raw("\"/>");
}

// Take two planes of 2 bits with the letters a and b. With multiPlane 0 they give one Plane with
// the layout "aabb"; otherwise they give "aa" as order 0 and "bb" as order 1. If both have
// bitSplit set, the result is four Planes "a", "a", "b", "b" with orders 0 to 3.
void WritePlanes(CDocumentWriter& w, const TRasterFormat& format)
{
    unsigned order = 0;
    if (format.multiPlane == 0) {
        // The first plane is read below, so an empty list has to leave here.
        if (format.planes.empty()) {
            return;
        }
        std::string layout;
        for (const TRasterPlane& plane : format.planes) {
            layout.append(plane.bits, plane.letter);
        }
        // The combined Plane has room for one pair of resolutions and takes that of the first
        // plane.
        OpenPlane(w, order, format.planes.front().hres, format.planes.front().vres);
        ClosePlane(w, layout);
        return;
    }
    for (const TRasterPlane& plane : format.planes) {
        if (plane.bitSplit == 0) {
            OpenPlane(w, order++, plane.hres, plane.vres);
            ClosePlane(w, std::string(plane.bits, plane.letter));
        } else {
            // The order number runs on through all planes of the format instead of starting again
            // for each, so it stays unique when split and unsplit planes are mixed.
            for (uint32_t bit = 0; bit < plane.bits; ++bit) {
                OpenPlane(w, order++, plane.hres, plane.vres);
                ClosePlane(w, std::string(1, plane.letter));
            }
        }
    }
}

} // namespace

// If the id names no language of the model, the document is still complete, but its PrintModes and
// RasterFormats elements are empty.
void BuildPrinterInfoXML(const CPrinterModel& model, unsigned rasterLangId, std::string& doc)
{
    PrinterInfo info{};
    info.size = VANTRIX_PRINTERINFO_SIZE;
    // A null pointer here makes FillPrinterInfo leave out the abort sequence, which the document
    // does not contain; no buffer is needed.
    info.pAbortSequence = nullptr;
    info.pNumBytesInAbortSequence = nullptr;
    model.FillPrinterInfo(&info, rasterLangId);
    const TRasterLang* lang = model.FindRasterLang(static_cast<TRasterLangId>(rasterLangId));

    const bool shortName = IsMSeriesModel(model.Name);
    const bool press = IsGalvorModel(model.Name);

    // The writer only appends, and nothing may stand in front of the XML declaration.
    doc.clear();
    CDocumentWriter w(doc);
    w.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    w.Start("PrinterInfo");

    w.Start("Model");
    w.Text("Name", model.Name);
    for (const std::string& alias : model.aliases) {
        w.Text("Alias", alias);
    }
    w.End("Model");
    // Manufacturer and family come from the structure's fixed-size fields and may be shortened
    // there, while the model name and aliases above are written in full.
    w.Text("Manufacturer", info.manufacturer);
    w.Text("Family", info.family);

    w.Start("MediaSources");
    for (unsigned i = 0; i < info.numMediaSources && i < VANTRIX_MAX_MEDIA_SOURCES; ++i) {
        const MediaSourceInfo& s = info.mediaSources[i];
        w.Raw("<MediaSource");
        w.Attribute("id", std::string(s.id));
        w.Attribute("type", std::string(MediaSourceTypeWord(s.type)));
        w.Attribute("margin_small_left", s.marginsSmallLeft);
        w.Attribute("margin_small_top", s.marginsSmallTop);
        w.Attribute("margin_small_right", s.marginsSmallRight);
        w.Attribute("margin_small_bottom", s.marginsSmallBottom);
        w.Attribute("margin_normal_left", s.marginsNormalLeft);
        w.Attribute("margin_normal_top", s.marginsNormalTop);
        w.Attribute("margin_normal_right", s.marginsNormalRight);
        w.Attribute("margin_normal_bottom", s.marginsNormalBottom);
        w.Attribute("margin_extended_left", s.marginsExtendedLeft);
        w.Attribute("margin_extended_top", s.marginsExtendedTop);
        w.Attribute("margin_extended_right", s.marginsExtendedRight);
        w.Attribute("margin_extended_bottom", s.marginsExtendedBottom);
        w.Attribute("minWidth", s.minWidth);
        w.Attribute("minLength", s.minLength);
        w.Attribute("maxWidth", s.maxWidth);
        w.Attribute("maxLength", s.maxLength);
        w.Raw(" />");
    }
    w.End("MediaSources");

    w.Raw("<Overspray");
    w.Attribute("left", info.overspray.left);
    w.Attribute("top", info.overspray.top);
    w.Attribute("right", info.overspray.right);
    w.Attribute("bottom", info.overspray.bottom);
    w.Raw(" />");

    w.Start("Capabilities");
    w.Start("BasicCaps");
    // A capability that is missing is written as false rather than left out, so the element lists
    // the same names for each model, in table order.
    for (const TCapability& row : kCapabilities) {
        if (row.documentName == nullptr) {
            continue;
        }
        // The row names its word and its mask: word 0 is looked up in basicCaps, any other number
        // in basicCaps2.
        const uint32_t word =
            row.word == 0 ? info.capabilities.basicCaps : info.capabilities.basicCaps2;
        w.Raw("<");
        w.Raw(row.documentName);
        w.Raw((word & row.mask) != 0 ? " value=\"true\"/>" : " value=\"false\"/>");
    }
    w.End("BasicCaps");
    w.End("Capabilities");

    w.Start("PrintModes");
    for (const CPrintModeStandard& mode : model.standardPrintModes) {
        const std::list<int32_t> ids = FilteredIds(mode, lang);
        if (!ids.empty()) {
            WriteStandard(w, mode, ids);
        }
    }
    for (const CPrintModeHalftone& mode : model.halftonePrintModes) {
        const std::list<int32_t> ids = FilteredIds(mode, lang);
        if (!ids.empty()) {
            // Passes the word from the filled structure, which includes the switch bits, and not
            // the model's basic word.
            WriteHalftone(w, mode, ids, shortName, press, info.capabilities.basicCaps2);
        }
    }
    for (const CPrintModeContone& mode : model.contonePrintModes) {
        const std::list<int32_t> ids = FilteredIds(mode, lang);
        if (!ids.empty()) {
            WriteContone(w, mode, ids);
        }
    }
    w.End("PrintModes");

    w.Start("RasterFormats");
    if (lang != nullptr) {
        // The ids and the formats are two lists paired by position: the first id belongs to the
        // first format, and so on. The iterator must therefore advance once per format written,
        // and the loop ends with the shorter list.
        auto id = lang->rasterFormatIds.begin();
        for (const TRasterFormat& format : lang->rasterFormats) {
            if (id == lang->rasterFormatIds.end()) {
                break;
            }
            w.Raw("<RasterFormat id=\"");
            w.Signed(*id++);
            w.Raw("\"");
            w.Attribute("alignment", format.alignment);
            w.Raw(">");
            WritePlanes(w, format);
            w.End("RasterFormat");
        }
    }
    w.End("RasterFormats");

    w.End("PrinterInfo");
}

// True means the whole document and its terminating zero were copied. On false nothing has been
// written to out, and there is no partial copy.
bool CPrinterModel::GetPrinterInfoXML(char* out, uint32_t room, unsigned rasterLangId,
                                      uint32_t* pLength) const
{
    std::string doc;
    BuildPrinterInfoXML(*this, rasterLangId, doc);
    const uint64_t length = doc.size();
    // Reported before the room is tested, so a call with a null out works as a size query. The
    // length excludes the terminating zero: a caller has to provide one byte more. A length beyond
    // 32 bits is reported as the largest 32-bit value.
    if (pLength != nullptr) {
        *pLength = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
    }
    // The sum is formed in 64 bits and cannot wrap to a small number. A document of 99 bytes fits
    // a room of 100 but not one of 99.
    if (out == nullptr || length + 1 > room) {
        return false;
    }
    // The extra byte is the terminating zero that c_str guarantees.
    std::memcpy(out, doc.c_str(), doc.size() + 1);
    return true;
}
