/*
 * Loads a wave file once, at construction, and plays it from memory through a QAudioSink on the
 * default output. The sink pulls from a QIODevice: either a new QBuffer at each start, or one
 * endless device whose position start() sets back to zero. Both devices refer to the samples
 * without copying them, so the samples must outlive their use. A file that yields no samples makes
 * start() do nothing.
 */
#include "bench/PreparedCue.h"

#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace bench {

namespace {

struct Wave {
    QAudioFormat format;
    QByteArray samples;
};

// The format and samples of a 16-bit PCM RIFF file; empty samples otherwise.
Wave readWave(const QString& path) {
    QFile file(path);
    Wave wave;
    if (!file.open(QIODevice::ReadOnly)) {
        return wave;
    }
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE") {
        return wave;
    }
    qsizetype at = 12;
    bool pcm16 = false;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const auto size =
            static_cast<qsizetype>(qFromLittleEndian<quint32>(data.constData() + at + 4));
        const char* body = data.constData() + at + 8;
        if (id == "fmt " && size >= 16) {
            pcm16 = qFromLittleEndian<quint16>(body) == 1 &&
                    qFromLittleEndian<quint16>(body + 14) == 16;
            wave.format.setChannelCount(qFromLittleEndian<quint16>(body + 2));
            wave.format.setSampleRate(static_cast<int>(qFromLittleEndian<quint32>(body + 4)));
            wave.format.setSampleFormat(QAudioFormat::Int16);
        } else if (id == "data" && pcm16) {
            wave.samples = data.mid(at + 8, std::min(size, data.size() - at - 8));
            return wave;
        }
        // Chunks are padded to even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return wave;
}

} // namespace

// Hands the sink silence until a cue is started, then the cue's samples.
class PreparedCue::SilenceOrCue : public QIODevice {
public:
    explicit SilenceOrCue(const QByteArray& cue) : cue(cue) { open(QIODevice::ReadOnly); }
    void restart() { position = 0; }
    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Past the cue's end the difference is negative and clamps to 0, leaving only silence.
        // With 100 bytes left and 256 asked for, 100 are copied and 156 zeroed.
        const qint64 fromCue = std::clamp<qint64>(cue.size() - position, 0, maxSize);
        std::memcpy(data, cue.constData() + position, static_cast<std::size_t>(fromCue));
        std::memset(data + fromCue, 0, static_cast<std::size_t>(maxSize - fromCue));
        position += fromCue;
        return maxSize;
    }
    qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

private:
    const QByteArray& cue;
    qint64 position = 1 << 30; // nothing to play yet
};

PreparedCue::PreparedCue(const QString& waveFile, Stream stream, int bufferMs) : stream(stream) {
    Wave wave = readWave(waveFile);
    format = wave.format;
    samples = std::move(wave.samples);
    bufferBytes = format.bytesForDuration(static_cast<qint64>(bufferMs) * 1000);
    if (stream == Stream::kept && valid()) {
        source = std::make_unique<SilenceOrCue>(samples);
        sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
        sink->setBufferSize(bufferBytes);
        sink->start(source.get());
    }
}

PreparedCue::~PreparedCue() {
    // Members are destroyed in reverse order, the devices before the sink, so it must stop reading
    // first.
    if (sink) {
        sink->stop();
    }
}

void PreparedCue::start() {
    if (!valid()) {
        return;
    }
    if (stream == Stream::kept) {
        source->restart();
        return;
    }
    // The old sink reads from the buffer replaced below, so it stops first, cutting off a cue
    // still playing.
    if (sink) {
        sink->stop();
    }
    once = std::make_unique<QBuffer>(&samples);
    once->open(QIODevice::ReadOnly);
    sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    sink->setBufferSize(bufferBytes);
    sink->start(once.get());
}

} // namespace bench
