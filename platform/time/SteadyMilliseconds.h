#pragma once

#include <chrono>

namespace platform {

// The monotonic clock in milliseconds, fractions included. Plain C++, so that the test kit's
// driver and the benchmark's programs read the very clock the game reads, on one time line.
[[nodiscard]] inline double steadyMilliseconds() {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceEpoch).count();
}

} // namespace platform
