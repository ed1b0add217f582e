#include "platform/time/SteadyClock.h"

#include <chrono>
#include <cmath>

namespace platform {

double steadyMilliseconds() {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceEpoch).count();
}

game::DateTime steadyDateTime(double milliseconds) {
    return 1.0 + milliseconds / game::millisecondsPerDay;
}

game::DateTime SteadyClock::now() {
    return steadyDateTime(std::floor(steadyMilliseconds()));
}

} // namespace platform
