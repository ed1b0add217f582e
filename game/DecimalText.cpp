#include "game/DecimalText.h"

#include "game/GameError.h"

#include <charconv>
#include <limits>

namespace game {

std::string decimalText(std::int64_t value) {
    return std::to_string(value);
}

std::int32_t toInt32(const std::string& text) {
    const char* first = text.data();
    const char* const last = first + text.size();
    while (first != last && *first == ' ') {
        ++first;
    }
    // from_chars takes a minus sign only, so a plus is skipped here, unless a
    // minus follows it that from_chars would then take as the sign.
    if (last - first >= 2 && first[0] == '+' && first[1] != '-') {
        ++first;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) {
        throw GameError("'" + text + "' is not a valid integer value");
    }
    return value;
}

void addPoints(std::int32_t& total, std::int32_t points) {
    std::int32_t sum = 0;
    if (__builtin_add_overflow(total, points, &sum)) {
        throw GameError("Integer overflow");
    }
    total = sum;
}

} // namespace game
