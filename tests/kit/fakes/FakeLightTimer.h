#pragma once

#include "game/GameError.h"
#include "game/LightTimer.h"

#include <cstdint>
#include <functional>

namespace fakes {

// A light timer on virtual time: advance() moves the time on and ticks
// whenever a countdown runs out.
class FakeLightTimer final : public game::LightTimer {
public:
    std::function<void()> onTick;
    bool refuseNextArming = false; // the platform has no timer left

    void setEnabled(bool armed) override {
        if (armed == armed_) {
            return;
        }
        armed_ = armed;
        if (armed && refuseNextArming) {
            refuseNextArming = false;
            counting_ = false; // armed, yet no countdown runs
            throw game::GameError("Not enough timers available");
        }
        restart();
    }
    [[nodiscard]] bool enabled() const override { return armed_; }

    void setInterval(std::int32_t milliseconds) override {
        if (milliseconds == interval_) {
            return;
        }
        interval_ = milliseconds;
        restart();
    }
    [[nodiscard]] std::int32_t interval() const override { return interval_; }

    void advance(std::int64_t milliseconds) {
        const std::int64_t until = now_ + milliseconds;
        while (armed_ && counting_ && due_ <= until) {
            now_ = due_;
            due_ += interval_;
            ++ticks;
            if (onTick) {
                onTick();
            }
        }
        now_ = until;
    }
    // Runs the countdown out, however long it has left.
    void runOut() {
        if (armed_ && counting_) {
            advance(due_ - now_);
        }
    }
    [[nodiscard]] bool counting() const { return armed_ && counting_; }

    int ticks = 0;

private:
    void restart() {
        counting_ = armed_ && interval_ > 0;
        due_ = now_ + interval_;
    }

    bool armed_ = false;
    bool counting_ = false;
    std::int32_t interval_ = 1000;
    std::int64_t now_ = 0;
    std::int64_t due_ = 0;
};

} // namespace fakes
