#include "platform/sound/StandInTone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {

namespace {

constexpr double level = 0.4;
constexpr double attackMs = 5;
constexpr double decayMs = 120; // time constant: a bell's ring rather than a buzz

} // namespace

WaveSound StandInTone::sound() {
    // 44100 * 300 / 1000 gives 13230 frames, hence 26460 bytes.
    const int frames = static_cast<int>(rate) * toneMs / 1000;
    WaveSound tone{16, 1, rate, std::vector<char>(static_cast<std::size_t>(frames) * 2)};
    for (int i = 0; i < frames; ++i) {
        const double ms = 1000.0 * i / rate;
        const double toEnd = 1000.0 * (frames - i) / rate;
        // The straight ramps at both ends keep the tone from starting or stopping with a click;
        // 2.5 ms in, the ramp gives 0.5.
        const double envelope =
            std::min({1.0, ms / attackMs, toEnd / attackMs}) * std::exp(-ms / decayMs);
        const double wave = std::sin(2 * std::numbers::pi * frequency * i / rate);
        const auto sample = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(32767 * level * envelope * wave)));
        tone.pcm[static_cast<std::size_t>(i) * 2] = static_cast<char>(sample & 0xFFu);
        tone.pcm[static_cast<std::size_t>(i) * 2 + 1] = static_cast<char>(sample >> 8);
    }
    return tone;
}

} // namespace platform
