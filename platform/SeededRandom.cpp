/*
 * Seeds the engine from the wall and steady clocks and draws uniform integers from it.
 */
#include "platform/SeededRandom.h"

#include <chrono>

namespace platform {

void SeededRandom::randomize() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<std::uint32_t>(wall), static_cast<std::uint32_t>(wall >> 32),
                       static_cast<std::uint32_t>(steady),
                       static_cast<std::uint32_t>(steady >> 32)};
    engine.seed(seed);
}

// Both bounds are included, so n = 6 gives 0 to 5; n must be at least 1.
std::int32_t SeededRandom::random(std::int32_t n) {
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine);
}

} // namespace platform
