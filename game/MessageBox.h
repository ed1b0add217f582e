#pragma once

#include <string>

namespace game {

// A modal box with one OK button. It returns when the box is closed; the event
// loop runs while it is open, so the light timer can tick meanwhile.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace game
