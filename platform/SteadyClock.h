#pragma once

#include "game/Clock.h"

namespace platform {

// Readings of the monotonic clock in whole milliseconds, as days from one day
// before its epoch, so never 0. A change of the wall clock between the lamp
// and the press cannot change a reaction time.
class SteadyClock final : public game::Clock {
public:
    [[nodiscard]] game::DateTime now() override;
};

} // namespace platform
