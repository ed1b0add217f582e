#pragma once

#include <QScrollBar>

namespace platform {

// A scroll bar whose keys step as on the desktop the game was made for: Left
// and Up one step down, Right and Down one step up, Page Up a page down, Page
// Down a page up, Home to the lowest and End to the highest value. It takes
// the focus from Tab and from a click.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform
