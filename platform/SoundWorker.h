#pragma once

#include "platform/CueSlot.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QSoundEffect;

namespace platform {

class StandInTone;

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
    // From any thread: the stand-in tone for a cue given up on, unless a newer one came.
    void standInFor(std::uint64_t id) { emit standInRequested(id); }

signals:
    void cueStarted(const QString& cue);
    // The cue's file cannot be played; the stand-in tone sounds in its place.
    void cueFailed(const QString& cue, const QString& file);
    void serveRequested();
    void finishRequested();
    void standInRequested(std::uint64_t id);

private:
    // Replaces the playing cue by the newest request, if it is still open.
    void serve();
    // Lets the effect go and ends the thread's event loop.
    void finish();
    void statusChanged(std::uint64_t id, const QString& cue, const QString& file);
    void stopPlaying();
    void fail(std::uint64_t id, const QString& cue, const QString& file);
    void standIn(std::uint64_t id);
    void playTone();

    std::shared_ptr<CueSlot> slot; // shared, as a thread left running outlives the player
    std::unique_ptr<QSoundEffect> effect;
    std::unique_ptr<StandInTone> tone; // made on the sound thread at its first use
};

} // namespace platform
