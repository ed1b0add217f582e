/*
 * Fills a window with fixed text from a table, one label per row, under a heading and above a
 * single button. Everything is made once in the constructor and stays unchanged afterwards. The
 * button only hides the window, so the same object can be shown again from the game window's menu.
 */
#include "ui/Ampel2.h"

#include "platform/controls/Label.h"
#include "platform/controls/PushButton.h"
#include "ui/WindowControls.h"

namespace ui {

namespace {

using Form = TForm2;

const platform::WindowPlacement placement{
    "Spielregeln", {245, 133}, {696, 480}, platform::Frame::resizable};

constexpr platform::Font arial11{"Arial", 11};
constexpr platform::Font arialBoldUnderlined16{"Arial", 16, {.bold = true, .underline = true}};

// The key letters and numbers in the captions are plain text that nothing fills in from the game.
// D, L, S and K repeat the letters on the game window's buttons and have to be kept equal by hand.
struct RuleRow {
    Named<Form, platform::Label> control;
    QRect box;
    const char* caption;
};

// Every rule in Arial 11 px, in a box of fixed size that cuts what does not fit.
const RuleRow rules[] = {
    {NAMED(Label1),
     {80, 72, 481, 49},
     "Das Reaktionsspiel läuft über mindestens 20 Runden. Jede Runde wird über die A-Taste von "
     "Spieler 1 gestartet. Nach einigen Sekunden leuchtet eines der drei Ampellichter auf. Ist "
     "die Ampel gelb oder grün müssen beide Spieler die Fahren-Taste drücken:"},
    {NAMED(Label2),
     {80, 128, 161, 49},
     "Fahren-Taste Spieler 1: D-Taste  Fahren-Taste Spieler 2: L-Taste"},
    {NAMED(Label3),
     {80, 168, 481, 49},
     "Drückt einer der Spieler bei gelb oder grün dennoch auf die Bremse wird dies mit 500 "
     "Strafpunkten geahndet. Da bei gelb und grün kein Bremsvorgang von Nöten ist, wird in "
     "diesem Fall keine Strafpunkte für die Reaktionszeit berechnet."},
    {NAMED(Label4),
     {80, 232, 481, 17},
     "Zeigt die Ampel rot, so müssen beide Spieler die Bremsen-Taste drücken:"},
    {NAMED(Label5),
     {80, 256, 169, 33},
     "Bremsen-Taste Spieler 1: S-Taste Bremsen-Taste Spieler 2: K-Taste "},
    {NAMED(Label6),
     {80, 296, 481, 49},
     "Wird bei rot gebremst, wird die Reaktionszeit in ms berechnet und auf das "
     "Strafpunktekonto des Spielers aufgeschlagen. Kürzere Rekationszeiten bedeuten also "
     "weniger Strafpunkte! Wer bei rot auf die Fahren-Taste drückt, wird mit 2000 "
     "Strafpunkten bestraft."},
    {NAMED(Label7),
     {80, 368, 481, 25},
     "Sieger ist der Spieler, der nach 20 Runden die wenigsten Strafpunkte gesammelt hat!"},
};

// Made after the rules but placed above them: it ends at y 65, and the first rule starts at 72.
const LabelLayout heading{
    {80, 40, 481, 25}, "Die Spielregeln:", arialBoldUnderlined16, LabelSizing::fixedBox};

} // namespace

TForm2::TForm2() : FramedWindow(placement) {
    for (const RuleRow& row : rules) {
        hold(*this, row.control,
             createLabel(clientArea(), {row.box, row.caption, arial11, LabelSizing::fixedBox}));
    }
    hold(*this, NAMED(Label8), createLabel(clientArea(), heading));
    // Inside this class the name close means this button and hides QWidget::close. hold has to
    // fill the pointer before connect reads it.
    hold(*this, NAMED(close), createButton(clientArea(), {248, 400, 153, 25}, "Schließen"));
    connect(close, &QPushButton::clicked, this, &TForm2::closeClick);
    finishLayout({close});
}

void TForm2::closeClick() {
    hide();
}

} // namespace ui
