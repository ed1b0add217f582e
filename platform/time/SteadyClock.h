#pragma once

#include "game/Clock.h"
#include "platform/time/SteadyMilliseconds.h"

namespace platform {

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
