/*
 * Finds the samples of a PCM wave file and reads them into memory. readWaveFile first checks the
 * path and the file's size, then waveLayout walks the RIFF chunks to the data, and the samples are
 * read from the offset it found. Lengths stated in the file are checked against its real size
 * before they are used, so a damaged header ends in an empty result.
 */
#include "platform/sound/WaveCheck.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

constexpr std::uintmax_t chunkHeaderSize = 8;
constexpr std::uint32_t pcmFormatSize = 16;

// Goes from the last byte to the first, so the result does not depend on the machine's byte order:
// 0x10 0x27 gives 0x2710, which is 10000. A count above 4 would shift the high bytes out.
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Reads exactly `count` bytes or reports false; `into` may be partly filled then.
bool readAt(std::istream& file, std::uintmax_t offset, unsigned char* into, std::size_t count) {
    // An earlier read past the end leaves the stream failed, and seek and read would then do
    // nothing.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    return file.gcount() == static_cast<std::streamsize>(count);
}

// The caller must supply at least as many bytes as the id has.
bool hasId(const unsigned char* bytes, std::string_view id) {
    return std::memcmp(bytes, id.data(), id.size()) == 0;
}

// Audio format 0 or 1 (PCM), with channels, a sample rate and whole bytes per sample.
std::optional<WaveLayout> pcmFormat(const std::array<unsigned char, pcmFormatSize>& format) {
    const std::uint32_t audioFormat = littleEndian(&format[0], 2);
    const std::uint32_t channels = littleEndian(&format[2], 2);
    const std::uint32_t sampleRate = littleEndian(&format[4], 4);
    const std::uint32_t bits = littleEndian(&format[14], 2);
    const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (audioFormat > 1 || channels == 0 || sampleRate == 0 || !knownBits) {
        return std::nullopt;
    }
    return WaveLayout{static_cast<int>(bits), static_cast<int>(channels), sampleRate, 0, 0};
}

} // namespace

std::optional<WaveLayout> waveLayout(std::istream& file, std::uintmax_t size) {
    std::array<unsigned char, 12> riff{};
    // The RIFF length leaves out its own 8-byte header: 1036 means a file of at least 1044 bytes.
    // Further bytes after that are accepted.
    if (!readAt(file, 0, riff.data(), riff.size()) || !hasId(&riff[0], "RIFF") ||
        !hasId(&riff[8], "WAVE") || chunkHeaderSize + littleEndian(&riff[4], 4) > size) {
        return std::nullopt;
    }
    std::optional<WaveLayout> layout;
    std::uintmax_t offset = riff.size();
    std::array<unsigned char, chunkHeaderSize> chunk{};
    while (readAt(file, offset, chunk.data(), chunk.size())) {
        const std::uintmax_t body = offset + chunkHeaderSize;
        const std::uint32_t length = littleEndian(&chunk[4], 4);
        // Summed in 64 bits, so a length near 4 GiB cannot wrap round and pass.
        if (body + length > size) {
            return std::nullopt;
        }
        // The first format chunk counts; a later one is skipped like an unknown chunk. Of a longer
        // one, the first 16 bytes are read.
        if (hasId(chunk.data(), "fmt ") && !layout) {
            std::array<unsigned char, pcmFormatSize> format{};
            if (length < pcmFormatSize || !readAt(file, body, format.data(), format.size())) {
                return std::nullopt;
            }
            layout = pcmFormat(format);
            if (!layout) {
                return std::nullopt;
            }
        } else if (hasId(chunk.data(), "data")) {
            // Samples that come before their format cannot be interpreted.
            if (!layout || length == 0) {
                return std::nullopt;
            }
            layout->dataOffset = body;
            layout->dataLength = length;
            return layout;
        }
        // A chunk of 5 bytes takes up 6. The offset grows by at least the header's 8 bytes each
        // round, so the walk ends.
        offset = body + length + (length & 1u); // chunks are padded to even lengths
    }
    return std::nullopt;
}

bool isCompleteWave(std::istream& file, std::uintmax_t size) {
    return waveLayout(file, size).has_value();
}

std::optional<WaveSound> readWaveFile(const std::filesystem::path& path) {
    std::error_code error;
    // Checked before opening, as opening a FIFO for reading would block until a writer came.
    if (!std::filesystem::is_regular_file(path, error) || ::access(path.c_str(), R_OK) != 0) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > largestCueFile) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    const std::optional<WaveLayout> layout = file.is_open() ? waveLayout(file, size) : std::nullopt;
    if (!layout) {
        return std::nullopt;
    }
    // The length was checked against the file's size, so this allocates no more than
    // largestCueFile.
    WaveSound sound{layout->bits, layout->channels, layout->rate,
                    std::vector<char>(layout->dataLength)};
    if (!readAt(file, layout->dataOffset, reinterpret_cast<unsigned char*>(sound.pcm.data()),
                sound.pcm.size())) {
        return std::nullopt; // the file was cut short since its size was taken
    }
    return sound;
}

bool isPlayableWaveFile(const std::filesystem::path& path) {
    return readWaveFile(path).has_value();
}

} // namespace platform
