#pragma once

#include <cstdint>

namespace game {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void randomize() = 0; // seed from the clock
    // Uniform over 0 to n - 1, for n >= 1.
    [[nodiscard]] virtual std::int32_t random(std::int32_t n) = 0;
};

} // namespace game
