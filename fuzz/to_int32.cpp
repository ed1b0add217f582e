// toInt32 against a reference reading of its contract: leading spaces, at most
// one sign, then one or more decimal digits, the value within 32 bits.
#include "Property.h"
#include "game/DecimalText.h"
#include "game/GameError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<std::int32_t> referenceParse(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const bool negative = text[at] == '-';
    if (text[at] == '+' || text[at] == '-') {
        ++at;
    }
    if (at == text.size()) {
        return std::nullopt;
    }
    constexpr std::int64_t limit = std::int64_t{1} << 31; // magnitude of the lowest value
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    if (!negative && magnitude == limit) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = referenceParse(text);
    try {
        const std::int32_t value = game::toInt32(text);
        fuzz::require(expected.has_value(), "toInt32 takes only what the reference reads");
        fuzz::require(value == *expected, "toInt32 reads the reference's value");
    } catch (const game::GameError& error) {
        fuzz::require(!expected.has_value(), "toInt32 refuses only what the reference refuses");
        // The message is a C string, so a text holding a NUL byte is quoted up to it.
        const std::string message = "'" + text + "' is not a valid integer value";
        fuzz::require(error.what() == std::string_view(message.c_str()),
                      "the refusal quotes the text");
    }
    return 0;
}
