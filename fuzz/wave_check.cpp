// The wave check, fed whole files. Properties:
// - it accepts exactly the files its contract describes, as read here straight
//   from memory: a RIFF WAVE header whose size lies within the file; chunks
//   walked at even offsets, each wholly within the file; the first "fmt " chunk
//   PCM (format 0 or 1) with channels, a sample rate and 8, 16, 24 or 32 bits;
//   then a "data" chunk of at least one byte;
// - a file on disk is playable exactly when its bytes are a complete wave;
// - an accepted file cut anywhere before the end of its data chunk is refused
//   (such a file would stall the decoder), and bytes appended to it change nothing.
#include "Property.h"
#include "platform/sound/WaveCheck.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::uint32_t readLittleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    }
    return value;
}

bool isAcceptedFormat(std::string_view format) {
    const std::uint32_t audioFormat = readLittleEndian(format, 0, 2);
    const std::uint32_t channels = readLittleEndian(format, 2, 2);
    const std::uint32_t rate = readLittleEndian(format, 4, 4);
    const std::uint32_t bits = readLittleEndian(format, 14, 2);
    return (audioFormat == 0 || audioFormat == 1) && channels != 0 && rate != 0 &&
           (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// Where the data chunk of an acceptable wave ends, or nothing for any other file.
std::optional<std::uint64_t> referenceDataEnd(std::string_view file) {
    if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE" ||
        8 + std::uint64_t{readLittleEndian(file, 4, 4)} > file.size()) {
        return std::nullopt;
    }
    bool formatSeen = false;
    std::uint64_t at = 12;
    while (at + 8 <= file.size()) {
        const std::string_view id = file.substr(at, 4);
        const std::uint64_t length = readLittleEndian(file, at + 4, 4);
        const std::uint64_t end = at + 8 + length;
        if (end > file.size()) {
            return std::nullopt;
        }
        if (id == "fmt " && !formatSeen) {
            if (length < 16 || !isAcceptedFormat(file.substr(at + 8, 16))) {
                return std::nullopt;
            }
            formatSeen = true;
        } else if (id == "data") {
            if (!formatSeen || length == 0) {
                return std::nullopt;
            }
            return end;
        }
        at = end + length % 2;
    }
    return std::nullopt;
}

bool checked(const std::string& bytes) {
    std::istringstream file(bytes);
    return platform::isCompleteWave(file, bytes.size());
}

// A file in memory, rewritten for every input and reached by its path.
const std::filesystem::path& waveFile() {
    static const int descriptor = memfd_create("bremse.wav", 0);
    static const std::filesystem::path path = "/proc/self/fd/" + std::to_string(descriptor);
    fuzz::require(descriptor >= 0, "a file in memory");
    return path;
}

bool playable(const std::string& bytes) {
    std::ofstream(waveFile(), std::ios::binary | std::ios::trunc) << bytes;
    return platform::isPlayableWaveFile(waveFile());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::uint64_t> dataEnd = referenceDataEnd(bytes);
    fuzz::require(checked(bytes) == dataEnd.has_value(),
                  "the check accepts exactly the waves its contract describes");
    fuzz::require(playable(bytes) == dataEnd.has_value(), "a file is checked as its bytes are");
    if (!dataEnd) {
        return 0;
    }
    fuzz::require(!checked(bytes.substr(0, *dataEnd - 1)),
                  "a wave cut inside its data chunk is refused");
    // A cut somewhere before, chosen by the input itself.
    const std::size_t cut = data[size / 2] * *dataEnd / 256;
    fuzz::require(!checked(bytes.substr(0, cut)), "a wave cut before its data's end is refused");
    fuzz::require(checked(bytes + std::string(7, '\x55')), "bytes after a wave change nothing");
    return 0;
}
