#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kit {

// One measurement as one line of JSON on standard output, flushed at once, so
// that the script reading it sees each result as it happens.
class JsonLine {
public:
    JsonLine& add(std::string_view key, double value) {
        char number[64];
        std::snprintf(number, sizeof number, "%.6f", value);
        return raw(key, number);
    }
    JsonLine& add(std::string_view key, long long value) { return raw(key, std::to_string(value)); }
    JsonLine& add(std::string_view key, int value) {
        return add(key, static_cast<long long>(value));
    }
    JsonLine& add(std::string_view key, std::string_view text) {
        std::string quoted = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        return raw(key, quoted + "\"");
    }
    JsonLine& add(std::string_view key, const char* text) {
        return add(key, std::string_view(text));
    }

    void print() const {
        std::printf("{%s}\n", body.c_str());
        std::fflush(stdout);
    }
    // A value already written as JSON: true, an array.
    JsonLine& raw(std::string_view key, const std::string& value) {
        if (!body.empty()) {
            body += ',';
        }
        body += '"';
        body += key;
        body += "\":";
        body += value;
        return *this;
    }

private:
    std::string body;
};

} // namespace kit
