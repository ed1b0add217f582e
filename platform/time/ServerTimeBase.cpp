#include "platform/time/ServerTimeBase.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ServerTimeBase::calibrate(const ServerTimeSample& sample) {
    // Server time S, truncated, was current at a moment t of the round trip:
    // S <= t + offset < S + 1.
    const double server = static_cast<double>(sample.serverTime);
    const double low = server - sample.receivedAt;
    const double high = server + 1 - sample.sentAt;
    if (haveBounds) {
        const double slack = std::fabs(sample.receivedAt - boundsAt) * driftAllowance;
        const double narrowedLow = std::max(lowest - slack, low);
        const double narrowedHigh = std::min(highest + slack, high);
        if (narrowedLow <= narrowedHigh) {
            lowest = narrowedLow;
            highest = narrowedHigh;
            boundsAt = sample.receivedAt;
            latestServerTime = sample.serverTime;
            return;
        }
    }
    // The first round trip, or one the old bounds cannot explain: a clock jumped.
    haveBounds = true;
    lowest = low;
    highest = high;
    boundsAt = sample.receivedAt;
    latestServerTime = sample.serverTime;
}

std::int64_t ServerTimeBase::unwrap(std::uint32_t stamp) const {
    const auto latestLow = static_cast<std::uint32_t>(latestServerTime);
    const auto distance = static_cast<std::int32_t>(stamp - latestLow);
    return latestServerTime + distance;
}

std::optional<double> ServerTimeBase::eventTime(std::uint32_t stamp, double receivedAt) const {
    if (stamp == 0 || !haveBounds) {
        return std::nullopt;
    }
    // The event happened within its stamp's millisecond; its middle is the
    // best guess, and two events of one millisecond get the same time.
    const double offset = (lowest + highest) / 2;
    const double at = static_cast<double>(unwrap(stamp)) + 0.5 - offset;
    const double uncertainty = 0.5 + (highest - lowest) / 2;
    return believedEventTime(at, uncertainty, receivedAt);
}

std::optional<double> believedEventTime(double at, double uncertainty, double receivedAt) {
    if (at - uncertainty > receivedAt || at < receivedAt - ServerTimeBase::oldestStamp) {
        return std::nullopt;
    }
    return at;
}

double ServerTimeBase::handledAt(const ServerTimeSample& sample) {
    calibrate(sample);
    const double server = static_cast<double>(sample.serverTime);
    const double from = std::max(sample.sentAt, server - highest);
    const double to = std::min(sample.receivedAt, server + 1 - lowest);
    return from <= to ? (from + to) / 2 : (sample.sentAt + sample.receivedAt) / 2;
}

} // namespace platform
