/*
 * Checks the range, the spread and the seeding of the random generator. random(n) must give whole
 * numbers from 0 to n - 1, evenly and with both ends reachable. A new generator repeats a fixed
 * sequence until randomize() seeds it.
 */
#include "platform/time/SeededRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

TEST(SeededRandom, LampCodesAreDrawnUniformly) {
    platform::SeededRandom random;
    random.randomize();
    constexpr int draws = 30'000;
    std::array<int, 3> counts{};
    for (int i = 0; i < draws; ++i) {
        const std::int32_t code = random.random(3);
        ASSERT_GE(code, 0);
        ASSERT_LT(code, 3);
        ++counts[static_cast<std::size_t>(code)];
    }
    // 3 % of the draws is more than three standard deviations of each count.
    constexpr double third = draws / 3.0;
    // That is 900 either way around 10'000 for each code.
    constexpr double tolerance = draws * 0.03;
    for (const int count : counts) {
        EXPECT_NEAR(count, third, tolerance);
    }
}

TEST(SeededRandom, DelaysCoverTheWholeRangeAndNothingOutside) {
    platform::SeededRandom random;
    random.randomize();
    bool lowest = false;
    bool highest = false;
    // With 10'000 possible values, 200'000 draws miss a given one with a chance of about e^-20, so
    // a failure points to the range and not to bad luck.
    for (int i = 0; i < 200'000; ++i) {
        const std::int32_t value = random.random(10'000);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 9'999);
        lowest = lowest || value == 0;
        highest = highest || value == 9'999;
    }
    EXPECT_TRUE(lowest);
    EXPECT_TRUE(highest);
}

// Advances the generator it is given, so a second call continues the sequence.
std::vector<std::int32_t> firstDraws(platform::SeededRandom& random) {
    std::vector<std::int32_t> draws;
    draws.reserve(8);
    for (int i = 0; i < 8; ++i) {
        draws.push_back(random.random(10'000));
    }
    return draws;
}

TEST(SeededRandom, RandomizeSeedsFromTheClockWhileAFreshGeneratorRepeatsItself) {
    platform::SeededRandom first;
    platform::SeededRandom second;
    EXPECT_EQ(firstDraws(first), firstDraws(second));
    first.randomize();
    // Seeded right after the first, yet it must get another seed: two calls in quick succession
    // may not coincide.
    second.randomize();
    EXPECT_NE(firstDraws(first), firstDraws(second));
}

} // namespace
