/*
 * Draws uniform integers from a Mersenne Twister that randomize() reseeds from the wall and steady
 * clocks.
 */
#include "platform/time/SeededRandom.h"

#include <chrono>
#ifdef BLITZSTOPP_TEST_SEED
#include <cstdlib>
#endif

namespace platform {

void SeededRandom::randomize() {
#ifdef BLITZSTOPP_TEST_SEED
    // Test builds only: the tests of the real program replay one sequence of lamps and delays.
    if (const char* seed = std::getenv("BLITZSTOPP_TEST_SEED")) {
        // Text that is no number parses as 0, which still gives a fixed sequence.
        engine.seed(static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)));
        return;
    }
#endif
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    // A seed_seq keeps 32 bits of each value, so both counts go in as low and high halves.
    std::seed_seq seed{static_cast<std::uint32_t>(wall), static_cast<std::uint32_t>(wall >> 32),
                       static_cast<std::uint32_t>(steady),
                       static_cast<std::uint32_t>(steady >> 32)};
    engine.seed(seed);
}

std::int32_t SeededRandom::random(std::int32_t n) {
    // Both ends are included: n = 6 gives 0 to 5, and n must be at least 1.
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine);
}

} // namespace platform
