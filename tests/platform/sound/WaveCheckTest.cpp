/*
 * Checks which byte sequences isCompleteWave() accepts and what waveLayout() and readWaveFile()
 * find in them. The inputs come from the WaveBytes.h builders, either whole or cut and patched at
 * fixed offsets, so a change to the header those builders write would shift what the refused cases
 * test. The last test follows one file through both the stream and the disk route and expects the
 * same samples.
 */
#include "platform/sound/WaveCheck.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace wavebytes;

// The size passed is the true length of the bytes, so a length field that claims more can be found
// out.
bool complete(const std::string& bytes) {
    std::istringstream file(bytes);
    return platform::isCompleteWave(file, bytes.size());
}

const std::string pcm16 = chunk("fmt ", format(1, 1, 22050, 16));
const std::string someData = chunk("data", std::string(100, '\x10'));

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

TEST(WaveCheck, FilesThatWouldStallOrFailTheDecoderAreRefused) {
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's id and length. Cutting at 60 therefore leaves 16 of the 4410 data bytes.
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

TEST(WaveCheck, TheSamplesAreReadFromTheDataChunkWhereverItLies) {
    const std::string samples = "\x01\x02\x03\x04\x05\x06";
    // The padded LIST chunk takes 12 bytes, so the samples start at 12 + 12 + 24 + 8 = 56. Their 6
    // bytes are one frame of two 24-bit channels, and "trailing" must not be read as sound.
    const std::string bytes = riff(chunk("LIST", "odd") + chunk("fmt ", format(1, 2, 48000, 24)) +
                                   chunk("data", samples)) +
                              "trailing";
    std::istringstream stream(bytes);
    const auto layout = platform::waveLayout(stream, bytes.size());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->bits, 24);
    EXPECT_EQ(layout->channels, 2);
    EXPECT_EQ(layout->rate, 48000u);
    EXPECT_EQ(bytes.substr(layout->dataOffset, layout->dataLength), samples);

    // The process id keeps test programs running at the same time off each other's file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("wave-check-" + std::to_string(::getpid()) + ".wav");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path, std::ios::binary) << bytes;
    const auto sound = platform::readWaveFile(path);
    // Removed before the assertions, so that a failing one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(sound);
    EXPECT_EQ(std::string(sound->pcm.begin(), sound->pcm.end()), samples);
    EXPECT_EQ(sound->bits, 24);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->rate, 48000u);
}

} // namespace
