// Wall time of the four reaction handlers in the shown game window, from the
// key event's delivery to its return, the start of the handler's cue included.
// The window, its light timer, the clock and the sound cues are the game's
// own; only the lamp is chosen here and the lamp lit at once.
//
//   bench_handlers [--samples N] [--other-cue] [--label TEXT]
//       N presses of each handler and outcome. With --other-cue each press
//       comes while the other player's cue plays. Run it with and without a
//       sound server (PULSE_SERVER) to compare.

#include "FakeServices.h"
#include "JsonLine.h"
#include "bench/CueLength.h"
#include "game/GameState.h"
#include "platform/controls/PushButton.h"
#include "platform/sound/SoundCuePlayer.h"
#include "platform/time/QtLightTimer.h"
#include "platform/time/SteadyClock.h"
#include "platform/time/SteadyMilliseconds.h"
#include "ui/Ampel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <cstring>
#include <string>

namespace {

constexpr std::int32_t red = 0;
constexpr std::int32_t green = 2;

struct Press {
    Qt::Key key;
    const char* text;
    const char* handler;
};
const Press brake1{Qt::Key_S, "s", "stopClick"};
const Press drive1{Qt::Key_D, "d", "fahr1Click"};
const Press brake2{Qt::Key_K, "k", "stop2Click"};
const Press drive2{Qt::Key_L, "l", "fahr2Click"};

const char* outcome(const Press& press, std::int32_t lamp) {
    const bool brakes = press.key == Qt::Key_S || press.key == Qt::Key_K;
    if (lamp == red) {
        return brakes ? "timed brake" : "wrong drive";
    }
    return brakes ? "wrong brake" : "correct drive";
}

class Bench {
public:
    Bench() : form(state, {clock, random, sound, messages}) {
        state.playerName1 = "Spieler 1";
        state.playerName2 = "Spieler 2";
        QObject::connect(&sound, &platform::SoundCuePlayer::started,
                         [this](const QString& cue) { settled(cue, true); });
        QObject::connect(&sound, &platform::SoundCuePlayer::stoodIn,
                         [this](const QString& cue) { settled(cue, false); });
        form.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&form));
    }

    // A round with the lamp lit now; a new game first before the game would end.
    void lightLamp(std::int32_t lamp) {
        if (state.roundNo + 1 >= state.rounds) {
            form.Neustart1->trigger();
        }
        random.script = {lamp, 0};
        form.start->click();
        form.Timer1->setInterval(1);
        static_cast<void>(QTest::qWaitFor([this] { return !form.Timer1->enabled(); }, 2000));
        QTest::qWait(5);
    }

    // Times one key press; after it, waits until its cue has played out.
    void measure(const Press& press, std::int32_t lamp, const std::string& label) {
        pending = false;
        const double ms = timedKey(press);
        kit::JsonLine()
            .add("condition", label)
            .add("handler", press.handler)
            .add("outcome", outcome(press, lamp))
            .add("ms", ms)
            .print();
        waitForCue();
        if (playing) {
            // The cue's own length, to wait for its end when a press is to meet silence.
            QTest::qWait(bench::cueLengthMs(lastCue.toStdString()) + 30);
        }
    }

    // The other player's wrong press, whose cue is playing when this returns.
    void startOtherCue(const Press& press) {
        pending = false;
        static_cast<void>(timedKey(press));
        waitForCue();
        QTest::qWait(playing ? 40 : 5);
    }

private:
    double timedKey(const Press& press) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QKeyEvent down(QEvent::KeyPress, press.key, Qt::NoModifier, press.text);
        QKeyEvent up(QEvent::KeyRelease, press.key, Qt::NoModifier, press.text);
        const double before = platform::steadyMilliseconds();
        QApplication::sendEvent(target, &down);
        const double after = platform::steadyMilliseconds();
        QApplication::sendEvent(target, &up);
        return after - before;
    }

    void settled(const QString& cue, bool started) {
        pending = true;
        playing = started;
        lastCue = cue;
    }

    void waitForCue() {
        playing = false;
        static_cast<void>(QTest::qWaitFor([this] { return pending; }, 700));
    }

    game::GameState state;
    platform::SteadyClock clock;
    fakes::ScriptedRandom random;
    platform::SoundCuePlayer sound;
    fakes::RecordingMessageBox messages;
    ui::TForm1 form;
    bool pending = false;
    bool playing = false;
    QString lastCue;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int samples = 50;
    bool otherCue = false;
    std::string label = "quiet";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) {
            samples = std::stoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--other-cue") == 0) {
            otherCue = true;
        } else if (std::strcmp(argv[i], "--label") == 0 && i + 1 < argc) {
            label = argv[++i];
        }
    }
    {
        Bench bench;
        for (int n = 0; n < samples; ++n) {
            for (const std::int32_t lamp : {red, green}) {
                if (otherCue) {
                    // The other player's press that has a cue: at red a drive
                    // crashes, at yellow or green a brake honks.
                    for (const Press* measured : {&brake1, &drive1, &brake2, &drive2}) {
                        const bool playerOne = measured == &brake1 || measured == &drive1;
                        const Press& other = playerOne ? (lamp == red ? drive2 : brake2)
                                                       : (lamp == red ? drive1 : brake1);
                        bench.lightLamp(lamp);
                        bench.startOtherCue(other);
                        bench.measure(*measured, lamp, label);
                    }
                } else {
                    for (const auto& [first, second] :
                         {std::pair{brake1, brake2}, std::pair{drive1, drive2}}) {
                        bench.lightLamp(lamp);
                        bench.measure(first, lamp, label);
                        bench.measure(second, lamp, label);
                    }
                }
            }
        }
    }
    return 0;
}
