#pragma once

#include "platform/sound/WaveCheck.h"

namespace platform {

// A short tone of the game's own, sounded in place of a cue that cannot be
// played: the desktop's bell is silent on many desktops. Made in memory and
// played as the cues are.
struct StandInTone {
    static constexpr int frequency = 1047; // Hz, above the horn and below the brake's squeal
    static constexpr int toneMs = 300;
    static constexpr std::uint32_t rate = 44100;

    // 16-bit mono samples of the whole tone.
    [[nodiscard]] static WaveSound sound();
};

} // namespace platform
