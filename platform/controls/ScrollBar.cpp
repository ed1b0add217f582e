/*
 * Key presses are looked up in a fixed table and run as slider actions, whatever the bar's
 * orientation; a key outside the table keeps QScrollBar's own handling.
 */
#include "platform/controls/ScrollBar.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace platform {

namespace {

struct KeyAction {
    int key;
    QAbstractSlider::SliderAction action;
};

// Qt steps up with Up and Page Up; these keys step the other way.
constexpr std::array<KeyAction, 8> keyActions{{
    {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
    {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
    {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
    {Qt::Key_End, QAbstractSlider::SliderToMaximum},
}};

} // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void ScrollBar::keyPressEvent(QKeyEvent* event) {
    // Only the key code is compared, so a key held with Shift or Ctrl steps just as it does alone.
    const auto* found = std::find_if(keyActions.begin(), keyActions.end(),
                                     [event](const KeyAction& k) { return k.key == event->key(); });
    if (found == keyActions.end()) {
        QScrollBar::keyPressEvent(event);
        return;
    }
    // The slider keeps the result within its range: with a single step of 1, Up takes 5 to 4 but
    // leaves the minimum where it is.
    triggerAction(found->action);
    event->accept();
}

} // namespace platform
