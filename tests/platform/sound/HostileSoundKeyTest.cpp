/*
 * Checks when keepNewSoundKeyInMemory() points PULSE_COOKIE at /dev/urandom and when it leaves the
 * variable alone. The fixture gives each test an empty home folder and clears the other variables,
 * and the tests then place key files or set variables before making the call. The environment
 * belongs to the whole process, so it is put back afterwards.
 */
#include "platform/sound/SoundKey.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Returns a copy, as a later setenv may invalidate the pointer from getenv, and keeps an unset
// variable apart from an empty one.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// A home folder of the test's own, and the sound library's variables as they were.
class SoundKey : public ::testing::Test {
protected:
    SoundKey() {
        std::string pattern = (fs::temp_directory_path() / "sound-key-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        home = pattern;
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("PULSE_COOKIE");
    }
    // Runs after a failed assertion too, so no test passes its environment on to the next.
    ~SoundKey() override {
        restore("HOME", savedHome);
        restore("XDG_CONFIG_HOME", savedConfigHome);
        restore("PULSE_COOKIE", savedCookie);
        fs::remove_all(home);
    }

    void place(const fs::path& relative) {
        fs::create_directories((home / relative).parent_path());
        std::ofstream(home / relative) << std::string(256, 'k');
    }

    // These initializers run before the constructor's body, so they still see the values from
    // before the test.
    std::optional<std::string> savedHome = variable("HOME");
    std::optional<std::string> savedConfigHome = variable("XDG_CONFIG_HOME");
    std::optional<std::string> savedCookie = variable("PULSE_COOKIE");
    fs::path home;
};

TEST_F(SoundKey, WithNoKeyFileTheKeyIsDrawnAndNothingIsStored) {
    platform::keepNewSoundKeyInMemory();
    EXPECT_EQ(variable("PULSE_COOKIE"), "/dev/urandom");
    EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(SoundKey, AKeyFileOrAChosenKeyIsLeftToTheLibrary) {
    struct Case {
        const char* keyFile;
        const char* configHome; // relative to the home folder; nullptr: unset
        const char* chosen;
    };
    const Case cases[] = {
        {".config/pulse/cookie", nullptr, nullptr},
        {".pulse-cookie", nullptr, nullptr},
        {"conf/pulse/cookie", "conf", nullptr},
        {nullptr, nullptr, "/somewhere/cookie"},
    };
    for (const Case& c : cases) {
        // The last row has no key file and is named by its chosen key instead.
        SCOPED_TRACE(c.keyFile ? c.keyFile : c.chosen);
        // A key file from the row before would otherwise decide this one.
        fs::remove_all(home);
        fs::create_directory(home);
        ::unsetenv("PULSE_COOKIE");
        ::unsetenv("XDG_CONFIG_HOME");
        if (c.keyFile) {
            place(c.keyFile);
        }
        if (c.configHome) {
            ::setenv("XDG_CONFIG_HOME", (home / c.configHome).c_str(), 1);
        }
        if (c.chosen) {
            ::setenv("PULSE_COOKIE", c.chosen, 1);
        }
        platform::keepNewSoundKeyInMemory();
        // Where a key file was found, the variable must stay unset; a chosen value must stay as it
        // was.
        EXPECT_EQ(variable("PULSE_COOKIE"),
                  c.chosen ? std::optional<std::string>(c.chosen) : std::nullopt);
    }
}

TEST_F(SoundKey, AKeyFileInTheHomeFolderCountsOnlyWhereTheConfigurationFolderIs) {
    place(".config/pulse/cookie");
    ::setenv("XDG_CONFIG_HOME", (home / "elsewhere").c_str(), 1);
    platform::keepNewSoundKeyInMemory();
    EXPECT_EQ(variable("PULSE_COOKIE"), "/dev/urandom");
}

} // namespace
