#pragma once

#include <QObject>

#include <vector>

class QWidget;

namespace ui {

// Makes the window visible if it is hidden, brings it in front and makes it
// the active window. Nothing in it is reset.
void showWindow(QWidget* window);

// Ends the event loop once the current event has been handled.
void endProgram();

// Ends the program once none of its windows is on screen any more, as when
// the game window is closed with no other window open. The check waits for
// the current event, so that a window hidden to show another does not count.
class EndWhenNoWindowShows : public QObject {
public:
    explicit EndWhenNoWindowShows(std::vector<QWidget*> windows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endIfNoneShows();

    std::vector<QWidget*> windows;
};

} // namespace ui
