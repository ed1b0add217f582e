#include "platform/time/EventClock.h"

#include "platform/time/MonotonicStamps.h"
#include "platform/time/SteadyClock.h"
#include "platform/windows/HandlerGuard.h"
#ifdef BLITZSTOPP_TIME_SOURCES
#include "platform/time/TimeSourceRecord.h"
#endif

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace platform {

namespace {

// Round trips at start-up, spread over a few of the server's milliseconds so
// that their bounds on the offset cut each other down to a fraction of one.
constexpr int calibrationTrips = 64;
constexpr double calibrationSpan = 4.0;

// Sets up the window's part in frame synchronisation once it has its native window
// and before the desktop maps it, so that the compositor reads both counters at once.
class ShowWatch final : public QObject {
public:
    ShowWatch(QWidget& window, std::function<void()> shown)
        : window(window), shown(std::move(shown)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window && event->type() == QEvent::Show && shown) {
            std::exchange(shown, nullptr)();
        }
        return false;
    }

private:
    QWidget& window;
    std::function<void()> shown;
};

} // namespace

EventClock::EventClock(std::unique_ptr<DisplayServerClock> server, Stamps stamps)
    : server(std::move(server)), stamps(stamps) {
    calibrate();
}

EventClock::~EventClock() = default;

void EventClock::presentIn(QWidget& window) {
    showWatch = std::make_unique<ShowWatch>(window, [this, &window] {
        if (server && window.windowHandle() != nullptr) {
            presentation = FramePresentation::forWindow(*window.windowHandle());
        }
    });
}

void EventClock::pictureComing() {
    if (presentation) {
        presentation->pictureComing();
    }
}

void EventClock::presentWith(PresentationClock* frames) {
    this->frames = frames;
}

bool EventClock::tellsShown(const std::function<void(game::DateTime)>& told) {
    pictureDrawnAt = latestReading;
    if (!presentation && frames == nullptr) {
#ifdef BLITZSTOPP_TIME_SOURCES
        recordPictureTold(false, pictureDrawnAt, pictureDrawnAt);
#endif
        return false;
    }
    const std::uint64_t picture = ++pictures;
    pendingTold = told;
    if (presentation) {
        presentation->pictureDrawn([this, picture](std::optional<double> serverMilliseconds) {
            tell(picture, serverMilliseconds ? base.steadyAt(*serverMilliseconds) : std::nullopt);
        });
    } else {
        // Told from the event loop, never from within this call, whose caller only
        // then learns that the moment is still to come.
        frames->whenShown([this, picture](std::optional<double> steadyMoment) {
            QTimer::singleShot(0, [this, picture, steadyMoment] { tell(picture, steadyMoment); });
        });
    }
    // A compositor that draws no frame for a hidden or covered window tells nothing.
    QTimer::singleShot(presentationBound, [this, picture] { tell(picture, std::nullopt); });
    return true;
}

void EventClock::tell(std::uint64_t picture, std::optional<double> steadyMoment) {
    if (picture != pictures || !pendingTold) {
        return;
    }
    const std::function<void(game::DateTime)> handler = std::exchange(pendingTold, nullptr);
    const game::DateTime moment = steadyMoment ? steadyDateTime(*steadyMoment) : 0;
#ifdef BLITZSTOPP_TIME_SOURCES
    recordPictureTold(steadyMoment.has_value(), steadyMoment.value_or(pictureDrawnAt),
                      pictureDrawnAt);
#endif
    runHandler([&handler, moment] { handler(moment); });
}

EventClock::Stamps EventClock::stampsOfPlatform() {
    return inputStampedOnMonotonicClock() ? Stamps::monotonic : Stamps::displayServer;
}

std::optional<double> EventClock::stampedTime(std::uint32_t stamp, double receivedAt) const {
    return stamps == Stamps::monotonic ? monotonicEventTime(stamp, receivedAt)
                                       : base.eventTime(stamp, receivedAt);
}

StampRefusal EventClock::refusalOf(std::uint32_t stamp, double receivedAt) const {
    return stamps == Stamps::monotonic ? monotonicRefusal(stamp, receivedAt)
                                       : base.refusal(stamp, receivedAt);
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
    latestReading = moment;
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
        event.moment = clock.stampedTime(*inputStamp, receivedAt);
        event.source.kind = event.moment ? TimeSource::Kind::stamp : TimeSource::Kind::handlerClock;
        event.source.refusal = clock.refusalOf(*inputStamp, receivedAt);
    }
    clock.handled.push_back(event);
}

EventClock::Handling::~Handling() {
    clock.handled.pop_back();
}

} // namespace platform
