#include "platform/time/MonotonicStamps.h"

#include "platform/time/ServerTimeBase.h"

#include <cmath>

namespace platform {

namespace {

double stampMoment(std::uint32_t stamp, double receivedAt) {
    // Unwrapped around the receipt: the stamp's millisecond is the one of the
    // receipt's 32 bits nearest to it.
    const double receivedMillisecond = std::floor(receivedAt);
    const auto receivedLow =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(receivedMillisecond));
    const auto distance = static_cast<std::int32_t>(stamp - receivedLow);
    // The event happened within its stamp's millisecond, which the stamp truncates.
    return receivedMillisecond + distance + 0.5;
}

} // namespace

StampReading readMonotonicStamp(std::uint32_t stamp, double receivedAt) {
    if (stamp == 0) {
        return {std::nullopt, StampRefusal::noStamp};
    }
    const double at = stampMoment(stamp, receivedAt);
    return stampReading(at, stampRefusal(at, 0.5, receivedAt));
}

} // namespace platform
