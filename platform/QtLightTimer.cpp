/*
 * Drives a replaceable tick handler from a QTimer, with its own record of flag and interval to
 * compare new settings against. Both setters start the countdown through startCountdown(), which
 * throws when the system gives no timer.
 */
#include "platform/QtLightTimer.h"

#include "game/GameError.h"

#include <utility>

namespace platform {

QtLightTimer::QtLightTimer(std::int32_t milliseconds, bool armed, QObject* parent)
    : QObject(parent), interval_(milliseconds) {
    // The default coarse timer may fire 5 % early or late.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [this] {
        if (onTick) {
            onTick();
        }
    });
    // armed_ is still false here, so false changes nothing and true starts the countdown.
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
    } else {
        // Setting the interval of a stopped QTimer does not start it.
        timer.setInterval(milliseconds);
    }
}

void QtLightTimer::setOnTick(std::function<void()> handler) {
    onTick = std::move(handler);
}

// A refused timer leaves the timer armed with no countdown running.
void QtLightTimer::startCountdown() {
    timer.start(interval_);
    if (timer.timerId() <= 0) {
        timer.stop();
        throw game::GameError("Not enough timers available");
    }
}

} // namespace platform
