/*
 * Pins down how the game turns numbers into text and back, and how it adds points at the edge of
 * the 32-bit range. Accepted input, rejected input with its exact error message, and overflow are
 * each covered.
 */
#include "game/DecimalText.h"
#include "game/GameError.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(DecimalText, IsPlainDigits) {
    EXPECT_EQ(game::decimalText(0), "0");
    EXPECT_EQ(game::decimalText(1234567), "1234567");
    EXPECT_EQ(game::decimalText(-500), "-500");
}

TEST(ToInt32, ReadsWhatTheFieldsHold) {
    // The lowest value is written as -2147483647 - 1 because 2147483648 alone does not fit a
    // 32-bit int.
    const std::pair<const char*, std::int32_t> valid[] = {{"0", 0},
                                                          {"347", 347},
                                                          {"2147483647", 2147483647},
                                                          {"-2147483648", -2147483647 - 1},
                                                          {"  12", 12},
                                                          {"+7", 7},
                                                          {"007", 7}};
    for (const auto& [text, value] : valid) {
        EXPECT_EQ(game::toInt32(text), value) << text;
    }
}

TEST(ToInt32, RejectsWhatIsNoInteger) {
    // Blanks are allowed in front but not behind, so "  12" reads as 12 while "12 " is refused;
    // one sign at most, and digits must follow it.
    for (const char* text : {"", " ", "2147483648", "-2147483649", "12 ", "1.5", "abc", "+", "1e3",
                             "99999999999999999999", "+-7", "++7", "-+7", " +"}) {
        try {
            (void)game::toInt32(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const game::GameError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(AddPoints, RaisesOnOverflowAndKeepsTheTotal) {
    // Starts at 2147483646: the first point reaches the maximum, the second must throw and leave
    // the total there.
    std::int32_t total = std::numeric_limits<std::int32_t>::max() - 1;
    game::addPoints(total, 1);
    EXPECT_EQ(total, std::numeric_limits<std::int32_t>::max());
    EXPECT_THROW(game::addPoints(total, 1), game::GameError);
    EXPECT_EQ(total, std::numeric_limits<std::int32_t>::max());
}

} // namespace
