#pragma once

#include <QApplication>

namespace platform {

class EventClock;

// The application object. Every event of the GUI thread is delivered within a
// handling of the event clock, so that a press is timed by the stamp of the key
// or click that made it, however long it waited for its handler.
class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    void timeEventsBy(EventClock* clock) { this->clock = clock; }
    [[nodiscard]] EventClock* eventClock() const { return clock; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    EventClock* clock = nullptr;
};

} // namespace platform
