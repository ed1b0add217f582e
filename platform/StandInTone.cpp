#include "platform/StandInTone.h"

#include <QAudioSink>
#include <QMediaDevices>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {

namespace {

constexpr int sampleRate = 44100;
// Qt's sinks stop once the last bytes are handed over, and the server drops
// what it still holds then; the tone ends this long before the bytes do.
constexpr int silenceMs = 300;
constexpr double level = 0.4;
constexpr double attackMs = 5;
constexpr double decayMs = 120; // time constant: a bell's ring rather than a buzz

} // namespace

StandInTone::StandInTone() = default;
StandInTone::~StandInTone() = default;

QAudioFormat StandInTone::format() {
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QByteArray StandInTone::samples() {
    const int toneFrames = sampleRate * toneMs / 1000;
    const int frames = toneFrames + sampleRate * silenceMs / 1000;
    QByteArray bytes(static_cast<qsizetype>(frames) * 2, '\0');
    auto* out = reinterpret_cast<std::int16_t*>(bytes.data());
    for (int i = 0; i < toneFrames; ++i) {
        const double ms = 1000.0 * i / sampleRate;
        const double toEnd = 1000.0 * (toneFrames - i) / sampleRate;
        const double envelope =
            std::min({1.0, ms / attackMs, toEnd / attackMs}) * std::exp(-ms / decayMs);
        const double wave = std::sin(2 * std::numbers::pi * frequency * i / sampleRate);
        out[i] = static_cast<std::int16_t>(std::lround(32767 * level * envelope * wave));
    }
    return bytes;
}

void StandInTone::play() {
    stop();
    buffer.setData(pcm);
    buffer.open(QIODevice::ReadOnly);
    sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format());
    connect(sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState) {
            sink->stop(); // played out; the sink itself goes at the next play or stop
        }
    });
    sink->start(&buffer);
}

void StandInTone::stop() {
    if (sink) {
        sink->disconnect(this);
        sink->stop();
        sink.reset();
    }
    buffer.close();
}

} // namespace platform
