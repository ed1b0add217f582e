#include "GameFixture.h"
#include "game/GameError.h"
#include "game/ReactionTime.h"

#include <limits>
#include <optional>

using game::Button;
using game::Caption;
using game::Colour;
using game::Field;
using game::GameHandlers;

namespace {

// The order carries meaning: enter() turns red, yellow and green into lamp codes by subtracting 1,
// and caseName() uses the value as an index.
enum class Phase { waiting, red, yellow, green, idle };
enum class Press { brake, drive };

// Pointers to members let a single test body press, read and score for either player without
// branching on the number.
struct PlayerView {
    void (GameHandlers::*brake)();
    void (GameHandlers::*drive)();
    Button brakeButton, driveButton;
    Field lastTime, total;
    Caption message;
    std::int32_t game::GameState::*penalty;
    int number;
};

// Player 1 must stay at index 0 and player 2 at index 1, since the test finds the opponent as 1 -
// index.
const PlayerView players[] = {
    {&GameHandlers::stopClick, &GameHandlers::fahr1Click, Button::stop, Button::fahr1, Field::Zeit,
     Field::points1, Caption::hinweis1, &game::GameState::penalty1, 1},
    {&GameHandlers::stop2Click, &GameHandlers::fahr2Click, Button::stop2, Button::fahr2,
     Field::Zwei, Field::points2, Caption::hinweis2, &game::GameState::penalty2, 2},
};

struct Outcome {
    Phase phase;
    Press press;
    std::int32_t points;
    const char* cue;         // nullptr: no sound
    const char* messageTail; // nullptr: the message line stays cleared
    const char* lastTime;    // nullptr: unchanged
};

// A press 347 ms after the lamp, the other player still waiting to press.
const Outcome outcomes[] = {
    {Phase::waiting, Press::brake, 500, "./hupe.wav", ": Warum bremst du? 500 Strafpunkte",
     nullptr},
    {Phase::waiting, Press::drive, 2000, "./crash.wav", ": Bei rot gefahren! 2000 Strafpunkte",
     nullptr},
    {Phase::red, Press::brake, 347, "./bremse.wav", nullptr, "347"},
    {Phase::red, Press::drive, 2000, "./crash.wav", ": Bei rot gefahren! 2000 Strafpunkte",
     nullptr},
    {Phase::yellow, Press::brake, 500, "./hupe.wav", ": Warum bremst du? 500 Strafpunkte", nullptr},
    {Phase::yellow, Press::drive, 0, nullptr, nullptr, " "},
    {Phase::green, Press::brake, 500, "./hupe.wav", ": Warum bremst du? 500 Strafpunkte", nullptr},
    {Phase::green, Press::drive, 0, nullptr, nullptr, " "},
    {Phase::idle, Press::brake, 500, "./hupe.wav", ": Warum bremst du? 500 Strafpunkte", nullptr},
    {Phase::idle, Press::drive, 2000, "./crash.wav", ": Bei rot gefahren! 2000 Strafpunkte",
     nullptr},
};

class ReactionTable : public GameFixture,
                      public ::testing::WithParamInterface<std::tuple<Outcome, int>> {
protected:
    // Brings the game to the given phase with the reaction buttons enabled, so that the press that
    // follows is judged.
    void enter(Phase phase) {
        switch (phase) {
        case Phase::waiting:
            startRound(0);
            break;
        case Phase::red:
        case Phase::yellow:
        case Phase::green:
            // Phase::red is 1 and gives lamp 0; Phase::green is 3 and gives lamp 2.
            startRound(static_cast<std::int32_t>(phase) - 1);
            lightLampAt(10'000);
            break;
        case Phase::idle:
            startRound(0);
            handlers.Neustart1Click(); // leaves the reaction buttons enabled
            break;
        }
    }
};

TEST_P(ReactionTable, JudgesScoresAndShowsThePress) {
    const auto& [outcome, index] = GetParam();
    const PlayerView& me = players[index];
    const PlayerView& other = players[1 - index];
    enter(outcome.phase);
    // Set after enter(), because the new game in the idle phase zeroes the totals. Starting from
    // 1000 also shows that points are added to the total and do not replace it.
    state.*me.penalty = 1000;
    // Read after enter() too, since a round start or new game clears the time field, and that
    // cleared text is what an unjudged time must keep.
    const std::string timeBefore = text(me.lastTime);

    pressAt(10'347, outcome.press == Press::brake ? me.brake : me.drive);

    EXPECT_EQ(state.*me.penalty, 1000 + outcome.points);
    EXPECT_EQ(state.*other.penalty, 0);
    // A press that costs nothing is checked on the stored total alone, not on the text of the
    // total field.
    if (outcome.points != 0) {
        EXPECT_EQ(text(me.total), std::to_string(1000 + outcome.points));
    }
    if (outcome.cue) {
        EXPECT_EQ(sound.started, std::vector<std::string>{outcome.cue});
    } else {
        EXPECT_TRUE(sound.started.empty());
    }
    if (outcome.messageTail) {
        EXPECT_EQ(caption(me.message),
                  "Spieler " + std::to_string(me.number) + outcome.messageTail);
        EXPECT_EQ(window.colours.at(me.message), Colour::clRed);
    } else {
        // A cleared message line holds thirty spaces, not an empty string.
        EXPECT_EQ(caption(me.message), std::string(30, ' '));
        EXPECT_EQ(window.colours.at(me.message), Colour::clNavy);
    }
    EXPECT_EQ(text(me.lastTime), outcome.lastTime ? outcome.lastTime : timeBefore);
    // Either press takes both buttons from the player who made it, while the opponent can still
    // react.
    EXPECT_FALSE(enabled(me.brakeButton));
    EXPECT_FALSE(enabled(me.driveButton));
    EXPECT_TRUE(enabled(other.brakeButton));
    EXPECT_TRUE(enabled(other.driveButton));
    EXPECT_EQ(caption(other.message), std::string(30, ' '));
}

// GoogleTest accepts only letters, digits and underscores here and needs each name to be unique.
// Braking at red as index 0 gives BrakeAtRedPlayer1.
std::string caseName(const ::testing::TestParamInfo<ReactionTable::ParamType>& info) {
    static const char* const phases[] = {"Waiting", "Red", "Yellow", "Green", "Idle"};
    const auto& [outcome, index] = info.param;
    return std::string(outcome.press == Press::brake ? "Brake" : "Drive") + "At" +
           phases[static_cast<int>(outcome.phase)] + "Player" + std::to_string(index + 1);
}

// Ten outcomes for two players make twenty tests.
INSTANTIATE_TEST_SUITE_P(BothPlayers, ReactionTable,
                         ::testing::Combine(::testing::ValuesIn(outcomes), ::testing::Values(0, 1)),
                         caseName);

class ReactionTime : public GameFixture {
protected:
    void lightRed() {
        startRound(0);
        lightLampAt(5'000);
    }
};

TEST_F(ReactionTime, IsTheWholeMillisecondsFromLampToPress) {
    // A delay of 0 is a press at the very moment of the lamp, which counts as a reaction and not
    // as an early press.
    for (const std::int64_t delay : {0, 347, 1234, 59'999}) {
        // Starting a new round on each pass enables the buttons that the previous press disabled.
        lightRed();
        state.penalty1 = 10;
        pressAt(5'000 + delay, &GameHandlers::stopClick);
        EXPECT_EQ(text(Field::Zeit), std::to_string(delay));
        EXPECT_EQ(state.penalty1, 10 + delay);
        EXPECT_EQ(text(Field::points1), std::to_string(10 + delay));
    }
}

// Ties round to the even number: 1.5 ms becomes 2, but 2.5 ms also becomes 2, and 2469 halves, or
// 1234.5 ms, become 1234. Swapping the arguments changes nothing, so the result is a distance
// without a sign.
TEST(ReactionMilliseconds, HalfAMillisecondGoesToTheEvenNeighbour) {
    for (const auto& [halves, expected] : {std::pair{1, 0.0}, {3, 2.0}, {5, 2.0}, {2469, 1234.0}}) {
        const double later = halves * 0.5 / game::millisecondsPerDay;
        EXPECT_EQ(game::reactionMilliseconds(0.0, later), expected) << halves << " half ms";
        EXPECT_EQ(game::reactionMilliseconds(later, 0.0), expected) << halves << " half ms";
    }
}

TEST(ReactionMilliseconds, RemovesTheErrorOfTheSubtractionDaysApart) {
    // Readings a month after the epoch still give the exact milliseconds between them.
    const double lit = 30.0 + 12'345'678.0 / game::millisecondsPerDay;
    // Times are fractions of a day in a double, so subtracting two readings near 30 leaves a small
    // error. The exact comparison holds only if the result is rounded to whole milliseconds. The
    // last value is one millisecond short of a full day.
    for (const double ms : {0.0, 1.0, 347.0, 1234.0, 86'399'999.0}) {
        EXPECT_EQ(game::reactionMilliseconds(lit, lit + ms / game::millisecondsPerDay), ms);
    }
}

// The lamp's moment may come from when the desktop showed it, after the press was
// stamped: such a press is judged as one before the lamp.
struct EarlyPress {
    std::int32_t lamp;
    void (GameHandlers::*press)();
    std::int64_t pressedAt; // the lamp's moment is at 5000
    std::int32_t points;
    const char* lastTime;
};

// The rows lie on both sides of the boundary. A brake at 4995 costs 500 and shows no time; a plain
// distance to 5000 would have read as 5 ms. A press at exactly 5000 already belongs to the lamp.
const EarlyPress earlyPresses[] = {
    {0, &GameHandlers::stopClick, 4'995, 500, " "},
    {0, &GameHandlers::stopClick, 5'000, 0, "0"},
    {1, &GameHandlers::fahr1Click, 4'999, 2000, " "},
    {2, &GameHandlers::fahr1Click, 5'000, 0, " "},
};

TEST_F(ReactionTime, APressStampedBeforeTheLampsMomentIsAPressBeforeTheLamp) {
    for (const EarlyPress& early : earlyPresses) {
        SCOPED_TRACE(early.pressedAt);
        // The total carries over from round to round, so it is zeroed to compare the points of
        // this row alone.
        state.penalty1 = 0;
        startRound(early.lamp);
        lightLampAt(5'000);
        pressAt(early.pressedAt, early.press);
        EXPECT_EQ(state.penalty1, early.points);
        EXPECT_EQ(text(Field::Zeit), early.lastTime);
    }
}

TEST_F(ReactionTime, BeyondThe32BitRangeTheReadBackFailsAndTheTotalStays) {
    lightRed();
    state.penalty2 = 77;
    // Assigning the total in the state does not redraw its field, so the text is set by hand to
    // match.
    window.texts[Field::points2] = "77";
    // Widened to 64 bits before adding 1, as the sum would overflow in 32 bits. The result is
    // 2147483648.
    const std::int64_t tooLong = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    clock.setMilliseconds(5'000 + tooLong);
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared as well.
    try {
        handlers.stop2Click();
        FAIL() << "expected the read-back error";
    } catch (const game::GameError& error) {
        EXPECT_STREQ(error.what(), "'2147483648' is not a valid integer value");
    }
    // The failure comes late in the handling: the time is already shown, the cue started and the
    // buttons disabled, while the total and its text are still untouched.
    EXPECT_EQ(text(Field::Zwei), "2147483648");
    EXPECT_EQ(state.penalty2, 77);
    EXPECT_EQ(text(Field::points2), "77");
    EXPECT_EQ(sound.started, std::vector<std::string>{"./bremse.wav"});
    EXPECT_FALSE(enabled(Button::stop2));
    EXPECT_FALSE(enabled(Button::fahr2));
}

TEST_F(ReactionTime, TheLargestTimeThatFitsIsAdded) {
    lightRed();
    // With the total at 0, the sum is exactly the largest 32-bit value and still fits.
    clock.setMilliseconds(std::int64_t{5'000} + std::numeric_limits<std::int32_t>::max());
    handlers.stopClick();
    EXPECT_EQ(state.penalty1, std::numeric_limits<std::int32_t>::max());
}

TEST_F(ReactionTime, TheClockIsReadBeforeAnythingIsShown) {
    // A clock that moves on at every reading would show the later time.
    lightRed();
    clock.setMilliseconds(5'100);
    handlers.stopClick();
    clock.setMilliseconds(9'999);
    EXPECT_EQ(text(Field::Zeit), "100");
}

// A total that would pass the 32-bit range is an error, not a wrapped total.
TEST_F(GameFixture, AnOverflowingTotalRaisesAndLeavesTheTotalAsItWas) {
    struct Case {
        void (GameHandlers::*press)();
        std::int32_t start;
    };
    // Each start lies one point too high: 2147483148 plus the 500 for braking, or 2147481648 plus
    // the 2000 for driving, gives 2147483648, one past the limit.
    for (const Case& c :
         {Case{&GameHandlers::stopClick, std::numeric_limits<std::int32_t>::max() - 499},
          Case{&GameHandlers::fahr1Click, std::numeric_limits<std::int32_t>::max() - 1999}}) {
        startRound(0);
        state.penalty1 = c.start;
        // A marker no handler would write, so any update of the field before the error shows up.
        window.texts[Field::points1] = "before";
        EXPECT_THROW((handlers.*c.press)(), game::GameError);
        EXPECT_EQ(state.penalty1, c.start);
        EXPECT_EQ(text(Field::points1), "before");
    }
    startRound(0);
    // One point lower than the failing brake case: adding 500 lands exactly on the maximum.
    state.penalty1 = std::numeric_limits<std::int32_t>::max() - 500;
    handlers.stopClick();
    EXPECT_EQ(state.penalty1, std::numeric_limits<std::int32_t>::max());
}

TEST_F(GameFixture, EachPlayerIsJudgedOncePerRound) {
    startRound(1);
    lightLampAt(1'000);
    // Driving at yellow is right and costs nothing, yet it still uses up player 1's turn. Player
    // 2's brake is then judged separately and costs 500.
    pressAt(1'200, &GameHandlers::fahr1Click);
    EXPECT_FALSE(enabled(Button::stop));
    pressAt(1'300, &GameHandlers::stop2Click);
    EXPECT_EQ(state.penalty1, 0);
    EXPECT_EQ(state.penalty2, 500);
    startRound(0);
    EXPECT_TRUE(enabled(Button::stop));
    EXPECT_TRUE(enabled(Button::fahr2));
}

} // namespace

// On a desktop that tells later when the lamp reached the screen, the lamp lit at
// 5000 ms is shown at 5020, and the presses wait for that to be judged.
class LampShownLater : public GameFixture {
protected:
    // presents is set before the lamp lights, so the lamp lit here is already one whose moment is
    // told later.
    LampShownLater() {
        clock.presents = true;
        startRound(0);
        lightLampAt(5'000);
    }
    // Delivers the report of when the lamp was shown; 0 is passed on unconverted and means that no
    // moment is known. A failed ASSERT leaves only this helper, and the calling test runs on.
    void tell(std::int64_t ms) {
        ASSERT_TRUE(clock.told);
        clock.told(ms == 0 ? 0 : fakes::SettableClock::atMilliseconds(ms));
    }
};

TEST_F(LampShownLater, ThePictureIsAnnouncedBeforeTheLampIsDrawn) {
    EXPECT_EQ(clock.picturesComing, 1);
}

struct ShownCase {
    const char* what;
    std::int64_t shownAt; // 0: the desktop could not tell
    std::int64_t pressedAt;
    std::int32_t points;
    const char* lastTime;
};

// Worked out: 5347 - 5020 = 327; 5010 lies before 5020 and costs 500; without a report the drawing
// at 5000 counts, so 5347 - 5000 = 347.
const ShownCase shownCases[] = {
    {"timed from the lamp's presentation", 5'020, 5'347, 327, "327"},
    {"stamped between drawing and presentation: a brake before the lamp", 5'020, 5'010, 500, " "},
    {"the desktop could not tell: timed from the drawing", 0, 5'347, 347, "347"},
};

TEST_F(LampShownLater, ABrakeWaitsForTheLampsMomentAndIsJudgedOnIt) {
    for (const ShownCase& c : shownCases) {
        SCOPED_TRACE(c.what);
        state.penalty1 = 0;
        startRound(0);
        lightLampAt(5'000);
        pressAt(c.pressedAt, &GameHandlers::stopClick);
        // Were this later press to replace the first, the first row would give 427 instead of 327.
        pressAt(c.pressedAt + 100, &GameHandlers::stopClick); // a second press counts not
        EXPECT_EQ(state.penalty1, 0) << "judged before the lamp's moment was told";
        EXPECT_TRUE(sound.started.empty());
        tell(c.shownAt);
        EXPECT_EQ(state.penalty1, c.points);
        EXPECT_EQ(text(Field::Zeit), c.lastTime);
        EXPECT_FALSE(enabled(Button::stop));
        // The recorder keeps adding cues, and the next pass expects none before the report.
        sound.started.clear();
    }
}

// Each press keeps its own stamp while it waits, so the times are 5400 - 5020 = 380 and 5300 -
// 5020 = 280, whenever the report arrives.
TEST_F(LampShownLater, BothPlayersWaitingAreJudgedInTheOrderTheyPressed) {
    pressAt(5'400, &GameHandlers::stop2Click);
    pressAt(5'300, &GameHandlers::stopClick);
    tell(5'020);
    EXPECT_EQ(sound.started, (std::vector<std::string>{"./bremse.wav", "./bremse.wav"}));
    EXPECT_EQ(text(Field::Zwei), "380");
    EXPECT_EQ(text(Field::Zeit), "280");
}

TEST_F(LampShownLater, ARoundStartedBeforeTheMomentIsToldJudgesTheWaitingPressFirst) {
    pressAt(5'300, &GameHandlers::stopClick);
    startRound(0);
    // The new round cannot wait for the report, so the press is timed from the drawing: 5300 -
    // 5000 = 300, not the 280 that the report would have given.
    EXPECT_EQ(state.penalty1, 300);
    tell(5'020); // the old lamp's report changes nothing now
    EXPECT_EQ(state.penalty1, 300);
    // Zero means that no lamp is lit; a late report must not give the new round a lamp time.
    EXPECT_EQ(handlers.lightOnTime, 0);
}

TEST_F(LampShownLater, APressAfterTheMomentWasToldIsJudgedAtOnce) {
    tell(5'020);
    pressAt(5'547, &GameHandlers::stopClick);
    EXPECT_EQ(state.penalty1, 527);
}
