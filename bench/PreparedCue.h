#pragma once

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

namespace bench {

// A prototype, not the game's: a cue decoded before it is needed and played by
// a QAudioSink with a small buffer, to see how close to the press a cue can
// sound without Qt's sound effects.
class PreparedCue {
public:
    enum class Stream {
        perCue, // a stream opened at each start
        kept,   // one stream kept open, playing silence between cues
    };

    // A 16-bit PCM wave file; bufferMs is the sink's buffer.
    PreparedCue(const QString& waveFile, Stream stream, int bufferMs);
    ~PreparedCue();
    PreparedCue(const PreparedCue&) = delete;
    PreparedCue& operator=(const PreparedCue&) = delete;

    void start();
    [[nodiscard]] bool valid() const { return !samples.isEmpty(); }

private:
    class SilenceOrCue;

    QAudioFormat format;
    QByteArray samples;
    int bufferBytes = 0;
    Stream stream;
    std::unique_ptr<QAudioSink> sink;
    std::unique_ptr<QBuffer> once;
    std::unique_ptr<SilenceOrCue> source;
};

} // namespace bench
