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

const platform::WindowPlacement placement{
    "Willkommen bei Blitzstopp 1.0", {416, 343}, {479, 199}, platform::Frame::resizable};

// The presets are 9 characters long and stay whole; typing stops at 8.
constexpr int nameLimit = 8;

struct LabelEntry {
    platform::Label* TForm4::*member;
    LabelLayout layout;
};
constexpr platform::FontStyle bold{.bold = true};
const LabelEntry labels[] = {
    {&TForm4::Label1,
     {{80, 16, 255, 14},
      "Bitte gebt eure Spielernamen ein (8 Zeichen maximal)",
      11,
      {},
      LabelSizing::oneLine}},
    {&TForm4::Label2, {{80, 40, 102, 16}, "Name Spieler 1:", 13, bold, LabelSizing::oneLine}},
    {&TForm4::Label3, {{80, 72, 102, 16}, "Name Spieler 2:", 13, bold, LabelSizing::oneLine}},
};

struct FieldEntry {
    platform::NameField* TForm4::*member;
    QRect box;
    const char* preset;
    platform::Label* TForm4::*namedBy; // for screen readers, the label beside the field
};
const FieldEntry fields[] = {
    {&TForm4::name1, {192, 40, 73, 22}, "Spieler 1", &TForm4::Label2},
    {&TForm4::name2, {192, 72, 73, 22}, "Spieler 2", &TForm4::Label3},
};

platform::NameField* createNameField(QWidget* parent, const FieldEntry& entry) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the parent owns it
    auto* field = new platform::NameField(nameLimit, parent);
    field->setGeometry(entry.box);
    field->setFont(platform::pixelFont("Arial", 11));
    field->setText(QString::fromUtf8(entry.preset));
    return field;
}

} // namespace

TForm4::TForm4(game::GameState& state, std::function<void()> onClose)
    : FramedWindow(placement), state(state), onClose(std::move(onClose)) {
    for (const auto& [member, layout] : labels) {
        this->*member = createLabel(clientArea(), layout);
    }
    for (const FieldEntry& entry : fields) {
        platform::NameField* field = createNameField(clientArea(), entry);
        field->setAccessibleName(
            platform::Label::withoutMnemonics((this->*entry.namedBy)->caption()));
        this->*entry.member = field;
    }
    OK = createButton(clientArea(), {168, 120, 121, 33}, "OK");
    connect(OK, &QPushButton::clicked, this, &TForm4::OKClick);
    finishLayout({name1, name2, OK});
}

void TForm4::OKClick() {
    state.playerName1 = platform::toCp1252(name1->text());
    state.playerName2 = platform::toCp1252(name2->text());
    hide();
    platform::showWindow(gameWindow);
}

void TForm4::closeEvent(QCloseEvent* event) {
    event->accept();
    if (onClose) {
        onClose();
    }
}

} // namespace ui
