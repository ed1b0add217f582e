#include "platform/time/MonotonicStamps.h"

#include "platform/time/ServerTimeBase.h"
#include "platform/windows/PlatformChoice.h"

#include <cmath>

namespace platform {

std::optional<double> monotonicEventTime(std::uint32_t stamp, double receivedAt) {
    if (stamp == 0) {
        return std::nullopt;
    }
    // Unwrapped around the receipt: the stamp's millisecond is the one of the
    // receipt's 32 bits nearest to it.
    const double receivedMillisecond = std::floor(receivedAt);
    const auto receivedLow =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(receivedMillisecond));
    const auto distance = static_cast<std::int32_t>(stamp - receivedLow);
    // The event happened within its stamp's millisecond, which the stamp truncates.
    const double at = receivedMillisecond + distance + 0.5;
    return believedEventTime(at, 0.5, receivedAt);
}

bool inputStampedOnMonotonicClock() {
    return onWayland();
}

} // namespace platform
