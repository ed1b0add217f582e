#include "ui/Ampel.h"

#include "platform/controls/Colours.h"
#include "platform/codecs/Cp1252.h"
#include "platform/input/FocusRules.h"
#include "platform/controls/Fonts.h"
#include "platform/windows/HandlerGuard.h"
#include "platform/windows/ShownAtOnce.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabelledField.h"
#include "platform/input/MenuBarKeys.h"
#include "platform/input/MnemonicKeys.h"
#include "platform/controls/Picture.h"
#include "platform/controls/PushButton.h"
#include "platform/time/QtLightTimer.h"
#include "platform/controls/ReadOnlyField.h"
#include "platform/controls/Shape.h"
#include "platform/windows/WindowOps.h"

#include <QApplication>
#include <QMenuBar>

#include <map>

namespace ui {

namespace {

using platform::FontStyle;
using platform::pixelFont;

const platform::WindowPlacement placement{
    "Blitzstopp 1.0 by Quellmark", {120, 52}, {818, 631}, platform::Frame::fixed};
constexpr int startUpInterval = 3000; // the light timer is armed from the window's creation

const char* const panelPicture = ":/assets/panel.jpg";
const char* const trafficLightPicture = ":/assets/ampel.jpg";

struct PictureSpec {
    platform::Picture* TForm1::*member;
    QRect box;
    const char* resource;
};
const PictureSpec pictures[] = {
    {&TForm1::Image2, {632, 136, 177, 257}, panelPicture},
    {&TForm1::Image1, {8, 136, 177, 257}, panelPicture},
    {&TForm1::ampelfoto, {200, 0, 417, 569}, trafficLightPicture},
};

struct ShapeSpec {
    platform::Shape* TForm1::*member;
    QRect box;
    platform::Shape::Figure figure;
    QColor colour;
    bool outline;
    bool shown;
    const char* accessibleName;
};
const ShapeSpec shapes[] = {
    {&TForm1::rot_aus,
     {344, 136, 121, 89},
     platform::Shape::Figure::circle,
     platform::clMaroon,
     true,
     true,
     "Rotes Licht"},
    {&TForm1::gelb_aus,
     {344, 248, 121, 89},
     platform::Shape::Figure::circle,
     platform::clOlive,
     true,
     true,
     "Gelbes Licht"},
    {&TForm1::gruen_aus,
     {344, 360, 121, 89},
     platform::Shape::Figure::circle,
     platform::clGreen,
     true,
     true,
     "Grünes Licht"},
    {&TForm1::rot_an,
     {344, 136, 121, 89},
     platform::Shape::Figure::circle,
     platform::clRed,
     true,
     false,
     nullptr},
    {&TForm1::gelb_an,
     {344, 248, 121, 89},
     platform::Shape::Figure::circle,
     platform::clYellow,
     true,
     false,
     nullptr},
    {&TForm1::gruen_an,
     {344, 360, 121, 89},
     platform::Shape::Figure::circle,
     platform::clLime,
     true,
     false,
     nullptr},
    {&TForm1::Shape1,
     {200, 40, 241, 3},
     platform::Shape::Figure::rectangle,
     platform::clRed,
     false,
     true,
     nullptr},
};

struct LabelSpec {
    platform::Label* TForm1::*member;
    QPoint topLeft;
    const char* caption;
    const char* family;
    int pixelHeight;
    FontStyle style;
    bool white; // otherwise the desktop's window-text colour
    bool transparent;
    Qt::Alignment alignment;
};
constexpr FontStyle regular{};
constexpr FontStyle bold{true, false, false};
constexpr FontStyle italic{false, true, false};
const LabelSpec labels[] = {
    {&TForm1::rundebox, {72, 80}, "Runde:", "Arial", 16, regular, true, false, Qt::AlignLeft},
    {&TForm1::sp1, {56, 152}, "Spieler 1", "Arial", 19, regular, true, true, Qt::AlignHCenter},
    {&TForm1::sp2, {680, 152}, "Spieler 2", "Arial", 19, regular, true, true, Qt::AlignHCenter},
    {&TForm1::hinweis1, {200, 576}, "", "MS Sans Serif", 13, bold, false, false, Qt::AlignHCenter},
    {&TForm1::hinweis2, {200, 600}, "", "MS Sans Serif", 13, bold, false, false, Qt::AlignHCenter},
    {&TForm1::title, {208, 8}, "Blitzstopp", "Arial", 35, italic, true, true, Qt::AlignLeft},
    {&TForm1::Label1,
     {208, 41},
     "Das Reaktionsspiel von Quellmark",
     "Arial",
     11,
     regular,
     true,
     true,
     Qt::AlignLeft},
    {&TForm1::von, {88, 112}, "von", "Arial", 11, regular, true, false, Qt::AlignLeft},
};

struct ButtonSpec {
    platform::PushButton* TForm1::*member;
    QRect box;
    const char* caption;
    bool enabled;
};
const ButtonSpec buttons[] = {
    {&TForm1::start, {32, 32, 129, 41}, "START (&A)", true},
    {&TForm1::stop, {32, 184, 121, 33}, "BREMSEN (&S)", false},
    {&TForm1::stop2, {656, 184, 121, 33}, "BREMSEN (&K)", false},
    {&TForm1::fahr1, {32, 232, 121, 33}, "FAHREN (&D)", false},
    {&TForm1::fahr2, {656, 232, 121, 33}, "FAHREN (&L)", false},
};

// The round counter's two fields, each named for screen readers by the label beside it.
struct FieldSpec {
    platform::ReadOnlyField* TForm1::*member;
    QRect box;
    platform::Label* TForm1::*namedBy;
};
const FieldSpec roundFields[] = {
    {&TForm1::rundenr, {32, 104, 41, 21}, &TForm1::rundebox},
    {&TForm1::rundenr2, {120, 104, 41, 21}, &TForm1::von},
};

struct LabelledFieldSpec {
    platform::LabelledField* TForm1::*member;
    QRect box;
    const char* caption;
    bool blackText; // points2 has a font of its own, in black
};
const LabelledFieldSpec labelledFields[] = {
    {&TForm1::points1, {32, 304, 129, 19}, "Strafpunkte:", false},
    {&TForm1::points2, {648, 304, 129, 19}, "Strafpunkte:", true},
    {&TForm1::Zeit, {32, 352, 129, 19}, "letzte Zeit (ms):", false},
    {&TForm1::Zwei, {648, 352, 129, 19}, "letzte Zeit (ms):", false},
};

struct MenuSpec {
    QAction* TForm1::*member;
    const char* caption;
};
const MenuSpec menuCommands[] = {
    {&TForm1::Neustart1, "&Neues Spiel"},
    {&TForm1::Einstellungen1, "&Einstellungen"},
    {&TForm1::Spielregeln1, "&Spielregeln"},
    {&TForm1::Beenden1, "&Beenden"},
};

} // namespace

TForm1::TForm1(game::GameState& state, const game::HandlerServices& services)
    : FramedWindow(placement),
      Timer1(std::make_unique<platform::QtLightTimer>(startUpInterval, true)),
      handlers(state, *this, *Timer1, services) {
    createControls();
    createMenu();
    stackControls();
    bindEvents();
    focus = finishLayout(
        {start, stop, Zeit, stop2, Zwei, rundenr, points1, points2, fahr1, fahr2, rundenr2});
    handlers.FormCreate();
}

TForm1::~TForm1() = default;

game::LightTimer& TForm1::lightTimer() {
    return *Timer1;
}

void TForm1::createControls() {
    QWidget* const client = clientArea();
    // Both panels show one decoded picture.
    std::map<QString, std::shared_ptr<platform::JpegImage>> images;
    for (const PictureSpec& row : pictures) {
        auto& image = images[row.resource];
        if (!image) {
            image = std::make_shared<platform::JpegImage>(platform::JpegFile{row.resource});
        }
        auto* picture = new platform::Picture(client);
        picture->setGeometry(row.box);
        picture->setImage(image);
        this->*row.member = picture;
    }
    for (const ShapeSpec& row : shapes) {
        auto* shape = new platform::Shape(row.figure, client);
        shape->setGeometry(row.box);
        shape->setFill(row.colour);
        shape->setOutlined(row.outline);
        shape->setVisible(row.shown);
        if (row.accessibleName) {
            // Screen readers find each lamp by its dark shape, which always shows,
            // and read from its description whether the lamp is lit.
            shape->setAccessibleName(QString::fromUtf8(row.accessibleName));
            shape->setAccessibleDescription(QStringLiteral("aus"));
        }
        this->*row.member = shape;
    }
    for (const LabelSpec& row : labels) {
        auto* label = new platform::Label(client);
        label->setFont(pixelFont(row.family, row.pixelHeight, row.style));
        label->setTextColour(row.white ? platform::clWhite : platform::clWindowText());
        label->setBackground(platform::clNavy);
        label->setTransparent(row.transparent);
        label->setAlignment(row.alignment);
        label->move(row.topLeft);
        label->setCaption(row.caption);
        this->*row.member = label;
    }
    for (const ButtonSpec& row : buttons) {
        auto* button = new platform::PushButton(row.caption, client);
        button->setGeometry(row.box);
        button->setEnabled(row.enabled);
        this->*row.member = button;
    }
    for (const FieldSpec& row : roundFields) {
        auto* field = new platform::ReadOnlyField(client);
        field->setGeometry(row.box);
        field->setFont(pixelFont("MS Sans Serif", 11, bold));
        field->setBackground(platform::clWhite);
        field->setBorder(platform::ReadOnlyField::Border::sunken);
        field->setAccessibleName(
            platform::Label::withoutMnemonics((this->*row.namedBy)->caption()));
        this->*row.member = field;
    }
    for (const LabelledFieldSpec& row : labelledFields) {
        auto* field = new platform::LabelledField(client);
        field->setGeometry(row.box);
        field->setBorder(platform::ReadOnlyField::Border::flat);
        field->setBackground(platform::clWindow());
        if (row.blackText) {
            field->setFont(pixelFont("MS Sans Serif", 11));
            field->setTextColour(platform::clBlack);
        }
        platform::Label& caption = field->captionLabel();
        caption.setFont(pixelFont("Arial", 13));
        caption.setTextColour(platform::clWhite);
        caption.setTransparent(true);
        field->setCaption(row.caption);
        this->*row.member = field;
    }
}

void TForm1::createMenu() {
    MainMenu1 = menuBar();
    new platform::MenuBarKeys(MainMenu1);
    Datei1 = MainMenu1->addMenu("&Datei");
    for (const MenuSpec& row : menuCommands) {
        this->*row.member = Datei1->addAction(row.caption);
    }
}

// Pictures, shapes and labels lie in this order, each over those before it;
// buttons and fields lie over all of them.
void TForm1::stackControls() {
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
        widget->raise();
    }
    for (QWidget* widget : std::initializer_list<QWidget*>{
             start, stop, stop2, fahr1, fahr2, rundenr, rundenr2, points1, points2, Zeit, Zwei}) {
        widget->raise();
    }
}

void TForm1::bindEvents() {
    const auto bind = [](auto* sender, auto signal, auto handler) {
        QObject::connect(sender, signal, sender, [handler] { platform::runHandler(handler); });
    };
    bind(start, &QPushButton::clicked, [this] { handlers.startClick(); });
    bind(stop, &QPushButton::clicked, [this] { handlers.stopClick(); });
    bind(fahr1, &QPushButton::clicked, [this] { handlers.fahr1Click(); });
    bind(stop2, &QPushButton::clicked, [this] { handlers.stop2Click(); });
    bind(fahr2, &QPushButton::clicked, [this] { handlers.fahr2Click(); });
    bind(Neustart1, &QAction::triggered, [this] { handlers.Neustart1Click(); });
    bind(Einstellungen1, &QAction::triggered, [this] { Einstellungen1Click(); });
    bind(Spielregeln1, &QAction::triggered, [this] { Spielregeln1Click(); });
    bind(Beenden1, &QAction::triggered, [this] { Beenden1Click(); });
    Timer1->setOnTick([this] { platform::runHandler([this] { handlers.Timer1Timer(); }); });

    keys = new platform::MnemonicKeys(this, {start, stop, fahr1, stop2, fahr2});
}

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
    const std::array all{sp1, sp2, hinweis1, hinweis2};
    return all[static_cast<std::size_t>(label)];
}

platform::ReadOnlyField* TForm1::fieldOf(game::Field field) const {
    const std::array<platform::ReadOnlyField*, 6> all{Zeit,    Zwei,    points1,
                                                      points2, rundenr, rundenr2};
    return all[static_cast<std::size_t>(field)];
}

platform::PushButton* TForm1::buttonOf(game::Button button) const {
    const std::array all{start, stop, fahr1, stop2, fahr2};
    return all[static_cast<std::size_t>(button)];
}

platform::Shape* TForm1::lampOf(game::Lamp lamp) const {
    const std::array all{rot_an, gelb_an, gruen_an};
    return all[static_cast<std::size_t>(lamp)];
}

platform::Shape* TForm1::darkLampOf(game::Lamp lamp) const {
    const std::array all{rot_aus, gelb_aus, gruen_aus};
    return all[static_cast<std::size_t>(lamp)];
}

void TForm1::setCaption(game::Caption label, const std::string& text) {
    labelOf(label)->setCaption(platform::fromCp1252(text));
}

void TForm1::setColour(game::Caption label, game::Colour colour) {
    labelOf(label)->setBackground(platform::colourOf(colour));
}

void TForm1::setText(game::Field field, const std::string& text) {
    fieldOf(field)->setText(platform::fromCp1252(text));
}

std::string TForm1::text(game::Field field) const {
    return platform::toCp1252(fieldOf(field)->text());
}

void TForm1::setEnabled(game::Button button, bool enabled) {
    focus->setEnabled(buttonOf(button), enabled);
}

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
    return !lampOf(lamp)->isHidden();
}

} // namespace ui
