#include "platform/SoundCuePlayer.h"

#include "platform/SoundWorker.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

SoundCuePlayer::SoundCuePlayer(QObject* parent)
    : QObject(parent), thread(std::make_unique<QThread>()),
      worker(std::make_unique<SoundWorker>(slot)) {
    thread->setObjectName(QStringLiteral("sound cues"));
    worker->moveToThread(thread.get());
    connect(worker.get(), &SoundWorker::cueStarted, this, &SoundCuePlayer::started);
    connect(worker.get(), &SoundWorker::cueFailed, this, &SoundCuePlayer::beep);
    deadline.setSingleShot(true);
    deadline.setInterval(readyWithin);
    connect(&deadline, &QTimer::timeout, this, &SoundCuePlayer::giveUpWaiting);
    thread->start();
}

SoundCuePlayer::~SoundCuePlayer() {
    deadline.stop();
    worker->disconnect(this);
    worker->end();
    if (!thread->wait(QDeadlineTimer(shutdownWait))) {
        // The sound server holds the thread in a call that can last half a minute,
        // and with it a lock that Qt Multimedia's exit handlers wait for. A QThread
        // destroyed while running aborts, so the process ends here without them.
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    }
}

void SoundCuePlayer::start(const std::string& path) {
    const QString cue = QFile::decodeName(path.c_str());
    emit requested(cue);
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(path, error).lexically_normal();
    const CueSlot::Posted posted = slot->post(path, std::move(file));
    waitingId = posted.id;
    waitingCue = cue;
    deadline.start();
    if (posted.wake) {
        worker->wake();
    }
}

void SoundCuePlayer::giveUpWaiting() {
    if (slot->settle(waitingId)) {
        beep(waitingCue);
    }
}

void SoundCuePlayer::beep(const QString& cue) {
    QApplication::beep();
    emit beeped(cue);
}

} // namespace platform
