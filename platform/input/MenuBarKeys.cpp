#include "platform/input/MenuBarKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

namespace platform {

MenuBarKeys::MenuBarKeys(QMenuBar* bar) : QObject(bar), bar(bar) {
    // At the application the key is seen whatever has the focus, the bar included.
    qApp->installEventFilter(this);
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() != Qt::Key_F10 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        widget == nullptr || widget->window() != bar->window() || !bar->isVisible() ||
        !bar->window()->isActiveWindow()) {
        return false;
    }
    if (!key.isAutoRepeat()) {
        toggleSelection();
    }
    return true;
}

// Qt's menu bar offers no call that selects it without opening a menu; it
// does so on an Alt that goes down and up alone, so that is what it is given.
void MenuBarKeys::toggleSelection() {
    QWidget* target =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : bar->window();
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(target, &altDown);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(target, &altUp);
}

} // namespace platform
