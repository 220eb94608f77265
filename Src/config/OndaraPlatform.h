// The Ondara printer platform: which models belong to it, and what its
// media-information reader reports to the reconfiguration besides the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// True when the model's name begins with "KT Ondara 460", "KT Ondara 410",
// "KT Ondara 430", "KT Ondara 470" or "KT Ondara 210" (case-sensitive; the
// name holding one of them further on does not count).
bool BeginsWithOndaraModelName(const std::string& name);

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
