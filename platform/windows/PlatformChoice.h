#pragma once

#include "platform/time/EventClock.h"
#include "platform/time/PresentationClock.h"

#include <memory>
#include <string>

class QWidget;

namespace platform {

class ServerTimeBase;

// What the desktop the program runs on is and tells, chosen here once at
// start-up: the Qt platform plugin, the clock the input events are stamped on,
// and who tells when a picture's frame was presented.

// The display variables of the environment; an unset variable reads as empty.
struct DisplayEnvironment {
    std::string qpaPlatform;    // QT_QPA_PLATFORM, the user's own choice
    std::string x11Display;     // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string sessionType;    // XDG_SESSION_TYPE
};

// What the desktop tells about the frames it presents, asked only where the
// answer decides.
class DesktopProbe {
public:
    virtual ~DesktopProbe() = default;
    // The compositor of the X display gives X11 windows frame times.
    [[nodiscard]] virtual bool x11FrameTimes() = 0;
    // The Wayland compositor offers wp_presentation.
    [[nodiscard]] virtual bool waylandPresentation() = 0;
};

// The Qt platform plugin the game runs on. The user's choice stands. Otherwise
// an X display wins, since only there do the windows stand where the game puts
// them, unless it is a Wayland compositor's Xwayland that gives its X11 windows
// no frame times while its own windows get wp_presentation: there natively on
// Wayland the lamp is timed at its presentation. Wayland without an X display
// is Wayland. Empty when there is no display at all: Qt then says why it
// cannot start.
[[nodiscard]] std::string platformPluginFor(const DisplayEnvironment& environment,
                                            DesktopProbe& desktop);

// Sets QT_QPA_PLATFORM for this process when the user has not set it, asking
// the desktop through its own connections. To be called before the application
// object is made.
void choosePlatformPlugin();

// Whether the application runs on Wayland's own platform plugin, not on Xwayland.
[[nodiscard]] bool onWayland();

// The clock the input events' stamps count on the platform the application runs on.
[[nodiscard]] EventClock::Stamps stampsOfPlatform();

// Who tells when the pictures drawn in this window were presented, on the
// platform the application runs on: wp_presentation natively on Wayland, X11
// frame timings (by the X server's time, put on the steady clock by `base`)
// on X11; nothing where the desktop offers neither.
[[nodiscard]] std::unique_ptr<PresentationClock> presentationFor(QWidget& window,
                                                                 const ServerTimeBase& base);

} // namespace platform
