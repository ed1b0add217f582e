#include "platform/time/EventClock.h"
#include "platform/time/SteadyClock.h"
#include "platform/time/WaylandPresentation.h"
#include "platform/windows/Application.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Run on a Wayland compositor that offers wp_presentation, by the application object the
// program uses and a clock handed the presentation, so that the frames are watched as the
// program's are.

namespace {

platform::PresentationClock* frames() {
    return static_cast<platform::Application*>(qApp)->eventClock()->presentation();
}

struct Told {
    bool told = false;
    std::optional<platform::PresentedFrame> frame;
    double toldAt = 0;
};

// A window on the screen, and what the clock told of one frame of it.
class WaylandPresentation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(frames(), nullptr) << "the compositor offers no wp_presentation";
        window.resize(240, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // mutter 48 discards the frames of a window just mapped, for most of a second:
        // drawn until one is presented, so that each case starts on a window on the screen.
        const double until = platform::steadyMilliseconds() + 10'000;
        do {
            told = {};
            QTimer::singleShot(0, &window, [this] { draw(); });
            ASSERT_TRUE(QTest::qWaitFor([this] { return told.told; }, 10'000));
        } while (!told.frame && platform::steadyMilliseconds() < until);
        ASSERT_TRUE(told.frame.has_value()) << "the compositor presented no frame";
        told = {};
    }

    // Draws the window and asks when that was shown; returns when it was drawn.
    double draw(const std::function<void()>& onTold = {}) {
        const double drawnAt = platform::steadyMilliseconds();
        window.repaint();
        frames()->whenShown([this, onTold](std::optional<platform::PresentedFrame> frame) {
            told = {true, frame, platform::steadyMilliseconds()};
            if (onTold) {
                onTold();
            }
        });
        return drawnAt;
    }

    void expectShownBetween(double drawnAt) const {
        ASSERT_TRUE(told.frame.has_value()) << "the frame was discarded";
        EXPECT_GT(told.frame->moment, drawnAt);
        EXPECT_LT(told.frame->moment, told.toldAt);
    }

    QWidget window;
    Told told;
};

TEST_F(WaylandPresentation, WhatAWindowDrawsInAnEventIsShownAfterItWasDrawn) {
    double drawnAt = 0;
    // Drawn in an event of its own, as the light timer's tick draws the lamp.
    QTimer::singleShot(0, &window, [&] { drawnAt = draw(); });
    ASSERT_TRUE(QTest::qWaitFor([this] { return told.told; }, 10'000));
    expectShownBetween(drawnAt);
}

TEST_F(WaylandPresentation, WhatIsDrawnUnderAModalLoopIsToldWhileTheLoopRuns) {
    double drawnAt = 0;
    bool toldInLoop = false;
    // As a message box's loop runs inside the handler of the key that opened it.
    QTimer::singleShot(0, &window, [&] {
        QEventLoop modal;
        QTimer::singleShot(0, &window, [&] {
            drawnAt = draw([&] {
                toldInLoop = modal.isRunning();
                modal.quit();
            });
        });
        QTimer::singleShot(10'000, &modal, &QEventLoop::quit);
        modal.exec();
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return told.told; }, 20'000));
    EXPECT_TRUE(toldInLoop);
    expectShownBetween(drawnAt);
}

TEST_F(WaylandPresentation, WithNothingDrawnInTheEventItIsToldAtOnceThatNothingIsKnown) {
    told.frame = platform::PresentedFrame{1.0};
    frames()->whenShown([this](std::optional<platform::PresentedFrame> frame) {
        told = {true, frame, 0};
    });
    EXPECT_TRUE(told.told);
    EXPECT_FALSE(told.frame.has_value());
}

} // namespace

int main(int argc, char** argv) {
    platform::Application application(argc, argv);
    platform::EventClock clock(nullptr, platform::EventClock::Stamps::monotonic);
    clock.presentWith(platform::WaylandPresentation::onQtsConnection());
    application.timeEventsBy(&clock);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    application.timeEventsBy(nullptr);
    return status;
}
