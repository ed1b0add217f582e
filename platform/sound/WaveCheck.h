#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <vector>

namespace platform {

// A cue's samples, read whole into memory, and how they are laid out.
struct WaveSound {
    int bits = 16; // 8 unsigned, or 16, 24 or 32 signed little-endian
    int channels = 1;
    std::uint32_t rate = 44100;
    std::vector<char> pcm;
};

// Where a wave's samples lie in its file.
struct WaveLayout {
    int bits = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    std::uintmax_t dataOffset = 0;
    std::uint32_t dataLength = 0;
};

// Bigger files are refused: a cue is read whole into memory.
inline constexpr std::uintmax_t largestCueFile = std::uintmax_t{64} * 1024 * 1024;

// A RIFF wave of `size` bytes with a PCM format (8, 16, 24 or 32 bits, at least
// one channel and a sample rate), followed by a data chunk that holds at least
// one byte and lies wholly within the file.
[[nodiscard]] std::optional<WaveLayout> waveLayout(std::istream& file, std::uintmax_t size);
[[nodiscard]] bool isCompleteWave(std::istream& file, std::uintmax_t size);

// The samples of a complete wave in a regular, readable file of at most
// largestCueFile bytes; nothing for any other path (a FIFO is not opened).
[[nodiscard]] std::optional<WaveSound> readWaveFile(const std::filesystem::path& path);
[[nodiscard]] bool isPlayableWaveFile(const std::filesystem::path& path);

} // namespace platform
