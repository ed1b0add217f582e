#include "platform/time/QtLightTimer.h"

#include "game/GameError.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace platform {

QtLightTimer::QtLightTimer(std::int32_t milliseconds, bool armed, QObject* parent)
    : QObject(parent), interval_(milliseconds) {
    // The default coarse timer may fire 5 % early or late.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &QtLightTimer::tick);
    setEnabled(armed);
}

void QtLightTimer::setEnabled(bool armed) {
    if (armed == armed_) {
        return;
    }
    armed_ = armed;
    if (armed) {
        startCountdown();
    } else {
        timer.stop();
    }
}

void QtLightTimer::setInterval(std::int32_t milliseconds) {
    if (milliseconds == interval_) {
        return;
    }
    interval_ = milliseconds;
    if (armed_) {
        startCountdown();
    }
}

void QtLightTimer::setOnTick(std::function<void()> handler) {
    onTick = std::move(handler);
}

// A refused timer leaves the timer armed with no countdown running.
void QtLightTimer::startCountdown() {
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_);
    if (!wakeBefore(deadline)) {
        throw game::GameError("Not enough timers available");
    }
}

bool QtLightTimer::wakeBefore(Deadline due) {
    const auto left = due - std::chrono::steady_clock::now();
    // The kernel lets a poll's timeout run late by a thousandth of it, the event
    // loop adds its own delay: the QTimer goes off before both.
    const auto early = std::chrono::duration_cast<std::chrono::milliseconds>(
        left - left / pollSlackDivisor - wakeEarly);
    timer.start(std::max(early, std::chrono::milliseconds::zero()));
    if (timer.timerId() <= 0) {
        timer.stop();
        return false;
    }
    return true;
}

void QtLightTimer::tick() {
    // A long countdown wakes first well before its deadline, then again shortly
    // before it, so that the event loop is held only for the last moment.
    if (deadline - std::chrono::steady_clock::now() > wakeEarly + std::chrono::milliseconds(1)) {
        static_cast<void>(wakeBefore(deadline));
        return;
    }
    std::this_thread::sleep_until(deadline);
    // The next countdown runs from this deadline, as a periodic timer's would;
    // one that has fallen behind skips what it missed.
    const std::chrono::milliseconds interval(interval_);
    const Deadline now = std::chrono::steady_clock::now();
    deadline += interval;
    if (deadline <= now) {
        deadline = now + interval;
    }
    static_cast<void>(wakeBefore(deadline));
    if (onTick) {
        onTick();
    }
}

} // namespace platform
