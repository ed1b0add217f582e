/*
 * Checks which Qt platform plugin is chosen from the environment and from what the desktop tells.
 * Each table row becomes one test: its two answers go into a ToldDesktop, the choice is made from
 * that and the row's environment, and both the plugin and whether the desktop was asked are
 * compared. A plugin set by the user wins, and a single display decides by itself. With both
 * displays there, Wayland is taken only if it tells when frames are presented and X does not.
 */
#include "platform/windows/PlatformChoice.h"

#include <gtest/gtest.h>

namespace {

// What the desktop tells, as a table row gives it; it notes whether it was asked.
class ToldDesktop final : public platform::DesktopProbe {
public:
    ToldDesktop(bool x11FrameTimes, bool waylandPresentation)
        : x11Told(x11FrameTimes), waylandTold(waylandPresentation) {}
    bool x11FrameTimes() override {
        asked = true;
        return x11Told;
    }
    bool waylandPresentation() override {
        asked = true;
        return waylandTold;
    }
    // Either question sets it, so it shows that the desktop was asked, but not what.
    bool asked = false;

private:
    bool x11Told;
    bool waylandTold;
};

struct PlatformCase {
    // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
    // digits and underscores only.
    const char* name;
    platform::DisplayEnvironment environment;
    // The expected plugin, empty where there is neither a display nor a choice by the user.
    const char* plugin;
    bool x11FrameTimes;       // _NET_WM_FRAME_DRAWN in the X display's _NET_SUPPORTED
    bool waylandPresentation; // wp_presentation among the Wayland compositor's globals
    bool asksTheDesktop;      // only where both displays are there to choose from
};

// QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE in, and the plugin out,
// with what the desktop tells.
const PlatformCase platformCases[] = {
    {"X11Session", {"", ":0", "", "x11"}, "xcb", false, false, false},
    {"X11SessionWithFrameTimes", {"", ":0", "", "x11"}, "xcb", true, false, false},
    {"XWithoutSessionType", {"", ":1", "", ""}, "xcb", false, false, false},
    {"WaylandWithXWayland", {"", ":0", "wayland-0", "wayland"}, "xcb", true, true, true},
    {"WaylandSessionTypeWithXWayland", {"", ":0", "", "wayland"}, "xcb", true, true, true},
    {"WaylandDisplayWithXWayland", {"", ":0", "wayland-0", ""}, "xcb", true, true, true},
    {"KWin6WithXWayland", {"", ":0", "wayland-0", "wayland"}, "wayland", false, true, true},
    {"KWin6BySessionTypeAlone", {"", ":0", "", "wayland"}, "wayland", false, true, true},
    {"Plasma527WithXWayland", {"", ":0", "wayland-0", "wayland"}, "xcb", false, false, true},
    {"OnlyXWaylandTells", {"", ":0", "wayland-0", "wayland"}, "xcb", true, false, true},
    {"PureWayland", {"", "", "wayland-0", "wayland"}, "wayland", false, true, false},
    {"PureWaylandUntold", {"", "", "wayland-0", "wayland"}, "wayland", false, false, false},
    {"PureWaylandWithoutSessionType", {"", "", "wayland-1", ""}, "wayland", false, true, false},
    {"PureWaylandSocketByDefault", {"", "", "", "wayland"}, "wayland", false, true, false},
    {"UsersChoiceUnderWayland",
     {"wayland", ":0", "wayland-0", "wayland"},
     "wayland",
     true,
     true,
     false},
    {"UsersChoiceOfXOnKWin6", {"xcb", ":0", "wayland-0", "wayland"}, "xcb", false, true, false},
    {"UsersChoiceOffscreen", {"offscreen", ":0", "", "x11"}, "offscreen", false, false, false},
    {"UsersChoiceWithoutDisplay", {"xcb", "", "", ""}, "xcb", false, false, false},
    {"NoDisplayAtAll", {"", "", "", "tty"}, "", false, false, false},
};

class PlatformChoice : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformChoice, XUnlessTheUserChoseOrWaylandAloneTellsWhenFramesArePresented) {
    const PlatformCase& c = GetParam();
    // Made anew for each row, as nothing sets its asked flag back.
    ToldDesktop desktop(c.x11FrameTimes, c.waylandPresentation);
    EXPECT_EQ(platform::platformPluginFor(c.environment, desktop), c.plugin);
    // KWin6WithXWayland and UsersChoiceOfXOnKWin6 have the same displays and the same answers: the
    // first is asked and gives wayland, the second gives xcb unasked, because the user's choice
    // comes first.
    EXPECT_EQ(desktop.asked, c.asksTheDesktop);
}

INSTANTIATE_TEST_SUITE_P(Environments, PlatformChoice, ::testing::ValuesIn(platformCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
