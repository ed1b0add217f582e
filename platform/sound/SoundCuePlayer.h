#pragma once

#include "game/SoundCue.h"
#include "platform/sound/CueSlot.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class SoundWorker;

// Starts wave files by their path from the working directory and returns at
// once: the cues play on a thread of their own. A cue that cannot be played,
// or is not ready in good time, sounds a stand-in tone of our own instead; the
// first time a cue's file cannot be played, a line on standard error says so.
// To be destroyed on the GUI thread before the application object, as the last
// step of the program: if the sound thread does not stop in time, the
// destructor ends the process, with status 0.
class SoundCuePlayer final : public QObject, public game::SoundCue {
    Q_OBJECT

public:
    // A cue not ready within `readyWithinMs` sounds the stand-in in its place.
    explicit SoundCuePlayer(QObject* parent = nullptr, int readyWithinMs = readyWithin);
    ~SoundCuePlayer() override;

    void start(const std::string& path) override;

    // How long a cue may take to be ready before the stand-in sounds in its place.
    static constexpr int readyWithin = 500;
    // How long the end of the program waits for the sound thread.
    static constexpr int shutdownWait = 500;

signals:
    // Each cue is requested, then either started or stood in for; a cue replaced
    // by a newer one before either is neither. Emitted on the GUI thread.
    void requested(const QString& cue);
    void started(const QString& cue);
    void stoodIn(const QString& cue);

private:
    void giveUpWaiting();
    void cannotPlay(const QString& cue, const QString& file);

    QSet<QString> reported; // cues whose failure standard error has been told of

    std::shared_ptr<CueSlot> slot = std::make_shared<CueSlot>();
    std::unique_ptr<QThread> thread;
    std::unique_ptr<SoundWorker> worker;
    QTimer deadline;
    std::uint64_t waitingId = 0;
    QString waitingCue;
};

} // namespace platform
