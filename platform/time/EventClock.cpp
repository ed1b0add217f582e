#include "platform/time/EventClock.h"

#include "platform/time/SteadyClock.h"
#ifdef BLITZSTOPP_TIME_SOURCES
#include "platform/time/TimeSourceRecord.h"
#endif

namespace platform {

namespace {

// Round trips at start-up, spread over a few of the server's milliseconds so
// that their bounds on the offset cut each other down to a fraction of one.
constexpr int calibrationTrips = 64;
constexpr double calibrationSpan = 4.0;

} // namespace

EventClock::EventClock(std::unique_ptr<DisplayServerClock> server) : server(std::move(server)) {
    calibrate();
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
    const double moment = reading();
#ifdef BLITZSTOPP_TIME_SOURCES
    recordTimeSource(source, moment);
#endif
    return steadyDateTime(moment);
}

double EventClock::reading() {
    if (!handled.empty() && handled.back().moment) {
        source = handled.back().source;
        return *handled.back().moment;
    }
    if (!handled.empty() && handled.back().input) {
        source = handled.back().source;
        return steadyMilliseconds();
    }
    if (server) {
        if (const std::optional<ServerTimeSample> sample = server->sample()) {
            return timedTrip(*sample, TimeSource::Kind::serverCaughtUp);
        }
    }
    source = TimeSource{};
    return steadyMilliseconds();
}

double EventClock::timedTrip(const ServerTimeSample& sample, TimeSource::Kind kind) {
    const double moment = base.handledAt(sample);
    source = TimeSource{kind, StampRefusal::none, sample.receivedAt - sample.sentAt,
                        base.handledWithin(sample)};
    return moment;
}

void EventClock::draw(const std::function<void()>& drawing) {
    asked = false;
    drawing();
    if (!server) {
        return;
    }
    const std::optional<ServerTimeSample> sample = asked ? server->collect() : server->sample();
    asked = false;
    if (!sample) {
        return;
    }
    if (handled.empty() || handled.back().input) {
        base.calibrate(*sample); // no event of its own to time
        return;
    }
    Event& event = handled.back();
    event.moment = timedTrip(*sample, TimeSource::Kind::drawing);
    event.source = source;
}

void EventClock::painting() {
    if (server && !asked) {
        server->queue();
        asked = true;
    }
}

EventClock::Handling::Handling(EventClock& clock, std::optional<std::uint32_t> inputStamp)
    : clock(clock) {
    Event event;
    if (inputStamp) {
        const double receivedAt = steadyMilliseconds();
        event.input = true;
        event.moment = clock.base.eventTime(*inputStamp, receivedAt);
        event.source.kind = event.moment ? TimeSource::Kind::stamp : TimeSource::Kind::handlerClock;
        event.source.refusal = clock.base.refusal(*inputStamp, receivedAt);
    }
    clock.handled.push_back(event);
}

EventClock::Handling::~Handling() {
    clock.handled.pop_back();
}

} // namespace platform
