#pragma once

#include "platform/time/PresentationClock.h"

#include <QApplication>

#include <memory>
#include <vector>

namespace platform {

class EventClock;

// The application object. Every event of the GUI thread is delivered within a
// handling of the event clock, so that a press is timed by the stamp of the key
// or click that made it, however long it waited for its handler. Where the
// desktop tells when frames are shown, it watches the windows' drawing for it.
class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The clock also learns from it when the desktop showed a picture.
    void timeEventsBy(EventClock* clock);
    [[nodiscard]] EventClock* eventClock() const { return clock; }

    // When the desktop showed what was drawn; nothing where it does not say.
    [[nodiscard]] PresentationClock* presentation() const { return frames.get(); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool deliver(QObject* receiver, QEvent* event);
    // The depth at which the innermost running event loop delivers its events.
    [[nodiscard]] int loopDepth();

    EventClock* clock = nullptr;
    std::unique_ptr<PresentationClock> frames;
    int depth = 0;               // of the events being delivered
    std::vector<int> loopDepths; // by loop level, the innermost last
};

} // namespace platform
