#pragma once

#include "platform/time/ServerTimeBase.h"

namespace platform {

// What a reading of the event clock was taken from.
struct TimeSource {
    enum class Kind {
        stamp,          // an input event's stamp
        handlerClock,   // an input event's handler read the steady clock: see refusal
        drawing,        // the display server's time of the drawing sent with it
        serverCaughtUp, // the display server's time once it had carried out all sent
        steadyClock,    // no display server clock to be had
    };
    Kind kind = Kind::steadyClock;
    StampRefusal refusal = StampRefusal::none;
    double roundTripMs = 0; // of the display server's times: request to reply
    double withinMs = 0;    // how wide the span is that the moment was placed in

    // A round trip longer than one of the server's milliseconds was held up
    // somewhere; the moment is then placed by the calibration, not by the trip.
    [[nodiscard]] bool heldUp() const { return roundTripMs > 1.0; }
};

} // namespace platform
