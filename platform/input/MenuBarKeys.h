#pragma once

#include <QObject>

class QMenuBar;

namespace platform {

// F10 selects the menu bar of its window, as Alt pressed and released alone
// does: the first menu's title is highlighted, Down or Enter opens it and Esc
// leaves the bar. F10 on the selected bar leaves it too.
class MenuBarKeys : public QObject {
public:
    explicit MenuBarKeys(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleSelection();

    QMenuBar* bar;
};

} // namespace platform
