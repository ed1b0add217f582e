#pragma once

#include "game/Controls.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace platform {

// The named colours of the desktop toolkit the game was designed for.
inline constexpr QColor clNavy{0, 0, 128};
inline constexpr QColor clMaroon{128, 0, 0};
inline constexpr QColor clOlive{128, 128, 0};
inline constexpr QColor clGreen{0, 128, 0};
inline constexpr QColor clRed{255, 0, 0};
inline constexpr QColor clYellow{255, 255, 0};
inline constexpr QColor clLime{0, 255, 0};
inline constexpr QColor clWhite{255, 255, 255};
inline constexpr QColor clBlack{0, 0, 0};

// The desktop's colours for text in windows and for the background of text fields.
[[nodiscard]] inline QColor clWindowText() {
    return QGuiApplication::palette().color(QPalette::Text);
}
[[nodiscard]] inline QColor clWindow() {
    return QGuiApplication::palette().color(QPalette::Base);
}

// Sets one colour of a control; the others it goes on taking from its parent.
inline void setColour(QWidget& control, QPalette::ColorRole role, const QColor& colour) {
    QPalette colours = control.palette();
    colours.setColor(role, colour);
    control.setPalette(colours);
}

[[nodiscard]] constexpr QColor colourOf(game::Colour colour) {
    switch (colour) {
    case game::Colour::clNavy:
        return clNavy;
    case game::Colour::clRed:
        return clRed;
    }
    return clNavy;
}

} // namespace platform
