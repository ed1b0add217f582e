#include "platform/windows/PlatformChoice.h"

#include "platform/time/WaylandPresentation.h"
#include "platform/time/X11FrameTimings.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace platform {

std::string platformPluginFor(const DisplayEnvironment& environment) {
    if (!environment.qpaPlatform.empty()) {
        return environment.qpaPlatform;
    }
    if (!environment.x11Display.empty()) {
        return "xcb";
    }
    if (!environment.waylandDisplay.empty() || environment.sessionType == "wayland") {
        return "wayland";
    }
    return {};
}

void choosePlatformPlugin() {
    const auto read = [](const char* name) { return qgetenv(name).toStdString(); };
    const DisplayEnvironment environment{read("QT_QPA_PLATFORM"), read("DISPLAY"),
                                         read("WAYLAND_DISPLAY"), read("XDG_SESSION_TYPE")};
    if (!environment.qpaPlatform.empty()) {
        return;
    }
    const std::string plugin = platformPluginFor(environment);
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
