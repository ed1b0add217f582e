#include "platform/time/ForeignClock.h"

#include "platform/time/SteadyClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using platform::ClockReading;
using platform::onSteadyClock;

TEST(ForeignClock, AProtocolTimestampJoinsItsHalvesAndNanoseconds) {
    EXPECT_DOUBLE_EQ(platform::protocolMilliseconds(0, 2'475, 292'121'000), 2'475'292.121);
    // Seconds beyond 32 bits, as a clock of an epoch long ago counts them.
    EXPECT_DOUBLE_EQ(platform::protocolMilliseconds(1, 0, 500'000), 4'294'967'296'000.5);
}

TEST(ForeignClock, AMomentKeepsItsDistanceFromTheReading) {
    // The other clock read 7000 ms while the steady clock went from 100 to 100.2.
    const ClockReading reading{100.0, 7'000.0, 100.2};
    EXPECT_NEAR(onSteadyClock(6'983.3, reading), 100.1 - 16.7, 1e-9);
    EXPECT_NEAR(onSteadyClock(7'000.0, reading), 100.1, 1e-9);
}

TEST(ForeignClock, TheMonotonicClockIsTheSteadyClocksOwn) {
    EXPECT_EQ(onSteadyClock(123'456.789, CLOCK_MONOTONIC), 123'456.789);
}

TEST(ForeignClock, AnotherClockOfTheMachineIsPutOnTheSteadyClock) {
    // CLOCK_MONOTONIC_RAW, weston's presentation clock, runs beside the steady clock.
    timespec raw{};
    const double before = platform::steadyMilliseconds();
    clock_gettime(CLOCK_MONOTONIC_RAW, &raw);
    const double after = platform::steadyMilliseconds();
    const double rawNow =
        static_cast<double>(raw.tv_sec) * 1e3 + static_cast<double>(raw.tv_nsec) / 1e6;
    const std::optional<double> converted = onSteadyClock(rawNow - 16.0, CLOCK_MONOTONIC_RAW);
    ASSERT_TRUE(converted.has_value());
    // Within the two readings, give or take the conversion's own, which a busy machine
    // may spread: this sees that the units and the clock are right.
    EXPECT_GE(*converted, before - 16.0 - 100.0);
    EXPECT_LE(*converted, after - 16.0 + 100.0);
}

TEST(ForeignClock, AClockTheMachineLacksGivesNothing) {
    EXPECT_FALSE(onSteadyClock(1'000.0, static_cast<clockid_t>(0x7fff)).has_value());
}

} // namespace
