/*
 * Checks how a compositor's two reports on a frame become the time at which it was shown. Helper
 * functions pack serials and times into 32-bit message words, the decoders must restore them, and
 * a PresentationWatch joins the drawn report and the timings report of the one serial it awaits.
 * The watch needs its calls in that order: await, drawn, timings. The last test covers the
 * separate rule for whether a presented frame can be the first to show given pixels.
 */
#include "platform/time/FrameReports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using platform::frameDrawn;
using platform::frameTimings;
using platform::MessageData;
using platform::PresentationWatch;

constexpr std::uint64_t lampSerial = 0x1'0000'0004; // past 32 bits: both halves count
constexpr std::int64_t drawnAt = 5'000'123'456;     // µs of the server's time

// 64-bit values travel as two words, low half first: lampSerial 0x1'0000'0004 becomes 4 and then
// 1. A decoder that dropped or swapped a half would not restore it.
MessageData drawnMessage(std::uint64_t serial, std::int64_t at) {
    const auto time = static_cast<std::uint64_t>(at);
    return {static_cast<std::uint32_t>(serial), static_cast<std::uint32_t>(serial >> 32),
            static_cast<std::uint32_t>(time), static_cast<std::uint32_t>(time >> 32), 0};
}

// The offset is signed but travels as an unsigned word: -250 goes out as 4'294'967'046 and has to
// be read back as signed.
MessageData timingsMessage(std::uint64_t serial, std::int32_t offset) {
    return {static_cast<std::uint32_t>(serial), static_cast<std::uint32_t>(serial >> 32),
            static_cast<std::uint32_t>(offset), 16'667, 2'000};
}

TEST(FrameReports, DecodeTheSerialAndTimesOfBothMessages) {
    const platform::FrameDrawn drawn = frameDrawn(drawnMessage(lampSerial, drawnAt));
    EXPECT_EQ(drawn.serial, lampSerial);
    EXPECT_EQ(drawn.drawnAt, drawnAt);
    const platform::FrameTimings timings = frameTimings(timingsMessage(lampSerial, -250));
    EXPECT_EQ(timings.serial, lampSerial);
    EXPECT_EQ(timings.presentationOffset, -250);
    EXPECT_EQ(timings.refreshInterval, 16'667U);
}

struct WatchCase {
    const char* what;
    std::uint64_t drawnSerial;   // of the drawn report that comes
    std::uint64_t timingsSerial; // of the timings report that comes
    std::int32_t offset;         // presentation offset in µs
    bool stillAwaiting;
    std::optional<double> shown; // server milliseconds
};

// In the first row 5'000'123'456 µs plus 9'500 µs is 5'000'132'956 µs, or 5'000'132.956 ms. An
// offset of 0 means unknown and ends the wait with nothing. Timings of another serial leave the
// watch waiting, while timings of the awaited serial end the wait even if its drawn report never
// came.
const WatchCase watchCases[] = {
    {"the lamp's frame, presented 9.5 ms after it was drawn", lampSerial, lampSerial, 9'500, false,
     5'000'132.956},
    {"the compositor cannot tell the presentation", lampSerial, lampSerial, 0, false, std::nullopt},
    {"the timings of an earlier frame", lampSerial, lampSerial - 2, 9'500, true, std::nullopt},
    {"no drawn report for the lamp's frame", lampSerial - 2, lampSerial, 9'500, false,
     std::nullopt},
};

TEST(PresentationWatch, TellsTheLampsPresentationOnlyFromItsOwnFrame) {
    for (const WatchCase& c : watchCases) {
        SCOPED_TRACE(c.what);
        PresentationWatch watch;
        watch.await(lampSerial);
        watch.drawn(frameDrawn(drawnMessage(c.drawnSerial, drawnAt)));
        const std::optional<platform::ToldPresentation> shown =
            watch.timings(frameTimings(timingsMessage(c.timingsSerial, c.offset)));
        ASSERT_EQ(shown.has_value(), c.shown.has_value());
        if (shown) {
            EXPECT_NEAR(shown->at, *c.shown, 1e-6);
            EXPECT_NEAR(shown->refreshInterval, 16.667, 1e-6);
        }
        EXPECT_EQ(watch.awaiting(), c.stillAwaiting);
    }
}

TEST(PresentationWatch, AwaitsNothingUntilAskedAndForgetsAFrameOvertaken) {
    PresentationWatch watch;
    EXPECT_FALSE(watch.awaiting());
    // Both reports arrive before anything is awaited and must yield nothing, although their
    // serials match each other.
    watch.drawn(frameDrawn(drawnMessage(lampSerial, drawnAt)));
    EXPECT_FALSE(watch.timings(frameTimings(timingsMessage(lampSerial, 9'500))));

    watch.await(lampSerial);
    watch.drawn(frameDrawn(drawnMessage(lampSerial, drawnAt)));
    // A watch follows one serial at a time: the new one replaces the first, whose late timings are
    // then ignored without ending the new wait.
    watch.await(lampSerial + 2); // the next lamp came before the first one's timings
    EXPECT_FALSE(watch.timings(frameTimings(timingsMessage(lampSerial, 9'500))));
    EXPECT_TRUE(watch.awaiting());
}

struct FirstCase {
    const char* what;
    double presentedAfter; // ms after the pixels were with the X server
    double refreshInterval;
    bool first;
};

// One and a half intervals of 16.667 ms are 25.0005 ms, so 25.0 still counts and 25.1 does not. An
// interval of 0 leaves nothing to measure by, so the answer is no, however soon the frame came.
const FirstCase firstCases[] = {
    {"presented within a refresh interval", 12.0, 16.667, true},
    {"at one and a half intervals, the latest mutter presents a commit at", 25.0, 16.667, true},
    {"later: an untold frame may have shown the pixels", 25.1, 16.667, false},
    {"the interval not told", 5.0, 0, false},
};

TEST(FirstToShow, TakesAFrameForTheFirstOnlyWithinOneAndAHalfRefreshIntervals) {
    for (const FirstCase& c : firstCases) {
        SCOPED_TRACE(c.what);
        constexpr double pixelsBy = 5'000'000.25;
        EXPECT_EQ(platform::firstToShow(pixelsBy + c.presentedAfter, pixelsBy, c.refreshInterval),
                  c.first);
    }
}

} // namespace
