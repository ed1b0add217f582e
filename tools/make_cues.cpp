// Synthesises a sample of each cue the game plays (game::cues) as a 16-bit PCM mono 44.1 kHz
// wave file, and leaves no other wave file in the folder:
//   brake cue  brake squeal, narrow tone near 3 kHz with vibrato, 0.7 s, fading out
//   horn cue   car horn, 400 + 500 Hz with harmonics (heard near 450 Hz), 0.5 s
//   crash cue  broadband noise burst, low thud and decaying metallic clatter, 1.2 s
// Pitch and length differ enough that a recording tells them apart. Each peaks at -3 dBFS.
// Usage: make_cues OUTPUT_FOLDER
// The noise comes from a fixed seed, so the same program always writes the same files.

#include "game/SoundCue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2 * std::numbers::pi;

using Samples = std::vector<double>;

Samples silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}
double timeOf(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13U;
        state_ ^= state_ >> 7U;
        state_ ^= state_ << 17U;
        return static_cast<double>(state_ >> 11U) / static_cast<double>(1ULL << 52U) - 1.0;
    }

private:
    std::uint64_t state_;
};

// Short linear ramps at both ends keep the cue from clicking.
double edges(double t, double length, double attack, double release) {
    return std::clamp(std::min(t / attack, (length - t) / release), 0.0, 1.0);
}

Samples brakeSqueal() {
    constexpr double length = 0.7;
    Samples out = silence(length);
    Noise noise(11);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // The pitch sags a little as the wheel slows and wavers as the pad chatters.
        const double pitch = 3100 - 250 * t / length + 120 * std::sin(kTwoPi * 9 * t);
        phase += kTwoPi * pitch / kRate;
        const double tone = std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.03 * noise.next();
        const double fade = t < 0.35 ? 1.0 : std::pow(1 - (t - 0.35) / (length - 0.35), 1.5);
        out[i] = tone * fade * edges(t, length, 0.02, 0.005);
    }
    return out;
}

Samples carHorn() {
    constexpr double length = 0.5;
    constexpr std::array<double, 2> pitches{400, 500};
    Samples out = silence(length);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        double sum = 0;
        for (const double pitch : pitches) {
            // A horn's buzz: odd and even harmonics falling off with their number.
            for (int h = 1; h <= 8; ++h) {
                sum += std::sin(kTwoPi * pitch * h * t) / std::pow(h, 1.3);
            }
        }
        out[i] = sum * edges(t, length, 0.012, 0.04);
    }
    return out;
}

Samples crash() {
    constexpr double length = 1.2;
    // Bits of sheet metal ring at unrelated frequencies as they hit the road.
    struct Clang {
        double at, pitch, decay, level;
    };
    constexpr std::array<Clang, 7> clangs{{{0.0, 1230, 0.25, 0.5},
                                           {0.05, 2650, 0.18, 0.4},
                                           {0.18, 1870, 0.15, 0.35},
                                           {0.33, 3420, 0.12, 0.3},
                                           {0.47, 2210, 0.10, 0.25},
                                           {0.62, 4710, 0.08, 0.2},
                                           {0.8, 1560, 0.08, 0.15}}};
    Samples out = silence(length);
    Noise noise(23);
    double lowpassed = 0;
    double thudPhase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double white = noise.next();
        lowpassed += 0.25 * (white - lowpassed);
        const double burst = (0.6 * white + 0.8 * lowpassed) * std::exp(-t / 0.22);
        thudPhase += kTwoPi * (45 + 50 * std::exp(-t / 0.08)) / kRate;
        const double thud = 1.4 * std::sin(thudPhase) * std::exp(-t / 0.15);
        double clatter = 0;
        for (const Clang& c : clangs) {
            if (t >= c.at) {
                const double dt = t - c.at;
                clatter += c.level * std::exp(-dt / c.decay) *
                           (std::sin(kTwoPi * c.pitch * dt) +
                            0.5 * std::sin(kTwoPi * c.pitch * 1.51 * dt));
            }
        }
        out[i] = (burst + thud + clatter) * edges(t, length, 0.002, 0.15);
    }
    return out;
}

void writeLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8U * static_cast<unsigned>(i))) & 0xFFU));
    }
}

void writeWave(const std::filesystem::path& path, const Samples& samples) {
    const double peak = std::max(
        1e-9, std::abs(*std::max_element(samples.begin(), samples.end(), [](double a, double b) {
            return std::abs(a) < std::abs(b);
        })));
    const double gain = std::pow(10.0, -3.0 / 20.0) * 32767.0 / peak;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    out << "RIFF";
    writeLe(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    writeLe(out, 16, 4);        // size of the format block
    writeLe(out, 1, 2);         // PCM
    writeLe(out, 1, 2);         // mono
    writeLe(out, kRate, 4);     // samples per second
    writeLe(out, kRate * 2, 4); // bytes per second
    writeLe(out, 2, 2);         // bytes per frame
    writeLe(out, 16, 2);        // bits per sample
    out << "data";
    writeLe(out, dataBytes, 4);
    for (const double s : samples) {
        const auto value = static_cast<std::int16_t>(std::lround(s * gain));
        writeLe(out, static_cast<std::uint16_t>(value), 2);
    }
    if (!out) {
        throw std::runtime_error("failed writing " + path.string());
    }
}

struct Sample {
    std::string_view cue;
    Samples (*make)();
};
const Sample samples[] = {
    {game::brakeCue, brakeSqueal},
    {game::hornCue, carHorn},
    {game::crashCue, crash},
};

Samples sampleOf(std::string_view cue) {
    for (const Sample& sample : samples) {
        if (sample.cue == cue) {
            return sample.make();
        }
    }
    throw std::runtime_error("no sample for the cue " + std::string(cue));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_cues OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        // A cue dropped from the game's list leaves no file behind to be installed.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".wav") {
                std::filesystem::remove(entry.path());
            }
        }
        for (const char* cue : game::cues) {
            writeWave(folder / std::filesystem::path(cue).filename(), sampleOf(cue));
        }
    } catch (const std::exception& error) {
        std::cerr << "make_cues: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
