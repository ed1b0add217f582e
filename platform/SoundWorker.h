#pragma once

#include "platform/CueSlot.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QSoundEffect;

namespace platform {

// Plays cues on the sound thread. Qt's sound effects wait for the sound server
// when they are made and played, so they are made and used only here, where a
// server that does not answer holds up nothing but this thread.
class SoundWorker final : public QObject {
    Q_OBJECT

public:
    explicit SoundWorker(std::shared_ptr<CueSlot> slot);
    ~SoundWorker() override;

    // From any thread: serve() and finish() are run on the sound thread once it is free.
    void wake() { emit serveRequested(); }
    void end() { emit finishRequested(); }

signals:
    void cueStarted(const QString& cue);
    void cueFailed(const QString& cue);
    void serveRequested();
    void finishRequested();

private:
    // Replaces the playing cue by the newest request, if it is still open.
    void serve();
    // Lets the effect go and ends the thread's event loop.
    void finish();
    void statusChanged(std::uint64_t id, const QString& cue);
    void stopPlaying();

    std::shared_ptr<CueSlot> slot; // shared, as a thread left running outlives the player
    std::unique_ptr<QSoundEffect> effect;
};

} // namespace platform
