/*
 * Keeps bounds on the offset between server and steady clock, and takes their middle to turn
 * server times into steady ones. calibrate() narrows the bounds with each round trip; read() and
 * steadyAt() give no moment before the first. handledAt() calibrates before it picks a moment,
 * while handledWithin() measures by the bounds as they stand, so it belongs after handledAt() with
 * the same sample.
 */
#include "platform/time/ServerTimeBase.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ServerTimeBase::calibrate(const ServerTimeSample& sample) {
    // Server time S, truncated, was current at a moment t of the round trip:
    // S <= t + offset < S + 1.
    const double server = static_cast<double>(sample.serverTime);
    // The extremes of t bound the offset: sent at 100, received at 104 and server time 5000 put it
    // between 4896 and 4901.
    const double low = server - sample.receivedAt;
    const double high = server + 1 - sample.sentAt;
    if (haveBounds) {
        // The old bounds widen with the time since they were set, by 1.2 ms a minute, so that slow
        // drift does not pass for a jump.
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
    // The unsigned difference read as signed crosses the wrap: from a low word of 4294967290,
    // stamp 5 is 11 ms ahead.
    const auto distance = static_cast<std::int32_t>(stamp - latestLow);
    return latestServerTime + distance;
}

double ServerTimeBase::stampMoment(std::uint32_t stamp) const {
    // The event happened within its stamp's millisecond; its middle is the
    // best guess, and two events of one millisecond get the same time.
    const double offset = (lowest + highest) / 2;
    return static_cast<double>(unwrap(stamp)) + 0.5 - offset;
}

StampReading ServerTimeBase::read(std::uint32_t stamp, double receivedAt) const {
    if (stamp == 0) {
        return {std::nullopt, StampRefusal::noStamp};
    }
    if (!haveBounds) {
        return {std::nullopt, StampRefusal::noCalibration};
    }
    const double at = stampMoment(stamp);
    // Half the stamp's own millisecond plus half the width of the bounds.
    const double uncertainty = 0.5 + (highest - lowest) / 2;
    return stampReading(at, stampRefusal(at, uncertainty, receivedAt));
}

StampRefusal stampRefusal(double at, double uncertainty, double receivedAt) {
    // Refused only when even the earliest moment the uncertainty allows is after the receipt.
    if (at - uncertainty > receivedAt) {
        return StampRefusal::laterThanReceipt;
    }
    if (at < receivedAt - ServerTimeBase::oldestStamp) {
        return StampRefusal::tooOld;
    }
    return StampRefusal::none;
}

StampReading stampReading(double at, StampRefusal refusal) {
    if (refusal != StampRefusal::none) {
        return {std::nullopt, refusal};
    }
    return {at, refusal};
}

ServerTimeBase::Span ServerTimeBase::handledSpan(const ServerTimeSample& sample) const {
    const double server = static_cast<double>(sample.serverTime);
    // The trip's ends are cut by the bounds: with offsets 4899 to 4900, sent at 100, received at
    // 104 and server time 5001, the span is 101 to 103.
    return {std::max(sample.sentAt, server - highest),
            std::min(sample.receivedAt, server + 1 - lowest)};
}

std::optional<double> ServerTimeBase::steadyAt(double serverMilliseconds) const {
    if (!haveBounds) {
        return std::nullopt;
    }
    return serverMilliseconds - (lowest + highest) / 2;
}

double ServerTimeBase::handledAt(const ServerTimeSample& sample) {
    calibrate(sample);
    const Span span = handledSpan(sample);
    // An inverted span means trip and bounds disagree, so the trip's own middle is used.
    return span.from <= span.to ? (span.from + span.to) / 2
                                : (sample.sentAt + sample.receivedAt) / 2;
}

double ServerTimeBase::handledWithin(const ServerTimeSample& sample) const {
    const Span span = handledSpan(sample);
    return span.from <= span.to ? span.to - span.from : sample.receivedAt - sample.sentAt;
}

} // namespace platform
