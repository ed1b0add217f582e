#include "platform/time/EventClock.h"

#include "platform/time/SteadyClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

using platform::EventClock;
using platform::ServerTimeSample;

// A display server on the steady clock's own base that answers each trip
// at once; it counts the trips made.
class SameMachineServer final : public platform::DisplayServerClock {
public:
    explicit SameMachineServer(int& trips) : trips(trips) {}
    std::optional<ServerTimeSample> sample() override {
        ++trips;
        const double at = platform::steadyMilliseconds();
        return ServerTimeSample{at, static_cast<std::int64_t>(std::floor(at)), at};
    }

private:
    int& trips;
};

double milliseconds(game::DateTime reading) {
    return (reading - 1.0) * game::millisecondsPerDay;
}

TEST(EventClock, AnInputEventIsTimedByItsStampHoweverLateItIsHandled) {
    int trips = 0;
    EventClock clock(std::make_unique<SameMachineServer>(trips));
    const double pressed = std::floor(platform::steadyMilliseconds()) - 100;
    const EventClock::Handling handling(clock, static_cast<std::uint32_t>(pressed));
    // Within the stamp's millisecond.
    EXPECT_NEAR(milliseconds(clock.now()), pressed + 0.5, 0.51);
}

TEST(EventClock, AnInputEventWithoutAStampIsTimedWhenItsHandlerAsks) {
    int trips = 0;
    EventClock clock(std::make_unique<SameMachineServer>(trips));
    const EventClock::Handling handling(clock, 0u);
    const int tripsBefore = trips;
    const double before = platform::steadyMilliseconds();
    const double now = milliseconds(clock.now());
    EXPECT_GE(now, before - 1e-6);
    EXPECT_LE(now, platform::steadyMilliseconds() + 1e-6);
    EXPECT_EQ(trips, tripsBefore); // no round trip for it
}

TEST(EventClock, OutsideInputTheTimeIsWhenTheServerHasCaughtUp) {
    int trips = 0;
    EventClock clock(std::make_unique<SameMachineServer>(trips));
    const int tripsBefore = trips;
    const double before = platform::steadyMilliseconds();
    const double now = milliseconds(clock.now());
    EXPECT_EQ(trips, tripsBefore + 1);
    EXPECT_GE(now, before - 1e-6);
    EXPECT_LE(now, platform::steadyMilliseconds() + 1e-6);
}

TEST(EventClock, EventsNestAndOtherEventsInsideAnInputEventAreNotTimedByIt) {
    int trips = 0;
    EventClock clock(std::make_unique<SameMachineServer>(trips));
    const double pressed = std::floor(platform::steadyMilliseconds()) - 300;
    const EventClock::Handling key(clock, static_cast<std::uint32_t>(pressed));
    {
        // A timer ticking in a message box that the key's handler opened.
        const EventClock::Handling tick(clock, std::nullopt);
        EXPECT_GT(milliseconds(clock.now()), pressed + 250);
    }
    EXPECT_NEAR(milliseconds(clock.now()), pressed + 0.5, 0.51);
}

TEST(EventClock, WithoutADisplayServerClockItIsTheSteadyClock) {
    EventClock clock(nullptr);
    const EventClock::Handling key(clock, 12'345u); // nothing to put the stamp on
    const double before = platform::steadyMilliseconds();
    const double now = milliseconds(clock.now());
    EXPECT_GE(now, before - 1e-6);
    EXPECT_LE(now, platform::steadyMilliseconds() + 1e-6);
    EXPECT_FALSE(clock.timeBase().calibrated());
}

TEST(EventClock, OnWaylandAStampIsTheSteadyClocksOwnMillisecond) {
    EventClock clock(nullptr, EventClock::Stamps::monotonic);
    const double pressed = std::floor(platform::steadyMilliseconds()) - 100;
    const EventClock::Handling key(clock, static_cast<std::uint32_t>(pressed));
    EXPECT_NEAR(milliseconds(clock.now()), pressed + 0.5, 1e-6);
}

TEST(EventClock, OnWaylandAStampFromTheFutureIsTimedWhenItsHandlerAsks) {
    EventClock clock(nullptr, EventClock::Stamps::monotonic);
    const double future = std::floor(platform::steadyMilliseconds()) + 50;
    const EventClock::Handling key(clock, static_cast<std::uint32_t>(future));
    EXPECT_LT(milliseconds(clock.now()), future);
}

} // namespace
