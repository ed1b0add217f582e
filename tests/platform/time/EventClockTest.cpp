/*
 * Checks which moment a clock reading stands for, depending on what the program is handling when
 * it asks. A test builds an EventClock on a fake display server or on none, opens a Handling scope
 * with a stamp, with 0 or with nothing, and compares now() with the steady clock or with the
 * source the clock reports. The fake servers record their round trips in a counter or log owned by
 * the test, which therefore must outlive the clock. The last tests replace the server by monotonic
 * stamps and a fake presentation clock, whose news must reach the caller through the event loop.
 */
#include "platform/time/EventClock.h"

#include "platform/time/SteadyClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::EventClock;
using platform::ServerTimeSample;
using platform::StampRefusal;
using platform::TimeSource;

// A display server on the steady clock's own base that answers each trip
// at once; it counts the trips made.
class SameMachineServer final : public platform::DisplayServerClock {
public:
    // Keeps a reference, because the clock takes ownership of the server and the test still has to
    // read the count.
    explicit SameMachineServer(int& trips) : trips(trips) {}
    std::optional<ServerTimeSample> sample() override {
        ++trips;
        const double at = platform::steadyMilliseconds();
        // Sent and received at the same instant with the whole millisecond of that instant as the
        // answer, so the server's offset from the steady clock is 0 and a stamp can be made from a
        // steady reading.
        return ServerTimeSample{at, static_cast<std::int64_t>(std::floor(at)), at};
    }

private:
    int& trips;
};

// Readings are in days and steady zero lies at 1.0, so 1.5 comes back as half a day of
// milliseconds. The 1e-6 slack in the tests below absorbs the rounding of this conversion.
double milliseconds(game::DateTime reading) {
    return (reading - 1.0) * game::millisecondsPerDay;
}

TEST(EventClock, AnInputEventIsTimedByItsStampHoweverLateItIsHandled) {
    int trips = 0;
    EventClock clock(std::make_unique<SameMachineServer>(trips));
    // Whole milliseconds, as a stamp holds them, and 100 ms back, so that a reading taken at the
    // moment of asking would miss the expected value by far more than the tolerance.
    const double pressed = std::floor(platform::steadyMilliseconds()) - 100;
    const EventClock::Handling handling(clock, static_cast<std::uint32_t>(pressed));
    // Within the stamp's millisecond.
    EXPECT_NEAR(milliseconds(clock.now()), pressed + 0.5, 0.51);
}

// A stamp of 0 still means an input event, only one without a time; std::nullopt would mean an
// event that is not input, which is timed by a round trip instead.
TEST(EventClock, AnInputEventWithoutAStampIsTimedWhenItsHandlerAsks) {
    int trips = 0;
    EventClock clock(std::make_unique<SameMachineServer>(trips));
    const EventClock::Handling handling(clock, 0u);
    // Calibration has already made trips while the clock was constructed, so only the difference
    // from here on tells anything.
    const int tripsBefore = trips;
    const double before = platform::steadyMilliseconds();
    const double now = milliseconds(clock.now());
    EXPECT_GE(now, before - 1e-6);
    EXPECT_LE(now, platform::steadyMilliseconds() + 1e-6);
    EXPECT_EQ(trips, tripsBefore); // no round trip for it
}

// With no Handling in scope a reading costs exactly one round trip, and its time falls between the
// steady readings before and after it.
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
    // Far enough back to tell the two sources apart: the key's stamp gives about pressed + 0.5,
    // while a fresh reading gives at least pressed + 300.
    const double pressed = std::floor(platform::steadyMilliseconds()) - 300;
    const EventClock::Handling key(clock, static_cast<std::uint32_t>(pressed));
    {
        // A timer ticking in a message box that the key's handler opened.
        const EventClock::Handling tick(clock, std::nullopt);
        EXPECT_GT(milliseconds(clock.now()), pressed + 250);
    }
    // The inner scope has ended, so the key's stamp must be in force again; a Handling has to
    // restore what it replaced rather than clear it.
    EXPECT_NEAR(milliseconds(clock.now()), pressed + 0.5, 0.51);
}

// A null server is allowed: no offset can be learnt, so even an event with a stamp gets the steady
// time at which its handler asks.
TEST(EventClock, WithoutADisplayServerClockItIsTheSteadyClock) {
    EventClock clock(nullptr);
    const EventClock::Handling key(clock, 12'345u); // nothing to put the stamp on
    const double before = platform::steadyMilliseconds();
    const double now = milliseconds(clock.now());
    EXPECT_GE(now, before - 1e-6);
    EXPECT_LE(now, platform::steadyMilliseconds() + 1e-6);
    EXPECT_FALSE(clock.timeBase().calibrated());
}

// After draw() the event's readings come from the drawing: no further trip, a time not before the
// painting, and the identical value when asked again. A new event nested inside must not inherit
// that time.
TEST(EventClock, ADrawingTimesTheEventThatSentItWithNoTripOfItsOwn) {
    int trips = 0;
    EventClock clock(std::make_unique<SameMachineServer>(trips));
    const EventClock::Handling tick(clock, std::nullopt);
    double drawnAt = 0;
    clock.draw([&drawnAt] { drawnAt = platform::steadyMilliseconds(); });
    // Taken after draw(), since the drawing may itself ask the server; only now() is held to
    // making no trip.
    const int tripsAfterDrawing = trips;
    const double lit = milliseconds(clock.now());
    EXPECT_EQ(trips, tripsAfterDrawing);
    EXPECT_EQ(clock.lastSource().kind, TimeSource::Kind::drawing);
    EXPECT_GE(lit, drawnAt - 1e-6);
    EXPECT_EQ(milliseconds(clock.now()), lit); // every reading of that event
    {
        const EventClock::Handling next(clock, std::nullopt);
        static_cast<void>(clock.now());
        EXPECT_EQ(clock.lastSource().kind, TimeSource::Kind::serverCaughtUp);
    }
}

// A display server that notes the halves of each round trip as they come.
class NotingServer final : public platform::DisplayServerClock {
public:
    explicit NotingServer(std::vector<std::string>& log) : log(log) {}
    std::optional<ServerTimeSample> sample() override {
        log.emplace_back("trip");
        return answer();
    }
    // The two halves of a trip are logged under their own names, so that a whole trip made through
    // sample() would show up as a different entry.
    void queue() override { log.emplace_back("queue"); }
    std::optional<ServerTimeSample> collect() override {
        log.emplace_back("collect");
        return answer();
    }

private:
    static ServerTimeSample answer() {
        const double at = platform::steadyMilliseconds();
        return {at, static_cast<std::int64_t>(std::floor(at)), at};
    }
    std::vector<std::string>& log;
};

// The log proves the order: the request is queued by painting(), before the pixels are sent, and
// its answer is collected afterwards. A "trip" entry would mean an extra round trip.
TEST(EventClock, ADrawingsRequestForTheTimeIsQueuedWhileItPaintsAndGoesOutWithItsPixels) {
    std::vector<std::string> log;
    EventClock clock(std::make_unique<NotingServer>(log));
    log.clear(); // the calibration's trips
    const EventClock::Handling tick(clock, std::nullopt);
    clock.draw([&] {
        log.emplace_back("paint");
        // Must be called from within the drawing, after the painting and before the pixels go out,
        // for the request to travel with them.
        clock.painting();
        log.emplace_back("send the pixels");
    });
    static_cast<void>(clock.now());
    EXPECT_EQ(log, (std::vector<std::string>{"paint", "queue", "send the pixels", "collect"}));
}

// What each reading was taken from, as the benchmark counts them.
struct SourceCase {
    // Printed when an expectation fails, as the generated test names are mere numbers.
    const char* what;
    bool withServer;
    std::optional<double> stampBefore; // ms before now; nothing outside input
    TimeSource::Kind kind;
    StampRefusal refusal;
};

class ReadingSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ReadingSource, IsToldWithTheReason) {
    const SourceCase& c = GetParam();
    int trips = 0;
    // Without a server the clock gets a null pointer and stays uncalibrated, which is what the
    // noCalibration row needs.
    EventClock clock(c.withServer ? std::make_unique<SameMachineServer>(trips) : nullptr);
    std::optional<std::uint32_t> stamp;
    if (c.stampBefore) {
        const double at = platform::steadyMilliseconds() - *c.stampBefore;
        // A distance of 0 is the table's mark for an input event without a stamp, not for one
        // stamped just now. A negative distance lies ahead: -500 gives a stamp half a second in
        // the future. Without a distance the stamp stays empty and the event is not input.
        stamp = *c.stampBefore == 0 ? 0u : static_cast<std::uint32_t>(at);
    }
    const EventClock::Handling handling(clock, stamp);
    static_cast<void>(clock.now());
    EXPECT_EQ(clock.lastSource().kind, c.kind) << c.what;
    EXPECT_EQ(clock.lastSource().refusal, c.refusal) << c.what;
}

// A refused stamp falls back to the handler's clock and gives the reason; outside input there is
// no stamp to refuse, so the reason is none. Tests are named by index because the descriptions
// contain spaces, which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingSource,
    ::testing::Values(SourceCase{"a stamp", true, 50, TimeSource::Kind::stamp, StampRefusal::none},
                      SourceCase{"no stamp", true, 0, TimeSource::Kind::handlerClock,
                                 StampRefusal::noStamp},
                      SourceCase{"a stamp from the future", true, -500,
                                 TimeSource::Kind::handlerClock, StampRefusal::laterThanReceipt},
                      SourceCase{"a stamp two seconds old", true, 2000,
                                 TimeSource::Kind::handlerClock, StampRefusal::tooOld},
                      SourceCase{"no server to calibrate with", false, 50,
                                 TimeSource::Kind::handlerClock, StampRefusal::noCalibration},
                      SourceCase{"outside input", true, std::nullopt,
                                 TimeSource::Kind::serverCaughtUp, StampRefusal::none},
                      SourceCase{"outside input, no server", false, std::nullopt,
                                 TimeSource::Kind::steadyClock, StampRefusal::none}),
    [](const auto& info) { return std::to_string(info.index); });

// Monotonic stamps need no server and no estimated offset, so the middle of the millisecond is met
// within rounding, where a calibrated server needs a tolerance of 0.51.
TEST(EventClock, OnWaylandAStampIsTheSteadyClocksOwnMillisecond) {
    EventClock clock(nullptr, EventClock::Stamps::monotonic);
    const double pressed = std::floor(platform::steadyMilliseconds()) - 100;
    const EventClock::Handling key(clock, static_cast<std::uint32_t>(pressed));
    EXPECT_NEAR(milliseconds(clock.now()), pressed + 0.5, 1e-6);
}

TEST(EventClock, OnWaylandAStampFromTheFutureIsTimedWhenItsHandlerAsks) {
    EventClock clock(nullptr, EventClock::Stamps::monotonic);
    // Only 50 ms ahead, yet it must be refused: accepted, it would yield future + 0.5 and fail the
    // comparison.
    const double future = std::floor(platform::steadyMilliseconds()) + 50;
    const EventClock::Handling key(clock, static_cast<std::uint32_t>(future));
    EXPECT_LT(milliseconds(clock.now()), future);
}

// A desktop that tells a frame's presentation when the test says so.
class HeldPresentation final : public platform::PresentationClock {
public:
    bool tells() const override { return true; }
    // Holds the callback instead of calling it, so the test decides when the frame counts as
    // presented.
    void whenShown(Presented told) override { presented = std::move(told); }
    Presented presented;
};

TEST(EventClock, WhereTheDesktopTellsFramesThePictureIsTimedAtItsPresentationFromTheLoop) {
    EventClock clock(nullptr, EventClock::Stamps::monotonic);
    auto held = std::make_unique<HeldPresentation>();
    // Taken before the pointer is moved away: the clock owns the object from then on, and the
    // reference stays valid as long as the clock keeps it.
    HeldPresentation& frames = *held;
    clock.presentWith(std::move(held));
    std::optional<double> shown;
    ASSERT_TRUE(clock.tellsShown([&shown](game::DateTime at) { shown = milliseconds(at); }));
    ASSERT_TRUE(frames.presented);
    const double presented = platform::steadyMilliseconds() - 3.25;
    // Plays the desktop's part and reports the frame; the clock may only note it here and has to
    // call the listener later, from the event loop.
    frames.presented(platform::PresentedFrame{presented});
    EXPECT_FALSE(shown.has_value()); // not from within the desktop's news
    // Ends as soon as the listener has been called; if 1000 turns pass without that, the assertion
    // below fails.
    for (int turn = 0; turn < 1000 && !shown; ++turn) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(*shown, presented, 0.01);
}

// A false return tells the caller that no callback will come, so it must not hold a picture back
// for one.
TEST(EventClock, WithoutADesktopThatTellsFramesNoPictureWaits) {
    EventClock clock(nullptr, EventClock::Stamps::monotonic);
    EXPECT_FALSE(clock.tellsShown([](game::DateTime /*at*/) {}));
}

} // namespace
