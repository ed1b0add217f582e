/*
 * Carries moments of the machine's other clocks over to the steady clock through one offset
 * between the two. The overload given a clock id samples that clock itself and leaves the
 * arithmetic to the one that takes a reading.
 */
#include "platform/time/ForeignClock.h"

#include "platform/time/SteadyClock.h"

namespace platform {

namespace {

constexpr int readings = 3;

} // namespace

double onSteadyClock(double otherMilliseconds, const ClockReading& reading) {
    // The other clock was read somewhere between the two steady readings, so their midpoint is off
    // by at most half the gap. With 100 and 102 around a reading of 5000, the moment 4990 becomes
    // 91.
    const double steady = (reading.steadyBefore + reading.steadyAfter) / 2;
    return otherMilliseconds - reading.other + steady;
}

double protocolMilliseconds(std::uint32_t secondsHigh, std::uint32_t secondsLow,
                            std::uint32_t nanoseconds) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const std::uint64_t seconds = (std::uint64_t{secondsHigh} << 32) | secondsLow;
    return static_cast<double>(seconds) * 1e3 + static_cast<double>(nanoseconds) / 1e6;
}

std::optional<double> onSteadyClock(double milliseconds, clockid_t clock) {
    if (clock == CLOCK_MONOTONIC) {
        return milliseconds; // the steady clock's own
    }
    // The narrowest of a few readings: one the scheduler interrupted is wide.
    std::optional<ClockReading> narrowest;
    for (int attempt = 0; attempt < readings; ++attempt) {
        timespec other{};
        ClockReading reading;
        reading.steadyBefore = steadyMilliseconds();
        if (clock_gettime(clock, &other) != 0) {
            return std::nullopt;
        }
        reading.steadyAfter = steadyMilliseconds();
        reading.other =
            static_cast<double>(other.tv_sec) * 1e3 + static_cast<double>(other.tv_nsec) / 1e6;
        if (!narrowest || reading.steadyAfter - reading.steadyBefore <
                              narrowest->steadyAfter - narrowest->steadyBefore) {
            narrowest = reading;
        }
    }
    // The first attempt has either returned or filled narrowest, so it holds a value while
    // readings is at least 1.
    return onSteadyClock(milliseconds, *narrowest);
}

} // namespace platform
