#pragma once

#include <cstdint>
#include <string>

namespace game {

// Plain decimal digits: no separators, no exponent; a minus sign only below 0.
[[nodiscard]] std::string decimalText(std::int64_t value);

// Reads a field's text back as a 32-bit signed integer: leading spaces, an
// optional sign, then decimal digits only. Anything else, or a value out of
// range, throws GameError("'<text>' is not a valid integer value").
[[nodiscard]] std::int32_t toInt32(const std::string& text);

// total + points, or GameError("Integer overflow") with total untouched.
void addPoints(std::int32_t& total, std::int32_t points);

} // namespace game
