#include "platform/windows/Application.h"

#include "platform/time/EventClock.h"

#include <QInputEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

// Keys and mouse buttons from the window system; a button clicks on release.
// An event the program made itself has no stamp to go by.
std::optional<std::uint32_t> inputStamp(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return std::nullopt;
    }
    if (!event.spontaneous()) {
        return 0;
    }
    // X server time and a Wayland stamp are 32 bits; Qt carries them in a wider integer.
    return static_cast<std::uint32_t>(static_cast<const QInputEvent&>(event).timestamp());
}

// A widget's paint event comes before its window hands what it drew to the desktop.
QWindow* windowToDraw(QObject* receiver, const QEvent& event) {
    if (event.type() != QEvent::Paint || !receiver->isWidgetType()) {
        return nullptr;
    }
    return static_cast<QWidget*>(receiver)->window()->windowHandle();
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::timeEventsBy(EventClock* clock) {
    this->clock = clock;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Threads of our own (the sound cues') deliver their events through here too; the
    // clocks serve the GUI thread's handlers and are kept by it alone.
    if (QThread::currentThread() != thread()) {
        return QApplication::notify(receiver, event);
    }
    PresentationClock* const frames = clock != nullptr ? clock->presentation() : nullptr;
    if (frames == nullptr) {
        return deliver(receiver, event);
    }
    if (QWindow* window = windowToDraw(receiver, *event)) {
        frames->drawing(*window);
    }
    const bool fromLoop = depth == loopDepth();
    ++depth;
    const bool accepted = deliver(receiver, event);
    --depth;
    if (fromLoop) {
        frames->handled();
    }
    return accepted;
}

int Application::loopDepth() {
    // Level 0 is events processed with no loop running; a loop entered since the last
    // delivery (a modal box's) delivers at the present depth.
    const auto level = static_cast<std::size_t>(std::max(thread()->loopLevel(), 0));
    loopDepths.resize(level + 1, depth);
    return loopDepths.back();
}

bool Application::deliver(QObject* receiver, QEvent* event) {
    if (clock == nullptr) {
        return QApplication::notify(receiver, event);
    }
    const EventClock::Handling handling(*clock, inputStamp(*event));
    return QApplication::notify(receiver, event);
}

} // namespace platform
