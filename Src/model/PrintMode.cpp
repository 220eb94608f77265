/*
 * Decides whether a configured print mode serves a requested one, in three steps: same kind, then
 * acceptable medium, then equal settings. Each Matches runs SameKind first and passes the typed
 * result to MatchesMedia, which records in the job's context whether "any" medium was requested.
 * The contone comparison reads that record to choose its set of fields, so the media step has to
 * come before the settings.
 */
#include "model/PrintMode.h"

bool IsAnyValue(std::string value)
{
    for (char& c : value) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return value == "any";
}

CPrintMode::~CPrintMode() = default;

bool CPrintMode::MatchesMedia(const CPrintMode& configured, const std::string& uniqueId,
                              const std::string& configuredUniqueId, bool genericMedia,
                              TPrintModeMatchContext& context) const
{
    // Stored before any return, so it is also set when the medium is then rejected. An empty
    // unique id never matches below; otherwise two modes that both lack one would pass as the same
    // medium.
    context.anyMediaTypeRequested = IsAnyValue(mediaTypeId);
    if (context.anyMediaTypeRequested || mediaTypeId == configured.mediaTypeId || genericMedia) {
        return true;
    }
    // Another media type id may still name the same medium by its unique id.
    return !uniqueId.empty() && uniqueId == configuredUniqueId;
}

namespace {

// The configured mode as the requested mode's own class, or null when the
// kinds differ (or an object's kind does not fit its class).
template <typename TMode>
const TMode* SameKind(const TMode& requested, const CPrintMode& configured)
{
    if (configured.kind != requested.kind) {
        return nullptr;
    }
    return dynamic_cast<const TMode*>(&configured);
}

} // namespace

CPrintModeStandard::CPrintModeStandard()
{
    // SameKind compares this field before it casts; left at the base's PRINTMODE_UNSET, the mode
    // would match no properly built one.
    kind = PRINTMODE_STANDARD;
}

CPrintModeStandard::~CPrintModeStandard() = default;

bool CPrintModeStandard::Matches(const CPrintMode& configured,
                                 TPrintModeMatchContext& context) const
{
    const CPrintModeStandard* other = SameKind(*this, configured);
    // The null test must stay first: it guards the dereferences of other and leaves the context
    // untouched when the kinds differ.
    if (other == nullptr || !MatchesMedia(*other, mediaTypeUniqueId, other->mediaTypeUniqueId,
                                          isGenericMedia, context)) {
        return false;
    }
    // Unset values are no wildcards: a request with econoMode ONOFF_UNSET matches only a
    // configured ONOFF_UNSET. The resolution fields are not compared.
    return qualityId == other->qualityId && extraPasses == other->extraPasses &&
           glossEnhancer == other->glossEnhancer && econoMode == other->econoMode &&
           extendedPM == other->extendedPM;
}

CPrintModeContone::CPrintModeContone()
{
    kind = PRINTMODE_CONTONE;
}

CPrintModeContone::~CPrintModeContone() = default;

bool CPrintModeContone::Matches(const CPrintMode& configured, TPrintModeMatchContext& context) const
{
    const CPrintModeContone* other = SameKind(*this, configured);
    if (other == nullptr || !MatchesMedia(*other, mediaTypeUniqueId, other->mediaTypeUniqueId,
                                          isGenericMedia, context)) {
        return false;
    }
    // The flag was just written by MatchesMedia. For a group A job naming its medium, modes that
    // differ only in Bpp or speed both match; with "any" requested, the full comparison below
    // separates them.
    if (!context.anyMediaTypeRequested && (context.ondaraGroupAJob || context.ondaraGroupBJob)) {
        return passesNumber == other->passesNumber && EfficiencyMode == other->EfficiencyMode &&
               InkDensity == other->InkDensity;
    }
    return Bpp == other->Bpp && color == other->color && direction == other->direction &&
           printerResolution == other->printerResolution && passesNumber == other->passesNumber &&
           printQuality == other->printQuality && speed == other->speed &&
           VertResolution == other->VertResolution && econoMode == other->econoMode;
}

CPrintModeHalftone::CPrintModeHalftone()
{
    kind = PRINTMODE_HALFTONE;
}

CPrintModeHalftone::~CPrintModeHalftone() = default;

bool CPrintModeHalftone::Matches(const CPrintMode& configured,
                                 TPrintModeMatchContext& context) const
{
    const CPrintModeHalftone* other = SameKind(*this, configured);
    if (other == nullptr || !MatchesMedia(*other, mediaTypeUniqueId, other->mediaTypeUniqueId,
                                          isGenericMedia, context)) {
        return false;
    }
    // The Ondara flags play no part here. VertResolution starts at 1, so a request that never sets
    // it fails against a configured 600.
    return passesNumber == other->passesNumber && direction == other->direction &&
           extraPasses == other->extraPasses && glossEnhancer == other->glossEnhancer &&
           econoMode == other->econoMode && extendedPM == other->extendedPM &&
           printerResolution == other->printerResolution && Bpp == other->Bpp &&
           VertResolution == other->VertResolution && InkLevel == other->InkLevel &&
           speed == other->speed && inkSet == other->inkSet;
}
