#include "ui/Ampel3.h"

#include "game/DecimalText.h"
#include "platform/controls/Label.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/ScrollBar.h"
#include "ui/WindowControls.h"

namespace ui {

namespace {

using Form = TForm3;

const platform::WindowPlacement placement{
    "Einstellungen", {362, 340}, {385, 183}, platform::Frame::resizable};

constexpr int fewestRounds = 20;
constexpr int mostRounds = 100;
// The label beside the count, and the scroll bar's name for screen readers.
const char* const roundsCaption = "Runden";

constexpr platform::Font arial11{"Arial", 11};
constexpr platform::Font arial12{"Arial", 12};
constexpr platform::Font arialBold12{"Arial", 12, {.bold = true}};

const LabelRow<Form> labels[] = {
    {NAMED(Label1),
     {{32, 24, 329, 42},
      "Bitte wähle die Anzahl der Runden aus, die du  Spielen möchtest: (Die Änderungen treten "
      "erst beim klicken auf \"Neues Spiel in Kraft!)",
      arial11,
      LabelSizing::wrapped}},
    {NAMED(Labelrunden), {{176, 88, 43, 15}, roundsCaption, arialBold12, LabelSizing::oneLine}},
    {NAMED(labelrunden2), {{152, 88, 14, 15}, "20", arial12, LabelSizing::oneLine}},
};

platform::ScrollBar* createRoundsBar(QWidget* parent) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the parent owns it
    auto* bar = new platform::ScrollBar(Qt::Horizontal, parent);
    bar->setGeometry(72, 64, 225, 17);
    bar->setRange(fewestRounds, mostRounds);
    bar->setValue(fewestRounds);
    // A page of one value: a click in the track steps by one, and the thumb
    // keeps the style's least length, as for a single value.
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTracking(true);
    bar->setAccessibleName(QString::fromUtf8(roundsCaption));
    return bar;
}

} // namespace

TForm3::TForm3(game::GameState& state) : FramedWindow(placement), state(state) {
    for (const LabelRow<Form>& row : labels) {
        hold(*this, row.control, createLabel(clientArea(), row.layout));
    }
    hold(*this, NAMED(runden), createRoundsBar(clientArea()));
    hold(*this, NAMED(saveit), createButton(clientArea(), {128, 112, 113, 25}, "Übernehmen"));

    // Connected once the value stands, so creating the window writes nothing.
    connect(runden, &QScrollBar::valueChanged, this, &TForm3::rundenChange);
    connect(saveit, &QPushButton::clicked, this, &TForm3::saveitClick);
    finishLayout({runden, saveit});
}

void TForm3::rundenChange() {
    state.rounds = runden->value();
    labelrunden2->setCaption(QString::fromStdString(game::decimalText(state.rounds)));
}

void TForm3::saveitClick() {
    state.rounds = runden->value();
    hide();
}

} // namespace ui
