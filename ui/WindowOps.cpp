/*
 * Brings windows to the front and ends the event loop, on request or once no watched window is
 * visible.
 */
#include "ui/WindowOps.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace ui {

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

EndWhenNoWindowShows::EndWhenNoWindowShows(std::vector<QWidget*> windows)
    : windows(std::move(windows)) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The bare name would be the parameter, already moved from and empty.
    for (QWidget* window : this->windows) {
        window->installEventFilter(this);
    }
}

bool EndWhenNoWindowShows::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        QTimer::singleShot(0, this, [this] { endIfNoneShows(); });
    }
    return false;
}

void EndWhenNoWindowShows::endIfNoneShows() {
    // A minimised window still counts as visible, so minimising the last one does not end the
    // program.
    if (std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); })) {
        endProgram();
    }
}

} // namespace ui
