#include "game/DecimalText.h"
#include "game/GameHandlers.h"
#include "game/Players.h"
#include "game/ReactionTime.h"

#include <utility>

namespace game {

void GameHandlers::stopClick() {
    press(player1, &GameHandlers::brake);
}
void GameHandlers::fahr1Click() {
    press(player1, &GameHandlers::drive);
}
void GameHandlers::stop2Click() {
    press(player2, &GameHandlers::brake);
}
void GameHandlers::fahr2Click() {
    press(player2, &GameHandlers::drive);
}

// The press is timed before anything is shown or played. While the desktop has yet
// to tell when the lamp reached the screen, it is judged once that is told; a further
// press of the same player meanwhile counts no more than one on disabled buttons.
void GameHandlers::press(const Player& player, Judge judge) {
    const DateTime pressed = services.clock.now();
    if (!awaitingShown) {
        (this->*judge)(player, pressed);
        return;
    }
    for (const WaitingPress& press : waiting) {
        if (press.player == &player) {
            return;
        }
    }
    waiting.push_back({&player, judge, pressed});
}

// A brake is timed only at red: the lamp has lit before the press and neither green
// nor yellow shows.
void GameHandlers::brake(const Player& player, DateTime pressed) {
    if (litBefore(pressed) && !display.isShown(Lamp::gruen_an) && !display.isShown(Lamp::gelb_an)) {
        timedBrake(player, pressed);
    } else {
        wrongBrake(player);
    }
}

void GameHandlers::drive(const Player& player, DateTime pressed) {
    if (litBefore(pressed) && !display.isShown(Lamp::rot_an)) {
        correctDrive(player);
    } else {
        wrongDrive(player);
    }
}

// The lamp's moment is when it was shown, where the desktop tells it; the presses
// that waited for it are judged then, in the order they came.
void GameHandlers::lampShown(std::uint64_t lamp, DateTime shown) {
    if (lamp != lampsLit || !awaitingShown) {
        return;
    }
    if (shown != 0) {
        lightOnTime = shown;
    }
    judgeWaitingPresses();
}

void GameHandlers::judgeWaitingPresses() {
    awaitingShown = false;
    const std::vector<WaitingPress> presses = std::move(waiting);
    waiting.clear();
    for (const WaitingPress& press : presses) {
        (this->*press.judge)(*press.player, press.pressed);
    }
}

// A press stamped before the lamp's moment was made before anyone could see the lamp.
bool GameHandlers::litBefore(DateTime pressed) const {
    return !Timer1.enabled() && lightOnTime != 0 && pressed >= lightOnTime;
}

void GameHandlers::timedBrake(const Player& player, DateTime pressed) {
    const double milliseconds = reactionMilliseconds(lightOnTime, pressed);
    display.setText(player.lastTime, millisecondsText(milliseconds));
    services.sound.start(brakeCue);
    disableButtons(player);
    // The total grows by exactly what the field shows.
    addToTotal(player, toInt32(display.text(player.lastTime)));
}

void GameHandlers::wrongBrake(const Player& player) {
    services.sound.start(hornCue);
    display.setColour(player.message, Colour::clRed);
    display.setCaption(player.message, player.brakeMessage);
    disableButtons(player);
    addToTotal(player, wrongBrakePoints);
}

void GameHandlers::correctDrive(const Player& player) {
    disableButtons(player);
    display.setText(player.lastTime, " ");
}

void GameHandlers::wrongDrive(const Player& player) {
    services.sound.start(crashCue);
    display.setColour(player.message, Colour::clRed);
    display.setCaption(player.message, player.driveMessage);
    addToTotal(player, wrongDrivePoints);
    disableButtons(player);
}

void GameHandlers::disableButtons(const Player& player) {
    display.setEnabled(player.brakeButton, false);
    display.setEnabled(player.driveButton, false);
}

void GameHandlers::addToTotal(const Player& player, std::int32_t points) {
    std::int32_t& total = state.*player.penalty;
    addPoints(total, points);
    display.setText(player.total, decimalText(total));
}

} // namespace game
