#pragma once

#include "game/GameState.h"
#include "platform/sound/SoundCuePlayer.h"
#include "platform/time/EventClock.h"
#include "platform/time/SeededRandom.h"
#include "platform/windows/MessageBoxes.h"
#include "platform/windows/WindowOps.h"
#include "ui/Ampel.h"
#include "ui/Ampel2.h"
#include "ui/Ampel3.h"
#include "ui/Ampel4.h"

namespace ui {

// The name the desktop knows the program by: its desktop entry and window class.
inline constexpr const char* desktopId = "de.quellmark.blitzstopp";

// Everything that lives from start-up to the end of the run: the game state,
// the platform services and the four windows, made in the order welcome,
// game, rules, settings. The welcome window, made first, is the main window.
class Program {
public:
    Program();

    // Shows the welcome window and runs the event loop until the program ends.
    int run();

    game::GameState state;
    platform::EventClock clock;
    platform::SeededRandom random;
    platform::SoundCuePlayer sound;
    platform::ModalMessageBox messages;
    TForm4 Form4; // the welcome window (Ampel4), the main window
    TForm1 Form1; // the game window (Ampel)
    TForm2 Form2; // the rules (Ampel2)
    TForm3 Form3; // the settings (Ampel3)

private:
    platform::ProgramWindows windows{{&Form4, &Form1, &Form2, &Form3}};
};

// Sets up the application object: its title, icon and desktop id.
void setUpApplication();

} // namespace ui
