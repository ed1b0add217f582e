/*
 * Builds small WAVE files in memory and checks which of them platform::isCompleteWave accepts. One
 * table holds unusual but readable waves, the other files with a wrong header, format, chunk order
 * or length. Both go through complete(), so a new case is one more row.
 */
#include "platform/WaveCheck.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace wavebytes;

// Passes the real length as the file size, so a truncated case is short in the stream and in the
// size alike.
bool complete(const std::string& bytes) {
    std::istringstream file(bytes);
    return platform::isCompleteWave(file, bytes.size());
}

// The arguments are format tag, channels, sample rate and bits per sample.
const std::string pcm16 = chunk("fmt ", format(1, 1, 22050, 16));
const std::string someData = chunk("data", std::string(100, '\x10'));

// The rows cover 8, 16 and 32 bits, a format chunk with two extra bytes, and chunks the check has
// to step over.
TEST(WaveCheck, WavesTheDecoderReadsToTheEndPass) {
    const std::string cases[] = {
        shortSilence(),
        riff(chunk("fmt ", format(1, 2, 44100, 8)) + someData),
        riff(chunk("fmt ", format(0, 1, 8000, 32)) + someData),
        riff(chunk("fmt ", format(1, 1, 8000, 16) + littleEndian(0, 2)) + someData),
        riff(pcm16 + chunk("LIST", "odd") + someData),    // a padded chunk skipped
        riff(chunk("fact", "1234") + pcm16 + someData),   // a chunk before the format
        riff(pcm16 + chunk("data", "\x01\x02")) + "junk", // bytes after the wave
    };
    for (const std::string& bytes : cases) {
        EXPECT_TRUE(complete(bytes)) << testing::PrintToString(bytes.substr(0, 60));
    }
}

// The later rows mostly spoil one thing in an otherwise good wave. In the last one LIST announces
// 1000 bytes but 2 follow.
TEST(WaveCheck, FilesThatWouldStallOrFailTheDecoderAreRefused) {
    const std::string whole = shortSilence();
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"a few bytes", "RIFF\x10"},
        {"header only", whole.substr(0, 44)},
        {"data cut short", whole.substr(0, 60)},
        {"RIFF size beyond the file",
         whole.substr(0, 4) + littleEndian(1u << 30, 4) + whole.substr(8)},
        {"not RIFF", "RIFX" + whole.substr(4)},
        {"not WAVE", whole.substr(0, 8) + "AVI " + whole.substr(12)},
        {"text", std::string(500, 'x')},
        {"float samples", riff(chunk("fmt ", format(3, 1, 22050, 32)) + someData)},
        {"no channels", riff(chunk("fmt ", format(1, 0, 22050, 16)) + someData)},
        {"no sample rate", riff(chunk("fmt ", format(1, 1, 0, 16)) + someData)},
        {"12 bits", riff(chunk("fmt ", format(1, 1, 22050, 12)) + someData)},
        {"format chunk too short",
         riff(chunk("fmt ", format(1, 1, 22050, 16).substr(0, 14)) + someData)},
        {"no format", riff(someData)},
        {"data before format", riff(someData + pcm16)},
        {"no data", riff(pcm16)},
        {"empty data", riff(pcm16 + chunk("data", ""))},
        {"chunk beyond the file", riff(pcm16 + "LIST" + littleEndian(1000, 4) + "ab")},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(complete(bytes)) << name;
    }
}

} // namespace
