#include "platform/windows/ShownAtOnce.h"

#include "platform/time/EventClock.h"
#include "platform/windows/Application.h"

#include <QEvent>
#include <QWidget>

namespace platform {

namespace {

// Tells the clock when the control is being painted: Qt has made its
// round trips for the backing store by then, and only the pixels' sending is left.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(EventClock& clock) : clock(clock) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            clock.painting();
        }
        return false;
    }

private:
    EventClock& clock;
};

} // namespace

void showAtOnce(QWidget& control) {
    control.setVisible(true);
    QWidget* const window = control.window();
    // Showing posts the control's drawing to the event loop's next turn, where a
    // repaint now would draw it a second time. Taken now, it is drawn once, at once.
    const auto draw = [&control, window] {
        QCoreApplication::sendPostedEvents(&control, QEvent::UpdateLater);
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &update);
    };
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    EventClock* clock = application ? application->eventClock() : nullptr;
    if (clock == nullptr || !window->isVisible()) {
        draw();
        return;
    }
    PaintWatch watch(*clock);
    control.installEventFilter(&watch);
    clock->draw(draw);
    control.removeEventFilter(&watch);
}

} // namespace platform
