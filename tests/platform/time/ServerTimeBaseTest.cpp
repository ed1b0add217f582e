/*
 * Checks how the offset between a display server's clock and the steady clock is learnt from round
 * trips and then used. A model server with a known offset answers trips in whole milliseconds;
 * calibrate() narrows a lowest and a highest bound around that offset. With these bounds the base
 * converts stamps and server times to steady moments and places a handled request within its trip.
 * Stamps can be read only after calibration, so the tests first run a burst of trips, except where
 * its absence is the point.
 */
#include "platform/time/ServerTimeBase.h"

#include "StampCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using platform::ServerTimeBase;
using platform::ServerTimeSample;
using platform::StampRefusal;

// A server whose clock runs at steady + offset and answers a round trip in
// the middle of it, truncated to its whole milliseconds, as an X server does.
struct ModelServer {
    double offset = 0;
    double tripLength = 0.06;

    [[nodiscard]] ServerTimeSample trip(double sentAt) const {
        const double answeredAt = sentAt + tripLength / 2;
        // With an offset of 5'000.37 a trip sent at 100 is answered at 100.03 and reports 5'100,
        // not 5'100.40; this lost fraction is what calibration must win back.
        return {sentAt, static_cast<std::int64_t>(std::floor(answeredAt + offset)),
                sentAt + tripLength};
    }
    // What the server stamps on an event that happens at this steady moment.
    [[nodiscard]] std::uint32_t stamp(double at) const {
        // Narrowing from 64 bits wraps like the server's own counter: a server time of 2^32 + 9.7
        // is stamped 9.
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(at + offset)));
    }
};

// Round trips at start-up, 70 µs apart over a few milliseconds.
void calibrateOver(ServerTimeBase& base, const ModelServer& server, double from) {
    // The step of 0.07 ms makes the trips meet the server's millisecond at many different phases.
    // Trips that fall just before and just after a tick are the ones that tighten the bounds.
    for (int trip = 0; trip < 60; ++trip) {
        base.calibrate(server.trip(from + trip * 0.07));
    }
}

class StampConversion : public ::testing::TestWithParam<StampCase> {};

// Calibration begins at 10'000 and ends before 10'005, so the presses in the table come after it.
// The tolerance of 0.55 is half a millisecond for the stamp's truncation plus a little for the
// offset's uncertainty.
TEST_P(StampConversion, PutsTheStampOnTheSteadyClockOrRefusesIt) {
    const StampCase& c = GetParam();
    const ModelServer server{c.offset};
    ServerTimeBase base;
    calibrateOver(base, server, 10'000);
    const std::uint32_t stamp = c.stampOverride.value_or(server.stamp(c.pressedAt));
    const platform::StampReading reading = base.read(stamp, c.receivedAt);
    const std::optional<double> at = reading.moment;
    EXPECT_EQ(reading.refusal, c.refusal) << c.what;
    ASSERT_EQ(at.has_value(), c.refusal == StampRefusal::none) << c.what;
    if (at) {
        // Within the stamp's millisecond, whose middle it takes.
        EXPECT_NEAR(*at, c.pressedAt, 0.55) << c.what;
    }
}

constexpr double big = 4'294'967'296.0; // 2^32 ms: X server time wraps here

// In the wrapped row the server stands 10.5 ms before 2^32 when calibration starts and 9.7 ms past
// it at the press, so the stamp is 9 and must still be placed right. The stamp 77 is over ten
// seconds behind the server's clock and is refused as too old.
INSTANTIATE_TEST_SUITE_P(
    Table, StampConversion,
    ::testing::Values(
        StampCase{"handled at once", 0, 10'500.3, 10'500.4, std::nullopt, StampRefusal::none},
        StampCase{"handled 100 ms late", 0, 10'500.3, 10'600.3, std::nullopt, StampRefusal::none},
        StampCase{"a remote server's own base", 123'456'789.25, 10'500.3, 10'501, std::nullopt,
                  StampRefusal::none},
        StampCase{"server time about to wrap", big - 10'030.5, 10'020.2, 10'021, std::nullopt,
                  StampRefusal::none},
        StampCase{"server time wrapped since calibrating", big - 10'010.5, 10'020.2, 10'021,
                  std::nullopt, StampRefusal::none},
        StampCase{"no stamp", 0, 10'500.3, 10'500.4, 0u, StampRefusal::noStamp},
        StampCase{"stamped later than received", 0, 10'510, 10'505, std::nullopt,
                  StampRefusal::laterThanReceipt},
        StampCase{"stamped more than a second before", 0, 10'500, 11'600, std::nullopt,
                  StampRefusal::tooOld},
        StampCase{"a stamp of another clock", 0, 10'500.3, 10'500.4, 77u, StampRefusal::tooOld}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ServerTimeBase, WithoutCalibrationNoStampIsTrusted) {
    const ServerTimeBase base;
    EXPECT_FALSE(base.calibrated());
    // Stamp and receipt agree exactly, so only the missing calibration can be the reason for the
    // refusal.
    EXPECT_FALSE(base.read(12'345, 12'345).moment.has_value());
    EXPECT_EQ(base.read(12'345, 12'345).refusal, StampRefusal::noCalibration);
    EXPECT_FALSE(base.steadyAt(12'345.5).has_value());
}

TEST(ServerTimeBase, AServerTimeInFractionsOfAMillisecondKeepsThemOnTheSteadyClock) {
    const ModelServer server{5'000.37};
    ServerTimeBase base;
    calibrateOver(base, server, 200);
    const std::optional<double> at = base.steadyAt(20'000.25 + server.offset);
    ASSERT_TRUE(at.has_value());
    // Half the distance between the bounds is the largest error possible when the offset is taken
    // midway between them.
    EXPECT_NEAR(*at, 20'000.25, (base.highestOffset() - base.lowestOffset()) / 2);
}

TEST(ServerTimeBase, RoundTripsAtManyPhasesPinTheOffsetToAFractionOfAMillisecond) {
    const ModelServer server{5'000.37};
    ServerTimeBase base;
    base.calibrate(server.trip(100));
    // The answer 5'100 to a trip from 100 to 100.06 allows offsets from 4'999.94 to 5'001, so a
    // single trip leaves slightly more than a millisecond open.
    EXPECT_GE(base.highestOffset() - base.lowestOffset(), 0.9); // one trip: a whole ms
    calibrateOver(base, server, 200);
    EXPECT_LE(base.lowestOffset(), server.offset);
    EXPECT_GE(base.highestOffset(), server.offset);
    EXPECT_LT(base.highestOffset() - base.lowestOffset(), 0.15);
}

TEST(ServerTimeBase, SlowDriftIsFollowedAndAJumpStartsAfresh) {
    ModelServer server{1'000};
    ServerTimeBase base;
    calibrateOver(base, server, 0);
    // 10 ppm over 100 s of rounds, one trip each second: within the allowance.
    for (int second = 1; second <= 100; ++second) {
        server.offset += 0.01;
        // The bounds must give way as the offset moves, or they would soon exclude the true value;
        // the growing 0.013 varies the phase from trip to trip.
        base.calibrate(server.trip(second * 1000.0 + 0.013 * second));
        ASSERT_LE(base.lowestOffset(), server.offset + 1e-9) << second;
        ASSERT_GE(base.highestOffset(), server.offset - 1e-9) << second;
    }
    // The server's clock is set 40 ms ahead: the old bounds cannot explain it.
    server.offset += 40;
    // One trip has to suffice: bounds that contradict it are dropped, and the new ones are as wide
    // as a single trip leaves them, a millisecond plus the 0.06 of the trip.
    base.calibrate(server.trip(200'000));
    EXPECT_LE(base.lowestOffset(), server.offset);
    EXPECT_GE(base.highestOffset(), server.offset);
    EXPECT_LE(base.highestOffset() - base.lowestOffset(), 1.1);
}

TEST(ServerTimeBase, TwoEventsOfOneServerMillisecondGetTheSameMoment) {
    const ModelServer server{0};
    ServerTimeBase base;
    calibrateOver(base, server, 0);
    const std::uint32_t stamp = server.stamp(700.2);
    // The moment depends on the stamp and not on the time of receipt, hence the exact comparison.
    EXPECT_EQ(base.read(stamp, 700.9).moment, base.read(stamp, 701.6).moment);
}

TEST(ServerTimeBase, AHandledRequestIsPlacedWithinItsRoundTripAndItsServerMillisecond) {
    const ModelServer server{-250.5, 0.4};
    ServerTimeBase base;
    calibrateOver(base, server, 0);
    for (const double sentAt : {1000.0, 1000.31, 1000.77, 5000.5}) {
        const ServerTimeSample sample = server.trip(sentAt);
        const double at = base.handledAt(sample);
        EXPECT_GE(at, sample.sentAt);
        EXPECT_LE(at, sample.receivedAt);
        // Half the trip of 0.4 ms is 0.2, the most by which a point inside the trip can miss its
        // middle; the rest is for rounding.
        EXPECT_NEAR(at, sentAt + server.tripLength / 2, 0.21) << sentAt;
        EXPECT_LE(base.handledWithin(sample), server.tripLength + 1e-9) << sentAt;
    }
}

TEST(ServerTimeBase, ARoundTripHeldUpIsPlacedWithinItsServerMillisecond) {
    // Answered at once, but its reply read 300 ms later.
    const ModelServer server{-250.5};
    ServerTimeBase base;
    calibrateOver(base, server, 0);
    ServerTimeSample sample = server.trip(1000.4);
    // The trip alone now leaves 300 ms open, so the answer's whole millisecond has to narrow it
    // down: the window may be no wider than 1 ms plus the offset's uncertainty.
    sample.receivedAt += 300;
    const double at = base.handledAt(sample);
    EXPECT_NEAR(at, 1000.43, 1.01);
    EXPECT_LE(base.handledWithin(sample), 1.0 + base.highestOffset() - base.lowestOffset());
}

} // namespace
