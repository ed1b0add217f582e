#pragma once

#include "game/LightTimer.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// The game window's light timer on a precise QTimer. QTimer restarts its
// countdown when started while active or given the interval it has, so both
// are guarded here: only a real change of flag or interval touches the countdown.
//
// The event loop wakes a precise QTimer late, by up to a thousandth of its
// interval and some milliseconds more, so the QTimer is set to go off early and
// the last few milliseconds are slept to the exact deadline: a tick is never
// early and late only by the system's own wake-up from a sleep.
class QtLightTimer final : public QObject, public game::LightTimer {
    Q_OBJECT

public:
    // Armed here, the countdown of the interval starts at once.
    QtLightTimer(std::int32_t milliseconds, bool armed, QObject* parent = nullptr);

    void setEnabled(bool armed) override;
    [[nodiscard]] bool enabled() const override { return armed_; }
    void setInterval(std::int32_t milliseconds) override;
    [[nodiscard]] std::int32_t interval() const override { return interval_; }

    // Called at every tick, on the thread that owns the timer.
    void setOnTick(std::function<void()> handler);

private:
    using Deadline = std::chrono::steady_clock::time_point;

    // How much earlier than the deadline the QTimer goes off at the last, and
    // so the longest that a tick holds the event loop.
    static constexpr std::chrono::milliseconds wakeEarly{3};
    // The share of a poll's timeout that the kernel may add to it.
    static constexpr int pollSlackDivisor = 1000;

    void startCountdown();
    [[nodiscard]] bool wakeBefore(Deadline due);
    void tick();

    QTimer timer;
    std::function<void()> onTick;
    bool armed_ = false;
    std::int32_t interval_ = 0;
    Deadline deadline;
};

} // namespace platform
