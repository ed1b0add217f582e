#pragma once

#include <QObject>

#include <vector>

class QWidget;

namespace platform {

// Focus as the players expect it on a window of buttons and fields:
// - disabling the control that has the focus leaves no control focused (Qt
//   would pass the focus on, often into a text field that then swallows the
//   other player's letters); keys then go to the window itself;
// - when the window becomes active with no control focused, the first control
//   in tab order that is visible and enabled gets the focus.
class FocusRules : public QObject {
public:
    FocusRules(QWidget* window, std::vector<QWidget*> tabOrder);

    void setEnabled(QWidget* control, bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusFirstControl();

    QWidget* window;
    std::vector<QWidget*> tabOrder;
};

} // namespace platform
