#include "WaveBytes.h"
#include "platform/SoundCuePlayer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <malloc.h>
#include <stdlib.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// GCC ships no header for the sanitizer allocator's statistics; the runtime has the call.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace wavebytes;

// Bytes the heap holds for the program, whichever allocator serves it.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Two players pressing within a millisecond of each other, round after round:
// each cue takes the place of one that is still loading.
class CueFlood : public ::testing::Test {
protected:
    // No sound server, and none spawned, before the process's first sound effect.
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "cue-flood-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream(dir / "client.conf") << "autospawn = no\n";
        // A second of 16-bit mono at 44.1 kHz takes the decoder a while to load.
        std::ofstream(dir / "hupe.wav", std::ios::binary) << riff(
            chunk("fmt ", format(1, 1, 44100, 16)) + chunk("data", std::string(88200, '\x10')));
        ::unsetenv("PULSE_SERVER");
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ::setenv("PULSE_CLIENTCONFIG", (dir / "client.conf").c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    void flood(platform::SoundCuePlayer& player, int cues) {
        const std::string cue = (dir / "hupe.wav").string();
        for (int i = 0; i < cues; ++i) {
            player.start(cue);
            QTest::qWait(1);
        }
        // Every load runs out and what was let go is deleted.
        QTest::qWait(1500);
    }

    static inline fs::path dir;
};

TEST_F(CueFlood, CuesReplacedWhileLoadingLeaveNothingBehind) {
    platform::SoundCuePlayer player;
    flood(player, 50);
    const std::size_t before = heapInUse();
    flood(player, 600);
    const std::size_t grown = heapInUse() > before ? heapInUse() - before : 0;
    EXPECT_LT(grown, std::size_t{512} * 1024) << "bytes kept per cue: " << grown / 600;
}

} // namespace
