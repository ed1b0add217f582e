#pragma once

#include "game/Clock.h"

namespace platform {

// The monotonic clock in milliseconds, fractions included.
[[nodiscard]] double steadyMilliseconds();

// A monotonic reading as days from one day before the clock's epoch, so never
// 0. A change of the wall clock between the lamp and the press cannot change
// a reaction time.
[[nodiscard]] game::DateTime steadyDateTime(double milliseconds);

// Readings of the monotonic clock in whole milliseconds.
class SteadyClock final : public game::Clock {
public:
    [[nodiscard]] game::DateTime now() override;
};

} // namespace platform
