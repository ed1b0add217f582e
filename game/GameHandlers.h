#pragma once

#include "game/Clock.h"
#include "game/DateTime.h"
#include "game/GameDisplay.h"
#include "game/GameState.h"
#include "game/LightTimer.h"
#include "game/MessageBox.h"
#include "game/RandomSource.h"
#include "game/SoundCue.h"

#include <cstdint>
#include <vector>

namespace game {

struct Player;

// What the handlers need from outside the game window.
struct HandlerServices {
    Clock& clock;
    RandomSource& random;
    SoundCue& sound;
    MessageBox& messages;
};

// The game window's handlers: the round cycle (FormCreate, startClick, Timer1Timer,
// Neustart1Click in RoundCycle.cpp) and both players' reactions (in Reactions.cpp).
// They change the window only through its display operations and its light
// timer. A GameError ends a handler where it is raised and leaves reporting to
// the caller.
class GameHandlers {
public:
    GameHandlers(GameState& state, GameDisplay& display, LightTimer& Timer1,
                 const HandlerServices& services);

    // The moment this round's lamp lit; 0 while no lamp has lit.
    DateTime lightOnTime = 0;

    // Round cycle.
    void FormCreate();
    void startClick();
    void Timer1Timer();
    void Neustart1Click();

    // Reactions.
    void stopClick();
    void fahr1Click();
    void stop2Click();
    void fahr2Click();

private:
    using Judge = void (GameHandlers::*)(const Player& player, DateTime pressed);
    // A press stamped while the lamp's moment on the screen is still to be told.
    struct WaitingPress {
        const Player* player;
        Judge judge;
        DateTime pressed;
    };

    void press(const Player& player, Judge judge);
    void brake(const Player& player, DateTime pressed);
    void drive(const Player& player, DateTime pressed);
    void lampShown(std::uint64_t lamp, DateTime shown);
    void judgeWaitingPresses();
    void timedBrake(const Player& player, DateTime pressed);
    void wrongBrake(const Player& player);
    void correctDrive(const Player& player);
    void wrongDrive(const Player& player);
    void disableButtons(const Player& player);
    void addToTotal(const Player& player, std::int32_t points);
    [[nodiscard]] bool litBefore(DateTime pressed) const;

    void clearMessageLine(Caption line);
    void hideLitLamps();
    void clearLastTimes();
    void showNames();
    void announceResult();

    std::uint64_t lampsLit = 0;
    bool awaitingShown = false;
    std::vector<WaitingPress> waiting;

    GameState& state;
    GameDisplay& display;
    LightTimer& Timer1;
    HandlerServices services;
};

} // namespace game
