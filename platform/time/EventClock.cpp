#include "platform/time/EventClock.h"

#include "platform/time/MonotonicStamps.h"
#include "platform/time/SteadyClock.h"

namespace platform {

namespace {

// Round trips at start-up, spread over a few of the server's milliseconds so
// that their bounds on the offset cut each other down to a fraction of one.
constexpr int calibrationTrips = 64;
constexpr double calibrationSpan = 4.0;

} // namespace

EventClock::EventClock(std::unique_ptr<DisplayServerClock> server, Stamps stamps)
    : server(std::move(server)), stamps(stamps) {
    calibrate();
}

EventClock::Stamps EventClock::stampsOfPlatform() {
    return inputStampedOnMonotonicClock() ? Stamps::monotonic : Stamps::displayServer;
}

std::optional<double> EventClock::stampedTime(std::uint32_t stamp) const {
    const double receivedAt = steadyMilliseconds();
    return stamps == Stamps::monotonic ? monotonicEventTime(stamp, receivedAt)
                                       : base.eventTime(stamp, receivedAt);
}

void EventClock::calibrate() {
    if (!server) {
        return;
    }
    const double until = steadyMilliseconds() + calibrationSpan;
    for (int trip = 0; trip < calibrationTrips && steadyMilliseconds() < until; ++trip) {
        if (const std::optional<ServerTimeSample> sample = server->sample()) {
            base.calibrate(*sample);
        }
    }
}

game::DateTime EventClock::now() {
    if (!handled.empty() && handled.back().input) {
        return steadyDateTime(handled.back().moment.value_or(steadyMilliseconds()));
    }
    if (server) {
        if (const std::optional<ServerTimeSample> sample = server->sample()) {
            return steadyDateTime(base.handledAt(*sample));
        }
    }
    return steadyDateTime(steadyMilliseconds());
}

EventClock::Handling::Handling(EventClock& clock, std::optional<std::uint32_t> inputStamp)
    : clock(clock) {
    Event event;
    if (inputStamp) {
        event.input = true;
        event.moment = clock.stampedTime(*inputStamp);
    }
    clock.handled.push_back(event);
}

EventClock::Handling::~Handling() {
    clock.handled.pop_back();
}

} // namespace platform
