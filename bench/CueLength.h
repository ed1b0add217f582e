#pragma once

#include "platform/sound/WaveCheck.h"

#include <cstddef>
#include <filesystem>

namespace bench {

// How long a cue's wave file plays, in milliseconds; 0 for one that cannot be played.
inline int cueLengthMs(const std::filesystem::path& file) {
    const auto sound = platform::readWaveFile(file);
    if (!sound) {
        return 0;
    }
    const auto frameBytes = static_cast<std::size_t>(sound->bits / 8 * sound->channels);
    return static_cast<int>(sound->pcm.size() / frameBytes * 1000 / sound->rate);
}

} // namespace bench
