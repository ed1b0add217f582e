/*
 * Asks for the two player names and then makes way for the game window. OK copies both fields into
 * the game state, hides this window and shows gameWindow. Closing the window takes another path:
 * the names are not stored, and the callback given to the constructor runs.
 */
#include "ui/Ampel4.h"

#include "platform/codecs/Cp1252.h"
#include "platform/controls/Label.h"
#include "platform/controls/NameField.h"
#include "platform/controls/PushButton.h"
#include "platform/windows/WindowOps.h"
#include "ui/WindowControls.h"

#include <QCloseEvent>

namespace ui {

namespace {

using Form = TForm4;

const platform::WindowPlacement placement{
    "Willkommen bei Blitzstopp 1.0", {416, 343}, {479, 199}, platform::Frame::resizable};

// The presets are 9 characters long and stay whole; typing stops at 8.
constexpr int nameLimit = 8;

constexpr platform::Font arial11{"Arial", 11};
constexpr platform::Font arialBold13{"Arial", 13, {.bold = true}};

const LabelRow<Form> labels[] = {
    {NAMED(Label1),
     {{80, 16, 255, 14},
      "Bitte gebt eure Spielernamen ein (8 Zeichen maximal)",
      arial11,
      LabelSizing::oneLine}},
    {NAMED(Label2), {{80, 40, 102, 16}, "Name Spieler 1:", arialBold13, LabelSizing::oneLine}},
    {NAMED(Label3), {{80, 72, 102, 16}, "Name Spieler 2:", arialBold13, LabelSizing::oneLine}},
};

struct FieldRow {
    Named<Form, platform::NameField> control;
    QRect box;
    const char* preset;
    platform::Label* TForm4::*namedBy; // for screen readers, the label beside the field
};
const FieldRow fields[] = {
    {NAMED(name1), {192, 40, 73, 22}, "Spieler 1", &TForm4::Label2},
    {NAMED(name2), {192, 72, 73, 22}, "Spieler 2", &TForm4::Label3},
};

platform::NameField* createNameField(QWidget* parent, const FieldRow& row) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the parent owns it
    auto* field = new platform::NameField(nameLimit, parent);
    field->setGeometry(row.box);
    field->setFont(platform::pixelFont(arial11));
    field->setText(QString::fromUtf8(row.preset));
    return field;
}

} // namespace

// Within the body onClose would mean the parameter, which has already been moved from, and not the
// member.
TForm4::TForm4(game::GameState& state, std::function<void()> onClose)
    : FramedWindow(placement), state(state), onClose(std::move(onClose)) {
    for (const LabelRow<Form>& row : labels) {
        hold(*this, row.control, createLabel(clientArea(), row.layout));
    }
    // Follows the labels because each field takes its screen reader name from a finished caption,
    // name1 from "Name Spieler 1:".
    for (const FieldRow& row : fields) {
        platform::NameField* field = hold(*this, row.control, createNameField(clientArea(), row));
        field->setAccessibleName(
            platform::Label::withoutMnemonics((this->*row.namedBy)->caption()));
    }
    hold(*this, NAMED(OK), createButton(clientArea(), {168, 120, 121, 33}, "OK"));
    connect(OK, &QPushButton::clicked, this, &TForm4::OKClick);
    finishLayout({name1, name2, OK});
}

// Stores what the fields hold, as Windows-1252, the encoding that TForm1::setCaption expects. An
// untouched preset goes in with all its 9 characters.
void TForm4::OKClick() {
    state.playerName1 = platform::toCp1252(name1->text());
    state.playerName2 = platform::toCp1252(name2->text());
    // Hiding sends no close event, so onClose does not run on this path.
    hide();
    platform::showWindow(gameWindow);
}

void TForm4::closeEvent(QCloseEvent* event) {
    event->accept();
    // Calling an empty std::function throws, so a window made without a callback needs this test.
    if (onClose) {
        onClose();
    }
}

} // namespace ui
