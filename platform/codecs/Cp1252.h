#pragma once

#include <QString>

#include <string>

namespace platform {

// The game keeps its texts as single-byte Windows-1252; Qt works in Unicode.
[[nodiscard]] QString fromCp1252(const std::string& text);

// Every character that Windows-1252 cannot hold becomes '?', one per character
// (a character outside the Basic Multilingual Plane too).
[[nodiscard]] std::string toCp1252(const QString& text);

} // namespace platform
