#include "WaveBytes.h"
#include "platform/sound/SoundCuePlayer.h"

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
    // No sound server, and none spawned, before the first player connects.
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "cue-flood-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream(dir / "client.conf") << "autospawn = no\n";
        // A second of 16-bit mono at 44.1 kHz takes a while to read.
        std::ofstream(dir / "hupe.wav", std::ios::binary) << riff(
            chunk("fmt ", format(1, 1, 44100, 16)) + chunk("data", std::string(88200, '\x10')));
        ::unsetenv("PULSE_SERVER");
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ::setenv("PULSE_CLIENTCONFIG", (dir / "client.conf").c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    // Returns once the last cue has started or been stood in for: the cues before
    // it were let go when it took their place. Only the last names the file so.
    static void flood(platform::SoundCuePlayer& player, int cues) {
        const std::string cue = (dir / "hupe.wav").string();
        const QString last = QString::fromStdString((dir / "." / "hupe.wav").string());
        bool settled = false;
        const auto settle = [&settled, &last](const QString& outcome) {
            settled = settled || outcome == last;
        };
        const QMetaObject::Connection started =
            QObject::connect(&player, &platform::SoundCuePlayer::started, settle);
        const QMetaObject::Connection stoodIn =
            QObject::connect(&player, &platform::SoundCuePlayer::stoodIn, settle);
        for (int i = 1; i <= cues; ++i) {
            player.start(i < cues ? cue : last.toStdString());
            QTest::qWait(1);
        }
        EXPECT_TRUE(QTest::qWaitFor([&settled] { return settled; }, 60000));
        QObject::disconnect(started);
        QObject::disconnect(stoodIn);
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
