/*
 * Lets one set of brake and drive handlers serve both players by handing them a table of that
 * player's controls, total and texts.
 */
#pragma once

#include "game/Controls.h"
#include "game/GameState.h"

#include <cstdint>

namespace game {

// What one player's brake and drive handlers use; both players share the code.
struct Player {
    Button brakeButton;
    Button driveButton;
    Field lastTime;
    Field total;
    Caption message;
    // A member pointer: state.*player.penalty reaches penalty1 or penalty2 in the handlers' shared
    // state.
    std::int32_t GameState::*penalty;
    const char* brakeMessage;
    const char* driveMessage;
};

// press() recognises a player by this object's address, so pass it by reference; a copy would
// count as another player.
inline constexpr Player player1{Button::stop,
                                Button::fahr1,
                                Field::Zeit,
                                Field::points1,
                                Caption::hinweis1,
                                &GameState::penalty1,
                                "Spieler 1: Warum bremst du? 500 Strafpunkte",
                                "Spieler 1: Bei rot gefahren! 2000 Strafpunkte"};

inline constexpr Player player2{Button::stop2,
                                Button::fahr2,
                                Field::Zwei,
                                Field::points2,
                                Caption::hinweis2,
                                &GameState::penalty2,
                                "Spieler 2: Warum bremst du? 500 Strafpunkte",
                                "Spieler 2: Bei rot gefahren! 2000 Strafpunkte"};

// The messages above repeat both amounts as text, so change them together; the lower total wins.
inline constexpr std::int32_t wrongBrakePoints = 500;
inline constexpr std::int32_t wrongDrivePoints = 2000;

} // namespace game
