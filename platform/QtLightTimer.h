#pragma once

#include "game/LightTimer.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace platform {

// The game window's light timer on a precise QTimer. QTimer restarts its
// countdown when started while active or given the interval it has, so both
// are guarded here: only a real change of flag or interval touches the countdown.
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
    void startCountdown();

    QTimer timer;
    std::function<void()> onTick;
    bool armed_ = false;
    std::int32_t interval_ = 0;
};

} // namespace platform
