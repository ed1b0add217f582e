/*
 * Checks the conversion of 32-bit millisecond stamps counted on CLOCK_MONOTONIC into steady-clock
 * moments. Each case makes a stamp from the moment of the press, or takes a fixed one, and reads
 * it against the moment of receipt, which supplies the high bits that the stamp lacks. The result
 * is either the middle of the stamp's millisecond or a refusal with its reason. A last test
 * confirms that the steady clock really is CLOCK_MONOTONIC, on which the conversion rests.
 */
#include "platform/time/MonotonicStamps.h"

#include "platform/time/SteadyClock.h"

#include "StampCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>

namespace {

constexpr double wrap = 4'294'967'296.0; // a 32-bit stamp's span, in milliseconds

// What a compositor stamps on an event at this moment of CLOCK_MONOTONIC, the
// steady clock itself: every case's offset is 0.
std::uint32_t stampAt(double milliseconds) {
    // Goes through 64 bits because converting a double beyond the 32-bit range directly is
    // undefined; the second cast then keeps the low 32 bits, which is the wrap.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(milliseconds)));
}

class MonotonicStampConversion : public ::testing::TestWithParam<StampCase> {};

TEST_P(MonotonicStampConversion, PutsTheStampOnTheSteadyClockOrRefusesIt) {
    const StampCase& c = GetParam();
    const std::uint32_t stamp = c.stampOverride.value_or(stampAt(c.pressedAt));
    const platform::StampReading reading = platform::readMonotonicStamp(stamp, c.receivedAt);
    const std::optional<double> at = reading.moment;
    EXPECT_EQ(reading.refusal, c.refusal) << c.what;
    // A moment and a refusal exclude each other: one is present exactly when the other is not.
    ASSERT_EQ(at.has_value(), c.refusal == platform::StampRefusal::none) << c.what;
    if (at) {
        // The middle of the stamp's millisecond.
        EXPECT_DOUBLE_EQ(*at, std::floor(c.pressedAt) + 0.5) << c.what;
    }
}

// Across the wrap, a press at 3 * wrap - 2.7 is stamped 4'294'967'293 and must come back as 3 *
// wrap - 2.5, though received after the wrap. Receipt at 5'000.4 within the stamp's own
// millisecond is accepted even though the middle, 5'000.5, is later. The age limit lies between
// the 999.9 ms and 1'000.5 ms that two of the rows have from that middle.
INSTANTIATE_TEST_SUITE_P(
    Stamps, MonotonicStampConversion,
    ::testing::Values(StampCase{"handled 40 ms late", 0, 86'400'000.3, 86'400'040.0, std::nullopt,
                                platform::StampRefusal::none},
                      StampCase{"handled within its millisecond", 0, 5'000.2, 5'000.4, std::nullopt,
                                platform::StampRefusal::none},
                      StampCase{"handled just under a second late", 0, 5'000.9, 6'000.4,
                                std::nullopt, platform::StampRefusal::none},
                      StampCase{"handled more than a second late", 0, 5'000.0, 6'001.0,
                                std::nullopt, platform::StampRefusal::tooOld},
                      StampCase{"stamped a millisecond after its receipt", 0, 5'001.2, 5'000.4,
                                std::nullopt, platform::StampRefusal::laterThanReceipt},
                      StampCase{"no stamp", 0, 5'000.0, 5'010.0, 0u,
                                platform::StampRefusal::noStamp},
                      StampCase{"stamped before the wrap, handled after it", 0, wrap * 3 - 2.7,
                                wrap * 3 + 5.1, std::nullopt, platform::StampRefusal::none},
                      StampCase{"stamped after the wrap", 0, wrap + 1.6, wrap + 30.0, std::nullopt,
                                platform::StampRefusal::none},
                      StampCase{"a stamp from far away", 0, 5'000.0, 5'000.0 + wrap / 2,
                                std::nullopt, platform::StampRefusal::tooOld}));

// The raw reading is taken between two steady readings, so it must lie between them; the slack of
// a microsecond is for rounding.
TEST(MonotonicStamps, TheSteadyClockIsTheClockTheStampsCount) {
    timespec monotonic{};
    const double before = platform::steadyMilliseconds();
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const double after = platform::steadyMilliseconds();
    const double stamped =
        static_cast<double>(monotonic.tv_sec) * 1e3 + static_cast<double>(monotonic.tv_nsec) / 1e6;
    EXPECT_GE(stamped, before - 1e-3);
    EXPECT_LE(stamped, after + 1e-3);
}

} // namespace
