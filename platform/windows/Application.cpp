#include "platform/windows/Application.h"

#include "platform/time/EventClock.h"

#include <QInputEvent>
#include <QThread>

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

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Threads of our own (the sound cues') deliver their events through here too; the
    // clock serves the GUI thread's handlers and is kept by it alone.
    if (clock == nullptr || QThread::currentThread() != thread()) {
        return QApplication::notify(receiver, event);
    }
    const EventClock::Handling handling(*clock, inputStamp(*event));
    return QApplication::notify(receiver, event);
}

} // namespace platform
