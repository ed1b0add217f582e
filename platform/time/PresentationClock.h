#pragma once

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace platform {

// When the desktop showed a frame, for desktops that say so. What a window
// draws while one event is handled reaches the screen in one frame; the
// application tells the clock when drawing starts and when the event is done.
class PresentationClock {
public:
    // The frame's presentation in the steady clock's milliseconds, or nothing
    // when the desktop could not tell: the frame was discarded or never shown.
    using Presented = std::function<void(std::optional<double>)>;

    virtual ~PresentationClock() = default;

    // A window is about to draw during the current event.
    virtual void drawing(QWindow& window) = 0;
    // An event that an event loop delivered, a modal box's included, has been
    // handled: the next event draws a frame of its own, and the desktop's news
    // may be read, since no handler is running at that loop's level.
    virtual void handled() = 0;
    // Called once with the presentation of the frame that first shows what
    // was drawn during the current event: later, or at once when it is known
    // or nothing was drawn.
    virtual void whenShown(Presented presented) = 0;
};

// The frames' presentation on native Wayland where the compositor offers it
// (wp_presentation); nothing elsewhere.
[[nodiscard]] std::unique_ptr<PresentationClock> waylandPresentationClock();

} // namespace platform
