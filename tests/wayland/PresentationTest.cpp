#include "platform/time/PresentationClock.h"
#include "platform/time/SteadyClock.h"
#include "platform/windows/Application.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

// Run on a Wayland compositor that offers wp_presentation, by the application object the
// program uses, so that the frames are watched as the program's are.

namespace {

platform::PresentationClock* frames() {
    return static_cast<platform::Application*>(qApp)->presentation();
}

struct Told {
    bool told = false;
    std::optional<double> presentedAt;
    double toldAt = 0;
};

TEST(WaylandPresentation, WhatAWindowDrawsInAnEventIsShownAfterItWasDrawn) {
    ASSERT_NE(frames(), nullptr) << "the compositor offers no wp_presentation";
    QWidget window;
    window.resize(240, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    double drawnAt = 0;
    Told told;
    // Drawn in an event of its own, as the light timer's tick draws the lamp.
    QTimer::singleShot(0, &window, [&] {
        drawnAt = platform::steadyMilliseconds();
        window.repaint();
        frames()->whenShown([&told](std::optional<double> at) {
            told = {true, at, platform::steadyMilliseconds()};
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&told] { return told.told; }, 10'000));
    ASSERT_TRUE(told.presentedAt.has_value()) << "the frame was discarded";
    EXPECT_GT(*told.presentedAt, drawnAt);
    EXPECT_LT(*told.presentedAt, told.toldAt);
}

TEST(WaylandPresentation, WithNothingDrawnInTheEventItIsToldAtOnceThatNothingIsKnown) {
    ASSERT_NE(frames(), nullptr);
    Told told{false, 1.0, 0};
    frames()->whenShown([&told](std::optional<double> at) { told = {true, at, 0}; });
    EXPECT_TRUE(told.told);
    EXPECT_FALSE(told.presentedAt.has_value());
}

} // namespace

int main(int argc, char** argv) {
    platform::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
