#pragma once

#include "game/GameState.h"
#include "platform/windows/FramedWindow.h"
#include "platform/windows/WindowOps.h"

#include <functional>

namespace platform {
class Label;
class NameField;
class PushButton;
} // namespace platform

namespace ui {

// The welcome window, the program's main window: it takes the two players'
// names, hands them to the game and opens the game window.
class TForm4 : public platform::FramedWindow {
    Q_OBJECT
public:
    // onClose runs on a close request; the main window's ends the program.
    explicit TForm4(game::GameState& state, std::function<void()> onClose = platform::endProgram);

    // The window that OK opens.
    void setGameWindow(QWidget* window) { gameWindow = window; }

    void OKClick();

    platform::Label* Label1 = nullptr;
    platform::Label* Label2 = nullptr;
    platform::Label* Label3 = nullptr;
    platform::NameField* name1 = nullptr;
    platform::NameField* name2 = nullptr;
    platform::PushButton* OK = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    game::GameState& state;
    std::function<void()> onClose;
    QWidget* gameWindow = nullptr;
};

} // namespace ui
