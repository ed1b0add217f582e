#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Why a stamp was not believed.
enum class StampRefusal { none, noStamp, noCalibration, laterThanReceipt, tooOld };

// Why an event that its stamp puts at `at`, give or take the uncertainty, cannot
// be believed: later than its receipt, or more than ServerTimeBase::oldestStamp
// before it; none where it can.
[[nodiscard]] StampRefusal stampRefusal(double at, double uncertainty, double receivedAt);

// One reading of an input event's stamp: its moment in the steady clock's
// milliseconds, or nothing and why it is not believed.
struct StampReading {
    std::optional<double> moment;
    StampRefusal refusal = StampRefusal::none;
};

// The reading of a stamp that puts the event at `at`, unless `refusal` says why not.
[[nodiscard]] StampReading stampReading(double at, StampRefusal refusal);

// One round trip to the display server: the steady clock's milliseconds when
// the request left and when its reply came, and the server's own time in
// between, in its whole milliseconds.
struct ServerTimeSample {
    double sentAt = 0;
    std::int64_t serverTime = 0;
    double receivedAt = 0;
};

// Puts the display server's time stamps on the steady clock. The offset
// between the two clocks is known within bounds that each round trip narrows:
// a server millisecond S was current at some moment of the trip. Stamps are
// the 32 bits that the server puts on its events, so they wrap after 49.7 days.
class ServerTimeBase {
public:
    // How far apart the clocks may drift, in milliseconds per millisecond,
    // before a round trip that contradicts the bounds counts as a jump.
    static constexpr double driftAllowance = 20e-6;
    // A stamp older than this when its event reaches us is not believed.
    static constexpr double oldestStamp = 1000;

    void calibrate(const ServerTimeSample& sample);

    // The steady-clock moment of an event stamped by the server, or why it
    // cannot be trusted: no stamp, no calibration, or a stamp later than the
    // event's receipt or more than oldestStamp before it.
    [[nodiscard]] StampReading read(std::uint32_t stamp, double receivedAt) const;

    // The steady-clock moment of a server time told to fractions of a
    // millisecond, as a compositor's frame reports tell it; nothing before
    // calibration.
    [[nodiscard]] std::optional<double> steadyAt(double serverMilliseconds) const;

    // Calibrates with the round trip, then tells when within it the server
    // handled the request, as closely as the bounds allow.
    [[nodiscard]] double handledAt(const ServerTimeSample& sample);
    // How wide, in milliseconds, the span is that handledAt chose that moment in.
    [[nodiscard]] double handledWithin(const ServerTimeSample& sample) const;

    [[nodiscard]] bool calibrated() const { return haveBounds; }
    // The offset (server minus steady) lies within these.
    [[nodiscard]] double lowestOffset() const { return lowest; }
    [[nodiscard]] double highestOffset() const { return highest; }

private:
    struct Span {
        double from = 0;
        double to = 0;
    };

    [[nodiscard]] std::int64_t unwrap(std::uint32_t stamp) const;
    [[nodiscard]] double stampMoment(std::uint32_t stamp) const;
    [[nodiscard]] Span handledSpan(const ServerTimeSample& sample) const;

    bool haveBounds = false;
    double lowest = 0;
    double highest = 0;
    double boundsAt = 0;               // when they were last narrowed
    std::int64_t latestServerTime = 0; // stamps are unwrapped around it
};

} // namespace platform
