#pragma once

#include "game/GameState.h"
#include "platform/windows/FramedWindow.h"

namespace platform {
class Label;
class PushButton;
class ScrollBar;
} // namespace platform

namespace ui {

// The settings window: the number of rounds per game, 20 to 100, written into
// the game at every change of the scroll bar.
class TForm3 : public platform::FramedWindow {
    Q_OBJECT
public:
    explicit TForm3(game::GameState& state);

    void rundenChange();
    void saveitClick();

    platform::Label* Label1 = nullptr;
    platform::Label* Labelrunden = nullptr;
    platform::Label* labelrunden2 = nullptr;
    platform::ScrollBar* runden = nullptr;
    platform::PushButton* saveit = nullptr;

private:
    game::GameState& state;
};

} // namespace ui
