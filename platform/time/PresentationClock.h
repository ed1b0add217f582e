#pragma once

#include <functional>
#include <optional>

class QWindow;

namespace platform {

// The frame that shows a picture, as the desktop told it: when it was presented, and
// whether no frame before it can have shown the picture already.
struct PresentedFrame {
    double moment = 0; // steady-clock milliseconds
    bool knownFirst = true;
};

// When the desktop presented the frame that first shows a picture, on the steady
// clock, for desktops that say so. One is chosen at start-up for the desktop the
// program runs on (platform/windows/PlatformChoice) and handed to the event clock.
// The application tells it when a window draws and when an event is done.
class PresentationClock {
public:
    // The frame, or nothing when the desktop could not tell its presentation: the
    // frame was discarded or never shown.
    using Presented = std::function<void(std::optional<PresentedFrame>)>;

    virtual ~PresentationClock() = default;

    // Whether the pictures drawn from now on will be told.
    [[nodiscard]] virtual bool tells() const = 0;
    // A picture whose presentation will be asked for is about to be drawn.
    virtual void pictureComing() {}
    // A window is about to draw during the current event.
    virtual void drawing(QWindow& /*window*/) {}
    // An event that an event loop delivered, a modal box's included, has been
    // handled: the next event draws a frame of its own, and the desktop's news
    // may be read, since no handler is running at that loop's level.
    virtual void handled() {}
    // Called once with the presentation of the frame that first shows what
    // was drawn during the current event: later, or at once when it is known
    // or nothing was drawn.
    virtual void whenShown(Presented presented) = 0;
};

} // namespace platform
