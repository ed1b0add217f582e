#include "platform/sound/SoundCuePlayer.h"

#include "platform/sound/SoundWorker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// A folder's name may hold any byte but "/" and NUL; control bytes are shown
// escaped, so that none reaches the terminal.
std::string printableText(const std::string& text) {
    std::string printable;
    for (const char c : text) {
        // Compared unsigned: where char is signed, a UTF-8 byte such as 0xC3 is negative and would
        // pass for a control byte.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7f) {
            // Room for the backslash, the x, two hex digits and the NUL: byte 0x1b becomes \x1b.
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
            printable += escaped.data();
        } else {
            printable += c;
        }
    }
    return printable;
}

} // namespace

SoundCuePlayer::SoundCuePlayer(QObject* parent, int readyWithinMs)
    : QObject(parent), thread(std::make_unique<QThread>()),
      worker(std::make_unique<SoundWorker>(slot)) {
    thread->setObjectName(QStringLiteral("sound cues"));
    worker->moveToThread(thread.get());
    // QThread emits started on the new thread, so the direct call runs prepare there, before the
    // event loop takes up queued requests.
    connect(thread.get(), &QThread::started, worker.get(), &SoundWorker::prepare,
            Qt::DirectConnection);
    // Emitted on another thread than the player's, so the default connection queues the signal to
    // the GUI thread.
    connect(worker.get(), &SoundWorker::cueStarted, this, &SoundCuePlayer::started);
    connect(worker.get(), &SoundWorker::cueFailed, this, &SoundCuePlayer::cannotPlay);
    deadline.setSingleShot(true);
    deadline.setInterval(readyWithinMs);
    connect(&deadline, &QTimer::timeout, this, &SoundCuePlayer::giveUpWaiting);
    thread->start();
}

SoundCuePlayer::~SoundCuePlayer() {
    deadline.stop();
    worker->disconnect(this);
    worker->end();
    if (!thread->wait(QDeadlineTimer(shutdownWait))) {
        // A cue file that is slow to read holds the thread. A QThread destroyed
        // while running aborts, so the process ends here, as it would have anyway.
        std::fflush(nullptr);
        // Runs no destructors or exit handlers, so nothing is torn down under the running thread;
        // stdio is flushed by hand for the same reason.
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
    // Restarts a running timer, so a newer cue gets the full time and the older one's deadline
    // lapses.
    deadline.start();
    if (posted.wake) {
        worker->wake();
    }
}

void SoundCuePlayer::giveUpWaiting() {
    if (slot->settle(waitingId)) {
        worker->standInFor(waitingId);
        emit stoodIn(waitingCue);
    }
}

void SoundCuePlayer::cannotPlay(const QString& cue, const QString& file) {
    if (!reported.contains(cue)) {
        reported.insert(cue);
        const QFileInfo info(file);
        const QString line =
            QStringLiteral("Blitzstopp: Der Klang \"%1\" fehlt oder ist nicht abspielbar "
                           "(gesucht in \"%2\"); es erklingt ein Ersatzton.\n")
                .arg(info.fileName(), info.path());
        const std::string text = printableText(QFile::encodeName(line).toStdString());
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
    emit stoodIn(cue);
}

} // namespace platform
