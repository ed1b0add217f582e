#pragma once

namespace game {

// The controls of the game window that the handlers change or read back.
enum class Button { start, stop, fahr1, stop2, fahr2 };
enum class Field { Zeit, Zwei, points1, points2, rundenr, rundenr2 };
enum class Caption { sp1, sp2, hinweis1, hinweis2 };
enum class Lamp { rot_an, gelb_an, gruen_an }; // the lit lamps; the dark ones never change
enum class Colour { clNavy, clRed };

} // namespace game
