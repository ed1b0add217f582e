#include "game/DecimalText.h"
#include "game/GameHandlers.h"

#include <array>
#include <string>

namespace game {

namespace {

constexpr std::int32_t shortestDelay = 2000;
constexpr std::int32_t delaySpread = 10000; // delays of 2,000 to 11,999 ms
constexpr std::int32_t lampCount = 3;
constexpr std::int32_t defaultRounds = 20;

// A cleared line: spaces on the window's navy, so nothing of it shows.
const std::string clearedLine(30, ' ');
const std::string oneSpace = " ";

constexpr std::array litLamps{Lamp::rot_an, Lamp::gelb_an, Lamp::gruen_an};

} // namespace

void GameHandlers::FormCreate() {
    services.random.randomize();
    state.rounds = defaultRounds;
    display.setText(Field::rundenr2, decimalText(state.rounds));
}

void GameHandlers::startClick() {
    // Presses of the round before are judged on the lamp's moment as known so far.
    judgeWaitingPresses();
    lightOnTime = 0;
    clearMessageLine(Caption::hinweis2);
    clearMessageLine(Caption::hinweis1);
    for (const Button button : {Button::stop, Button::stop2, Button::fahr1, Button::fahr2}) {
        display.setEnabled(button, true);
    }
    state.light = services.random.random(lampCount);
    Timer1.setEnabled(false);
    hideLitLamps();
    clearLastTimes();
    Timer1.setInterval(shortestDelay + services.random.random(delaySpread));
    Timer1.setEnabled(true);
    ++state.roundNo;
    display.setText(Field::rundenr, decimalText(state.roundNo));
    display.setText(Field::rundenr2, decimalText(state.rounds));
    showNames();
    if (state.roundNo == state.rounds) {
        display.setEnabled(Button::start, false);
    }
    announceResult();
}

void GameHandlers::Timer1Timer() {
    services.clock.pictureComing();
    // The timer repeats; disarming it here makes each arming light one lamp.
    for (std::int32_t code = 0; code < lampCount; ++code) {
        if (state.light == code) {
            display.setShown(litLamps[static_cast<std::size_t>(code)], true);
            Timer1.setEnabled(false);
        }
    }
    // Read last, once the lamp is out, so a reaction is timed from what was seen.
    lightOnTime = services.clock.now();
    const std::uint64_t lamp = ++lampsLit;
    awaitingShown =
        services.clock.tellsShown([this, lamp](DateTime shown) { lampShown(lamp, shown); });
}

void GameHandlers::Neustart1Click() {
    judgeWaitingPresses();
    showNames();
    state.roundNo = 0;
    lightOnTime = 0;
    clearMessageLine(Caption::hinweis2);
    clearMessageLine(Caption::hinweis1);
    Timer1.setEnabled(false);
    hideLitLamps();
    clearLastTimes();
    state.penalty1 = 0;
    state.penalty2 = 0;
    display.setText(Field::points2, oneSpace);
    display.setText(Field::points1, oneSpace);
    display.setEnabled(Button::start, true);
    display.setText(Field::rundenr, decimalText(state.roundNo));
    display.setText(Field::rundenr2, decimalText(state.rounds));
}

void GameHandlers::clearMessageLine(Caption line) {
    display.setColour(line, Colour::clNavy);
    display.setCaption(line, clearedLine);
}

void GameHandlers::hideLitLamps() {
    for (const Lamp lamp : litLamps) {
        display.setShown(lamp, false);
    }
}

void GameHandlers::clearLastTimes() {
    display.setText(Field::Zeit, oneSpace);
    display.setText(Field::Zwei, oneSpace);
}

void GameHandlers::showNames() {
    display.setCaption(Caption::sp1, state.playerName1);
    display.setCaption(Caption::sp2, state.playerName2);
}

// Made at the start of the last round, from the totals of the rounds before it.
void GameHandlers::announceResult() {
    if (state.roundNo != state.rounds) {
        return;
    }
    if (state.penalty2 < state.penalty1) {
        services.messages.showMessage("Spieler " + state.playerName2 + " hat gewonnen!");
    }
    if (state.penalty2 > state.penalty1) {
        services.messages.showMessage("Spieler " + state.playerName1 + " hat gewonnen!");
    }
    if (state.penalty2 == state.penalty1) {
        services.messages.showMessage("Unentschieden!");
    }
}

} // namespace game
