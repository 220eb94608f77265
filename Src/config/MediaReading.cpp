/*
 * Turns a "MediumList" tree into the print mode and raster format text of a platform, and holds
 * the small XML reading helpers that the media readers share. WriteHalftonePlatformText drives the
 * Halftone case: it walks media and print modes and hands each print mode to the reader's
 * callback. The callback writes the element and takes its raster format id from a
 * CGeneratedRasterFormats. Those formats are written after the walk, when every id is known.
 */
#include "config/MediaReading.h"

#include "config/MediaWords.h"
#include "ktlog/library_log.h"
#include "vantrix.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <cstdio>
#include <cstring>
#include <tuple>

namespace mediaread {

CLineWriter& CLineWriter::operator<<(uint32_t value)
{
    // Ten digits for 4294967295 plus the terminating zero fit.
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%u", value);
    m_out += digits;
    return *this;
}

CLineWriter& CLineWriter::operator<<(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters plus the terminating zero.
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", value);
    m_out += digits;
    return *this;
}

bool IsMediumList(CXmlElement** root)
{
    return root != nullptr && *root != nullptr &&
           std::strcmp((*root)->GetName(), "MediumList") == 0;
}

std::string TextOf(const CXmlElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

std::string AttributeOf(const CXmlElement* element, const char* name)
{
    std::string value;
    element->GetAttribute(name, value);
    return value;
}

// A missing number comes back as 0 with no sign of failure. A reader that must refuse one checks
// GetAttributeUInt32 itself, as the Ondara reader does.
uint32_t ReadUInt32(const CXmlElement* element, const char* name)
{
    unsigned value = 0;
    element->GetAttributeUInt32(name, &value);
    return value;
}

int16_t ReadInt16(const CXmlElement* element, const char* name)
{
    short value = 0;
    element->GetAttributeInt16(name, &value);
    return value;
}

const char* ReadDirection(const CXmlElement* printMode, const char* function)
{
    const std::string text = AttributeOf(printMode, "Direction");
    bool recognised = false;
    const char* direction = mediawords::NormaliseDirection(text, &recognised);
    if (!recognised) {
        VANTRIX_LOG_WARNING(function, mediawords::kDirectionWarning, text.c_str());
    }
    return direction;
}

// Gives null both when the child is missing and when its list is empty, so a list returned here
// has at least one element. The parent itself must not be null.
const CXmlElementList* FindListBelow(const CXmlElement* parent, const char* childName,
                                     const char* listName, unsigned depth)
{
    CXmlElement* child = parent->FindChild(childName);
    if (child == nullptr) {
        return nullptr;
    }
    const CXmlElementList* list = child->FindChildren(listName, depth);
    return list->GetCount() != 0 ? list : nullptr;
}

TSelectorOutcome UnknownSelectorKey(const char* function)
{
    VANTRIX_LOG_ERROR(function, "%s", mediawords::kInvalidSelectorKey);
    return SELECTORS_FAIL;
}

// An unrecognised word is logged and counts as off. The warning is a format string that receives
// the value as its only argument.
bool ReadSwitch(const std::string& value, const char* warning, const char* function)
{
    const mediawords::TOnOffWord word = mediawords::ClassifyOnOff(value);
    if (word == mediawords::ONOFFWORD_OTHER) {
        VANTRIX_LOG_WARNING(function, warning, value.c_str());
    }
    return word == mediawords::ONOFFWORD_ON;
}

TMediumTexts ReadMediumTexts(const CXmlElement* medium)
{
    return {AttributeOf(medium, "MediaKey"), AttributeOf(medium, "shortName")};
}

// The numbers take part because the key text alone can be ambiguous: in the M-series reader Bpp 1
// at 1200x600 and Bpp 11 at 200x600 both give "KEY_11200600".
bool CGeneratedRasterFormats::TKey::operator<(const TKey& other) const
{
    return std::tie(text, planesText, hres, vres) <
           std::tie(other.text, other.planesText, other.hres, other.vres);
}

// Returns 0 for an unknown format, which is free for that use because ids start at 1.
uint32_t CGeneratedRasterFormats::Find(const std::string& keyText, const std::string& planesText,
                                       uint32_t hres, uint32_t vres) const
{
    const auto found = m_formats.find(TKey{keyText, planesText, hres, vres});
    return found != m_formats.end() ? found->second.id : 0;
}

uint32_t CGeneratedRasterFormats::Add(const std::string& keyText, const std::string& planesText,
                                      uint32_t hres, uint32_t vres,
                                      std::vector<std::string> layouts)
{
    // Call this only after Find has returned 0. Adding a known key again would replace its id
    // without growing the map: with two formats it becomes 3, and the next new format gets 3 as
    // well.
    const uint32_t id = static_cast<uint32_t>(m_formats.size()) + 1;
    m_formats[TKey{keyText, planesText, hres, vres}] = TFormat{id, std::move(layouts)};
    return id;
}

// Leaves RasterLangs, RasterLang and RasterFormats open, so the text that follows has to close
// them.
void CGeneratedRasterFormats::Write(std::string& out, const char* rasterLangId) const
{
    CLineWriter line(out);
    line << "\t\t\t\t<RasterLangs default=\"" << rasterLangId << "\">\n";
    line << "\t\t\t\t\t<RasterLang xsi:type=\"vantorix:TRasterLang_" << rasterLangId << "\" id=\""
         << rasterLangId << "\">\n";
    line << "\t\t\t\t\t\t<RasterFormats>\n";
    // Entries come in key order, not id order, so ids need not ascend in the text.
    for (const auto& entry : m_formats) {
        line << "\t\t\t\t\t\t\t<RasterFormat id=\"" << entry.second.id
             << "\" alignment=\"1\" compressionMethodToUse=\"TIFF\">\n";
        // Plane order restarts for each format; six layouts are numbered 0 to 5.
        uint32_t order = 0;
        for (const std::string& layout : entry.second.layouts) {
            // The layouts are letters of the reader's own.
            line << "\t\t\t\t\t\t\t\t<Plane order=\"" << order++ << "\" hres=\"" << entry.first.hres
                 << "\" vres=\"" << entry.first.vres << "\" layout=\"" << layout.c_str()
                 << "\"/>\n";
        }
        line << "\t\t\t\t\t\t\t</RasterFormat>\n";
    }
}

// The formats are const here but are filled during the walk by the callback, which must hold the
// same object.
int WriteHalftonePlatformText(CXmlElement** root, const char* function, const char* rasterLangId,
                              const CGeneratedRasterFormats& formats,
                              const TPrintModeWriter& writePrintMode, std::string& text)
{
    // A wrong or missing root leaves the list null, so the loop is skipped and the call ends in
    // the error for nothing written.
    const CXmlElementList* media =
        IsMediumList(root) ? (*root)->FindChildren("EngineOperations:Medium", 1) : nullptr;
    std::string out;
    unsigned written = 0;
    for (unsigned i = 0; media != nullptr && i < media->GetCount(); ++i) {
        const CXmlElement* element = media->GetAt(i);
        const CXmlElementList* printModes = FindListBelow(
            element, "EngineOperations:supportedPrintmodes", "printmodeList:printmode", 1);
        if (printModes == nullptr) {
            // A medium without print modes is passed over here, whereas the Ondara reader refuses
            // the whole input.
            continue;
        }
        const TMediumTexts medium = ReadMediumTexts(element);
        for (unsigned k = 0; k < printModes->GetCount(); ++k) {
            const int result = writePrintMode(printModes->GetAt(k), medium, out);
            if (result == kPrintModeLeftOut) {
                continue;
            }
            if (result != 0) {
                // Any other nonzero result ends the walk; the text gathered so far is dropped and
                // the caller's text stays unchanged.
                return result;
            }
            ++written;
        }
    }
    if (written == 0) {
        VANTRIX_LOG_ERROR(function, "%s", mediawords::kInvalidMediaInformation);
        return VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID;
    }
    // Closes an element that the caller's text must already have opened.
    out += "\t\t\t</PrintModes>\n";
    formats.Write(out, rasterLangId);
    text += out;
    return VANTRIX_RESULTCODE_SUCCESS;
}

} // namespace mediaread
