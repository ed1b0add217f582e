#pragma once

#include "game/Clock.h"
#include "platform/time/DisplayServerClock.h"
#include "platform/time/ServerTimeBase.h"

#include <cstdint>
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
// - elsewhere, the moment the display server has carried out everything we
//   sent it, so that a lamp drawn just before is timed from its pixels being
//   there; the steady clock where no display server clock can be had.
class EventClock final : public game::Clock {
public:
    // Whose clock the input events' stamps count.
    enum class Stamps { displayServer, monotonic };

    explicit EventClock(std::unique_ptr<DisplayServerClock> server = xServerClock(),
                        Stamps stamps = stampsOfPlatform());

    [[nodiscard]] game::DateTime now() override;

    // While one lives, the clock tells the time of this event. An input event
    // brings its stamp, 0 where it has none; any other event brings nothing.
    // They nest as the events' deliveries do.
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
    struct Event {
        bool input = false;
        std::optional<double> moment; // milliseconds on the steady clock
    };

    [[nodiscard]] static Stamps stampsOfPlatform();
    void calibrate();
    [[nodiscard]] std::optional<double> stampedTime(std::uint32_t stamp) const;

    std::unique_ptr<DisplayServerClock> server;
    Stamps stamps;
    ServerTimeBase base;
    std::vector<Event> handled; // the innermost last
};

} // namespace platform
