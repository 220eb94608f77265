// What the tests of the media-information readers and intake share: parsing
// media information as the file intake does, running a reader with its log
// captured, and reading the generated text back as the configuration holds it.
#pragma once

#include "model/PrinterModel.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mediatest {

inline std::string DataFile(const char* name)
{
    return std::string(VANTRIX_SOURCE_DIR) + "/tests/data/" + name;
}

// A parsed media-information document.
struct TMediaInfo
{
    CXmlDocument document;
    CXmlElement* root = nullptr;
};

// Parses with trimming and reference decoding, as the intake parses.
inline std::unique_ptr<TMediaInfo> ParseMediaFile(const std::string& path)
{
    auto info = std::make_unique<TMediaInfo>();
    EXPECT_TRUE(info->document.ParseFile(path.c_str(), &info->root, true, true)) << path;
    return info;
}

// Writes the text to a file of the test's own folder and parses that.
inline std::unique_ptr<TMediaInfo> ParseMediaText(const std::string& xml)
{
    testsupport::CTempFolder folder;
    const std::string path = folder.File("media.xml");
    testsupport::WriteFile(path, xml);
    return ParseMediaFile(path);
}

// Error lines that several readers log.
constexpr const char* kNoData =
    "Media Flexibility : The Media Information not valid XML data or Data is missing";
constexpr const char* kBadKey =
    "Media Flexibility : printmodeList:Selector key value is not valid in media information";

// Stands in the caller's string before the call; the reader appends after it.
constexpr const char* kBefore = "<!-- before -->\n";

// One call with what it appended and logged.
struct TRun
{
    int result;
    std::string text; // what the call appended
    std::vector<testsupport::TCapturedLine> log;
    std::string function; // every line looked for must come from it; empty: any

    bool Logged(ktlog::level level, const std::string& needle) const
    {
        for (const auto& line : log) {
            if (line.m_level == level && line.m_text.find(needle) != std::string::npos) {
                if (!function.empty()) {
                    EXPECT_EQ(line.m_function, function);
                }
                return true;
            }
        }
        return false;
    }
    unsigned Count(ktlog::level level) const
    {
        unsigned n = 0;
        for (const auto& line : log) {
            n += line.m_level == level ? 1 : 0;
        }
        return n;
    }
};

// Runs call(text) on a caller's string that holds kBefore, with every level
// logged and captured. A call must keep what the string held and, when it
// fails, append nothing.
template <typename TCall> TRun Run(const std::string& function, TCall&& call)
{
    testsupport::CScopedThreshold all("vantorix_logger", ktlog::level_verbose);
    testsupport::CLogCapture capture;
    std::string text = kBefore;
    const int result = call(text);
    const size_t before = std::strlen(kBefore);
    EXPECT_EQ(text.compare(0, before, kBefore), 0) << "the caller's text changed";
    if (result != 0) {
        EXPECT_EQ(text, kBefore) << "a failed call appended text";
    }
    return {result, text.substr(std::min(text.size(), before)), capture.Lines(), function};
}

// How the configuration holds a reader's text.
enum TFrame
{
    FRAME_PRINT_MODES,  // print modes, inside the print-mode list
    FRAME_RASTER_LANGS, // print modes, the list's end, then an open raster language
};

// The generated text inside the configuration's frame, parsed with
// references decoded.
class CGenerated
{
public:
    explicit CGenerated(const std::string& text, TFrame frame = FRAME_PRINT_MODES)
    {
        const std::string wrapped = frame == FRAME_PRINT_MODES
                                        ? "<PrintModes>" + text + "</PrintModes>"
                                        : "<Printer><PrintModes>" + text +
                                              "</RasterFormats></RasterLang></RasterLangs>" +
                                              "</Printer>";
        m_parsed = m_document.ParseBuffer(wrapped.data(), static_cast<unsigned>(wrapped.size()),
                                          &m_root, true, true);
        if (m_parsed) {
            m_modes = m_root->FindChildren("PrintMode", frame == FRAME_PRINT_MODES ? 1 : 2);
            m_formats = m_root->FindChildren("RasterFormat", 0);
        }
    }
    bool Parsed() const { return m_parsed; }
    unsigned Count() const { return m_modes != nullptr ? m_modes->GetCount() : 0; }
    std::string Attribute(unsigned mode, const char* element, const char* name) const
    {
        std::string value = "<absent>";
        const CXmlElement* child = Child(mode, element);
        if (child != nullptr) {
            child->GetAttribute(name, value);
        }
        return value;
    }
    std::string Type(unsigned mode) const
    {
        std::string value;
        m_modes->GetAt(mode)->GetAttribute("type", value);
        return value;
    }
    std::string RasterFormats(unsigned mode) const
    {
        const CXmlElement* child = Child(mode, "ValidRasterFormatIds");
        return child != nullptr && child->GetText() != nullptr ? child->GetText() : "<absent>";
    }

    // The raster formats, in the order written.
    unsigned FormatCount() const { return m_formats != nullptr ? m_formats->GetCount() : 0; }
    std::string FormatId(unsigned format) const
    {
        std::string id = "<absent>";
        m_formats->GetAt(format)->GetAttribute("id", id);
        return id;
    }
    // Each plane as "order:hres:vres:layout", separated by blanks.
    std::string Planes(unsigned format) const
    {
        std::string planes;
        CXmlElementList* list = m_formats->GetAt(format)->FindChildren("Plane", 1);
        for (unsigned i = 0; i < list->GetCount(); ++i) {
            std::string order, hres, vres, layout;
            list->GetAt(i)->GetAttribute("order", order);
            list->GetAt(i)->GetAttribute("hres", hres);
            list->GetAt(i)->GetAttribute("vres", vres);
            list->GetAt(i)->GetAttribute("layout", layout);
            planes += (i == 0 ? "" : " ") + order + ":" + hres + ":" + vres + ":" + layout;
        }
        return planes;
    }

private:
    const CXmlElement* Child(unsigned mode, const char* element) const
    {
        const CXmlElement* printMode = m_modes != nullptr ? m_modes->GetAt(mode) : nullptr;
        return printMode != nullptr ? printMode->FindChild(element) : nullptr;
    }

    CXmlDocument m_document;
    CXmlElement* m_root = nullptr;
    CXmlElementList* m_modes = nullptr;
    CXmlElementList* m_formats = nullptr;
    bool m_parsed = false;
};

// --- Building small media-information documents ----------------------------

constexpr const char* kPm = "printmodeList:Selector";
constexpr const char* kSl = "SelectorList:Selector";

inline std::string Sel(const std::string& key, const std::string& value, const char* element = kPm)
{
    return std::string("<") + element + " key=\"" + key + "\" value=\"" + value + "\"/>";
}

inline std::string Mode(const std::string& attributes, const std::string& selectors)
{
    return "<printmodeList:printmode " + attributes + "><printmodeList:Selectors>" + selectors +
           "</printmodeList:Selectors></printmodeList:printmode>";
}

// A medium of the M-series, Galvor and Ondara media information, its print
// modes in "EngineOperations:supportedPrintmodes".
inline std::string KeyedMedium(const std::string& key, const std::string& shortName,
                               const std::string& modes)
{
    return "<EngineOperations:Medium MediaKey=\"" + key + "\" shortName=\"" + shortName +
           "\"><EngineOperations:supportedPrintmodes>" + modes +
           "</EngineOperations:supportedPrintmodes></EngineOperations:Medium>";
}

inline std::string Doc(const std::string& media)
{
    return "<?xml version=\"1.0\"?>\n<MediumList>" + media + "</MediumList>";
}

} // namespace mediatest
