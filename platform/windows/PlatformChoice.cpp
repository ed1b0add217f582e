/*
 * Settles which Qt platform plugin the process uses, then answers the questions that depend on it.
 * Before the application object exists, the environment variables decide, with short probes of the
 * display servers where those leave a choice. Afterwards onWayland and the two functions built on
 * it go by the plugin name Qt reports, not by the variables.
 */
#include "platform/windows/PlatformChoice.h"

#include "platform/time/WaylandPresentation.h"
#include "platform/time/X11FrameTimings.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

// Asks through connections of its own, before Qt makes its.
class OwnConnections final : public DesktopProbe {
public:
    bool x11FrameTimes() override {
        // xcb_connect returns a connection object even when it fails, so the error is checked
        // before the connection is used, and the disconnect is due in both cases.
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool told =
            xcb_connection_has_error(connection) == 0 && x11FrameTimesOffered(connection);
        xcb_disconnect(connection);
        return told;
    }

    bool waylandPresentation() override {
        wl_display* display = wl_display_connect(nullptr);
        if (display == nullptr) {
            return false;
        }
        const bool told = wpPresentationOffered(display);
        wl_display_disconnect(display);
        return told;
    }
};

} // namespace

std::string platformPluginFor(const DisplayEnvironment& environment, DesktopProbe& desktop) {
    if (!environment.qpaPlatform.empty()) {
        return environment.qpaPlatform;
    }
    const bool wayland =
        !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
    if (!environment.x11Display.empty()) {
        // The order of the operands keeps the probes rare: with DISPLAY set and no sign of Wayland
        // neither runs, and the Wayland compositor is asked only once X11 has offered no frame
        // times.
        const bool waylandTellsMore =
            wayland && !desktop.x11FrameTimes() && desktop.waylandPresentation();
        return waylandTellsMore ? "wayland" : "xcb";
    }
    return wayland ? "wayland" : std::string{};
}

void choosePlatformPlugin() {
    const auto read = [](const char* name) { return qgetenv(name).toStdString(); };
    const DisplayEnvironment environment{read("QT_QPA_PLATFORM"), read("DISPLAY"),
                                         read("WAYLAND_DISPLAY"), read("XDG_SESSION_TYPE")};
    // Returning here leaves the user's variable untouched and opens no connection.
    if (!environment.qpaPlatform.empty()) {
        return;
    }
    OwnConnections desktop;
    const std::string plugin = platformPluginFor(environment, desktop);
    if (!plugin.empty()) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(plugin));
    }
}

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

EventClock::Stamps stampsOfPlatform() {
    return onWayland() ? EventClock::Stamps::monotonic : EventClock::Stamps::displayServer;
}

std::unique_ptr<PresentationClock> presentationFor(QWidget& window, const ServerTimeBase& base) {
    if (onWayland()) {
        return WaylandPresentation::onQtsConnection();
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return std::make_unique<X11FrameTimings>(window, base);
    }
    return nullptr;
}

} // namespace platform
