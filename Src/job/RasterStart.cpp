// The start of a raster block: the host's raster-format and palette documents,
// the configured format they name, the block's place on the page and the row
// layout that the row flow cuts rows by.
#include "compress/PlaneGeometry.h"
#include "config/RasterFormatXml.h"
#include "job/PageConfig.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "model/Capabilities.h"
#include "model/ModelNameRules.h"
#include "model/PrintMode.h"
#include "model/PrinterModel.h"
#include "pdls/IRasterLang.h"
#include "pdls/RasterLangTable.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

const char* const kFunction = "CRasterJob::RasterStart";
const char* const kSizeMessage =
    "srcX==0 or dstX==0 or srcY==dstY==0 but unknown page height not supported or "
    "srcY==0/dstY==0 but not the other or srcY!=0 but page height not provided or srcX!=dstX or "
    "srcY!=dstY";
const char* const kFormatNotSupported = "Raster format not supported";
const char* const kBadPalette = "Invalid parameters. Bad Palette XML contents";

constexpr unsigned kAttributeRoom = 1024;
// A palette holds at most 256 entries: indexes of 8 bits.
constexpr unsigned kMaxIndexedBits = 8;
constexpr uint64_t kUInt32Max = std::numeric_limits<uint32_t>::max();

bool ParseDocument(CXmlDocument& document, const char* text, const char* rootName,
                   CXmlElement*& root)
{
    root = nullptr;
    const size_t length = std::strlen(text);
    if (length > std::numeric_limits<unsigned>::max()) {
        return false;
    }
    return document.ParseBuffer(text, static_cast<unsigned>(length), &root, true, false) &&
           root != nullptr && std::strcmp(root->GetName(), rootName) == 0;
}

// The block's size rule: widths given and equal, heights equal, an open height
// only on an open-height page of a model that prints one.
bool SizesAllowed(uint32_t srcX, uint32_t srcY, uint32_t dstX, uint32_t dstY, uint32_t pageHeight,
                  uint32_t basicCaps)
{
    if (srcX == 0 || dstX == 0 || (srcY == 0) != (dstY == 0) || srcX != dstX || srcY != dstY) {
        return false;
    }
    if (srcY == 0) {
        return (basicCaps & kCapUnknownPageHeight) != 0 && pageHeight == 0;
    }
    return pageHeight != 0;
}

// The host's format from the raster-format document; false, with its
// messages logged, when the document does not describe a valid format.
bool ReadHostFormat(const char* text, bool planeMajor, TRasterFormat& format)
{
    CXmlDocument document;
    CXmlElement* root = nullptr;
    bool valid = false;
    if (!ParseDocument(document, text, "RasterFormat", root)) {
        VANTRIX_LOG_ERROR(kFunction, "Error parsing pRasterFormatXML or "
                                     "TAG_RASTERFORMATXML_RASTERFORMAT_ROOT element not found");
    } else {
        CXmlElementList* planes = root->FindChildren("Plane", 1);
        if (!root->GetAttributeUInt32("alignment", &format.alignment) || planes == nullptr ||
            planes->GetCount() == 0) {
            VANTRIX_LOG_ERROR(kFunction, "pRasterFormatXML bad format");
        } else {
            valid = BuildRasterFormatPlanes(*planes, planeMajor, format) && format.IsValid();
        }
    }
    if (!valid) {
        VANTRIX_LOG_ERROR(
            kFunction,
            "Invalid parameters. Bad Raster Format XML contents or raster format invalid");
    }
    return valid;
}

// The palette of an indexed block; false, with its messages logged, when the
// document gives none that fits the format.
bool ReadPalette(const char* text, unsigned bitsPerPixel, TPalette& palette)
{
    if (text == nullptr) {
        VANTRIX_LOG_ERROR(kFunction, "Invalid parameters. A palette is needed");
        return false;
    }
    CXmlDocument document;
    CXmlElement* root = nullptr;
    if (!ParseDocument(document, text, "Palette", root)) {
        VANTRIX_LOG_ERROR(
            kFunction,
            "Error parsing pPaletteXML or TAG_PALETTEXML_PALETTE_ROOT element not found");
        VANTRIX_LOG_ERROR(kFunction, "%s", kBadPalette);
        return false;
    }
    char type[kAttributeRoom];
    CXmlElementList* entries = root->FindChildren("Entry", 1);
    const unsigned given = entries != nullptr ? entries->GetCount() : 0;
    // An index of more than 8 bits has no palette; the count is only formed
    // for the indexes a palette can hold.
    if (!root->GetAttribute("type", type, sizeof type) || std::strcmp(type, "RGB") != 0 ||
        bitsPerPixel > kMaxIndexedBits || given != (1u << bitsPerPixel)) {
        VANTRIX_LOG_ERROR(kFunction, "pPaletteXML bad format");
        VANTRIX_LOG_ERROR(kFunction, "%s", kBadPalette);
        return false;
    }
    palette.SetCount(given);
    for (unsigned i = 0; i < given; ++i) {
        const CXmlElement* entry = entries->GetAt(i);
        unsigned index = 0;
        unsigned red = 0;
        unsigned green = 0;
        unsigned blue = 0;
        if (entry == nullptr || !entry->GetAttributeUInt32("index", &index) || index >= given ||
            !entry->GetAttributeUInt32("R", &red) || !entry->GetAttributeUInt32("G", &green) ||
            !entry->GetAttributeUInt32("B", &blue)) {
            VANTRIX_LOG_ERROR(kFunction, "%s", kBadPalette);
            return false;
        }
        palette.SetEntry(index, (red & 0xFF) + (green & 0xFF) * 256 + (blue & 0xFF) * 65536);
    }
    return true;
}

bool IsValidId(const CPrintMode& printMode, int32_t id)
{
    const std::list<int32_t>& ids = printMode.ValidRasterFormatIds;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The configured format of the job's raster language that has the host
// format's layout and an id that the print mode allows; NULL when none has.
const TRasterFormat* FindConfiguredFormat(const TRasterLang& rasterLang,
                                          const CPrintMode& printMode, const TRasterFormat& host)
{
    auto id = rasterLang.rasterFormatIds.begin();
    for (const TRasterFormat& configured : rasterLang.rasterFormats) {
        if (id == rasterLang.rasterFormatIds.end()) {
            break;
        }
        if (configured.IsSameLayout(host) && IsValidId(printMode, *id)) {
            return &configured;
        }
        ++id;
    }
    return nullptr;
}

// value × pageResolution / resolution in 64 bits (resolution is not 0).
uint64_t ToPageDots(uint64_t value, uint32_t pageResolution, uint32_t resolution)
{
    return value * pageResolution / resolution;
}

// The bytes of each transmitted plane of a row of srcX pixels and their sum,
// in 64 bits; false when a plane or the row does not fit 32 bits.
bool ComputeRowLayout(const TRasterFormat& format, uint32_t srcX, uint32_t minHres,
                      TBlockRowLayout& layout)
{
    const unsigned planes = format.GetNumberOfPlanes();
    layout.planeBytes.assign(planes, 0);
    uint64_t total = 0;
    for (unsigned n = 0; n < planes; ++n) {
        unsigned hres = 0;
        unsigned vres = 0;
        format.GetPlaneResolution(n, &hres, &vres);
        const uint64_t samples = uint64_t{srcX} * hres / minHres;
        uint64_t bytes = 0;
        if (!ComputeRowBytes(samples, format.GetPlaneBits(n), format.alignment, &bytes) ||
            bytes > kUInt32Max) {
            return false;
        }
        layout.planeBytes[n] = static_cast<uint32_t>(bytes);
        total += bytes;
        if (total > kUInt32Max) {
            return false;
        }
    }
    layout.rowBytes = static_cast<uint32_t>(total);
    return true;
}

// Whether the language takes every plane of a row in one call (the press
// language).
bool TakesWholeRows(const TRasterLang* rasterLang)
{
    if (rasterLang == nullptr) {
        return false;
    }
    const auto wholeRows = [](auto row) { return decltype(row)::TLang::kWholeRows; };
    return WithRasterLang(rasterLang->id, wholeRows);
}

// The block's smallest plane resolutions, through which its offsets, heights
// and plane widths are converted, after the checks of the host format's
// resolutions: a press row may not be wider than the widest media of the
// source, and a standard print mode allows a range of resolutions.
VANTRIX_RESULTCODE TakeBlockResolutions(const TJobSettings& settings, const TRasterFormat& host,
                                        uint32_t srcX, TRasterJobData& page)
{
    page.minHres = host.planes.front().hres;
    page.minVres = host.planes.front().vres;
    const CPrinterModel* model = settings.pPrinterModel;
    if (model != nullptr && IsGalvorModel(model->Name)) {
        const uint64_t mediaWidth =
            settings.pMediaSource != nullptr ? settings.pMediaSource->maxWidthTenthsMm : 0;
        if (srcX > (mediaWidth * page.minHres + 127) / 254) {
            VANTRIX_LOG_ERROR(kFunction,
                              "Invalid parameters. Number of Pixels in a Row exceeds the "
                              "maximum supported Image Width");
            return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
        }
    }

    const auto* standard = dynamic_cast<const CPrintModeStandard*>(settings.pPrintMode);
    for (const TRasterPlane& component : host.planes) {
        if (standard != nullptr && (component.hres < standard->minRasterResolution ||
                                    component.hres > standard->maxRasterResolution ||
                                    component.vres < standard->minRasterResolution ||
                                    component.vres > standard->maxRasterResolution)) {
            VANTRIX_LOG_ERROR(kFunction, "%s", kFormatNotSupported);
            return VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED;
        }
        page.minHres = std::min(page.minHres, component.hres);
        page.minVres = std::min(page.minVres, component.vres);
    }
    if (page.minHres == 0 || page.minVres == 0) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kFormatNotSupported);
        return VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED;
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Where a block lies on the page, in page rows.
struct TBlockPlacement
{
    uint64_t offYDots = 0;
    uint64_t heightDots = 0;
};

// Places the block on the page and cuts its rows: every value derived from the
// block's sizes is taken in 64 bits, and a block whose values do not fit the
// page record's 32 bits is refused. Every block of a page has the first one's
// horizontal offset, and only the first may have a vertical one; a halftone
// block has none.
VANTRIX_RESULTCODE PlaceBlock(const CPrintMode* printMode, const TRasterFormat& configured,
                              uint32_t offX, uint32_t offY, uint32_t srcX, uint32_t dstY,
                              TRasterJobData& page, TBlockRowLayout& rowLayout,
                              TBlockPlacement& placement)
{
    if (dynamic_cast<const CPrintModeHalftone*>(printMode) != nullptr && offX != 0) {
        VANTRIX_LOG_ERROR(kFunction, "Invalid parameters. Horizontal raster offset must be 0 for "
                                     "Halftone print modes");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }

    const uint32_t resolution = page.pageResolution;
    const uint64_t offXDots = ToPageDots(offX, resolution, page.minHres);
    placement.offYDots = ToPageDots(offY, resolution, page.minVres);
    placement.heightDots = ToPageDots(dstY, resolution, page.minVres);
    const uint64_t endY = uint64_t{page.currentY} + placement.offYDots + placement.heightDots;
    if (offXDots > kUInt32Max || endY > kUInt32Max ||
        !ComputeRowLayout(configured, srcX, page.minHres, rowLayout)) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kSizeMessage);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }

    if (page.currentY == 0) {
        page.horizontalOffset = static_cast<uint32_t>(offXDots);
        return VANTRIX_RESULTCODE_SUCCESS;
    }
    if (offXDots != page.horizontalOffset) {
        VANTRIX_LOG_ERROR(kFunction, "Invalid parameters. Horizontal raster offset must be the "
                                     "same for all raster blocks in the page");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    if (offY != 0) {
        VANTRIX_LOG_ERROR(kFunction, "Invalid parameters. Vertical raster offset must be 0 for "
                                     "blocks others than the first one");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    return VANTRIX_RESULTCODE_SUCCESS;
}

// What the raster language is told of the block, besides its palette.
void DescribeBlock(const TRasterFormat& configured, uint32_t offX, uint32_t offY, uint32_t srcX,
                   uint32_t srcY, uint32_t dstX, uint32_t dstY, uint64_t heightDots,
                   const TJobSettings& settings, const TRasterJobData& page, TRasterInfo& info)
{
    info.format = configured;
    info.srcX = srcX;
    info.srcY = srcY;
    info.dstX = dstX;
    info.dstY = dstY;
    info.offX = offX;
    info.offY = offY;
    info.compressionLevel =
        settings.compressionControl < 0 ? 0 : static_cast<uint32_t>(settings.compressionControl);
    // A first block that reaches to within 5 millimetres of the inked area's
    // end needs no blank rows after it.
    info.completeWithBlanks = dstY != 0;
    if (dstY != 0 && settings.printAreaMode == 1 && page.blockCount == 1) {
        const uint32_t resolution = page.pageResolution;
        const uint64_t fiveMillimetres = (uint64_t{resolution} * 50 + 127) / 254;
        info.completeWithBlanks =
            heightDots + fiveMillimetres < pageconfig::Dots(page.printableHeight, resolution);
    }
}

} // namespace

VANTRIX_RESULTCODE CRasterJob::RasterStart(const char* pRasterFormatXML, const char* pPaletteXML,
                                           uint32_t offX, uint32_t offY, uint32_t srcX,
                                           uint32_t srcY, uint32_t dstX, uint32_t dstY)
{
    // Counted on entry, whatever the outcome, so that page end closes a block
    // that a refused call may have left to the language.
    ++m_rasterJobData.blockCount;
    if (m_state != RASTERJOB_STATE_IN_PAGE) {
        VANTRIX_LOG_ERROR(kFunction, "Bad call sequence");
        return VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE;
    }
    if (m_rasterJobData.blockCount > 1) {
        // A cancellation is seen at the end of this call.
        const VANTRIX_RESULTCODE rc = EndRasterBlock(false);
        if (rc != VANTRIX_RESULTCODE_SUCCESS && rc != VANTRIX_RESULTCODE_JOB_CANCELLED) {
            return rc;
        }
    }

    const TJobSettings& settings = m_jobSettings;
    TRasterJobData& page = m_rasterJobData;
    if (!SizesAllowed(srcX, srcY, dstX, dstY, page.pageHeight,
                      settings.printerInfo.capabilities.basicCaps)) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kSizeMessage);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }

    static const TRasterLang noRasterLang;
    const TRasterLang& rasterLang =
        settings.pRasterLangRecord != nullptr ? *settings.pRasterLangRecord : noRasterLang;
    TRasterFormat host;
    if (!ReadHostFormat(pRasterFormatXML,
                        rasterLang.GetSwitchBool("Halftone1BitPixelIsComponentPlaneMajor"), host)) {
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    VANTRIX_RESULTCODE rc = TakeBlockResolutions(settings, host, srcX, page);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return rc;
    }

    const CPrintMode* printMode = settings.pPrintMode;
    const TRasterFormat* configured =
        printMode != nullptr ? FindConfiguredFormat(rasterLang, *printMode, host) : nullptr;
    page.pRasterFormat = configured;
    if (configured == nullptr) {
        VANTRIX_LOG_ERROR(kFunction, "%s", kFormatNotSupported);
        return VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED;
    }
    TRasterInfo info;
    if (configured->IsIndexed() &&
        !ReadPalette(pPaletteXML, configured->GetBitsPerPixel(), info.palette)) {
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }

    TBlockPlacement placement;
    rc = PlaceBlock(printMode, *configured, offX, offY, srcX, dstY, page, m_rowLayout, placement);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return rc;
    }
    DescribeBlock(*configured, offX, offY, srcX, srcY, dstX, dstY, placement.heightDots, settings,
                  page, info);
    if (!m_pRasterLang->StartRaster(info)) {
        VANTRIX_LOG_ERROR(kFunction, "m_pRasterLang->StartRaster failed");
        return VANTRIX_RESULTCODE_ERROR;
    }

    page.srcX = srcX;
    page.srcY = srcY;
    page.dstX = dstX;
    page.dstY = dstY;
    page.rowsInBlock = 0;
    page.currentY = static_cast<uint32_t>(page.currentY + placement.offYDots);
    m_rowLayout.wholeRow = TakesWholeRows(settings.pRasterLangRecord);
    m_state = RASTERJOB_STATE_IN_RASTER;
    return m_pRasterLang->IsCancelled() ? VANTRIX_RESULTCODE_JOB_CANCELLED
                                        : VANTRIX_RESULTCODE_SUCCESS;
}
