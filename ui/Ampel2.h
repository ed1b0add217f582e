#pragma once

#include "platform/windows/FramedWindow.h"

namespace platform {
class Label;
class PushButton;
} // namespace platform

namespace ui {

// The rules window: the rules of the game as fixed text, and a button that
// hides the window again.
class TForm2 : public platform::FramedWindow {
    Q_OBJECT
public:
    TForm2();

    void closeClick();

    platform::Label* Label1 = nullptr;
    platform::Label* Label2 = nullptr;
    platform::Label* Label3 = nullptr;
    platform::Label* Label4 = nullptr;
    platform::Label* Label5 = nullptr;
    platform::Label* Label6 = nullptr;
    platform::Label* Label7 = nullptr;
    platform::Label* Label8 = nullptr;
    platform::PushButton* close = nullptr;
};

} // namespace ui
