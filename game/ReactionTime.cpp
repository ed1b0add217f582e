#include "game/ReactionTime.h"

#include <cmath>
#include <cstdio>

namespace game {

double reactionMilliseconds(DateTime lit, DateTime pressed) {
    // nearbyint rounds ties to even under the default rounding mode.
    return std::nearbyint(std::fabs(pressed - lit) * millisecondsPerDay);
}

std::string millisecondsText(double milliseconds) {
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", milliseconds);
    return digits;
}

} // namespace game
