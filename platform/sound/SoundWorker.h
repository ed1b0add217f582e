#pragma once

#include "platform/sound/CueSlot.h"
#include "platform/sound/WaveCheck.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

class PulseOutput;

// Reads and plays cues on the sound thread, where a file that is slow to read
// holds up nothing but this thread. The sound server is served by libpulse's
// own thread, which tells of each cue's start.
class SoundWorker final : public QObject {
    Q_OBJECT

public:
    explicit SoundWorker(std::shared_ptr<CueSlot> slot);
    ~SoundWorker() override;

    // On the sound thread as it starts: the connection to the server is made then.
    void prepare();
    // From any thread: serve() and finish() are run on the sound thread once it is free.
    void wake() { emit serveRequested(); }
    void end() { emit finishRequested(); }
    // From any thread: the stand-in tone for a cue given up on, unless a newer one came.
    void standInFor(std::uint64_t id) { emit standInRequested(id); }

signals:
    // Emitted on libpulse's thread.
    void cueStarted(const QString& cue);
    // The cue's file cannot be played; the stand-in tone sounds in its place.
    void cueFailed(const QString& cue, const QString& file);
    void serveRequested();
    void finishRequested();
    void standInRequested(std::uint64_t id);
    void refused(std::uint64_t id, const QString& cue, const QString& file);

private:
    // Replaces the playing cue by the newest request, if it is still open.
    void serve();
    // Lets the output go and ends the thread's event loop.
    void finish();
    void fail(std::uint64_t id, const QString& cue, const QString& file);
    void standIn(std::uint64_t id);
    PulseOutput& output();

    std::shared_ptr<CueSlot> slot; // shared, as a thread left running outlives the player
    std::unique_ptr<PulseOutput> pulse;
    const WaveSound tone;
};

} // namespace platform
