// From the start of a cue to its first sound in the sound server: a recording
// of the null sink's monitor in 1 ms pieces finds the first sample that is not
// silence. Side by side, in turn: the game's SoundCuePlayer (libpulse, a
// stream per cue) and two QAudioSink prototypes with the samples decoded in
// advance. Run in the folder of the cues; one line of JSON per cue.
//
//   bench_cues [--trials N] [--buffer MS]

#include "JsonLine.h"
#include "bench/CueLength.h"
#include "bench/PreparedCue.h"
#include "game/SoundCue.h"
#include "platform/sound/SoundCuePlayer.h"
#include "platform/time/SteadyMilliseconds.h"

#include <QApplication>
#include <QTest>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr int pieceFrames = rate / 1000; // 1 ms
constexpr int threshold = 4;             // a few steps above exact silence

// Records the default source (the null sink's monitor) and notes when sound
// first follows a mark.
class Monitor {
public:
    Monitor() {
        const pa_sample_spec format{PA_SAMPLE_S16LE, rate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = pieceFrames * 2;
        int error = 0;
        stream = pa_simple_new(nullptr, "bench_cues", PA_STREAM_RECORD, nullptr, "monitor", &format,
                               nullptr, &attr, &error);
        if (stream == nullptr) {
            std::fprintf(stderr, "no recording: %s\n", pa_strerror(error));
            std::exit(2);
        }
        reader = std::thread([this] { record(); });
    }
    ~Monitor() {
        running = false;
        reader.join();
        pa_simple_free(stream);
    }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // From now on the next sound is looked for.
    void mark() {
        heard = -1;
        listening = true;
    }
    // The moment of the first sound after the mark, or -1.
    [[nodiscard]] double firstSound() const { return heard; }
    [[nodiscard]] double recordingLatencyMs() const { return latency; }
    // Whether nothing has sounded for the last ms milliseconds.
    [[nodiscard]] bool quietFor(double ms) const {
        return platform::steadyMilliseconds() - lastSound > ms;
    }

private:
    void record() {
        std::vector<std::int16_t> piece(pieceFrames);
        while (running) {
            int error = 0;
            if (pa_simple_read(stream, piece.data(), piece.size() * 2, &error) < 0) {
                return;
            }
            const double arrived = platform::steadyMilliseconds();
            if (++pieces % 100 == 0) {
                latency = static_cast<double>(pa_simple_get_latency(stream, &error)) / 1000.0;
            }
            for (std::size_t i = 0; i < piece.size(); ++i) {
                if (std::abs(piece[i]) > threshold) {
                    lastSound = arrived;
                    if (!listening) {
                        break;
                    }
                    // The piece's last frame arrived now, the earlier ones before it.
                    heard = arrived - 1000.0 * static_cast<double>(piece.size() - i) / rate;
                    listening = false;
                    break;
                }
            }
        }
    }

    pa_simple* stream = nullptr;
    std::thread reader;
    std::atomic<bool> running{true};
    std::atomic<bool> listening{false};
    std::atomic<double> heard{-1};
    std::atomic<double> lastSound{0};
    std::atomic<double> latency{1e9};
    long pieces = 0;
};

struct Path {
    const char* name;
    std::function<void()> start;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int trials = 30;
    int bufferMs = 30;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--trials") == 0) {
            trials = std::stoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--buffer") == 0) {
            bufferMs = std::stoi(argv[i + 1]);
        }
    }
    Monitor monitor;
    platform::SoundCuePlayer player;
    double startedAt = -1;
    QObject::connect(&player, &platform::SoundCuePlayer::started,
                     [&startedAt] { startedAt = platform::steadyMilliseconds(); });
    const char* const cue = game::brakeCue;
    const int cueMs = bench::cueLengthMs(cue);
    bench::PreparedCue perCue(cue, bench::PreparedCue::Stream::perCue, bufferMs);
    bench::PreparedCue kept(cue, bench::PreparedCue::Stream::kept, bufferMs);
    const std::vector<Path> paths{
        {"SoundCuePlayer (libpulse)", [&player, cue] { player.start(cue); }},
        {"QAudioSink, stream per cue", [&perCue] { perCue.start(); }},
        {"QAudioSink, stream kept open", [&kept] { kept.start(); }},
    };
    // The recording lags by much at first; the cues start once it keeps up.
    static_cast<void>(
        QTest::qWaitFor([&monitor] { return monitor.recordingLatencyMs() < 5; }, 5000));
    for (int n = 0; n < trials; ++n) {
        for (const Path& path : paths) {
            startedAt = -1;
            monitor.mark();
            const double start = platform::steadyMilliseconds();
            path.start();
            static_cast<void>(
                QTest::qWaitFor([&monitor] { return monitor.firstSound() >= 0; }, 3000));
            const double heard = monitor.firstSound();
            kit::JsonLine line;
            line.add("path", path.name).add("buffer_ms", bufferMs);
            line.add("latency_ms", heard < 0 ? -1.0 : heard - start);
            line.add("recording_latency_ms", monitor.recordingLatencyMs());
            if (startedAt >= 0) {
                line.add("play_called_ms", startedAt - start);
            }
            line.print();
            QTest::qWait(cueMs);
            static_cast<void>(QTest::qWaitFor([&monitor] { return monitor.quietFor(200); }, 5000));
        }
    }
    return 0;
}
