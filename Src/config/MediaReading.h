// What the media-information readers share in reading a "MediumList" tree and
// in writing the configuration text they generate from it.
#pragma once

#include "model/PrinterModel.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mediaread {

// --- Writing ---------------------------------------------------------------

// Appends the pieces of one generated line; texts go in whole, never cut. A
// std::string is a value read from the media information and is escaped for
// the attribute or element text it lands in; a const char* is the reader's own
// text (fixed parts, words of its tables, values escaped already) and goes in
// as it is.
class CLineWriter
{
public:
    explicit CLineWriter(std::string& out) : m_out(out) {}
    CLineWriter& operator<<(const char* fixed)
    {
        m_out += fixed;
        return *this;
    }
    CLineWriter& operator<<(const std::string& value)
    {
        m_out += CPrinterModel::EscapeXmlString(value);
        return *this;
    }
    CLineWriter& operator<<(uint32_t value);
    CLineWriter& operator<<(int32_t value);

private:
    std::string& m_out;
};

// --- Reading ---------------------------------------------------------------

// True when root points to an element named "MediumList".
bool IsMediumList(CXmlElement** root);

// The element's text, empty when it has none or is absent.
std::string TextOf(const CXmlElement* element);

// An attribute's value, empty when it is absent.
std::string AttributeOf(const CXmlElement* element, const char* name);

// Numeric attributes as the XML attribute readers convert them (automatic
// base); 0 when absent.
uint32_t ReadUInt32(const CXmlElement* element, const char* name);
int16_t ReadInt16(const CXmlElement* element, const char* name);

// The 16-bit resolutions of the halftone readers are written as the unsigned
// 32-bit value of the signed number (-1 as 4294967295).
inline uint32_t AsWritten(int16_t value)
{
    return static_cast<uint32_t>(int32_t{value});
}

// The "Direction" attribute of a print mode, normalised with the direction
// words; a text that is none of them gives "Unidir" and the direction warning,
// logged under function.
const char* ReadDirection(const CXmlElement* printMode, const char* function);

// The first direct child of parent named childName, and the elements named
// listName below it, depth levels down; null when the child is absent or the
// list empty.
const CXmlElementList* FindListBelow(const CXmlElement* parent, const char* childName,
                                     const char* listName, unsigned depth);

// What the selectors of a print mode decide: write it, leave it out (an "S"
// selector), or fail the call (a key outside the reader's table, logged).
enum TSelectorOutcome
{
    SELECTORS_WRITE,
    SELECTORS_SKIP,
    SELECTORS_FAIL
};

// Reads the selectors of a print mode in document order: calls
// apply(selector, key, value) for each one that has a "key" (value empty when
// the selector has none) and stops at the first outcome other than
// SELECTORS_WRITE, which it returns.
template <typename TApply>
TSelectorOutcome ForEachSelector(const CXmlElementList& selectors, TApply&& apply)
{
    for (unsigned i = 0; i < selectors.GetCount(); ++i) {
        const CXmlElement* selector = selectors.GetAt(i);
        std::string key;
        if (!selector->GetAttribute("key", key)) {
            continue;
        }
        const TSelectorOutcome outcome = apply(*selector, key, AttributeOf(selector, "value"));
        if (outcome != SELECTORS_WRITE) {
            return outcome;
        }
    }
    return SELECTORS_WRITE;
}

// The refusal of a selector key outside the reader's table, logged under
// function.
TSelectorOutcome UnknownSelectorKey(const char* function);

// An on/off selector value: true for an on-word; any other value is off, and
// one that is no off-word either logs warning (with the value) under function.
bool ReadSwitch(const std::string& value, const char* warning, const char* function);

// A medium of the M-series, Galvor and Ondara media information: its
// "MediaKey" and "shortName" attributes as read (empty when absent).
struct TMediumTexts
{
    std::string key;
    std::string shortName;
};
TMediumTexts ReadMediumTexts(const CXmlElement* medium);

// --- The M-series and Galvor readers ---------------------------------------

// The raster formats that one call of the M-series or the Galvor reader
// generates: one per distinct combination of what sets the planes (the Bpp or
// ink-set text) and the two resolutions, ids handed out 1, 2, 3, ... in the
// order in which the combinations are first met, listed in the order of their
// key texts.
class CGeneratedRasterFormats
{
public:
    // The id of the combination, 0 when it has none yet. keyText is the
    // combination's key text; what stands for the planes and the resolutions
    // identify it, so that key texts that happen to read alike ("KEY_1" "1200"
    // and "KEY_11" "200") still name two formats.
    uint32_t Find(const std::string& keyText, const std::string& planesText, uint32_t hres,
                  uint32_t vres) const;
    // Gives the combination the next id, with these plane layouts in plane
    // order; returns the id.
    uint32_t Add(const std::string& keyText, const std::string& planesText, uint32_t hres,
                 uint32_t vres, std::vector<std::string> layouts);

    // Appends the opening of the raster-language list and of the raster
    // language with this id word, then every raster format in key order. The
    // closing tags are the configuration's own.
    void Write(std::string& out, const char* rasterLangId) const;

private:
    struct TKey
    {
        std::string text;
        std::string planesText;
        uint32_t hres;
        uint32_t vres;
        bool operator<(const TKey& other) const;
    };
    struct TFormat
    {
        uint32_t id;
        std::vector<std::string> layouts;
    };
    std::map<TKey, TFormat> m_formats;
};

// What a halftone-platform reader does with one print mode: append its print
// mode to out and return 0, return kPrintModeLeftOut to write nothing of it,
// or return a failure code (logged).
constexpr int kPrintModeLeftOut = 1;
using TPrintModeWriter =
    std::function<int(const CXmlElement* printMode, const TMediumTexts& medium, std::string& out)>;

// The frame of the M-series and Galvor readers: runs writePrintMode on every
// "printmodeList:printmode" of the "EngineOperations:supportedPrintmodes" of
// every "EngineOperations:Medium" of a "MediumList" (a medium without them
// gives nothing), closes the print-mode list and appends the raster language
// with the formats that writePrintMode has added to formats. Only a call that
// succeeds appends to text. Results: 0; the writer's failure code; -36
// (logged under function) when the root is no "MediumList" or no print mode
// was written.
int WriteHalftonePlatformText(CXmlElement** root, const char* function, const char* rasterLangId,
                              const CGeneratedRasterFormats& formats,
                              const TPrintModeWriter& writePrintMode, std::string& text);

} // namespace mediaread
