#pragma once

#include <array>
#include <string>

namespace game {

class SoundCue {
public:
    virtual ~SoundCue() = default;
    // Starts the wave file at the relative path and returns at once; a cue
    // that starts takes the place of one still playing.
    virtual void start(const std::string& path) = 0;
};

inline constexpr const char* brakeCue = "./bremse.wav";
inline constexpr const char* hornCue = "./hupe.wav";
inline constexpr const char* crashCue = "./crash.wav";
// Every cue the game plays: the one list of them. The build writes a sample of each, the
// package installs those, and the tests and the benchmark learn them from the program.
inline constexpr std::array cues{brakeCue, hornCue, crashCue};

} // namespace game
