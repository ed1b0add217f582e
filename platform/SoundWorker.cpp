#include "platform/SoundWorker.h"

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
}

SoundWorker::~SoundWorker() = default;

void SoundWorker::serve() {
    const CueSlot::Request request = slot->take();
    stopPlaying(); // the new cue takes the place of the one playing
    if (!request.open) {
        return;
    }
    const QString cue = QFile::decodeName(request.cue.c_str());
    if (!isPlayableWaveFile(request.file)) {
        if (slot->settle(request.id)) {
            emit cueFailed(cue);
        }
        return;
    }
    effect = std::make_unique<QSoundEffect>();
    connect(effect.get(), &QSoundEffect::statusChanged, this,
            [this, id = request.id, cue] { statusChanged(id, cue); });
    effect->setSource(cueUrl(request.file, request.id));
    statusChanged(request.id, cue);
}

void SoundWorker::statusChanged(std::uint64_t id, const QString& cue) {
    const QSoundEffect::Status status = effect->status();
    if (status == QSoundEffect::Ready && slot->settle(id)) {
        effect->play();
        emit cueStarted(cue);
    } else if (status == QSoundEffect::Error && slot->settle(id)) {
        emit cueFailed(cue);
    }
}

void SoundWorker::finish() {
    stopPlaying();
    qDeleteAll(findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly));
    QThread::currentThread()->quit();
}

void SoundWorker::stopPlaying() {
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
