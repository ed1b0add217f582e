/*
 * Plays the game window with seeded random presses, restarts, changed settings and passing time,
 * and checks the state after each step. The fixture supplies the fakes, so a seed replays the same
 * run. Time lives in one counter that is copied to the fake clock when an event needs it.
 */
#include "GameFixture.h"

#include <random>

using game::Button;
using game::Field;
using game::GameHandlers;
using game::Lamp;

namespace {

// Long random runs of every event a player can cause, checking after each
// event what must hold between any two events.
class RandomPlay : public GameFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void checkInvariants(int step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int lit = window.shown.at(Lamp::rot_an) + window.shown.at(Lamp::gelb_an) +
                        window.shown.at(Lamp::gruen_an);
        ASSERT_LE(lit, 1);
        if (timer.enabled()) {
            ASSERT_EQ(lit, 0);
            ASSERT_EQ(handlers.lightOnTime, 0);
        } else {
            // With the timer disarmed, a lit lamp and a nonzero lightOnTime must come together: a
            // lamp with time 0 fails, and so does a time of 5000 without a lamp.
            ASSERT_EQ(lit == 1, handlers.lightOnTime != 0);
        }
        ASSERT_EQ(enabled(Button::stop), enabled(Button::fahr1));
        ASSERT_EQ(enabled(Button::stop2), enabled(Button::fahr2));
        checkTotalField(Field::points1, state.penalty1);
        checkTotalField(Field::points2, state.penalty2);
        ASSERT_GE(state.rounds, 20);
    }
    // A field that is empty or holds one blank passes whatever the total is; otherwise it must
    // show exactly the total's digits.
    void checkTotalField(Field field, std::int32_t total) {
        const std::string& shown = window.texts.at(field);
        if (!shown.empty() && shown != " ") {
            ASSERT_EQ(shown, std::to_string(total));
        }
    }
    void press(Button button, void (GameHandlers::*handler)()) {
        if (enabled(button)) { // a disabled button takes neither click nor key
            clock.setMilliseconds(now);
            (handlers.*handler)();
        }
    }

    // Milliseconds of play so far, never running backwards. The default step raises it alone, so
    // the clock catches up at the next press or timer step.
    std::int64_t now = 0;
};

TEST_P(RandomPlay, KeepsTheInvariantsAfterEveryEvent) {
    std::mt19937 events(GetParam());
    // Both bounds of the distribution are inclusive, hence n - 1: pick(9) gives 0 to 8.
    auto pick = [&events](int n) { return std::uniform_int_distribution<int>(0, n - 1)(events); };
    for (int step = 0; step < 20'000; ++step) {
        switch (pick(9)) {
        case 0:
            if (enabled(Button::start)) {
                startRound(pick(3), pick(10'000));
            }
            break;
        case 1: {
            const int elapsed = pick(13'000);
            now += elapsed;
            // The clock moves before the timer does, so a tick within the span finds the span's
            // end: from 5000 with 4000 elapsed it reads 9000.
            clock.setMilliseconds(now);
            timer.advance(elapsed);
            break;
        }
        case 2:
            press(Button::stop, &GameHandlers::stopClick);
            break;
        case 3:
            press(Button::fahr1, &GameHandlers::fahr1Click);
            break;
        case 4:
            press(Button::stop2, &GameHandlers::stop2Click);
            break;
        case 5:
            press(Button::fahr2, &GameHandlers::fahr2Click);
            break;
        case 6:
            // A restart comes about once in 90 steps, which leaves rounds and penalties time to
            // build up in between.
            if (pick(10) == 0) {
                handlers.Neustart1Click();
            }
            break;
        case 7:
            state.rounds = 20 + pick(81);
            break;
        default:
            now += pick(3'000);
            break;
        }
        checkInvariants(step);
        // A failed ASSERT leaves only the checking function, so the loop must stop itself or go on
        // from a broken state.
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Values(1U, 2U, 3U, 20261215U));

} // namespace
