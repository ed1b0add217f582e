/*
 * Brings windows to the front and keeps keyboard focus and program lifetime in step with which
 * windows are visible. ProgramWindows filters the events of its windows, keeps them ordered by
 * last activation, and after a hide either reactivates the most recent visible one or ends the
 * event loop.
 */
#include "platform/windows/WindowOps.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace platform {

void showWindow(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void endProgram() {
    QApplication::exit(0);
}

void giveKeyboardBack(QWidget* window) {
    if (window != nullptr && window->isVisible()) {
        window->activateWindow();
    }
}

// The parameter has been moved from by the time lastActive is set, so it copies the member, which
// is declared and therefore initialised first.
ProgramWindows::ProgramWindows(std::vector<QWidget*> windows)
    : windows(std::move(windows)), lastActive(this->windows) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    for (QWidget* window : this->windows) {
        window->installEventFilter(this);
    }
}

bool ProgramWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        auto* window = static_cast<QWidget*>(watched);
        std::erase(lastActive, window);
        lastActive.insert(lastActive.begin(), window);
    } else if (event->type() == QEvent::Hide) {
        // The zero timer fires from the event loop, and having this object as context cancels it
        // if the object is destroyed before.
        QTimer::singleShot(0, this, [this] { afterHide(); });
    }
    return false;
}

void ProgramWindows::afterHide() {
    const auto onScreen = std::find_if(lastActive.begin(), lastActive.end(),
                                       [](QWidget* w) { return w->isVisible(); });
    if (onScreen == lastActive.end()) {
        endProgram();
    } else if (QApplication::activeWindow() == nullptr) {
        giveKeyboardBack(*onScreen);
    }
}

} // namespace platform
