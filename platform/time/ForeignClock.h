#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace platform {

// One reading of another of the machine's clocks between two of the steady clock.
struct ClockReading {
    double steadyBefore = 0;
    double other = 0;
    double steadyAfter = 0;
};

// A moment of the other clock, in its milliseconds, on the steady clock; the
// two count at one rate, so their offset at the reading holds for it.
[[nodiscard]] double onSteadyClock(double otherMilliseconds, const ClockReading& reading);

// A timestamp as the Wayland protocols send it: seconds in two 32-bit halves
// and nanoseconds, in milliseconds.
[[nodiscard]] double protocolMilliseconds(std::uint32_t secondsHigh, std::uint32_t secondsLow,
                                          std::uint32_t nanoseconds);

// A moment of the clock with this id on the steady clock (CLOCK_MONOTONIC),
// read now; nothing for a clock this machine does not have.
[[nodiscard]] std::optional<double> onSteadyClock(double milliseconds, clockid_t clock);

} // namespace platform
