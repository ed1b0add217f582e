#pragma once

#include <QObject>

#include <vector>

class QWidget;

namespace platform {

// Makes the window visible if it is hidden, brings it in front and makes it
// the active window. Nothing in it is reset.
void showWindow(QWidget* window);

// Ends the event loop once the current event has been handled.
void endProgram();

// Makes the window active again if it is still on screen. Desktops without a
// window manager leave the keyboard nowhere when the active window goes.
void giveKeyboardBack(QWidget* window);

// Looks after the program's windows as a group:
// - when the active window is hidden, the one active before it that is still
//   on screen gets the keyboard back;
// - once none of them is on screen any more, as when the game window is
//   closed with no other window open, the program ends.
// Both wait for the current event, so a window hidden to show another does not count.
class ProgramWindows : public QObject {
public:
    explicit ProgramWindows(std::vector<QWidget*> windows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterHide();

    std::vector<QWidget*> windows;
    std::vector<QWidget*> lastActive; // most recently active first
};

} // namespace platform
