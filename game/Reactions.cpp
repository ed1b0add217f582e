#include "game/DecimalText.h"
#include "game/GameHandlers.h"
#include "game/Players.h"
#include "game/ReactionTime.h"

namespace game {

void GameHandlers::stopClick() {
    brake(player1);
}
void GameHandlers::fahr1Click() {
    drive(player1);
}
void GameHandlers::stop2Click() {
    brake(player2);
}
void GameHandlers::fahr2Click() {
    drive(player2);
}

// A brake is timed only at red: the lamp has lit and neither green nor yellow shows.
void GameHandlers::brake(const Player& player) {
    if (lampHasLit() && !display.isShown(Lamp::gruen_an) && !display.isShown(Lamp::gelb_an)) {
        timedBrake(player);
    } else {
        wrongBrake(player);
    }
}

void GameHandlers::drive(const Player& player) {
    if (lampHasLit() && !display.isShown(Lamp::rot_an)) {
        correctDrive(player);
    } else {
        wrongDrive(player);
    }
}

bool GameHandlers::lampHasLit() const {
    return !Timer1.enabled() && lightOnTime != 0;
}

void GameHandlers::timedBrake(const Player& player) {
    // The press is timed before anything is shown or played.
    const double milliseconds = reactionMilliseconds(lightOnTime, services.clock.now());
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
