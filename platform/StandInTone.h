#pragma once

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>

#include <memory>

class QAudioSink;

namespace platform {

// A short tone of the game's own, sounded in place of a cue that cannot be
// played: the desktop's bell is silent on many desktops. Made in memory and
// played through Qt Multimedia; to be made and used on the sound thread.
class StandInTone final : public QObject {
public:
    StandInTone();
    ~StandInTone() override;

    // From the beginning, cutting short a tone still playing.
    void play();
    void stop();

    static constexpr int frequency = 1047; // Hz, above the horn and below the brake's squeal
    static constexpr int toneMs = 300;
    [[nodiscard]] static QAudioFormat format();
    // The tone, then silence that the server may drop when the sink stops.
    [[nodiscard]] static QByteArray samples();

private:
    QByteArray pcm = samples();
    QBuffer buffer;
    std::unique_ptr<QAudioSink> sink;
};

} // namespace platform
