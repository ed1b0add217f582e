#include "platform/time/QtLightTimer.h"
#include "contract/LightTimerContract.h"
#include "game/GameError.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Real time on the event loop. A wait may overrun its mark on a loaded
// machine; the contract's marks lie 0.4 units from every due tick, so a play
// whose waits overran by 0.25 units in all can no longer tell and is not judged.
struct QtTimerHarness {
    static constexpr int unit = 200;
    static constexpr std::chrono::milliseconds overrunAllowed{unit / 4};
    int ticked = 0;
    std::chrono::steady_clock::duration overrun{};
    std::unique_ptr<platform::QtLightTimer> qtTimer;

    QtTimerHarness() {
        qtTimer = std::make_unique<platform::QtLightTimer>(1000, false);
        qtTimer->setOnTick([this] { ++ticked; });
    }
    game::LightTimer& timer() { return *qtTimer; }
    void elapse(int ms) {
        const auto start = std::chrono::steady_clock::now();
        QTest::qWait(ms);
        // qWait may end on a sleep without handling what fell due during it.
        QCoreApplication::processEvents();
        const auto waited = std::chrono::steady_clock::now() - start;
        overrun += std::max(waited - std::chrono::milliseconds(ms),
                            std::chrono::steady_clock::duration::zero());
    }
    int ticks() const { return ticked; }
    bool keptTime() const { return overrun < overrunAllowed; }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, LightTimerContract, QtTimerHarness);

namespace {

TEST(QtLightTimer, ConstructedArmedItCountsFromItsCreation) {
    std::vector<std::chrono::steady_clock::duration> ticks;
    const auto madeAt = std::chrono::steady_clock::now();
    platform::QtLightTimer timer(300, true);
    timer.setOnTick([&] {
        ticks.push_back(std::chrono::steady_clock::now() - madeAt);
        timer.setEnabled(false);
    });
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks.empty(); }, 10000));
    EXPECT_GE(ticks.front(), std::chrono::milliseconds(300));
    // Disarmed by its own handler: one tick per arming, however long one waits.
    QTest::qWait(400);
    EXPECT_EQ(ticks.size(), 1U);
    EXPECT_FALSE(timer.enabled());
}

// The QTimer goes off early and the rest is slept: no tick may come before its time.
TEST(QtLightTimer, NoTickComesBeforeItsIntervalHasPassed) {
    for (const int interval : {0, 1, 2, 3, 4, 7, 16, 41}) {
        platform::QtLightTimer timer(interval, false);
        std::vector<std::chrono::steady_clock::duration> ticks;
        std::chrono::steady_clock::time_point armedAt;
        timer.setOnTick([&] {
            ticks.push_back(std::chrono::steady_clock::now() - armedAt);
            if (ticks.size() == 3) {
                timer.setEnabled(false);
            }
        });
        armedAt = std::chrono::steady_clock::now();
        timer.setEnabled(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.enabled(); }, 5000)) << interval;
        for (std::size_t n = 0; n < ticks.size(); ++n) {
            // A periodic timer's n-th tick is due n intervals after the arming.
            EXPECT_GE(ticks[n], std::chrono::milliseconds(interval) * static_cast<int>(n + 1))
                << "interval " << interval << ", tick " << n + 1;
        }
    }
}

// A thread without an event loop has no timers to give: arming there is refused.
TEST(QtLightTimer, ARefusedTimerReportsItAndStaysArmedWithoutCountdown) {
    bool refused = false;
    bool armedAfter = false;
    std::thread([&] {
        platform::QtLightTimer timer(100, false);
        try {
            timer.setEnabled(true);
        } catch (const game::GameError& error) {
            refused = std::string(error.what()) == "Not enough timers available";
        }
        armedAfter = timer.enabled();
    }).join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(armedAfter);
}

} // namespace
