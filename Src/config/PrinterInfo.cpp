/*
 * Fills the caller's printer-info structure from a printer model and one of its raster languages.
 * The capability words start from the model's own bits and gain those of the language's switches;
 * the finished words then decide which margins a media source reports, so they are computed before
 * the sources. The flags of the abort sequence are derived in one helper that serves both the
 * length query and the builder, which keeps the two in agreement. A language that is not found is
 * carried as a null pointer and reads as having its switches off.
 */
#include "config/PrinterInfo.h"

#include "model/Capabilities.h"
#include "pdls/RasterLangTable.h"
#include "pdls/RasterLangTypes.h"

#include <cstring>

namespace {

const TRasterLang* FindLanguage(const CPrinterModel& model, unsigned rasterLangId)
{
    return model.FindRasterLang(static_cast<TRasterLangId>(rasterLangId));
}

// The null test lives here so that the long switch lists below can be written without one.
bool Switch(const TRasterLang* lang, const char* name)
{
    return lang != nullptr && lang->GetSwitchBool(name);
}

// Bits are only added. A switch that is off does not clear a bit that the model's basic words
// already carry.
void SetIf(uint32_t& word, uint32_t mask, bool on)
{
    if (on) {
        word |= mask;
    }
}

// Here a single switch decides each borderless method; the Tessar variant below also asks for the
// switch of the command itself.
void AddBriselSwitchCapabilities(const TRasterLang* lang, uint32_t& caps, uint32_t& caps2)
{
    SetIf(caps, kCapMarginTypeNoMargins, Switch(lang, "MarginTypeNoMarginsSupport"));
    SetIf(caps, kCapMarginTypeSmall, Switch(lang, "MarginTypeSmallSupport"));
    SetIf(caps, kCapMarginLayoutMethodAutofit, Switch(lang, "BorderlessMethodAutofitSupport"));
    SetIf(caps, kCapMarginLayoutMethodCrop, Switch(lang, "BorderlessMethodCropSupport"));
    SetIf(caps, kCapUnknownPageHeight, Switch(lang, "UnknownPageHeightSupport"));
    SetIf(caps, kCapComments, Switch(lang, "CommentsSupport"));
    SetIf(caps, kCapDifferentPageDimensions, Switch(lang, "DifferentPageDimensionsSupport"));
    SetIf(caps2, kCap2UserDefinedMaxDetail, Switch(lang, "UserDefinedMaxDetailSupport"));
    SetIf(caps2, kCap2UserDefinedEconomode, Switch(lang, "UserDefinedEconomodeSupport"));
}

// A method that is chosen through a command counts only when the command is supported as well.
// With MarginLayoutCommandSupport off, for example, MarginLayoutCommandClipInsideSupport set to on
// still gives no bit.
void AddTessarSwitchCapabilities(const TRasterLang* lang, uint32_t& caps, uint32_t& caps2)
{
    const bool marginLayout = Switch(lang, "MarginLayoutCommandSupport");
    const bool borderless = Switch(lang, "BorderlessMethodCommandSupport");
    const bool printArea = Switch(lang, "PrintAreaModeCommandSupport");
    SetIf(caps, kCapMarginTypeNoMargins, Switch(lang, "MarginTypeNoMarginsSupport"));
    SetIf(caps, kCapMarginTypeSmall, Switch(lang, "MarginTypeSmallSupport"));
    SetIf(caps, kCapMarginTypeExtended, Switch(lang, "MarginTypeExtendedSupport"));
    SetIf(caps2, kCap2MarginTypeUserDefined, Switch(lang, "MarginTypeUserDefinedSupport"));
    SetIf(caps, kCapMarginLayoutMethodIncluded,
          marginLayout && Switch(lang, "MarginLayoutCommandClipInsideSupport"));
    SetIf(caps2, kCap2MarginLayoutMethodOverSize,
          marginLayout && Switch(lang, "MarginLayoutCommandOverSizeSupport"));
    SetIf(caps, kCapMarginLayoutMethodAutofit,
          borderless && Switch(lang, "BorderlessMethodCommandAutofitSupport"));
    SetIf(caps, kCapMarginLayoutMethodCrop,
          borderless && Switch(lang, "BorderlessMethodCommandCropSupport"));
    SetIf(caps, kCapUnknownPageHeight, Switch(lang, "UnknownPageHeightSupport"));
    SetIf(caps, kCapPrintAreaModeInkedArea,
          printArea && Switch(lang, "PrintAreaModeCommandInkedAreaSupport"));
    SetIf(caps, kCapComments, Switch(lang, "CommentsSupport"));
    SetIf(caps, kCapCopies, Switch(lang, "CopiesSupport"));
    SetIf(caps, kCapCMYKSwColorTransformation, Switch(lang, "PJLCMYKSwColorTransformationSupport"));
    SetIf(caps, kCapDifferentPageDimensions, Switch(lang, "DifferentPageDimensionsSupport"));
    SetIf(caps, kCapUnInkLimitedNative, Switch(lang, "UnInkLimitedNativeSupport"));
    SetIf(caps2, kCap2ContoneCMYKPathRegular, Switch(lang, "ContoneCMYKPathRegularSupport"));
    SetIf(caps2, kCap2ContoneCMYKPathCMYKToRGBTransform,
          Switch(lang, "ContoneCMYKPathCMYKToRGBTransformSupport"));
    SetIf(caps2, kCap2UserDefinedMaxDetail, Switch(lang, "UserDefinedMaxDetailSupport"));
    SetIf(caps2, kCap2UserDefinedEconomode, Switch(lang, "UserDefinedEconomodeSupport"));
}

// The capability bits of the language's switches; none for an id that names
// no language.
void AddSwitchCapabilities(const TRasterLang* lang, unsigned rasterLangId, uint32_t& caps,
                           uint32_t& caps2)
{
    WithKnownRasterLang(static_cast<int32_t>(rasterLangId), [&](auto row) {
        // The kind is a constant of the language's type, not of the model. A kind other than these
        // two matches no case and leaves both words as they were.
        switch (decltype(row)::TLang::kSwitchCapabilities) {
        case SWITCH_CAPS_BRISEL:
            AddBriselSwitchCapabilities(lang, caps, caps2);
            break;
        case SWITCH_CAPS_TESSAR:
            AddTessarSwitchCapabilities(lang, caps, caps2);
            break;
        }
    });
}

// Flags word and zero count of the abort sequence, from the language's switches.
void AbortSequenceFlags(const TRasterLang* lang, unsigned rasterLangId, unsigned& flags,
                        unsigned& nullCount)
{
    // Both results are reset first, so what the caller held in them before has no influence.
    flags = 0;
    nullCount = 0;
    const unsigned count = lang != nullptr ? lang->GetSwitchUInt("NullSequenceToExitRasterRow") : 0;
    // One switch supplies both the flag and the number: 5 sets the flag and a count of 5, while 0
    // leaves both clear.
    if (count > 0) {
        flags |= RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW;
        nullCount = count;
    }
    WithKnownRasterLang(static_cast<int32_t>(rasterLangId), [&](auto row) {
        // This return leaves only the lambda; a null-sequence flag set above is kept.
        if (!decltype(row)::TLang::kAbortReadsPCLSwitches) {
            return;
        }
        if (Switch(lang, "PCLCancelDriverwareSupport")) {
            flags |= RASTERLANG_FLAG_PCL_CANCEL_DRIVERWARE_SUPPORT;
        }
        if (Switch(lang, "ResetBeforeUEL")) {
            flags |= RASTERLANG_FLAG_RESET_BEFORE_UEL;
        }
    });
}

// Copies at most room - 1 characters and zero-fills the rest of the room.
void CopyText(char* out, size_t room, const std::string& text)
{
    // One byte is reserved for the terminating zero, so room must be at least 1. With room 8, a
    // text of 10 characters is cut to 7 plus one zero, and a text of 3 is followed by five zeros.
    const size_t n = text.size() < room - 1 ? text.size() : room - 1;
    std::memcpy(out, text.data(), n);
    std::memset(out + n, 0, room - n);
}

// Expects the finished capability word, with the switch bits merged in, because the margins are
// chosen from it.
void FillMediaSource(MediaSourceInfo& entry, const TMediaSource& source, uint32_t caps)
{
    CopyText(entry.id, sizeof(entry.id), source.id);
    entry.type = source.type;
    // Without the matching capability the small and extended margins repeat the normal ones, so a
    // consumer finds usable numbers in all three sets.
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

// Takes the same path to the flags as FillPrinterInfo, so for an unchanged model and the same id
// the length belongs to the sequence built there.
uint64_t GetAbortSequenceLength(const CPrinterModel& model, unsigned rasterLangId)
{
    unsigned flags = 0;
    unsigned nullCount = 0;
    AbortSequenceFlags(FindLanguage(model, rasterLangId), rasterLangId, flags, nullCount);
    return WithRasterLang(static_cast<int32_t>(rasterLangId), [&](auto row) {
        return decltype(row)::TLang::GetCancelSequenceLength(flags, nullCount);
    });
}

// The two abort-sequence pointers in the structure are inputs that the caller sets before the
// call. Entries of mediaSources beyond numMediaSources are not touched, so a caller that wants
// them zero clears the structure first. A null out makes the call do nothing.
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
    // Must come before the media sources are filled: FillMediaSource reads the small and extended
    // margin bits from caps.
    AddSwitchCapabilities(lang, rasterLangId, caps, caps2);
    out->capabilities.basicCaps = caps;
    out->capabilities.basicCaps2 = caps2;

    // The automatic source comes first, then the others in configuration order.
    // Only the first source named "AutoSelect" takes the first entry, and no more
    // entries are written than the structure holds.
    const TMediaSource* automatic = nullptr;
    // The source is remembered by address, which lets the second loop skip exactly this one. A
    // later source with the same id is still listed at its own place.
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
    // Sources configured as A, B, AutoSelect, C come out as AutoSelect, A, B, C. The limit is
    // tested before the write, so the index stays inside the array.
    for (const TMediaSource& source : mediaSources) {
        if (written >= VANTRIX_MAX_MEDIA_SOURCES) {
            break;
        }
        // When there is no automatic source the pointer is null, no address equals it, and no
        // source is skipped.
        if (&source != automatic) {
            FillMediaSource(out->mediaSources[written++], source, caps);
        }
    }
    out->numMediaSources = written;

    // A null pointer means that the caller does not want the sequence; BuildPrinterInfoXML calls
    // it that way.
    if (out->pAbortSequence != nullptr) {
        unsigned flags = 0;
        unsigned nullCount = 0;
        AbortSequenceFlags(lang, rasterLangId, flags, nullCount);
        // The builders write nothing when the sequence does not fit the room that
        // *pNumBytesInAbortSequence declares; the query checks the room first.
        WithRasterLang(static_cast<int32_t>(rasterLangId), [&](auto row) {
            decltype(row)::TLang::BuildCancelSequence(
                out->pAbortSequence, out->pNumBytesInAbortSequence, flags, nullCount);
        });
    }

    out->overspray.left = overspray.left;
    out->overspray.top = overspray.top;
    out->overspray.right = overspray.right;
    out->overspray.bottom = overspray.bottom;
}
