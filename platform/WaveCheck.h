#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>

namespace platform {

// Whether a file can go to Qt's wave decoder without stalling it. The decoder
// waits for ever on a header or data chunk that the file does not complete,
// and Qt's sample cache then blocks every later cue, so such files are kept
// from it, as are files that are not regular (a FIFO would block on opening).

// Bigger files are refused: a cue is read whole into memory.
inline constexpr std::uintmax_t largestCueFile = std::uintmax_t{64} * 1024 * 1024;

[[nodiscard]] bool isPlayableWaveFile(const std::filesystem::path& path);

// A RIFF wave of `size` bytes with a PCM format the decoder takes (8, 16, 24 or
// 32 bits, at least one channel and a sample rate), followed by a data chunk
// that holds at least one byte and lies wholly within the file.
[[nodiscard]] bool isCompleteWave(std::istream& file, std::uintmax_t size);

} // namespace platform
