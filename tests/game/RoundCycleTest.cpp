/*
 * Follows a game from creation through round starts, the wait for the lamp and the last round to
 * the announcement and a new game. The fixture's timer and clock move independently: advancing the
 * timer makes the lamp light, while the clock supplies the moment that gets recorded, so a test
 * sets the clock before the tick. The winner is announced when the last round starts, from the
 * totals up to then, which is why the end-of-game tests set the totals just before that start.
 */
#include "GameFixture.h"
#include "game/GameError.h"

#include <algorithm>

using game::Button;
using game::Caption;
using game::Colour;
using game::Field;
using game::GameHandlers;
using game::Lamp;

namespace {

// An entry that is not in the log yields log.size(), behind all real positions, so a missing entry
// on the left of EXPECT_LT makes the check fail.
std::size_t indexOf(const fakes::EventLog& log, const std::string& entry) {
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

TEST_F(GameFixture, CreationSeedsOnceAndSetsTwentyRounds) {
    EXPECT_EQ(random.seedings, 1);
    EXPECT_EQ(state.rounds, 20);
    EXPECT_EQ(text(Field::rundenr2), "20");
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 3000);
}

TEST(GameStateTest, StartsAtZeroAndEmpty) {
    const game::GameState state;
    EXPECT_EQ(state.rounds, 0);
    EXPECT_EQ(state.roundNo, 0);
    EXPECT_EQ(state.light, 0);
    // The bitwise or is 0 only when both totals are 0.
    EXPECT_EQ(state.penalty1 | state.penalty2, 0);
    EXPECT_TRUE(state.playerName1.empty() && state.playerName2.empty());
}

TEST_F(GameFixture, TheStartUpFiringLightsRedWithNoRoundStarted) {
    // A reading other than 0 is needed, because a lightOnTime of 0 stands for no lamp lit.
    clock.setMilliseconds(3'000);
    timer.advance(3'000);
    EXPECT_TRUE(window.shown.at(Lamp::rot_an));
    EXPECT_FALSE(timer.enabled());
    EXPECT_NE(handlers.lightOnTime, 0);
    EXPECT_EQ(state.roundNo, 0);
    EXPECT_FALSE(enabled(Button::stop));
    timer.advance(10'000);
    EXPECT_EQ(timer.ticks, 1); // disarmed by its own tick
}

TEST_F(GameFixture, ARoundStartClearsTheBoardAndArmsTheDrawnDelay) {
    timer.runOut(); // the start-up red lamp
    // Leftovers of an earlier round are planted here, so the checks below prove that the start
    // clears them.
    window.texts[Field::Zeit] = "123";
    window.colours[Caption::hinweis1] = Colour::clRed;
    state.playerName1 = "Anna";
    state.playerName2 = "";
    startRound(2, 9'999);

    EXPECT_EQ(handlers.lightOnTime, 0);
    for (const Caption line : {Caption::hinweis1, Caption::hinweis2}) {
        EXPECT_EQ(caption(line), std::string(30, ' '));
        EXPECT_EQ(window.colours.at(line), Colour::clNavy);
    }
    for (const Button b : {Button::stop, Button::fahr1, Button::stop2, Button::fahr2}) {
        EXPECT_TRUE(enabled(b));
    }
    EXPECT_EQ(state.light, 2);
    EXPECT_FALSE(window.shown.at(Lamp::rot_an));
    EXPECT_EQ(text(Field::Zeit), " ");
    EXPECT_EQ(text(Field::Zwei), " ");
    // The wait is a fixed 2000 ms plus the drawn 9999 ms.
    EXPECT_EQ(timer.interval(), 11'999);
    EXPECT_TRUE(timer.counting());
    EXPECT_EQ(text(Field::rundenr), "1");
    EXPECT_EQ(text(Field::rundenr2), "20");
    EXPECT_EQ(caption(Caption::sp1), "Anna");
    // An empty name is shown as it is; no default takes its place.
    EXPECT_EQ(caption(Caption::sp2), "");
    EXPECT_EQ(random.ranges, (std::vector<std::int32_t>{3, 10000})); // lamp, then delay
    EXPECT_TRUE(enabled(Button::start));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(GameFixture, TheNamesShowOnlyFromTheFirstStartOrNewGame) {
    state.playerName1 = "Anna";
    // Changing the name in the state does not touch the caption by itself.
    EXPECT_EQ(caption(Caption::sp1), "Spieler 1");
    handlers.Neustart1Click();
    EXPECT_EQ(caption(Caption::sp1), "Anna");
}

TEST_F(GameFixture, TheLampLightsAfterTheDelayAndRecordsItsTime) {
    startRound(1, 500);
    // The wait is 2000 + 500 = 2500 ms, so one millisecond is still left.
    timer.advance(2'499);
    EXPECT_FALSE(window.shown.at(Lamp::gelb_an));
    EXPECT_EQ(handlers.lightOnTime, 0);
    // Set before the last millisecond runs out, because the tick itself reads the clock.
    clock.setMilliseconds(42);
    timer.advance(1);
    EXPECT_TRUE(window.shown.at(Lamp::gelb_an));
    EXPECT_FALSE(window.shown.at(Lamp::rot_an) || window.shown.at(Lamp::gruen_an));
    EXPECT_DOUBLE_EQ(handlers.lightOnTime, clock.reading);
    EXPECT_FALSE(timer.enabled());
}

TEST_F(GameFixture, TheLampIsShownBeforeItsTimeIsTaken) {
    fakes::EventLog log;
    window.log = &log;
    startRound(0);
    // Writes its readings into the same log as the window, which makes the order of drawing and
    // timing visible.
    struct LoggingClock final : game::Clock {
        fakes::EventLog& log;
        explicit LoggingClock(fakes::EventLog& l) : log(l) {}
        game::DateTime now() override {
            log.push_back("clock");
            return 2.0;
        }
    } loggingClock{log};
    // A second set of handlers works on the same state and window, and its tick is called
    // directly, so the timer need not run out.
    game::GameHandlers timed{state, window, timer, {loggingClock, random, sound, messages}};
    timed.Timer1Timer();
    EXPECT_LT(indexOf(log, "show 0"), indexOf(log, "clock"));
    // The reading is the last entry, so nothing is logged by the window after it.
    EXPECT_EQ(log.back(), "clock");
}

TEST_F(GameFixture, ARoundStartDuringTheWaitDrawsAnewAndCountsARound) {
    startRound(0, 100);
    timer.advance(1'000);
    startRound(2, 5'000);
    // The first wait would have ended at 2100 ms. This passes that moment, at 3100 ms in all, and
    // shows that the restart replaced it; the new wait of 7000 ms counts from the restart.
    timer.advance(2'100);
    EXPECT_FALSE(window.shown.at(Lamp::rot_an));
    timer.advance(5'000);
    EXPECT_TRUE(window.shown.at(Lamp::gruen_an));
    EXPECT_EQ(text(Field::rundenr), "2");
}

class EndOfGame : public GameFixture {
protected:
    void playRoundsUpTo(std::int32_t last) {
        // Ends because each successful round start raises roundNo by one. No one presses, so the
        // totals stay as they are.
        while (state.roundNo < last) {
            startRound(0);
        }
    }
};

TEST_F(EndOfGame, TheLastStartDisablesStartBeforeAnnouncingFromTheTotalsSoFar) {
    fakes::EventLog log;
    window.log = &log;
    messages.log = &log;
    // Twenty rounds are set at creation, so the next start is the last one.
    playRoundsUpTo(19);
    state.penalty1 = 900;
    state.penalty2 = 800;
    EXPECT_TRUE(messages.shown.empty());
    startRound(0);
    // The default name is itself "Spieler 2", hence the doubled word.
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Spieler Spieler 2 hat gewonnen!"});
    EXPECT_LT(indexOf(log, "disable 0"), indexOf(log, "message Spieler Spieler 2 hat gewonnen!"));
    EXPECT_FALSE(enabled(Button::start));
    // The last round is still played and scored; nothing more is announced.
    lightLampAt(1'000);
    pressAt(1'250, &GameHandlers::stopClick);
    // The reaction of 1250 - 1000 = 250 ms is added to 900. This would change nothing in the
    // announcement, which has already been made.
    EXPECT_EQ(state.penalty1, 1150);
    EXPECT_EQ(messages.shown.size(), 1U);
}

TEST_F(EndOfGame, TheLowerTotalWinsAndEqualTotalsDraw) {
    struct Case {
        std::int32_t penalty1, penalty2;
        std::string name1, name2, message;
    };
    // The lower total wins, also when it is negative, and equal totals are a draw. An empty name
    // leaves two spaces in the message.
    const Case cases[] = {
        {100, 200, "Anna", "Ben", "Spieler Anna hat gewonnen!"},
        {300, 200, "Anna", "Ben", "Spieler Ben hat gewonnen!"},
        {0, 0, "Anna", "Ben", "Unentschieden!"},
        {10, 20, "", "Ben", "Spieler  hat gewonnen!"},
        {-5, 5, "a&b", "", "Spieler a&b hat gewonnen!"},
    };
    for (const Case& c : cases) {
        // Sets the round count back to 0 and enables START again, which the previous case's last
        // round disabled.
        handlers.Neustart1Click();
        messages.shown.clear();
        state.playerName1 = c.name1;
        state.playerName2 = c.name2;
        playRoundsUpTo(19);
        // Assigned after the new game, which zeroes the totals, and before the last start, which
        // compares them.
        state.penalty1 = c.penalty1;
        state.penalty2 = c.penalty2;
        startRound(0);
        EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
    }
}

TEST_F(EndOfGame, ATickWhileTheAnnouncementIsOpenLightsTheLamp) {
    playRoundsUpTo(19);
    state.penalty1 = 1;
    // Runs while the box is open, as a timer tick can arrive before the start handler has
    // returned. The timer must therefore be armed before the announcement.
    messages.whileOpen = [this] {
        clock.setMilliseconds(7'000);
        timer.runOut();
        clock.setMilliseconds(9'000); // the box stays open a while
    };
    startRound(0);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Spieler Spieler 2 hat gewonnen!"});
    EXPECT_TRUE(window.shown.at(Lamp::rot_an));
    // The reaction is timed from the lamp, not from the closing of the box.
    pressAt(9'350, &GameHandlers::stopClick);
    // 9350 - 7000 = 2350; counted from the closing of the box it would be 350.
    EXPECT_EQ(text(Field::Zeit), "2350");
}

TEST_F(EndOfGame, ATickWhileTheBoxIsOpenLeavesTheRemainingTestsUnaffected) {
    playRoundsUpTo(19);
    // Equal totals take the draw branch; the tick inside the box must not bring a second message.
    state.penalty1 = state.penalty2 = 50; // a draw
    messages.whileOpen = [this] { timer.runOut(); };
    startRound(0);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Unentschieden!"});
    EXPECT_TRUE(window.shown.at(Lamp::rot_an));
}

TEST_F(EndOfGame, RoundsLoweredToTheRoundsStartedKeepTheGameFromEnding) {
    state.rounds = 30;
    playRoundsUpTo(25);
    // These starts are rounds 26 of 20 and 27 of 25. A count already past the limit neither
    // announces a winner nor disables START.
    for (const std::int32_t lowered : {20, 25}) {
        state.rounds = lowered;
        startRound(0);
        EXPECT_TRUE(enabled(Button::start));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(text(Field::rundenr2), std::to_string(lowered));
    }
}

TEST_F(EndOfGame, RoundsRaisedBeforeTheLastStartLetTheGameRunOn) {
    playRoundsUpTo(19);
    // Raised before the twentieth start, so that start no longer counts as the last; the
    // announcement comes with the fortieth.
    state.rounds = 40;
    startRound(0);
    EXPECT_TRUE(enabled(Button::start));
    EXPECT_EQ(text(Field::rundenr2), "40");
    playRoundsUpTo(40);
    EXPECT_FALSE(enabled(Button::start));
    EXPECT_EQ(messages.shown.size(), 1U);
    // Raised after the last start: START stays disabled until a new game.
    state.rounds = 60;
    EXPECT_FALSE(enabled(Button::start));
    handlers.Neustart1Click();
    EXPECT_TRUE(enabled(Button::start));
}

TEST_F(GameFixture, ANewGameResetsTheGameButLeavesTheButtonsRoundsAndLight) {
    startRound(2, 0);
    lightLampAt(1'000);
    pressAt(1'100, &GameHandlers::stopClick);
    state.playerName2 = "Ben";
    // Changed in the middle of the game to show that a new game keeps the setting and displays it.
    state.rounds = 33;
    handlers.Neustart1Click();

    EXPECT_EQ(state.roundNo, 0);
    EXPECT_EQ(state.penalty1, 0);
    EXPECT_EQ(state.penalty2, 0);
    EXPECT_EQ(handlers.lightOnTime, 0);
    // The drawn lamp code stays, although the lamp itself is put out.
    EXPECT_EQ(state.light, 2);
    EXPECT_EQ(state.rounds, 33);
    EXPECT_FALSE(timer.enabled());
    EXPECT_FALSE(window.shown.at(Lamp::gruen_an));
    EXPECT_EQ(text(Field::points1), " ");
    EXPECT_EQ(text(Field::points2), " ");
    EXPECT_EQ(text(Field::Zeit), " ");
    EXPECT_EQ(text(Field::rundenr), "0");
    EXPECT_EQ(text(Field::rundenr2), "33");
    EXPECT_EQ(caption(Caption::sp2), "Ben");
    EXPECT_EQ(caption(Caption::hinweis1), std::string(30, ' '));
    EXPECT_TRUE(enabled(Button::start));
    EXPECT_FALSE(enabled(Button::stop)); // player 1 had pressed
    EXPECT_TRUE(enabled(Button::stop2)); // player 2 had not
    // With no lamp lit, a press then counts on the fresh total.
    pressAt(2'000, &GameHandlers::stop2Click);
    EXPECT_EQ(state.penalty2, 500);
    EXPECT_EQ(text(Field::points2), "500");
}

TEST_F(GameFixture, ANewGameDuringTheWaitLightsNoLamp) {
    startRound(0);
    handlers.Neustart1Click();
    // Longer than the 2000 ms plus the largest delay drawn in these tests, so a timer still armed
    // would have fired.
    timer.advance(20'000);
    EXPECT_EQ(timer.ticks, 0);
    EXPECT_FALSE(window.shown.at(Lamp::rot_an));
}

// The arming fails before the round is counted, but after the reaction buttons are enabled. A
// press is therefore still judged, and braking with no lamp lit costs 500.
TEST_F(GameFixture, ARefusedTimerStopsTheRoundStartUncounted) {
    timer.refuseNextArming = true;
    try {
        startRound(0);
        FAIL() << "expected the timer error";
    } catch (const game::GameError& error) {
        EXPECT_STREQ(error.what(), "Not enough timers available");
    }
    EXPECT_EQ(state.roundNo, 0);
    EXPECT_TRUE(timer.enabled());
    // The timer reports itself enabled, yet no tick follows the refused arming, so the lamp stays
    // dark.
    timer.advance(20'000);
    EXPECT_FALSE(window.shown.at(Lamp::rot_an));
    pressAt(30'000, &GameHandlers::stopClick); // too early: the timer is armed
    EXPECT_EQ(state.penalty1, 500);
}

} // namespace
