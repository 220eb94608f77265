// The Ondara printer platform: what its media-information reader reports to
// the reconfiguration besides the text. Which models belong to the platform is
// IsOndaraModel (model/ModelNameRules.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The media of one Ondara media information, as the reader fills them for the
// merge of a single medium's print modes into the configuration. The
// reconfiguration creates one per call, empty; other readers leave it so.
struct TMediumKeys
{
    static constexpr size_t kMaxMedia = 200;

    // The "MediaKey" of the n-th medium in entry n, as read (not escaped).
    std::array<std::string, kMaxMedia> keys;
    // 1 when the media information holds exactly one medium; never cleared.
    uint8_t singleMedium = 0;
};
