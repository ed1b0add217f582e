#pragma once

#include <cstdint>
#include <string>

namespace game {

// What the round cycle, the reactions, the welcome window and the settings
// window share. Every value starts at 0 or empty; nothing outlives the run.
// The names are single-byte Windows-1252 text, as the welcome window stores them.
struct GameState {
    std::int32_t light = 0;   // lamp code drawn for the current round: 0 red, 1 yellow, 2 green
    std::int32_t roundNo = 0; // rounds started in the current game
    std::int32_t rounds = 0;  // rounds per game, 20 to 100 once the game window exists
    std::int32_t penalty1 = 0;
    std::int32_t penalty2 = 0;
    std::string playerName1;
    std::string playerName2;
};

} // namespace game
