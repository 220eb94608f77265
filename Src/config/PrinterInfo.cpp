#include "config/PrinterInfo.h"

#include "model/Capabilities.h"
#include "pdls/ktgl2/KTGL2TessarLang.h"
#include "pdls/pcl3gui/PCL3GUIBriselLang.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include <cstring>

namespace {

constexpr unsigned kFlagResetBeforeUEL = 0x1;
constexpr unsigned kFlagNullSequence = 0x40;
constexpr unsigned kFlagPCLCancelDriverware = 0x80;

const TRasterLang* FindLanguage(const CPrinterModel& model, unsigned rasterLangId)
{
    return model.FindRasterLang(static_cast<TRasterLangId>(rasterLangId));
}

bool Switch(const TRasterLang* lang, const char* name)
{
    return lang != nullptr && lang->GetSwitchBool(name);
}

void AddSwitchCapabilities(const TRasterLang* lang, unsigned rasterLangId, uint32_t& caps,
                           uint32_t& caps2)
{
    auto set = [](uint32_t& word, uint32_t mask, bool on) {
        if (on) {
            word |= mask;
        }
    };
    if (rasterLangId == RASTERLANG_PCL3GUI_BRISEL) {
        set(caps, kCapMarginTypeNoMargins, Switch(lang, "MarginTypeNoMarginsSupport"));
        set(caps, kCapMarginTypeSmall, Switch(lang, "MarginTypeSmallSupport"));
        set(caps, kCapMarginLayoutMethodAutofit, Switch(lang, "BorderlessMethodAutofitSupport"));
        set(caps, kCapMarginLayoutMethodCrop, Switch(lang, "BorderlessMethodCropSupport"));
        set(caps, kCapUnknownPageHeight, Switch(lang, "UnknownPageHeightSupport"));
        set(caps, kCapComments, Switch(lang, "CommentsSupport"));
        set(caps, kCapDifferentPageDimensions, Switch(lang, "DifferentPageDimensionsSupport"));
        set(caps2, kCap2UserDefinedMaxDetail, Switch(lang, "UserDefinedMaxDetailSupport"));
        set(caps2, kCap2UserDefinedEconomode, Switch(lang, "UserDefinedEconomodeSupport"));
        return;
    }
    if (rasterLangId != RASTERLANG_PCL3GUI_TESSAR && rasterLangId != RASTERLANG_RTL_TESSAR &&
        rasterLangId != RASTERLANG_RASTER_GALVOR) {
        return;
    }
    const bool marginLayout = Switch(lang, "MarginLayoutCommandSupport");
    const bool borderless = Switch(lang, "BorderlessMethodCommandSupport");
    const bool printArea = Switch(lang, "PrintAreaModeCommandSupport");
    set(caps, kCapMarginTypeNoMargins, Switch(lang, "MarginTypeNoMarginsSupport"));
    set(caps, kCapMarginTypeSmall, Switch(lang, "MarginTypeSmallSupport"));
    set(caps, kCapMarginTypeExtended, Switch(lang, "MarginTypeExtendedSupport"));
    set(caps2, kCap2MarginTypeUserDefined, Switch(lang, "MarginTypeUserDefinedSupport"));
    set(caps, kCapMarginLayoutMethodIncluded,
        marginLayout && Switch(lang, "MarginLayoutCommandClipInsideSupport"));
    set(caps2, kCap2MarginLayoutMethodOverSize,
        marginLayout && Switch(lang, "MarginLayoutCommandOverSizeSupport"));
    set(caps, kCapMarginLayoutMethodAutofit,
        borderless && Switch(lang, "BorderlessMethodCommandAutofitSupport"));
    set(caps, kCapMarginLayoutMethodCrop,
        borderless && Switch(lang, "BorderlessMethodCommandCropSupport"));
    set(caps, kCapUnknownPageHeight, Switch(lang, "UnknownPageHeightSupport"));
    set(caps, kCapPrintAreaModeInkedArea,
        printArea && Switch(lang, "PrintAreaModeCommandInkedAreaSupport"));
    set(caps, kCapComments, Switch(lang, "CommentsSupport"));
    set(caps, kCapCopies, Switch(lang, "CopiesSupport"));
    set(caps, kCapCMYKSwColorTransformation, Switch(lang, "PJLCMYKSwColorTransformationSupport"));
    set(caps, kCapDifferentPageDimensions, Switch(lang, "DifferentPageDimensionsSupport"));
    set(caps, kCapUnInkLimitedNative, Switch(lang, "UnInkLimitedNativeSupport"));
    set(caps2, kCap2ContoneCMYKPathRegular, Switch(lang, "ContoneCMYKPathRegularSupport"));
    set(caps2, kCap2ContoneCMYKPathCMYKToRGBTransform,
        Switch(lang, "ContoneCMYKPathCMYKToRGBTransformSupport"));
    set(caps2, kCap2UserDefinedMaxDetail, Switch(lang, "UserDefinedMaxDetailSupport"));
    set(caps2, kCap2UserDefinedEconomode, Switch(lang, "UserDefinedEconomodeSupport"));
}

// Flags word and zero count of the abort sequence, from the language's switches.
void AbortSequenceFlags(const TRasterLang* lang, unsigned rasterLangId, unsigned& flags,
                        unsigned& nullCount)
{
    flags = 0;
    nullCount = 0;
    const unsigned count = lang != nullptr ? lang->GetSwitchUInt("NullSequenceToExitRasterRow") : 0;
    if (count > 0) {
        flags |= kFlagNullSequence;
        nullCount = count;
    }
    if (rasterLangId == RASTERLANG_PCL3GUI_TESSAR || rasterLangId == RASTERLANG_RASTER_GALVOR) {
        if (Switch(lang, "PCLCancelDriverwareSupport")) {
            flags |= kFlagPCLCancelDriverware;
        }
        if (Switch(lang, "ResetBeforeUEL")) {
            flags |= kFlagResetBeforeUEL;
        }
    }
}

// Copies at most room - 1 characters and zero-fills the rest of the room.
void CopyText(char* out, size_t room, const std::string& text)
{
    const size_t n = text.size() < room - 1 ? text.size() : room - 1;
    std::memcpy(out, text.data(), n);
    std::memset(out + n, 0, room - n);
}

void FillMediaSource(MediaSourceInfo& entry, const TMediaSource& source, uint32_t caps)
{
    CopyText(entry.id, sizeof(entry.id), source.id);
    entry.type = source.type;
    const TMargins& small =
        (caps & kCapMarginTypeSmall) ? source.marginsSmall : source.marginsNormal;
    const TMargins& normal = source.marginsNormal;
    const TMargins& extended =
        (caps & kCapMarginTypeExtended) ? source.marginsExtended : source.marginsNormal;
    entry.marginsSmallLeft = static_cast<uint32_t>(small.left);
    entry.marginsSmallTop = static_cast<uint32_t>(small.top);
    entry.marginsSmallRight = static_cast<uint32_t>(small.right);
    entry.marginsSmallBottom = static_cast<uint32_t>(small.bottom);
    entry.marginsNormalLeft = static_cast<uint32_t>(normal.left);
    entry.marginsNormalTop = static_cast<uint32_t>(normal.top);
    entry.marginsNormalRight = static_cast<uint32_t>(normal.right);
    entry.marginsNormalBottom = static_cast<uint32_t>(normal.bottom);
    entry.marginsExtendedLeft = static_cast<uint32_t>(extended.left);
    entry.marginsExtendedTop = static_cast<uint32_t>(extended.top);
    entry.marginsExtendedRight = static_cast<uint32_t>(extended.right);
    entry.marginsExtendedBottom = static_cast<uint32_t>(extended.bottom);
    entry.minWidth = source.minWidth;
    entry.minLength = source.minLength;
    entry.maxWidth = source.maxWidth;
    entry.maxLength = source.maxLength;
}

} // namespace

uint64_t GetAbortSequenceLength(const CPrinterModel& model, unsigned rasterLangId)
{
    unsigned flags = 0;
    unsigned nullCount = 0;
    AbortSequenceFlags(FindLanguage(model, rasterLangId), rasterLangId, flags, nullCount);
    switch (rasterLangId) {
    case RASTERLANG_PCL3GUI_BRISEL:
        return CPCL3GUIBriselLang::GetCancelSequenceLength(flags, nullCount);
    case RASTERLANG_RTL_TESSAR:
        return CKTGL2TessarLang::GetCancelSequenceLength(flags, nullCount);
    default:
        return CPCL3GUITessarLang::GetCancelSequenceLength(flags, nullCount);
    }
}

void CPrinterModel::FillPrinterInfo(PrinterInfo* out, unsigned rasterLangId) const
{
    if (out == nullptr) {
        return;
    }
    const TRasterLang* lang = FindLanguage(*this, rasterLangId);

    out->size = VANTRIX_PRINTERINFO_SIZE;
    CopyText(out->manufacturer, sizeof(out->manufacturer), Manufacturer);
    CopyText(out->family, sizeof(out->family), Family);

    uint32_t caps = basicCaps;
    uint32_t caps2 = basicCaps2;
    AddSwitchCapabilities(lang, rasterLangId, caps, caps2);
    out->capabilities.basicCaps = caps;
    out->capabilities.basicCaps2 = caps2;

    // The automatic source comes first, then the others in configuration order.
    // Only the first source named "AutoSelect" takes the first entry, and no more
    // entries are written than the structure holds.
    const TMediaSource* automatic = nullptr;
    for (const TMediaSource& source : mediaSources) {
        if (source.id == "AutoSelect") {
            automatic = &source;
            break;
        }
    }
    unsigned written = 0;
    if (automatic != nullptr) {
        FillMediaSource(out->mediaSources[written++], *automatic, caps);
    }
    for (const TMediaSource& source : mediaSources) {
        if (written >= VANTRIX_MAX_MEDIA_SOURCES) {
            break;
        }
        if (&source != automatic) {
            FillMediaSource(out->mediaSources[written++], source, caps);
        }
    }
    out->numMediaSources = written;

    if (out->pAbortSequence != nullptr) {
        unsigned flags = 0;
        unsigned nullCount = 0;
        AbortSequenceFlags(lang, rasterLangId, flags, nullCount);
        // The builders write nothing when the sequence does not fit the room that
        // *pNumBytesInAbortSequence declares; the query checks the room first.
        switch (rasterLangId) {
        case RASTERLANG_PCL3GUI_BRISEL:
            CPCL3GUIBriselLang::BuildCancelSequence(
                out->pAbortSequence, out->pNumBytesInAbortSequence, flags, nullCount);
            break;
        case RASTERLANG_RTL_TESSAR:
            CKTGL2TessarLang::BuildCancelSequence(out->pAbortSequence,
                                                  out->pNumBytesInAbortSequence, flags, nullCount);
            break;
        default:
            CPCL3GUITessarLang::BuildCancelSequence(
                out->pAbortSequence, out->pNumBytesInAbortSequence, flags, nullCount);
            break;
        }
    }

    out->overspray.left = overspray.left;
    out->overspray.top = overspray.top;
    out->overspray.right = overspray.right;
    out->overspray.bottom = overspray.bottom;
}
