#pragma once

#include "game/Controls.h"

#include <string>

namespace game {

// The display operations of the game window. Each takes effect at once, so a
// text read back is the text last set. Texts are Windows-1252.
class GameDisplay {
public:
    virtual ~GameDisplay() = default;

    virtual void setCaption(Caption label, const std::string& text) = 0;
    virtual void setColour(Caption label, Colour colour) = 0;
    virtual void setText(Field field, const std::string& text) = 0;
    [[nodiscard]] virtual std::string text(Field field) const = 0;
    virtual void setEnabled(Button button, bool enabled) = 0;
    virtual void setShown(Lamp lamp, bool shown) = 0;
    [[nodiscard]] virtual bool isShown(Lamp lamp) const = 0;
};

} // namespace game
