#include "platform/windows/PlatformChoice.h"

#include <gtest/gtest.h>

namespace {

struct PlatformCase {
    const char* name;
    platform::DisplayEnvironment environment;
    const char* plugin;
};

// QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE in; the plugin out.
const PlatformCase platformCases[] = {
    {"X11Session", {"", ":0", "", "x11"}, "xcb"},
    {"XWithoutSessionType", {"", ":1", "", ""}, "xcb"},
    {"WaylandWithXWayland", {"", ":0", "wayland-0", "wayland"}, "xcb"},
    {"WaylandSessionTypeWithXWayland", {"", ":0", "", "wayland"}, "xcb"},
    {"WaylandDisplayWithXWayland", {"", ":0", "wayland-0", ""}, "xcb"},
    {"PureWayland", {"", "", "wayland-0", "wayland"}, "wayland"},
    {"PureWaylandWithoutSessionType", {"", "", "wayland-1", ""}, "wayland"},
    {"PureWaylandSocketByDefault", {"", "", "", "wayland"}, "wayland"},
    {"UsersChoiceUnderWayland", {"wayland", ":0", "wayland-0", "wayland"}, "wayland"},
    {"UsersChoiceOffscreen", {"offscreen", ":0", "", "x11"}, "offscreen"},
    {"UsersChoiceWithoutDisplay", {"xcb", "", "", ""}, "xcb"},
    {"NoDisplayAtAll", {"", "", "", "tty"}, ""},
};

class PlatformChoice : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformChoice, XFirstUnlessTheUserChoseOrOnlyWaylandIsThere) {
    EXPECT_EQ(platform::platformPluginFor(GetParam().environment), GetParam().plugin);
}

INSTANTIATE_TEST_SUITE_P(Environments, PlatformChoice, ::testing::ValuesIn(platformCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
