#pragma once

#include "game/Clock.h"
#include "platform/handlers/HandlerGuard.h"
#include "platform/time/DisplayServerClock.h"
#include "platform/time/PresentationClock.h"
#include "platform/time/ServerTimeBase.h"
#include "platform/time/TimeSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The game's clock, telling the time of what is being handled rather than of
// when the handler happens to run:
// - during an input event, the moment the display server stamped on it, put
//   on the steady clock (the X server's stamps by its clock, a Wayland
//   compositor's as the steady clock's own); the handler's own reading where
//   the stamp is missing or cannot be trusted;
// - elsewhere, the moment the display server had the drawing that the event's
//   handler sent through draw(), or else the moment it has carried out
//   everything we sent it; the steady clock where no display server clock can
//   be had;
// - for a picture, where the desktop tells when the picture's frame was
//   presented, that moment, told within presentationBound.
class EventClock final : public game::Clock {
public:
    // Whose clock the input events' stamps count.
    enum class Stamps { displayServer, monotonic };

    // The errors of the handlers it tells a picture's moment go to the report;
    // without one, to standard error.
    explicit EventClock(std::unique_ptr<DisplayServerClock> server = xServerClock(),
                        Stamps stamps = Stamps::displayServer, ErrorReport report = {});
    ~EventClock() override;
    EventClock(const EventClock&) = delete;
    EventClock& operator=(const EventClock&) = delete;

    static constexpr int presentationBound = 500; // milliseconds

    [[nodiscard]] game::DateTime now() override;
    void pictureComing() override;
    bool tellsShown(const std::function<void(game::DateTime)>& told) override;

    // Pictures are timed at their presentation as this tells it, once chosen for
    // the desktop at start-up; none where the desktop does not tell.
    void presentWith(std::unique_ptr<PresentationClock> presentation);
    [[nodiscard]] PresentationClock* presentation() const { return frames.get(); }

    // Runs `drawing`, which paints the pixels and sends them; the event being
    // handled is timed by them from now on. The drawing calls painting() once
    // nothing but their sending is left, so that the request for the display
    // server's time goes out in the same write as they do.
    void draw(const std::function<void()>& drawing);
    void painting();

    // What the latest reading was taken from.
    [[nodiscard]] const TimeSource& lastSource() const { return source; }

    // While one lives, the event being delivered is parked on the clock, and
    // now() tells its time to every handler that runs for it: the game's
    // handlers ask the clock, and are handed no event. An input event brings
    // its stamp, 0 where it has none, read once on arrival; any other event
    // brings nothing. They nest as the events' deliveries do.
    class Handling {
    public:
        Handling(EventClock& clock, std::optional<std::uint32_t> inputStamp);
        ~Handling();
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        EventClock& clock;
    };

    [[nodiscard]] const ServerTimeBase& timeBase() const { return base; }

private:
    struct ParkedEvent {
        bool input = false;
        std::optional<double> moment; // milliseconds on the steady clock
        TimeSource source;            // of the moment
    };

    void calibrate();
    [[nodiscard]] double reading();
    [[nodiscard]] double timedTrip(const ServerTimeSample& sample, TimeSource::Kind kind);
    void tell(std::uint64_t picture, std::optional<PresentedFrame> frame);
    [[nodiscard]] StampReading read(std::uint32_t stamp, double receivedAt) const;

    std::unique_ptr<DisplayServerClock> server;
    Stamps stamps;
    ErrorReport report;
    std::uint64_t pictures = 0;
    double latestReading = 0;  // steady milliseconds, of now()'s latest
    double pictureDrawnAt = 0; // the latest reading before the latest picture was to be told
    std::function<void(game::DateTime)> pendingTold; // the latest picture's, until told
    ServerTimeBase base;
    std::unique_ptr<PresentationClock> frames; // may go by the base
    std::vector<ParkedEvent> parked;           // of the events being delivered, the innermost last
    TimeSource source;
    bool asked = false; // during a drawing: its request for the time is queued
};

} // namespace platform
