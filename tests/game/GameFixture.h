#pragma once

#include "FakeLightTimer.h"
#include "FakeServices.h"
#include "FakeWindow.h"
#include "game/GameHandlers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// A created game window on fakes: FormCreate has run, the light timer is armed
// with 3000 ms as the window's layout leaves it, and its ticks run Timer1Timer.
class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        timer.setInterval(3000);
        timer.setEnabled(true);
        timer.onTick = [this] { handlers.Timer1Timer(); };
        state.playerName1 = "Spieler 1";
        state.playerName2 = "Spieler 2";
        handlers.FormCreate();
    }

    // Starts a round with the given lamp code and delay above the shortest.
    void startRound(std::int32_t lamp = 0, std::int32_t extraDelay = 0) {
        random.script.push_back(lamp);
        random.script.push_back(extraDelay);
        handlers.startClick();
    }
    // Lets the light timer run out at the given clock reading in milliseconds.
    void lightLampAt(std::int64_t ms) {
        clock.setMilliseconds(ms);
        timer.runOut();
    }
    void pressAt(std::int64_t ms, void (game::GameHandlers::*press)()) {
        clock.setMilliseconds(ms);
        (handlers.*press)();
    }
    [[nodiscard]] std::string text(game::Field field) const { return window.texts.at(field); }
    [[nodiscard]] std::string caption(game::Caption label) const {
        return window.captions.at(label);
    }
    [[nodiscard]] bool enabled(game::Button button) const { return window.enabled.at(button); }

    game::GameState state;
    fakes::FakeWindow window;
    fakes::FakeLightTimer timer;
    fakes::SettableClock clock;
    fakes::ScriptedRandom random;
    fakes::RecordingSound sound;
    fakes::RecordingMessageBox messages;
    game::GameHandlers handlers{state, window, timer, {clock, random, sound, messages}};
};
