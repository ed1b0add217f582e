/*
 * Tells which moment an event belongs to, on the steady clock's scale. A Handling parks an event
 * for as long as it is handled; now() answers from the innermost one's known moment, and otherwise
 * asks the display server or falls back to the local clock. draw() times an event without an input
 * stamp by a server round trip that follows its drawing, while other trips refine the offset
 * between the clocks. tellsShown separately reports when a picture was presented.
 */
#include "platform/time/EventClock.h"

#include "platform/time/MonotonicStamps.h"
#include "platform/time/SteadyClock.h"
#ifdef BLITZSTOPP_TIME_SOURCES
#include "platform/time/TimeSourceRecord.h"
#endif

#include <QTimer>
#include <QtGlobal>

#include <utility>

namespace platform {

namespace {

// Round trips at start-up, spread over a few of the server's milliseconds so
// that their bounds on the offset cut each other down to a fraction of one.
constexpr int calibrationTrips = 64;
// In milliseconds; calibration stops at this or at the number of trips, whichever comes first.
constexpr double calibrationSpan = 4.0;

} // namespace

EventClock::EventClock(std::unique_ptr<DisplayServerClock> server, Stamps stamps,
                       ErrorReport report)
    : server(std::move(server)), stamps(stamps), report(std::move(report)) {
    // The parameter of the same name has been moved from, so the member must be named through
    // this.
    if (!this->report) {
        this->report = [](const QString& text) { qWarning("%s", qUtf8Printable(text)); };
    }
    calibrate();
}

EventClock::~EventClock() = default;

void EventClock::presentWith(std::unique_ptr<PresentationClock> presentation) {
    frames = std::move(presentation);
}

void EventClock::pictureComing() {
    if (frames) {
        frames->pictureComing();
    }
}

// True means that `told` will be called later. False means that it was not kept and will not be
// called.
bool EventClock::tellsShown(const std::function<void(game::DateTime)>& told) {
    pictureDrawnAt = latestReading;
    if (!frames || !frames->tells()) {
#ifdef BLITZSTOPP_TIME_SOURCES
        recordPictureTold(std::nullopt, pictureDrawnAt);
#endif
        return false;
    }
    // The number ties both timers below to this picture. If picture 8 is drawn before 7 was told,
    // 7's timers find another number and do nothing, and its handler is dropped.
    const std::uint64_t picture = ++pictures;
    pendingTold = told;
    // Told from the event loop, never from within this call, whose caller only
    // then learns that the moment is still to come, nor from within the desktop's news.
    frames->whenShown([this, picture](std::optional<PresentedFrame> frame) {
        QTimer::singleShot(0, [this, picture, frame] { tell(picture, frame); });
    });
    // A compositor that draws no frame for a hidden or covered window tells nothing.
    QTimer::singleShot(presentationBound, [this, picture] { tell(picture, std::nullopt); });
    return true;
}

void EventClock::tell(std::uint64_t picture, std::optional<PresentedFrame> frame) {
    // The frame's news and the time limit both end up here; the first to come empties pendingTold,
    // which turns the second away.
    if (picture != pictures || !pendingTold) {
        return;
    }
    // Emptied before the call, so that a handler which has the next picture told does not lose its
    // new entry afterwards.
    const std::function<void(game::DateTime)> handler = std::exchange(pendingTold, nullptr);
    // A moment of 0 tells the handler that no presentation time is known.
    const game::DateTime moment = frame ? steadyDateTime(frame->moment) : 0;
#ifdef BLITZSTOPP_TIME_SOURCES
    recordPictureTold(frame, pictureDrawnAt);
#endif
    runHandler([&handler, moment] { handler(moment); }, report);
}

StampReading EventClock::read(std::uint32_t stamp, double receivedAt) const {
    return stamps == Stamps::monotonic ? readMonotonicStamp(stamp, receivedAt)
                                       : base.read(stamp, receivedAt);
}

void EventClock::calibrate() {
    if (!server) {
        return;
    }
    const double until = steadyMilliseconds() + calibrationSpan;
    for (int trip = 0; trip < calibrationTrips && steadyMilliseconds() < until; ++trip) {
        // A failed trip is left out but still counts towards the limit.
        if (const std::optional<ServerTimeSample> sample = server->sample()) {
            base.calibrate(*sample);
        }
    }
}

game::DateTime EventClock::now() {
    const double moment = reading();
    // Kept for tellsShown, which takes the latest reading as the time its picture was drawn for.
    latestReading = moment;
#ifdef BLITZSTOPP_TIME_SOURCES
    recordTimeSource(source, moment);
#endif
    return steadyDateTime(moment);
}

double EventClock::reading() {
    // A known moment is returned as it is, so repeated calls within one event agree and cost no
    // round trip.
    if (!parked.empty() && parked.back().moment) {
        source = parked.back().source;
        return *parked.back().moment;
    }
    // An input event whose stamp could not be used takes the local time at once, without asking
    // the server.
    if (!parked.empty() && parked.back().input) {
        source = parked.back().source;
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
    // painting() sets this during the drawing if it queues a request.
    asked = false;
    drawing();
    if (!server) {
        return;
    }
    // A request queued while painting just has its reply collected; otherwise a whole trip is made
    // after the drawing.
    const std::optional<ServerTimeSample> sample = asked ? server->collect() : server->sample();
    asked = false;
    if (!sample) {
        return;
    }
    // An input event keeps the moment of its stamp, so the trip merely refines the offset.
    if (parked.empty() || parked.back().input) {
        base.calibrate(*sample); // no event of its own to time
        return;
    }
    ParkedEvent& event = parked.back();
    event.moment = timedTrip(*sample, TimeSource::Kind::drawing);
    event.source = source;
}

void EventClock::painting() {
    // One request per drawing is enough, so further paintings queue none.
    if (server && !asked) {
        server->queue();
        asked = true;
    }
}

// Handlings may nest: each puts its event on top, and now() looks at the top one. Without an input
// stamp the event has no moment until draw() gives it one.
EventClock::Handling::Handling(EventClock& clock, std::optional<std::uint32_t> inputStamp)
    : clock(clock) {
    ParkedEvent event;
    if (inputStamp) {
        const StampReading reading = clock.read(*inputStamp, steadyMilliseconds());
        event.input = true;
        event.moment = reading.moment;
        event.source.kind = event.moment ? TimeSource::Kind::stamp : TimeSource::Kind::handlerClock;
        event.source.refusal = reading.refusal;
    }
    clock.parked.push_back(event);
}

EventClock::Handling::~Handling() {
    // Takes off the top entry, so handlings must end in the reverse order of their start, as
    // scoped objects do.
    clock.parked.pop_back();
}

} // namespace platform
