#include "platform/sound/SoundKey.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// A 256-byte read from it succeeds, so the library takes it as a whole key and
// never comes to write one.
constexpr const char* drawnKey = "/dev/urandom";

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// Where the library looks for its key before it makes a new one.
bool keyFileExists(const fs::path& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const fs::path config = isSet(configHome) ? fs::path(configHome) : home / ".config";
    std::error_code error;
    return fs::exists(config / "pulse" / "cookie", error) ||
           fs::exists(home / ".pulse-cookie", error);
}

} // namespace

void keepNewSoundKeyInMemory() {
    const char* home = std::getenv("HOME");
    if (isSet(std::getenv("PULSE_COOKIE")) || !isSet(home) || keyFileExists(home)) {
        return;
    }
    ::setenv("PULSE_COOKIE", drawnKey, 0);
}

} // namespace platform
