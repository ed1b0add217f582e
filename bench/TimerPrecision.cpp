// Requested against actual tick of the light timer, armed and disarmed as the
// game does it: the game's own precise timer and Qt's coarse one, armed at the
// same moment with the same interval, one line of JSON per tick. A thread that
// sleeps the same intervals with clock_nanosleep, meanwhile, shows how late
// the machine itself wakes a sleeper, with no event loop involved.
//
//   bench_timer [--short N] [--long M]
//       N intervals drawn from 20 to 500 ms (log-uniform), then M of 2 to 12 s.

#include "JsonLine.h"
#include "platform/time/QtLightTimer.h"
#include "platform/time/SteadyMilliseconds.h"

#include <QApplication>
#include <QTimer>

#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::int32_t> intervals(int shortCount, int longCount) {
    std::mt19937 generator(20240601); // the same intervals in every run
    std::uniform_real_distribution<double> logUniform(std::log(20.0), std::log(500.0));
    std::vector<std::int32_t> all;
    all.reserve(static_cast<std::size_t>(shortCount + longCount));
    for (int i = 0; i < shortCount; ++i) {
        all.push_back(static_cast<std::int32_t>(std::lround(std::exp(logUniform(generator)))));
    }
    for (int i = 0; i < longCount; ++i) {
        all.push_back(longCount == 1 ? 2000 : 2000 + 10000 * i / (longCount - 1));
    }
    return all;
}

// One kind of timer, armed for one interval at a time; reports the tick and
// disarms itself, as the light timer's handler does.
class Arming {
public:
    using Arm = std::function<void(std::int32_t)>;
    using Disarm = std::function<void()>;

    Arming(const char* name, Arm arm, Disarm disarm)
        : name(name), arm(std::move(arm)), disarm(std::move(disarm)) {}

    void start(std::int32_t milliseconds) {
        requested = milliseconds;
        arm(milliseconds);
        // After arming: a tick can only look later than it was.
        armedAt = platform::steadyMilliseconds();
        waiting = true;
    }

    void tick() {
        const double at = platform::steadyMilliseconds();
        disarm();
        if (!waiting) {
            return;
        }
        waiting = false;
        kit::JsonLine()
            .add("timer", name)
            .add("requested", requested)
            .add("actual", at - armedAt)
            .print();
        if (onDone) {
            onDone();
        }
    }

    [[nodiscard]] bool done() const { return !waiting; }
    std::function<void()> onDone;

private:
    const char* name;
    Arm arm;
    Disarm disarm;
    std::int32_t requested = 0;
    double armedAt = 0;
    bool waiting = false;
};

void sleepEach(const std::vector<std::int32_t>& plan) {
    for (const std::int32_t ms : plan) {
        const timespec interval{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
        const double before = platform::steadyMilliseconds();
        clock_nanosleep(CLOCK_MONOTONIC, 0, &interval, nullptr);
        kit::JsonLine()
            .add("timer", "nanosleep")
            .add("requested", ms)
            .add("actual", platform::steadyMilliseconds() - before)
            .print();
    }
}

int count(int argc, char** argv, const char* option, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            return std::stoi(argv[i + 1]);
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::vector<std::int32_t> plan =
        intervals(count(argc, argv, "--short", 200), count(argc, argv, "--long", 6));

    platform::QtLightTimer light(1000, false);
    Arming precise(
        "precise",
        [&light](std::int32_t ms) {
            light.setInterval(ms);
            light.setEnabled(true);
        },
        [&light] { light.setEnabled(false); });
    light.setOnTick([&precise] { precise.tick(); });

    QTimer coarseTimer;
    coarseTimer.setTimerType(Qt::CoarseTimer);
    Arming coarse(
        "coarse", [&coarseTimer](std::int32_t ms) { coarseTimer.start(ms); },
        [&coarseTimer] { coarseTimer.stop(); });
    QObject::connect(&coarseTimer, &QTimer::timeout, [&coarse] { coarse.tick(); });

    std::size_t next = 0;
    const auto armBoth = [&] {
        if (next == plan.size()) {
            QApplication::quit();
            return;
        }
        const std::int32_t ms = plan[next++];
        precise.start(ms);
        coarse.start(ms);
    };
    // The next pair is armed from the event loop once both have ticked, not
    // from inside a tick.
    const auto whenBothDone = [&] {
        if (precise.done() && coarse.done()) {
            QTimer::singleShot(5, armBoth);
        }
    };
    precise.onDone = whenBothDone;
    coarse.onDone = whenBothDone;
    QTimer::singleShot(100, armBoth);
    std::thread sleeper(sleepEach, plan);
    const int result = QApplication::exec();
    sleeper.join();
    return result;
}
