// Writes down what the tests and the benchmark know of the program, as the program itself has
// it: each window's title and placement, each control's place, size, caption, font and
// accessible name, the controls that the game window's display operations reach, the cues the
// game plays, which cue each press plays and the tone that stands in for them. The windows
// are made as start-up makes them, offscreen, and never shown.
//   describe_program OUTPUT.json

#include "FakeLightTimer.h"
#include "FakeServices.h"
#include "FakeWindow.h"
#include "game/Controls.h"
#include "game/GameHandlers.h"
#include "game/GameState.h"
#include "game/SoundCue.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabelledField.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/ReadOnlyField.h"
#include "platform/controls/Shape.h"
#include "platform/sound/SoundCuePlayer.h"
#include "platform/sound/StandInTone.h"
#include "ui/Ampel.h"
#include "ui/Ampel2.h"
#include "ui/Ampel3.h"
#include "ui/Ampel4.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace {

QJsonObject fontOf(const QWidget& widget) {
    const QFont& font = widget.font();
    return {{"family", font.family()},
            {"pixelSize", font.pixelSize()},
            {"bold", font.bold()},
            {"italic", font.italic()},
            {"underline", font.underline()}};
}

// What the control says on screen, for the kinds that say something.
QJsonValue captionOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const platform::Label*>(&control)) {
        return label->caption();
    }
    if (const auto* field = qobject_cast<const platform::LabelledField*>(&control)) {
        return field->captionLabel().caption();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return button->text();
    }
    return QJsonValue::Null;
}

QJsonObject controlOf(const QWidget& control) {
    const QRect box = control.geometry(); // in the client area
    const QString kind = QString::fromLatin1(control.metaObject()->className());
    return {{"kind", kind.section(QStringLiteral("::"), -1)},
            {"x", box.x()},
            {"y", box.y()},
            {"width", box.width()},
            {"height", box.height()},
            {"caption", captionOf(control)},
            {"font", fontOf(control)},
            {"accessibleName", control.accessibleName()}};
}

// The controls the window's layout named, by name.
// The frame a window counts in its size where the desktop tells none.
QJsonObject plainFrame() {
    const QMargins frame = platform::FramedWindow::plainFrame;
    return {{"left", frame.left()},
            {"top", frame.top()},
            {"right", frame.right()},
            {"bottom", frame.bottom()}};
}

QJsonObject windowOf(const platform::FramedWindow& window) {
    QJsonObject controls;
    for (const QWidget* control :
         window.clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->objectName().isEmpty()) {
            controls[control->objectName()] = controlOf(*control);
        }
    }
    const platform::WindowPlacement& placement = window.initialPlacement();
    return {{"title", window.windowTitle()},
            {"left", placement.topLeft.x()},
            {"top", placement.topLeft.y()},
            {"width", placement.size.width()},
            {"height", placement.size.height()},
            {"frame", placement.frame == platform::Frame::fixed ? "fixed" : "resizable"},
            {"controls", controls}};
}

// The names of the controls that a display operation reaches, in the order of its enum.
template <class Enum, class Control>
QJsonArray namesOf(const ui::TForm1& window, Control* (ui::TForm1::*of)(Enum) const) {
    QJsonArray names;
    for (std::size_t i = 0; i < game::countOf<Enum>; ++i) {
        names.append((window.*of)(static_cast<Enum>(i))->objectName());
    }
    return names;
}

QString fileName(const std::string& cue) {
    return QString::fromStdString(std::filesystem::path(cue).filename().string());
}

QJsonArray cueFiles() {
    QJsonArray files;
    for (const char* cue : game::cues) {
        files.append(fileName(cue));
    }
    return files;
}

// The game's own tone, which sounds in place of a cue that cannot be played or is not ready
// in time.
QJsonObject standInTone() {
    return QJsonObject{{"hz", platform::StandInTone::frequency},
                       {"seconds", platform::StandInTone::toneMs / 1000.0},
                       {"readyWithinSeconds", platform::SoundCuePlayer::readyWithin / 1000.0}};
}

// The cue file that a press plays before the round's lamp or once the lamp of the code lit,
// or null for none, as the handlers play it in a round of their own on stand-ins.
QJsonValue cueOfPress(void (game::GameHandlers::*press)(), std::optional<std::int32_t> lit) {
    game::GameState state;
    fakes::FakeWindow window;
    fakes::FakeLightTimer timer;
    fakes::SettableClock clock;
    fakes::SteerableRandom random;
    fakes::RecordingSound sound;
    fakes::RecordingMessageBox messages;
    game::GameHandlers handlers{state, window, timer, {clock, random, sound, messages}};
    timer.onTick = [&handlers] { handlers.Timer1Timer(); };
    random.lamp = lit.value_or(0);
    handlers.FormCreate();
    handlers.startClick();
    if (lit) {
        timer.runOut();
    }
    clock.setMilliseconds(250);
    (handlers.*press)();
    return sound.started.empty() ? QJsonValue(QJsonValue::Null) : fileName(sound.started.back());
}

// Per kind of press, the cue it plays before the lamp and under each lamp, in the order of
// the lamps.
QJsonObject cuesOfPresses() {
    QJsonObject presses;
    for (const auto& [kind, press] : {std::pair{"brake", &game::GameHandlers::stopClick},
                                      std::pair{"drive", &game::GameHandlers::fahr1Click}}) {
        QJsonArray lit;
        for (std::size_t lamp = 0; lamp < game::countOf<game::Lamp>; ++lamp) {
            lit.append(cueOfPress(press, static_cast<std::int32_t>(lamp)));
        }
        presses[QString::fromLatin1(kind)] =
            QJsonObject{{"early", cueOfPress(press, std::nullopt)}, {"lit", lit}};
    }
    return presses;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: describe_program OUTPUT.json\n";
        return 2;
    }
    const QApplication application(argc, argv);
    game::GameState state;
    fakes::SettableClock clock;
    fakes::SteerableRandom random;
    fakes::RecordingSound sound;
    fakes::RecordingMessageBox messages;
    const ui::TForm4 form4(state);
    const ui::TForm1 form1(state, {clock, random, sound, messages});
    const ui::TForm2 form2;
    const ui::TForm3 form3(state);

    QJsonObject gameWindow = windowOf(form1);
    gameWindow["captions"] = namesOf(form1, &ui::TForm1::labelOf);
    gameWindow["fields"] = namesOf(form1, &ui::TForm1::fieldOf);
    gameWindow["buttons"] = namesOf(form1, &ui::TForm1::buttonOf);
    gameWindow["lamps"] = namesOf(form1, &ui::TForm1::lampOf);
    gameWindow["darkLamps"] = namesOf(form1, &ui::TForm1::darkLampOf);
    const QJsonObject description{{"windows", QJsonObject{{"game", gameWindow},
                                                          {"rules", windowOf(form2)},
                                                          {"settings", windowOf(form3)},
                                                          {"welcome", windowOf(form4)}}},
                                  {"plainFrame", plainFrame()},
                                  {"cues", cueFiles()},
                                  {"pressCues", cuesOfPresses()},
                                  {"standInTone", standInTone()}};

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(QJsonDocument(description).toJson()) < 0) {
        std::cerr << "describe_program: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
