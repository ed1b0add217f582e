#pragma once

// The light timer's rules, written once and run against every implementation.
// A harness gives: timer(), elapse(ms) (lets that much time pass, delivering
// ticks), ticks() (how many so far) and a time unit long enough for it.

#include <gtest/gtest.h>

template <class Harness> class LightTimerContract : public ::testing::Test {
protected:
    Harness harness;
    static constexpr int u = Harness::unit;

    void arm(int interval) {
        harness.timer().setInterval(interval);
        harness.timer().setEnabled(true);
    }
    void elapseUnits(double units) { harness.elapse(static_cast<int>(units * u)); }
};

TYPED_TEST_SUITE_P(LightTimerContract);

TYPED_TEST_P(LightTimerContract, TicksAfterEveryIntervalUntilDisarmed) {
    this->arm(this->u);
    this->elapseUnits(0.5);
    EXPECT_EQ(this->harness.ticks(), 0);
    this->elapseUnits(1.0);
    EXPECT_EQ(this->harness.ticks(), 1);
    this->elapseUnits(1.0);
    EXPECT_EQ(this->harness.ticks(), 2);
    this->harness.timer().setEnabled(false);
    this->elapseUnits(2.0);
    EXPECT_EQ(this->harness.ticks(), 2);
    EXPECT_FALSE(this->harness.timer().enabled());
}

TYPED_TEST_P(LightTimerContract, SettingTheIntervalWhileDisarmedStartsNothing) {
    this->harness.timer().setInterval(this->u);
    this->harness.timer().setInterval(2 * this->u);
    this->elapseUnits(3.0);
    EXPECT_EQ(this->harness.ticks(), 0);
    EXPECT_FALSE(this->harness.timer().enabled());
    EXPECT_EQ(this->harness.timer().interval(), 2 * this->u);
}

TYPED_TEST_P(LightTimerContract, ArmingAgainOrTheSameIntervalKeepsTheCountdown) {
    this->arm(this->u);
    this->elapseUnits(0.6);
    this->harness.timer().setEnabled(true);
    this->harness.timer().setInterval(this->u);
    this->elapseUnits(0.6); // a restarted countdown would still run
    EXPECT_EQ(this->harness.ticks(), 1);
}

TYPED_TEST_P(LightTimerContract, ANewIntervalWhileArmedStartsAFreshCountdown) {
    this->arm(this->u);
    this->elapseUnits(0.6);
    this->harness.timer().setInterval(2 * this->u);
    this->elapseUnits(1.6); // the old countdown would have run out
    EXPECT_EQ(this->harness.ticks(), 0);
    this->elapseUnits(0.8);
    EXPECT_EQ(this->harness.ticks(), 1);
}

TYPED_TEST_P(LightTimerContract, DisarmingCancelsAndArmingCountsAfresh) {
    this->arm(this->u);
    this->elapseUnits(0.6);
    this->harness.timer().setEnabled(false);
    this->harness.timer().setEnabled(true);
    this->elapseUnits(0.6);
    EXPECT_EQ(this->harness.ticks(), 0);
    this->elapseUnits(0.8);
    EXPECT_EQ(this->harness.ticks(), 1);
}

REGISTER_TYPED_TEST_SUITE_P(LightTimerContract, TicksAfterEveryIntervalUntilDisarmed,
                            SettingTheIntervalWhileDisarmedStartsNothing,
                            ArmingAgainOrTheSameIntervalKeepsTheCountdown,
                            ANewIntervalWhileArmedStartsAFreshCountdown,
                            DisarmingCancelsAndArmingCountsAfresh);
