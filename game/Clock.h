#pragma once

#include "game/DateTime.h"

namespace game {

class Clock {
public:
    virtual ~Clock() = default;
    // Never 0; fractions of a millisecond are allowed.
    [[nodiscard]] virtual DateTime now() = 0;
};

} // namespace game
