#pragma once

#include "game/DateTime.h"

namespace game {

class Clock {
public:
    virtual ~Clock() = default;
    // Never 0, with whole milliseconds.
    [[nodiscard]] virtual DateTime now() = 0;
};

} // namespace game
