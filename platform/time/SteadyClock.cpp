/*
 * Reads the monotonic clock, drops the fraction of a millisecond and counts in days from 1.0.
 */
#include "platform/time/SteadyClock.h"

#include <cmath>

namespace platform {

game::DateTime steadyDateTime(double milliseconds) {
    return 1.0 + milliseconds / game::millisecondsPerDay;
}

game::DateTime SteadyClock::now() {
    return steadyDateTime(std::floor(steadyMilliseconds()));
}

} // namespace platform
