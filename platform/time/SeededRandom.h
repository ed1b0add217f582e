#pragma once

#include "game/RandomSource.h"

#include <cstdint>
#include <random>

namespace platform {

// A Mersenne Twister; until randomize() it draws the same sequence every run.
class SeededRandom final : public game::RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed = std::mt19937::default_seed) : engine(seed) {}

    void randomize() override;
    [[nodiscard]] std::int32_t random(std::int32_t n) override;

private:
    std::mt19937 engine;
};

} // namespace platform
