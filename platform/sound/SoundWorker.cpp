#include "platform/sound/SoundWorker.h"

#include "platform/sound/PulseOutput.h"
#include "platform/sound/StandInTone.h"

#include <QFile>
#include <QThread>

#include <optional>
#include <utility>

namespace platform {

SoundWorker::SoundWorker(std::shared_ptr<CueSlot> slot)
    : slot(std::move(slot)), tone(StandInTone::sound()) {
    connect(this, &SoundWorker::serveRequested, this, &SoundWorker::serve, Qt::QueuedConnection);
    connect(this, &SoundWorker::finishRequested, this, &SoundWorker::finish, Qt::QueuedConnection);
    connect(this, &SoundWorker::standInRequested, this, &SoundWorker::standIn,
            Qt::QueuedConnection);
    connect(this, &SoundWorker::refused, this, &SoundWorker::fail, Qt::QueuedConnection);
}

SoundWorker::~SoundWorker() = default;

void SoundWorker::prepare() {
    static_cast<void>(output());
}

PulseOutput& SoundWorker::output() {
    if (!pulse) {
        pulse = std::make_unique<PulseOutput>();
    }
    return *pulse;
}

void SoundWorker::serve() {
    const CueSlot::Request request = slot->take();
    output().stop(); // the new cue takes the place of the one playing
    if (!request.open) {
        return;
    }
    const QString cue = QFile::decodeName(request.cue.c_str());
    const QString file = QFile::decodeName(request.file.c_str());
    std::optional<WaveSound> sound = readWaveFile(request.file);
    if (!sound || !PulseOutput::canPlay(*sound)) {
        fail(request.id, cue, file);
        return;
    }
    // Settled the moment the server has the cue: a deadline that passes while
    // this thread is busy then sounds no stand-in over it.
    output().play(std::move(*sound), [this, id = request.id, cue, file](PulseOutput::Start start) {
        if (start == PulseOutput::Start::refused) {
            emit refused(id, cue, file);
        } else if (slot->settle(id)) {
            emit cueStarted(cue);
        }
    });
}

void SoundWorker::fail(std::uint64_t id, const QString& cue, const QString& file) {
    if (slot->settle(id)) {
        output().play(tone, [](PulseOutput::Start) {});
        emit cueFailed(cue, file);
    }
}

void SoundWorker::standIn(std::uint64_t id) {
    if (slot->isNewest(id)) { // else a newer cue has taken its place
        output().play(tone, [](PulseOutput::Start) {});
    }
}

void SoundWorker::finish() {
    pulse.reset();
    QThread::currentThread()->quit();
}

} // namespace platform
