#pragma once

#include <stdexcept>
#include <string>

namespace game {

// The one error a handler can raise. It ends the handler where it is raised;
// the event loop reports its text and goes on.
class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace game
