/*
 * Keeps one tab-ordered list of controls for a window and steers the focus by it. The constructor
 * chains the list and then watches the window's events; activation without a focused control leads
 * to a search of the list from its front. The controls are not owned and must outlive this object.
 */
#include "platform/input/FocusRules.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace platform {

FocusRules::FocusRules(QWidget* window, std::vector<QWidget*> tabOrder)
    : QObject(window), window(window), tabOrder(std::move(tabOrder)) {
    // The parameter has been moved from, hence this->. Controls a, b, c are linked as a-b, then
    // b-c.
    for (std::size_t i = 1; i < this->tabOrder.size(); ++i) {
        QWidget::setTabOrder(this->tabOrder[i - 1], this->tabOrder[i]);
    }
    window->installEventFilter(this);
}

void FocusRules::setEnabled(QWidget* control, bool enabled) {
    // The focus has to leave before the control is disabled, or Qt picks the next holder itself.
    if (!enabled && control->hasFocus()) {
        window->setFocus(Qt::OtherFocusReason);
    }
    control->setEnabled(enabled);
}

bool FocusRules::eventFilter(QObject* watched, QEvent* event) {
    // Qt hands the focus back to the window itself when it is activated again
    // after a control was disabled under the focus.
    if (watched != window) {
        return false;
    }
    const bool activatedUnfocused =
        event->type() == QEvent::WindowActivate &&
        (window->focusWidget() == nullptr || window->focusWidget() == window);
    const bool focusReturnedToWindow =
        event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
    if (activatedUnfocused || focusReturnedToWindow) {
        focusFirstControl();
    }
    return false;
}

void FocusRules::focusFirstControl() {
    for (QWidget* control : tabOrder) {
        if (control->isVisible() && control->isEnabled()) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace platform
