#pragma once

#include <string>

namespace platform {

// The display variables of the environment; an unset variable reads as empty.
struct DisplayEnvironment {
    std::string qpaPlatform;    // QT_QPA_PLATFORM, the user's own choice
    std::string x11Display;     // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string sessionType;    // XDG_SESSION_TYPE
};

// The Qt platform plugin the game runs on. The user's choice stands; otherwise
// an X display wins, also under Wayland (XWayland), since only there do the
// windows stand at their places and key presses carry the X server's time.
// Empty when there is no display at all: Qt then says why it cannot start.
[[nodiscard]] std::string platformPluginFor(const DisplayEnvironment& environment);

// Sets QT_QPA_PLATFORM for this process when the user has not set it. To be
// called before the application object is made.
void choosePlatformPlugin();

// Whether the application runs on Wayland's own platform plugin, not on XWayland.
[[nodiscard]] bool onWayland();

} // namespace platform
