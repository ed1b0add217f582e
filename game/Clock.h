#pragma once

#include "game/DateTime.h"

#include <functional>

namespace game {

class Clock {
public:
    virtual ~Clock() = default;
    // Never 0; fractions of a millisecond are allowed.
    [[nodiscard]] virtual DateTime now() = 0;

    // A picture is about to be drawn whose moment on the screen is wanted.
    virtual void pictureComing() {}
    // Once the picture is drawn and now() has timed it: true where the desktop
    // will tell when it was shown, by calling `told` with that moment exactly
    // once, soon, and never from within this call; 0 then means it could not
    // tell. False where now() is all there is.
    virtual bool tellsShown(const std::function<void(DateTime)>& told) {
        static_cast<void>(told);
        return false;
    }
};

} // namespace game
