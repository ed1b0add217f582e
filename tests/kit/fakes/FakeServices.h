#pragma once

#include "game/Clock.h"
#include "game/MessageBox.h"
#include "game/RandomSource.h"
#include "game/SoundCue.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

// Operations of every fake in the order they happened, where a test needs it.
using EventLog = std::vector<std::string>;

// Where presents is set, it is a desktop that tells each lamp's moment on the
// screen later: the test calls told, as the desktop's report would.
class SettableClock final : public game::Clock {
public:
    game::DateTime reading = 1.0;
    bool presents = false;
    int picturesComing = 0;
    std::function<void(game::DateTime)> told;

    game::DateTime now() override { return reading; }
    void pictureComing() override { ++picturesComing; }
    bool tellsShown(const std::function<void(game::DateTime)>& tell) override {
        if (presents) {
            told = tell;
        }
        return presents;
    }
    [[nodiscard]] static game::DateTime atMilliseconds(std::int64_t ms) {
        return 1.0 + static_cast<double>(ms) / game::millisecondsPerDay;
    }
    void setMilliseconds(std::int64_t ms) { reading = atMilliseconds(ms); }
};

// Hands out the scripted values in turn; an unscripted draw is a test error.
class ScriptedRandom final : public game::RandomSource {
public:
    std::deque<std::int32_t> script;
    std::vector<std::int32_t> ranges; // the n of every draw
    int seedings = 0;
    EventLog* log = nullptr;

    void randomize() override { ++seedings; }
    std::int32_t random(std::int32_t n) override {
        if (script.empty()) {
            throw std::logic_error("unscripted random draw");
        }
        const std::int32_t value = script.front();
        script.pop_front();
        if (value < 0 || value >= n) {
            throw std::logic_error("scripted value outside 0 to n - 1");
        }
        ranges.push_back(n);
        if (log) {
            log->push_back("random " + std::to_string(n));
        }
        return value;
    }
};

// Draws the lamp and the delay as given, lowest unless told otherwise.
class SteerableRandom final : public game::RandomSource {
public:
    std::int32_t lamp = 0;
    void randomize() override {}
    std::int32_t random(std::int32_t n) override { return n == 3 ? lamp : 0; }
};

class RecordingSound final : public game::SoundCue {
public:
    std::vector<std::string> started;
    void start(const std::string& path) override { started.push_back(path); }
};

// Like the real modal box, it can let the event loop run while it is open.
class RecordingMessageBox final : public game::MessageBox {
public:
    std::vector<std::string> shown;
    std::function<void()> whileOpen;
    EventLog* log = nullptr;

    void showMessage(const std::string& text) override {
        shown.push_back(text);
        if (log) {
            log->push_back("message " + text);
        }
        if (whileOpen) {
            whileOpen();
        }
    }
};

} // namespace fakes
