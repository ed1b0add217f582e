#pragma once

// The light timer's rules, written once and run against every implementation.
// A harness gives: timer(), elapse(ms) (lets that much time pass, delivering
// ticks), ticks() (how many so far), keptTime() (whether every elapse ended
// when it should have) and a time unit long enough for it.

#include "game/LightTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace contract {

// One play of a scenario. Its checks are judged once the play is over, and
// only when the harness kept time: a count read after a wait that overran is
// the machine's, not the timer's.
template <class Harness> class TimerPlay {
public:
    explicit TimerPlay(Harness& harness) : harness(harness) {}

    game::LightTimer& timer() { return harness.timer(); }
    void arm(double units) {
        timer().setInterval(ms(units));
        timer().setEnabled(true);
    }
    void setInterval(double units) { timer().setInterval(ms(units)); }
    void elapse(double units) { harness.elapse(ms(units)); }
    void expectTicks(int expected, const char* when) { check(expected, harness.ticks(), when); }
    void expectEnabled(bool expected, const char* when) {
        check(expected ? 1 : 0, timer().enabled() ? 1 : 0, when);
    }
    void expectInterval(double units, const char* when) {
        check(ms(units), timer().interval(), when);
    }

    void judge() const {
        for (const Check& c : checks) {
            EXPECT_EQ(c.actual, c.expected) << c.when;
        }
    }

    static int ms(double units) { return static_cast<int>(units * Harness::unit); }

private:
    struct Check {
        int expected;
        int actual;
        std::string when;
    };
    void check(int expected, int actual, const char* when) {
        checks.push_back({expected, actual, when});
    }

    Harness& harness;
    std::vector<Check> checks;
};

} // namespace contract

template <class Harness> class LightTimerContract : public ::testing::Test {
protected:
    // A loaded machine may hold a play up now and then; one that stays held
    // through so many plays is itself a fault.
    static constexpr int plays = 20;

    template <class Scenario> void play(Scenario scenario) {
        for (int n = 0; n < plays; ++n) {
            Harness harness;
            contract::TimerPlay<Harness> timerPlay(harness);
            scenario(timerPlay);
            if (harness.keptTime()) {
                timerPlay.judge();
                return;
            }
        }
        FAIL() << "none of " << plays << " plays kept time";
    }
};

TYPED_TEST_SUITE_P(LightTimerContract);

TYPED_TEST_P(LightTimerContract, TicksAfterEveryIntervalUntilDisarmed) {
    this->play([](auto& play) {
        play.arm(1.0);
        play.elapse(0.5);
        play.expectTicks(0, "half an interval after arming");
        play.elapse(1.0);
        play.expectTicks(1, "after one interval");
        play.elapse(1.0);
        play.expectTicks(2, "after two intervals");
        play.timer().setEnabled(false);
        play.elapse(2.0);
        play.expectTicks(2, "two intervals after disarming");
        play.expectEnabled(false, "disarmed");
    });
}

TYPED_TEST_P(LightTimerContract, SettingTheIntervalWhileDisarmedStartsNothing) {
    this->play([](auto& play) {
        play.setInterval(1.0);
        play.setInterval(2.0);
        play.elapse(3.0);
        play.expectTicks(0, "never armed");
        play.expectEnabled(false, "never armed");
        play.expectInterval(2.0, "the last interval set");
    });
}

TYPED_TEST_P(LightTimerContract, ArmingAgainOrTheSameIntervalKeepsTheCountdown) {
    this->play([](auto& play) {
        play.arm(1.0);
        play.elapse(0.6);
        play.timer().setEnabled(true);
        play.setInterval(1.0);
        play.elapse(0.6);
        play.expectTicks(1, "a restarted countdown would still run");
    });
}

TYPED_TEST_P(LightTimerContract, ANewIntervalWhileArmedStartsAFreshCountdown) {
    this->play([](auto& play) {
        play.arm(1.0);
        play.elapse(0.6);
        play.setInterval(2.0);
        play.elapse(1.6);
        play.expectTicks(0, "the old countdown would have run out");
        play.elapse(0.8);
        play.expectTicks(1, "the new countdown has run out");
    });
}

TYPED_TEST_P(LightTimerContract, DisarmingCancelsAndArmingCountsAfresh) {
    this->play([](auto& play) {
        play.arm(1.0);
        play.elapse(0.6);
        play.timer().setEnabled(false);
        play.timer().setEnabled(true);
        play.elapse(0.6);
        play.expectTicks(0, "the first countdown would have run out");
        play.elapse(0.8);
        play.expectTicks(1, "the fresh countdown has run out");
    });
}

REGISTER_TYPED_TEST_SUITE_P(LightTimerContract, TicksAfterEveryIntervalUntilDisarmed,
                            SettingTheIntervalWhileDisarmedStartsNothing,
                            ArmingAgainOrTheSameIntervalKeepsTheCountdown,
                            ANewIntervalWhileArmedStartsAFreshCountdown,
                            DisarmingCancelsAndArmingCountsAfresh);
