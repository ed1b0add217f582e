/*
 * Builds the game window from tables of positions, captions and colours, then passes input to the
 * game's handlers and carries out the display calls that come back. The constructor's steps depend
 * on one another: controls and menu must exist before they are stacked and bound, and the handlers
 * get their first call only when all of that is done. Game code names a control by an enum value,
 * which controlOf turns into a pointer by its position in an array. Text crosses between the two
 * sides as Windows-1252 bytes.
 */
#include "ui/Ampel.h"

#include "platform/codecs/Cp1252.h"
#include "platform/controls/Colours.h"
#include "platform/controls/Fonts.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabelledField.h"
#include "platform/controls/Picture.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/ReadOnlyField.h"
#include "platform/controls/Shape.h"
#include "platform/input/FocusRules.h"
#include "platform/input/MenuBarKeys.h"
#include "platform/input/MnemonicKeys.h"
#include "platform/time/QtLightTimer.h"
#include "platform/windows/MessageBoxes.h"
#include "platform/windows/ShownAtOnce.h"
#include "platform/windows/WindowOps.h"
#include "ui/WindowControls.h"

#include <QApplication>
#include <QMenuBar>

#include <map>

namespace ui {

namespace {

using Form = TForm1;
using platform::Font;
using platform::pixelFont;
using enum platform::Shape::Figure;
using platform::clGreen, platform::clLime, platform::clMaroon, platform::clOlive;
using platform::clRed, platform::clYellow;

// The tables below give absolute positions, so a change of this size means checking their boxes
// against it. The right-hand panel, for one, reaches from x 632 to 809.
const platform::WindowPlacement placement{
    "Blitzstopp 1.0 by Quellmark", {120, 52}, {818, 631}, platform::Frame::fixed};
constexpr int startUpInterval = 3000; // the light timer is armed from the window's creation

const char* const panelPicture = ":/assets/panel.jpg";
const char* const trafficLightPicture = ":/assets/ampel.jpg";

constexpr Font arial11{"Arial", 11};
constexpr Font arial13{"Arial", 13};
constexpr Font arial16{"Arial", 16};
constexpr Font arial19{"Arial", 19};
constexpr Font arialItalic35{"Arial", 35, {.italic = true}};
constexpr Font sansSerif11{"MS Sans Serif", 11};
constexpr Font sansSerifBold11{"MS Sans Serif", 11, {.bold = true}};
constexpr Font sansSerifBold13{"MS Sans Serif", 13, {.bold = true}};

struct PictureRow {
    Named<TForm1, platform::Picture> control;
    QRect box;
    const char* resource;
};
// Two resources serve three rows. Both panel rows must name the same path, since createControls
// finds a picture it has already loaded by that path.
const PictureRow pictures[] = {
    {NAMED(Image2), {632, 136, 177, 257}, panelPicture},
    {NAMED(Image1), {8, 136, 177, 257}, panelPicture},
    {NAMED(ampelfoto), {200, 0, 417, 569}, trafficLightPicture},
};

// One lamp is two shapes: a dark one that stays visible and a bright one that covers it while lit.
struct ShapeRow {
    Named<TForm1, platform::Shape> control;
    QRect box;
    platform::Shape::Figure figure;
    QColor colour;
    bool outline;
    bool shown;
    const char* accessibleName;
};
// The dark and the bright shape of a lamp share one box, so both rows have to move together. The
// lamps repeat every 112 pixels (y 136, 248, 360); at a height of 89 that leaves 23 pixels between
// two of them.
const ShapeRow shapes[] = {
    {NAMED(rot_aus), {344, 136, 121, 89}, circle, clMaroon, true, true, "Rotes Licht"},
    {NAMED(gelb_aus), {344, 248, 121, 89}, circle, clOlive, true, true, "Gelbes Licht"},
    {NAMED(gruen_aus), {344, 360, 121, 89}, circle, clGreen, true, true, "Grünes Licht"},
    {NAMED(rot_an), {344, 136, 121, 89}, circle, clRed, true, false, nullptr},
    {NAMED(gelb_an), {344, 248, 121, 89}, circle, clYellow, true, false, nullptr},
    {NAMED(gruen_an), {344, 360, 121, 89}, circle, clLime, true, false, nullptr},
    {NAMED(Shape1), {200, 40, 241, 3}, rectangle, clRed, false, true, nullptr},
};

constexpr Qt::Alignment left = Qt::AlignLeft;
constexpr Qt::Alignment centred = Qt::AlignHCenter;
struct GameLabelRow {
    Named<TForm1, platform::Label> control;
    QPoint topLeft;
    const char* caption;
    Font font;
    bool white; // otherwise the desktop's window-text colour
    bool transparent;
    Qt::Alignment alignment;
};
// hinweis1 and hinweis2 start empty and are filled through setCaption, which can also replace the
// texts of sp1 and sp2.
const GameLabelRow labels[] = {
    {NAMED(rundebox), {72, 80}, "Runde:", arial16, true, false, left},
    {NAMED(sp1), {56, 152}, "Spieler 1", arial19, true, true, centred},
    {NAMED(sp2), {680, 152}, "Spieler 2", arial19, true, true, centred},
    {NAMED(hinweis1), {200, 576}, "", sansSerifBold13, false, false, centred},
    {NAMED(hinweis2), {200, 600}, "", sansSerifBold13, false, false, centred},
    {NAMED(title), {208, 8}, "Blitzstopp", arialItalic35, true, true, left},
    {NAMED(Label1), {208, 41}, "Das Reaktionsspiel von Quellmark", arial11, true, true, left},
    {NAMED(von), {88, 112}, "von", arial11, true, false, left},
};

struct ButtonRow {
    Named<TForm1, platform::PushButton> control;
    QRect box;
    const char* caption;
    bool enabled;
};
// The ampersand marks the letter that works as the button's key. The rules window spells out the
// same letters in its fixed text, so a change here needs one there. Only start is enabled at
// first; the others wait for a setEnabled call.
const ButtonRow buttons[] = {
    {NAMED(start), {32, 32, 129, 41}, "START (&A)", true},
    {NAMED(stop), {32, 184, 121, 33}, "BREMSEN (&S)", false},
    {NAMED(stop2), {656, 184, 121, 33}, "BREMSEN (&K)", false},
    {NAMED(fahr1), {32, 232, 121, 33}, "FAHREN (&D)", false},
    {NAMED(fahr2), {656, 232, 121, 33}, "FAHREN (&L)", false},
};

// The round counter's two fields, each named for screen readers by the label beside it.
struct FieldRow {
    Named<TForm1, platform::ReadOnlyField> control;
    QRect box;
    platform::Label* TForm1::*namedBy;
};
// The table exists before any window does, so it names a label by pointer to member, which
// createControls resolves on the window being built.
const FieldRow roundFields[] = {
    {NAMED(rundenr), {32, 104, 41, 21}, &TForm1::rundebox},
    {NAMED(rundenr2), {120, 104, 41, 21}, &TForm1::von},
};

struct LabelledFieldRow {
    Named<TForm1, platform::LabelledField> control;
    QRect box;
    const char* caption;
    bool blackText; // points2 has a font of its own, in black
};
// Player 1's fields start at x 32 and player 2's at x 648; the two rows of a pair differ by these
// 616 pixels and share y, width and height.
const LabelledFieldRow labelledFields[] = {
    {NAMED(points1), {32, 304, 129, 19}, "Strafpunkte:", false},
    {NAMED(points2), {648, 304, 129, 19}, "Strafpunkte:", true},
    {NAMED(Zeit), {32, 352, 129, 19}, "letzte Zeit (ms):", false},
    {NAMED(Zwei), {648, 352, 129, 19}, "letzte Zeit (ms):", false},
};

struct MenuRow {
    QAction* TForm1::*member;
    const char* caption;
};
// The actions appear in the menu in this order, and each is stored in the member named in its row,
// where bindEvents looks for it.
const MenuRow menuCommands[] = {
    {&TForm1::Neustart1, "&Neues Spiel"},
    {&TForm1::Einstellungen1, "&Einstellungen"},
    {&TForm1::Spielregeln1, "&Spielregeln"},
    {&TForm1::Beenden1, "&Beenden"},
};

// The control of each value of a game enum, which the array covers.
template <class Enum, class Control, std::size_t count>
Control* controlOf(Enum value, const std::array<Control*, count>& controls) {
    // Catches a missing or extra control while compiling, but not a wrong order. The value itself
    // is the index, so each array passed in has to list its controls in the order of the enum's
    // values, counted from zero.
    static_assert(count == game::countOf<Enum>, "a control for each value of the enum");
    return controls[static_cast<std::size_t>(value)];
}

} // namespace

// handlers is declared after Timer1 in the class, so the timer exists when its reference is passed
// on, and it is destroyed only after the handlers. The handlers also receive this window while it
// is still being built, so the body has to fill the control pointers before a display operation
// runs.
TForm1::TForm1(game::GameState& state, const game::HandlerServices& services)
    : FramedWindow(placement),
      Timer1(std::make_unique<platform::QtLightTimer>(startUpInterval, true)),
      handlers(state, *this, *Timer1, services) {
    createControls();
    createMenu();
    stackControls();
    bindEvents();
    // The list reads the control pointers, so createControls must have filled them. Until this
    // assignment focus is null, and setEnabled depends on it.
    focus = finishLayout(
        {start, stop, Zeit, stop2, Zwei, rundenr, points1, points2, fahr1, fahr2, rundenr2});
    // Comes last because a handler may call the display operations, which follow the control
    // pointers and focus set above.
    handlers.FormCreate();
}

// Defined here, where QtLightTimer is a complete type: the unique_ptr needs that to delete the
// timer, and the header only declares the class by name.
TForm1::~TForm1() = default;

game::LightTimer& TForm1::lightTimer() {
    return *Timer1;
}

// Each loop makes one kind of control in the client area, stores it in its member through hold and
// applies the rest of its row. The labels must come before the round fields, which read the
// labels' captions.
void TForm1::createControls() {
    QWidget* const client = clientArea();
    // Both panels show one decoded picture.
    std::map<QString, std::shared_ptr<platform::JpegImage>> images;
    for (const PictureRow& row : pictures) {
        // The lookup adds an empty pointer for a path not met before. Image2 therefore loads the
        // panel picture, Image1 takes the same object, and ampelfoto loads the second one.
        auto& image = images[row.resource];
        if (!image) {
            image = std::make_shared<platform::JpegImage>(platform::JpegFile{row.resource});
        }
        auto* picture = hold(*this, row.control, new platform::Picture(client));
        picture->setGeometry(row.box);
        picture->setImage(image);
    }
    for (const ShapeRow& row : shapes) {
        auto* shape = hold(*this, row.control, new platform::Shape(row.figure, client));
        shape->setGeometry(row.box);
        shape->setFill(row.colour);
        shape->setOutlined(row.outline);
        shape->setVisible(row.shown);
        // Null for the bright shapes and for Shape1, which get neither a name nor a description.
        if (row.accessibleName) {
            // Screen readers find each lamp by its dark shape, which always shows,
            // and read from its description whether the lamp is lit.
            shape->setAccessibleName(QString::fromUtf8(row.accessibleName));
            shape->setAccessibleDescription(QStringLiteral("aus"));
        }
    }
    for (const GameLabelRow& row : labels) {
        auto* label = hold(*this, row.control, new platform::Label(client));
        label->setFont(pixelFont(row.font));
        label->setTextColour(row.white ? platform::clWhite : platform::clWindowText());
        label->setBackground(platform::clNavy);
        label->setTransparent(row.transparent);
        label->setAlignment(row.alignment);
        label->move(row.topLeft);
        label->setCaption(row.caption);
    }
    for (const ButtonRow& row : buttons) {
        auto* button = hold(*this, row.control, new platform::PushButton(row.caption, client));
        button->setGeometry(row.box);
        button->setEnabled(row.enabled);
    }
    for (const FieldRow& row : roundFields) {
        auto* field = hold(*this, row.control, new platform::ReadOnlyField(client));
        field->setGeometry(row.box);
        field->setFont(pixelFont(sansSerifBold11));
        field->setBackground(platform::clWhite);
        field->setBorder(platform::ReadOnlyField::Border::sunken);
        // The caption is read once, at this point: rundenr takes its name from "Runde:" and
        // rundenr2 from "von". A later change of the label does not reach the field through this
        // code.
        field->setAccessibleName(
            platform::Label::withoutMnemonics((this->*row.namedBy)->caption()));
    }
    for (const LabelledFieldRow& row : labelledFields) {
        auto* field = hold(*this, row.control, new platform::LabelledField(client));
        field->setGeometry(row.box);
        field->setBorder(platform::ReadOnlyField::Border::flat);
        field->setBackground(platform::clWindow());
        if (row.blackText) {
            field->setFont(pixelFont(sansSerif11));
            field->setTextColour(platform::clBlack);
        }
        // The caption is a label separate from the field's text, so it gets its own font and
        // colour here and its own place in stackControls.
        platform::Label& caption = field->captionLabel();
        caption.setFont(pixelFont(arial13));
        caption.setTextColour(platform::clWhite);
        caption.setTransparent(true);
        field->setCaption(row.caption);
    }
}

void TForm1::createMenu() {
    MainMenu1 = menuBar();
    new platform::MenuBarKeys(MainMenu1);
    Datei1 = MainMenu1->addMenu("&Datei");
    for (const MenuRow& row : menuCommands) {
        this->*row.member = Datei1->addAction(row.caption);
    }
}

// Pictures, shapes and labels lie in this order, each over those before it;
// buttons and fields lie over all of them.
void TForm1::stackControls() {
    // The size must match the list. With fewer entries than 22 the array would end in null
    // pointers, which the loop would then follow; with more it does not compile.
    const std::array<QWidget*, 22> drawingOrder{Image2,
                                                Image1,
                                                ampelfoto,
                                                rot_aus,
                                                gelb_aus,
                                                gruen_aus,
                                                rot_an,
                                                gelb_an,
                                                gruen_an,
                                                rundebox,
                                                sp1,
                                                sp2,
                                                hinweis1,
                                                hinweis2,
                                                title,
                                                Shape1,
                                                Label1,
                                                von,
                                                &Zeit->captionLabel(),
                                                &Zwei->captionLabel(),
                                                &points1->captionLabel(),
                                                &points2->captionLabel()};
    for (QWidget* widget : drawingOrder) {
        // raise puts a widget above its siblings, so the last one raised ends on top: rot_an comes
        // after rot_aus and covers it while visible. A sibling left out of both lists ends up
        // beneath all those listed.
        widget->raise();
    }
    for (QWidget* widget : std::initializer_list<QWidget*>{
             start, stop, stop2, fahr1, fahr2, rundenr, rundenr2, points1, points2, Zeit, Zwei}) {
        widget->raise();
    }
}

void TForm1::bindEvents() {
    // Gives each signal the same route through runHandler. The sender is also the context object,
    // so a connection ends when its sender is destroyed.
    const auto bind = [](auto* sender, auto signal, auto handler) {
        QObject::connect(sender, signal, sender, [handler] { platform::runHandler(handler); });
    };
    bind(start, &QPushButton::clicked, [this] { handlers.startClick(); });
    bind(stop, &QPushButton::clicked, [this] { handlers.stopClick(); });
    bind(fahr1, &QPushButton::clicked, [this] { handlers.fahr1Click(); });
    bind(stop2, &QPushButton::clicked, [this] { handlers.stop2Click(); });
    bind(fahr2, &QPushButton::clicked, [this] { handlers.fahr2Click(); });
    bind(Neustart1, &QAction::triggered, [this] { handlers.Neustart1Click(); });
    // This command and the next two call the window's own methods; Neustart1, like the five
    // buttons, goes to the game's handlers.
    bind(Einstellungen1, &QAction::triggered, [this] { Einstellungen1Click(); });
    bind(Spielregeln1, &QAction::triggered, [this] { Spielregeln1Click(); });
    bind(Beenden1, &QAction::triggered, [this] { Beenden1Click(); });
    // The timer reports through a callback and not through bind, so runHandler is wrapped around
    // the tick here.
    Timer1->setOnTick([this] { platform::runHandler([this] { handlers.Timer1Timer(); }); });

    keys = new platform::MnemonicKeys(this, {start, stop, fahr1, stop2, fahr2});
}

// links holds null pointers until setLinks is called, so that call has to come before this command
// or Spielregeln1Click is used.
void TForm1::Einstellungen1Click() {
    platform::showWindow(links.settings);
}
void TForm1::Spielregeln1Click() {
    platform::showWindow(links.rules);
}
void TForm1::Beenden1Click() {
    platform::endProgram();
}

// Display operations.

platform::Label* TForm1::labelOf(game::Caption label) const {
    return controlOf(label, std::array{sp1, sp2, hinweis1, hinweis2});
}

platform::ReadOnlyField* TForm1::fieldOf(game::Field field) const {
    // The element type is spelled out because the list mixes LabelledField and ReadOnlyField
    // pointers, from which std::array could not deduce a single type.
    return controlOf(field, std::to_array<platform::ReadOnlyField*>(
                                {Zeit, Zwei, points1, points2, rundenr, rundenr2}));
}

platform::PushButton* TForm1::buttonOf(game::Button button) const {
    // Player 1's pair comes before player 2's here, unlike in the buttons table, so the one order
    // cannot be copied from the other.
    return controlOf(button, std::array{start, stop, fahr1, stop2, fahr2});
}

platform::Shape* TForm1::lampOf(game::Lamp lamp) const {
    // Must keep the same colour order as darkLampOf. setShown uses both with one value, so a swap
    // in one list alone would light one lamp and describe another.
    return controlOf(lamp, std::array{rot_an, gelb_an, gruen_an});
}

platform::Shape* TForm1::darkLampOf(game::Lamp lamp) const {
    return controlOf(lamp, std::array{rot_aus, gelb_aus, gruen_aus});
}

void TForm1::setCaption(game::Caption label, const std::string& text) {
    // The game's strings hold one Windows-1252 byte per character, ü being 0xFC. Read as UTF-8,
    // such a byte would not give the letter, hence the conversion.
    labelOf(label)->setCaption(platform::fromCp1252(text));
}

void TForm1::setColour(game::Caption label, game::Colour colour) {
    labelOf(label)->setBackground(platform::colourOf(colour));
}

void TForm1::setText(game::Field field, const std::string& text) {
    fieldOf(field)->setText(platform::fromCp1252(text));
}

std::string TForm1::text(game::Field field) const {
    // Reverses the conversion in setText, so the game reads a field in the same encoding it
    // writes.
    return platform::toCp1252(fieldOf(field)->text());
}

// Switches the button through focus and not directly. The name also hides QWidget::setEnabled
// within this class, so a call meant for the whole window has to be qualified.
void TForm1::setEnabled(game::Button button, bool enabled) {
    focus->setEnabled(buttonOf(button), enabled);
}

// Keeps the two shapes of a lamp in step. For green and true, gruen_aus gets the description "an"
// and gruen_an appears over it; for false the description returns to "aus" and gruen_an is hidden.
// gruen_aus stays visible both times.
void TForm1::setShown(game::Lamp lamp, bool shown) {
    darkLampOf(lamp)->setAccessibleDescription(shown ? QStringLiteral("an")
                                                     : QStringLiteral("aus"));
    if (shown) {
        platform::showAtOnce(*lampOf(lamp));
    } else {
        lampOf(lamp)->setVisible(false);
    }
}

bool TForm1::isShown(game::Lamp lamp) const {
    // isHidden reports the lamp's own state, whereas isVisible would also be false for a lit lamp
    // while the window itself is not on screen.
    return !lampOf(lamp)->isHidden();
}

} // namespace ui
