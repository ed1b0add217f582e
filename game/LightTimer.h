#pragma once

#include <cstdint>

namespace game {

// The game window's light timer. Arming a disarmed timer starts a fresh
// countdown; an armed timer ticks after every interval until it is disarmed.
// Setting the armed flag or the interval to the value it has changes nothing;
// a new interval while armed starts a fresh countdown. Arming may throw
// GameError("Not enough timers available").
class LightTimer {
public:
    virtual ~LightTimer() = default;

    virtual void setEnabled(bool armed) = 0;
    [[nodiscard]] virtual bool enabled() const = 0;
    virtual void setInterval(std::int32_t milliseconds) = 0;
    [[nodiscard]] virtual std::int32_t interval() const = 0;
};

} // namespace game
