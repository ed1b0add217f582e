/*
 * Builds WAVE files in memory for the sound tests: format() makes the body of a format chunk,
 * chunk() adds id and length, and riff() wraps the joined chunks.
 */
#pragma once

#include <cstdint>
#include <string>

namespace wavebytes {

inline std::string littleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
    return out;
}

// The length leaves out the pad byte: "odd" is stored with length 3 but takes 12 bytes in all.
inline std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id + littleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
    if (body.size() % 2 != 0) {
        out += '\0';
    }
    return out;
}

inline std::string format(std::uint32_t audioFormat, std::uint32_t channels, std::uint32_t rate,
                          std::uint32_t bits) {
    const std::uint32_t blockAlign = channels * bits / 8;
    return littleEndian(audioFormat, 2) + littleEndian(channels, 2) + littleEndian(rate, 4) +
           littleEndian(rate * blockAlign, 4) + littleEndian(blockAlign, 2) + littleEndian(bits, 2);
}

// The 4 counts the "WAVE" tag.
inline std::string riff(const std::string& chunks) {
    return "RIFF" + littleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" +
           chunks;
}

// A tenth of a second of 16-bit mono silence at 22,050 Hz.
inline std::string shortSilence() {
    // 2205 samples of 2 bytes make 4410.
    return riff(chunk("fmt ", format(1, 1, 22050, 16)) + chunk("data", std::string(4410, '\0')));
}

} // namespace wavebytes
