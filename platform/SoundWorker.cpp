#include "platform/SoundWorker.h"

#include "platform/StandInTone.h"
#include "platform/WaveCheck.h"

#include <QFile>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <utility>

namespace platform {

namespace {

// Qt's sample cache keeps a file's load, failed or not, under its URL; a URL of
// its own for each cue makes every cue read the file as it is now.
QUrl cueUrl(const std::filesystem::path& file, std::uint64_t id) {
    QUrl url = QUrl::fromLocalFile(QFile::decodeName(file.c_str()));
    url.setQuery(QStringLiteral("cue=%1").arg(id));
    return url;
}

} // namespace

SoundWorker::SoundWorker(std::shared_ptr<CueSlot> slot) : slot(std::move(slot)) {
    connect(this, &SoundWorker::serveRequested, this, &SoundWorker::serve, Qt::QueuedConnection);
    connect(this, &SoundWorker::finishRequested, this, &SoundWorker::finish, Qt::QueuedConnection);
    connect(this, &SoundWorker::standInRequested, this, &SoundWorker::standIn,
            Qt::QueuedConnection);
}

SoundWorker::~SoundWorker() = default;

void SoundWorker::serve() {
    const CueSlot::Request request = slot->take();
    stopPlaying(); // the new cue takes the place of the one playing
    if (!request.open) {
        return;
    }
    const QString cue = QFile::decodeName(request.cue.c_str());
    const QString file = QFile::decodeName(request.file.c_str());
    if (!isPlayableWaveFile(request.file)) {
        fail(request.id, cue, file);
        return;
    }
    effect = std::make_unique<QSoundEffect>();
    connect(effect.get(), &QSoundEffect::statusChanged, this,
            [this, id = request.id, cue, file] { statusChanged(id, cue, file); });
    effect->setSource(cueUrl(request.file, request.id));
    statusChanged(request.id, cue, file);
}

void SoundWorker::statusChanged(std::uint64_t id, const QString& cue, const QString& file) {
    const QSoundEffect::Status status = effect->status();
    if (status == QSoundEffect::Ready && slot->settle(id)) {
        effect->play();
        emit cueStarted(cue);
    } else if (status == QSoundEffect::Error) {
        fail(id, cue, file);
    }
}

void SoundWorker::fail(std::uint64_t id, const QString& cue, const QString& file) {
    if (slot->settle(id)) {
        playTone(); // the failed effect stays until the next cue: this may be its own signal
        emit cueFailed(cue, file);
    }
}

void SoundWorker::standIn(std::uint64_t id) {
    if (slot->isNewest(id)) { // else a newer cue has taken its place
        stopPlaying();
        playTone();
    }
}

void SoundWorker::playTone() {
    if (!tone) {
        tone = std::make_unique<StandInTone>();
    }
    tone->play();
}

void SoundWorker::finish() {
    stopPlaying();
    tone.reset();
    qDeleteAll(findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly));
    QThread::currentThread()->quit();
}

void SoundWorker::stopPlaying() {
    if (tone) {
        tone->stop();
    }
    if (!effect) {
        return;
    }
    effect->stop();
    effect->disconnect(this);
    if (effect->status() != QSoundEffect::Loading) {
        effect.reset();
        return;
    }
    // Qt's sample cache keeps for good the sample of an effect that goes while
    // it loads, so such an effect is kept, silent, until its load is over.
    QSoundEffect* loading = effect.release();
    loading->setParent(this);
    connect(loading, &QSoundEffect::statusChanged, loading, [loading] {
        if (loading->status() != QSoundEffect::Loading) {
            loading->deleteLater();
        }
    });
}

} // namespace platform
