#pragma once

#include <QApplication>

#include <vector>

namespace platform {

class EventClock;

// The application object. Every event of the GUI thread is delivered within a
// handling of the event clock, so that a press is timed by the stamp of the key
// or click that made it, however long it waited for its handler. Where the
// desktop tells when frames are shown, it tells the clock's presentation of
// the windows' drawing.
class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    void timeEventsBy(EventClock* clock);
    [[nodiscard]] EventClock* eventClock() const { return clock; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool deliver(QObject* receiver, QEvent* event);
    // The depth at which the innermost running event loop delivers its events.
    [[nodiscard]] int loopDepth();

    EventClock* clock = nullptr;
    int depth = 0;               // of the events being delivered
    std::vector<int> loopDepths; // by loop level, the innermost last
};

} // namespace platform
