#pragma once

#include "game/GameDisplay.h"
#include "game/GameHandlers.h"
#include "game/GameState.h"
#include "platform/windows/FramedWindow.h"

#include <array>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace platform {
class FocusRules;
class Label;
class LabelledField;
class MnemonicKeys;
class Picture;
class PushButton;
class QtLightTimer;
class ReadOnlyField;
class Shape;
} // namespace platform

namespace ui {

// The windows that the game window's menu opens.
struct GameWindowLinks {
    QWidget* settings = nullptr; // Form3
    QWidget* rules = nullptr;    // Form2
};

// The game window: the traffic light, both players' columns, the round
// counter, the message lines and the menu. It holds no rules of its own: every
// click, key and tick runs one of the game's handlers, which change the window
// through its display operations.
class TForm1 : public platform::FramedWindow, public game::GameDisplay {
    Q_OBJECT
public:
    TForm1(game::GameState& state, const game::HandlerServices& services);
    ~TForm1() override;

    void setLinks(const GameWindowLinks& links) { this->links = links; }

    // Display operations.
    void setCaption(game::Caption label, const std::string& text) override;
    void setColour(game::Caption label, game::Colour colour) override;
    void setText(game::Field field, const std::string& text) override;
    [[nodiscard]] std::string text(game::Field field) const override;
    void setEnabled(game::Button button, bool enabled) override;
    void setShown(game::Lamp lamp, bool shown) override;
    [[nodiscard]] bool isShown(game::Lamp lamp) const override;

    // The light timer, for whoever needs to watch it run.
    [[nodiscard]] game::LightTimer& lightTimer();

    // The control that the display operations reach for each value of the game's enums.
    [[nodiscard]] platform::Label* labelOf(game::Caption label) const;
    [[nodiscard]] platform::ReadOnlyField* fieldOf(game::Field field) const;
    [[nodiscard]] platform::PushButton* buttonOf(game::Button button) const;
    [[nodiscard]] platform::Shape* lampOf(game::Lamp lamp) const;
    [[nodiscard]] platform::Shape* darkLampOf(game::Lamp lamp) const;

    platform::Shape* rot_aus = nullptr;
    platform::Shape* gelb_aus = nullptr;
    platform::Shape* gruen_aus = nullptr;
    platform::Shape* rot_an = nullptr;
    platform::Shape* gelb_an = nullptr;
    platform::Shape* gruen_an = nullptr;
    platform::PushButton* start = nullptr;
    platform::PushButton* stop = nullptr;
    std::unique_ptr<platform::QtLightTimer> Timer1;
    platform::Picture* ampelfoto = nullptr;
    platform::LabelledField* Zeit = nullptr;
    platform::PushButton* stop2 = nullptr;
    platform::LabelledField* Zwei = nullptr;
    platform::Label* rundebox = nullptr;
    platform::ReadOnlyField* rundenr = nullptr;
    platform::LabelledField* points1 = nullptr;
    platform::LabelledField* points2 = nullptr;
    platform::PushButton* fahr1 = nullptr;
    platform::PushButton* fahr2 = nullptr;
    platform::Label* sp1 = nullptr;
    platform::Label* sp2 = nullptr;
    platform::Label* hinweis1 = nullptr;
    platform::Label* hinweis2 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Datei1 = nullptr;
    QAction* Beenden1 = nullptr;
    platform::Picture* Image1 = nullptr;
    platform::Picture* Image2 = nullptr;
    QAction* Spielregeln1 = nullptr;
    platform::Label* title = nullptr;
    platform::Shape* Shape1 = nullptr;
    platform::Label* Label1 = nullptr;
    QAction* Neustart1 = nullptr;
    QAction* Einstellungen1 = nullptr;
    platform::ReadOnlyField* rundenr2 = nullptr;
    platform::Label* von = nullptr;

private:
    void createControls();
    void createMenu();
    void stackControls();
    void bindEvents();

    void Einstellungen1Click();
    void Spielregeln1Click();
    void Beenden1Click();

    platform::MnemonicKeys* keys = nullptr;
    platform::FocusRules* focus = nullptr;
    GameWindowLinks links;
    game::GameHandlers handlers;
};

} // namespace ui
