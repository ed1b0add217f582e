#pragma once

namespace game {

// A point in time as a count of days, the fraction being the time of day,
// fractions of a millisecond allowed. 0 stands for "no time recorded".
using DateTime = double;

inline constexpr double millisecondsPerDay = 86'400'000.0;

} // namespace game
