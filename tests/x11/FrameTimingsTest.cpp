#include "platform/time/EventClock.h"
#include "platform/time/SteadyClock.h"
#include "platform/time/X11FrameTimings.h"
#include "platform/windows/Application.h"

#include <QPalette>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// Run on an X display by the application object the program uses and a clock on the X
// server's time: on mutter's Xwayland, which tells frame timings, and on Xvfb, which has
// no compositor to tell them.

namespace {

bool composited() {
    const char* desktop = std::getenv("BLITZSTOPP_DESKTOP");
    return desktop != nullptr && std::string_view(desktop) == "mutter";
}

platform::Application& application() {
    return *static_cast<platform::Application*>(qApp);
}

struct Told {
    bool told = false;
    std::optional<platform::PresentedFrame> frame;
    double toldAt = 0;
};

// A window on the screen whose pictures the clock times by the frame timings.
class X11FrameTimings : public ::testing::Test {
protected:
    void SetUp() override {
        clock.presentWith(std::make_unique<platform::X11FrameTimings>(window, clock.timeBase()));
        application().timeEventsBy(&clock);
        window.setAutoFillBackground(true);
        window.resize(240, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override { application().timeEventsBy(nullptr); }

    platform::PresentationClock& frames() { return *clock.presentation(); }

    // Draws a picture, as the light timer's tick draws the lamp, and asks when it was
    // shown; returns when it was drawn.
    double draw() {
        frames().pictureComing();
        const double drawnAt = platform::steadyMilliseconds();
        // Pixels of its own: a compositor may present no frame where nothing changed.
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window,
                         palette.color(QPalette::Window) == Qt::red ? Qt::blue : Qt::red);
        window.setPalette(palette);
        window.repaint();
        frames().whenShown([this](std::optional<platform::PresentedFrame> frame) {
            told = {true, frame, platform::steadyMilliseconds()};
        });
        return drawnAt;
    }

    QWidget window;
    platform::EventClock clock; // on the X server's time, by default
    Told told;
};

TEST_F(X11FrameTimings, WhatTheWindowDrawsIsPresentedAfterItWasDrawn) {
    if (!composited()) {
        GTEST_SKIP() << "no compositor tells frame timings here";
    }
    ASSERT_TRUE(frames().tells());
    // mutter 48 tells the frames of a window it has just mapped without their
    // presentation: drawn again until one is told with it.
    const double until = platform::steadyMilliseconds() + 10'000;
    double drawnAt = 0;
    do {
        told = {};
        QTimer::singleShot(0, &window, [&] { drawnAt = draw(); });
        ASSERT_TRUE(QTest::qWaitFor([this] { return told.told; }, 10'000));
    } while (!told.frame && platform::steadyMilliseconds() < until);
    ASSERT_TRUE(told.frame.has_value()) << "the compositor told no presentation";
    EXPECT_GT(told.frame->moment, drawnAt);
    EXPECT_LT(told.frame->moment, told.toldAt);
}

TEST_F(X11FrameTimings, WithoutACompositorNothingIsTold) {
    if (composited()) {
        GTEST_SKIP() << "the compositor here tells frame timings";
    }
    EXPECT_FALSE(frames().tells());
}

TEST(X11FrameTimingsBeforeShown, AWindowNotYetShownTellsNothingAndAnswersAtOnce) {
    QWidget hidden;
    const platform::EventClock clock;
    platform::X11FrameTimings frames(hidden, clock.timeBase());
    EXPECT_FALSE(frames.tells());
    Told told;
    told.frame = platform::PresentedFrame{1.0};
    frames.whenShown([&told](std::optional<platform::PresentedFrame> frame) {
        told = {true, frame, 0};
    });
    EXPECT_TRUE(told.told);
    EXPECT_FALSE(told.frame.has_value());
}

} // namespace

int main(int argc, char** argv) {
    platform::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
