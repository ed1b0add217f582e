/*
 * Checks the steady clock against real time: first the form of many readings in a tight loop, then
 * the distance of two readings around a sleep.
 */
#include "platform/time/SteadyClock.h"
#include "game/ReactionTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

double milliseconds(game::DateTime reading) {
    return reading * game::millisecondsPerDay;
}

TEST(SteadyClock, ReadsWholeMillisecondsNeverZeroAndNeverBackwards) {
    platform::SteadyClock clock;
    game::DateTime previous = clock.now();
    for (int i = 0; i < 2000; ++i) {
        const game::DateTime reading = clock.now();
        ASSERT_NE(reading, 0.0);
        ASSERT_GE(reading, previous);
        const double ms = milliseconds(reading);
        // The reading counts days, so the product can miss a whole number by a rounding error.
        ASSERT_NEAR(ms, std::nearbyint(ms), 1e-3);
        previous = reading;
    }
}

TEST(SteadyClock, TheDistanceOfTwoReadingsIsTheTimeBetweenThem) {
    platform::SteadyClock clock;
    const game::DateTime lit = clock.now();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const double t = game::reactionMilliseconds(lit, clock.now());
    EXPECT_GE(t, 120.0);
    // A loose upper bound, as a sleep may last longer than asked.
    EXPECT_LT(t, 2000.0);
}

} // namespace
