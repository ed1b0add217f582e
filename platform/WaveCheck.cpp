/*
 * Walks the chunks of a RIFF wave to tell whether the file is complete enough to decode.
 * isPlayableWaveFile() first rules files out by kind, access and size; isCompleteWave() then
 * checks the header and steps from chunk to chunk until a data chunk, a bad length or the end
 * decides.
 */
#include "platform/WaveCheck.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

constexpr std::uintmax_t chunkHeaderSize = 8;
constexpr std::uint32_t pcmFormatSize = 16;

// Starts at the last byte, the most significant one: 0x44 0xAC gives 0xAC44, or 44100.
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

bool readAt(std::istream& file, std::uintmax_t offset, unsigned char* into, std::size_t count) {
    // A short read leaves the stream failed, and seekg would then do nothing.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    return file.gcount() == static_cast<std::streamsize>(count);
}

bool hasId(const unsigned char* bytes, std::string_view id) {
    return std::memcmp(bytes, id.data(), id.size()) == 0;
}

// Audio format 0 or 1 (PCM), the rest as the decoder requires.
bool isPcmFormat(const std::array<unsigned char, pcmFormatSize>& format) {
    const std::uint32_t audioFormat = littleEndian(&format[0], 2);
    const std::uint32_t channels = littleEndian(&format[2], 2);
    const std::uint32_t sampleRate = littleEndian(&format[4], 4);
    const std::uint32_t bits = littleEndian(&format[14], 2);
    const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return audioFormat <= 1 && channels > 0 && sampleRate > 0 && knownBits;
}

} // namespace

bool isCompleteWave(std::istream& file, std::uintmax_t size) {
    std::array<unsigned char, 12> riff{};
    // The RIFF length leaves out its own eight-byte header, so a 44-byte file may state at most
    // 36.
    if (!readAt(file, 0, riff.data(), riff.size()) || !hasId(&riff[0], "RIFF") ||
        !hasId(&riff[8], "WAVE") || chunkHeaderSize + littleEndian(&riff[4], 4) > size) {
        return false;
    }
    bool formatSeen = false;
    std::uintmax_t offset = riff.size();
    std::array<unsigned char, chunkHeaderSize> chunk{};
    while (readAt(file, offset, chunk.data(), chunk.size())) {
        const std::uintmax_t body = offset + chunkHeaderSize;
        const std::uint32_t length = littleEndian(&chunk[4], 4);
        // The sum is made in the wider type of body, so a length near 4 GiB cannot wrap round.
        if (body + length > size) {
            return false;
        }
        // Only the first format chunk is checked; a later one is stepped over like an unknown
        // chunk.
        if (hasId(chunk.data(), "fmt ") && !formatSeen) {
            std::array<unsigned char, pcmFormatSize> format{};
            if (length < pcmFormatSize || !readAt(file, body, format.data(), format.size()) ||
                !isPcmFormat(format)) {
                return false;
            }
            formatSeen = true;
        } else if (hasId(chunk.data(), "data")) {
            // The first data chunk settles the answer, and one that comes before the format is
            // refused.
            return formatSeen && length > 0;
        }
        // A chunk at offset 12 with length 5 has its body at 20 and the next chunk at 26.
        offset = body + length + (length & 1u); // chunks are padded to even lengths
    }
    return false;
}

bool isPlayableWaveFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || ::access(path.c_str(), R_OK) != 0) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > largestCueFile) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    return file.is_open() && isCompleteWave(file, size);
}

} // namespace platform
