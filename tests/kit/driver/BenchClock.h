#pragma once

#include <chrono>

namespace kit {

// Milliseconds on the monotonic clock, the clock the game reads: readings of
// the driver, the game and the measuring programs are on one time line.
inline double steadyMs() {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceEpoch).count();
}

} // namespace kit
