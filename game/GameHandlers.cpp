#include "game/GameHandlers.h"

namespace game {

GameHandlers::GameHandlers(GameState& state, GameDisplay& display, const Platform& platform)
    : state(state), display(display), platform(platform) {}

} // namespace game
