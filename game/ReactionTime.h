#pragma once

#include "game/DateTime.h"

#include <string>

namespace game {

// Whole milliseconds between two clock readings, whichever is earlier; a
// distance of exactly half a millisecond goes to the even neighbour.
[[nodiscard]] double reactionMilliseconds(DateTime lit, DateTime pressed);

// The decimal digits of a whole, non-negative number of milliseconds.
[[nodiscard]] std::string millisecondsText(double milliseconds);

} // namespace game
