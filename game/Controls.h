#pragma once

#include <cstddef>

namespace game {

// The controls of the game window that the handlers change or read back. Each enum names
// its last value `last`, so that a table over it can be checked to cover it (countOf).
// start: START (A); stop, fahr1: player 1's BREMSEN (S) and FAHREN (D); stop2, fahr2: player 2's.
enum class Button { start, stop, fahr1, stop2, fahr2, last = fahr2 };
// Zeit, Zwei: the last reaction time of player 1 and 2; points1, points2: their totals;
// rundenr: the round being played; rundenr2: the rounds of a game.
enum class Field { Zeit, Zwei, points1, points2, rundenr, rundenr2, last = rundenr2 };
// sp1, sp2: the players' names over their columns; hinweis1, hinweis2: their message lines.
enum class Caption { sp1, sp2, hinweis1, hinweis2, last = hinweis2 };
// The lit lamps; the dark ones never change.
enum class Lamp { rot_an, gelb_an, gruen_an, last = gruen_an };
enum class Colour { clNavy, clRed };

// How many values one of the enums above has.
template <class Enum>
inline constexpr std::size_t countOf = static_cast<std::size_t>(Enum::last) + 1;

} // namespace game
