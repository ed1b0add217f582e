#pragma once

#include "platform/time/ServerTimeBase.h"

#include <memory>
#include <optional>

namespace platform {

// The display server's own clock, read by a round trip. Its reply comes after
// every request sent before it has been carried out, drawing included.
class DisplayServerClock {
public:
    virtual ~DisplayServerClock() = default;
    [[nodiscard]] virtual std::optional<ServerTimeSample> sample() = 0;
    // A round trip in two halves: the request queued now goes out in the same
    // write as whatever the program sends next, so that no stall of the program
    // can come between them; collect waits for its reply. Where requests cannot
    // be queued, collect makes the whole round trip.
    virtual void queue() {}
    [[nodiscard]] virtual std::optional<ServerTimeSample> collect() { return sample(); }
};

// The X server's clock, the one that stamps its events, when the application
// runs on xcb and the server offers it; nothing otherwise.
[[nodiscard]] std::unique_ptr<DisplayServerClock> xServerClock();

} // namespace platform
