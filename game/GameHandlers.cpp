/*
 * Keeps references to the caller's state, display, timer and services, which must outlive the
 * handlers.
 */
#include "game/GameHandlers.h"

namespace game {

GameHandlers::GameHandlers(GameState& state, GameDisplay& display, LightTimer& Timer1,
                           const HandlerServices& services)
    : state(state), display(display), Timer1(Timer1), services(services) {}

} // namespace game
