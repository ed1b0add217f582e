#include "platform/sound/SoundCuePlayer.h"
#include "WaveBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace wavebytes;

// Long enough for any cue on the busiest machine: the outcomes below do not
// depend on the machine's speed. A start that blocks, blocks for good (a FIFO
// that nobody opens, a server that never answers), and the test then times out.
constexpr int outcomeWithin = 60000;

fs::path freshDirectory(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A chunk of odd size is followed by a pad byte.
std::string oddChunkWave() {
    return riff(chunk("fmt ", format(1, 1, 22050, 16)) + chunk("LIST", "odd") +
                chunk("data", std::string(2000, '\0')));
}

// Plays the cues of one test in a fresh working directory, recording what
// became of each.
class SoundCues : public ::testing::Test {
protected:
    // No sound server is found, and none is spawned; set before any player connects.
    static void SetUpTestSuite() {
        runtime = freshDirectory("cue-runtime-");
        writeFile(runtime / "client.conf", "autospawn = no\n");
        ::unsetenv("PULSE_SERVER");
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("PULSE_CLIENTCONFIG", (runtime / "client.conf").c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(runtime); }

    SoundCues() : previous(fs::current_path()), dir(freshDirectory("cues-")) {
        fs::current_path(dir);
    }
    ~SoundCues() override {
        player.reset();
        fs::current_path(previous);
        fs::remove_all(dir);
    }

    // By default no cue is given up on for being late, so that each outcome
    // tells what the file is, however busy the machine.
    void makePlayer(int readyWithin = outcomeWithin * 2) {
        player = std::make_unique<platform::SoundCuePlayer>(nullptr, readyWithin);
        QObject::connect(
            player.get(), &platform::SoundCuePlayer::started,
            [this](const QString& cue) { outcomes.push_back("started " + cue.toStdString()); });
        QObject::connect(
            player.get(), &platform::SoundCuePlayer::stoodIn,
            [this](const QString& cue) { outcomes.push_back("stood in " + cue.toStdString()); });
    }

    // The outcome of the one cue started last.
    std::string outcomeOf(const std::string& cue) {
        const std::size_t before = outcomes.size();
        player->start(cue);
        if (!QTest::qWaitFor([&] { return outcomes.size() > before; }, outcomeWithin)) {
            return "none";
        }
        return outcomes.back();
    }

    static inline fs::path runtime;
    fs::path previous;
    fs::path dir;
    std::unique_ptr<platform::SoundCuePlayer> player;
    std::vector<std::string> outcomes;
};

struct PathKind {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool plays;
};

TEST_F(SoundCues, EveryKindOfPathReturnsAtOnceAndWhatCannotPlayIsStoodInFor) {
    const bool root = ::geteuid() == 0; // root reads a file whatever its mode
    const std::string wave = shortSilence();
    const PathKind kinds[] = {
        {"missing", [](const fs::path&) {}, false},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("gone.wav", p); }, false},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
        {"empty", [](const fs::path& p) { writeFile(p, ""); }, false},
        {"a few bytes", [](const fs::path& p) { writeFile(p, "RIFF\x10"); }, false},
        {"truncated", [&](const fs::path& p) { writeFile(p, wave.substr(0, 60)); }, false},
        {"not a wave", [](const fs::path& p) { writeFile(p, std::string(4000, 't')); }, false},
        {"huge",
         [&](const fs::path& p) {
             writeFile(p, riff(chunk("fmt ", format(1, 1, 22050, 16))) + "data" +
                              littleEndian(0xF0000000u, 4));
             fs::resize_file(p, 0xF0000000u + 44u); // sparse: no disk space is used
         },
         false},
        {"unreadable",
         [&](const fs::path& p) {
             writeFile(p, wave);
             fs::permissions(p, fs::perms::none);
         },
         root},
        {"wave", [&](const fs::path& p) { writeFile(p, wave); }, true},
        {"link to a wave",
         [&](const fs::path& p) {
             writeFile("target.wav", wave);
             fs::create_symlink("target.wav", p);
         },
         true},
        {"8-bit stereo wave with a list chunk",
         [](const fs::path& p) {
             writeFile(p, riff(chunk("fmt ", format(1, 2, 11025, 8)) + chunk("LIST", "even") +
                               chunk("data", std::string(2000, '\x80'))));
         },
         true},
        {"wave with an odd-sized chunk", [](const fs::path& p) { writeFile(p, oddChunkWave()); },
         true},
        {"24-bit stereo wave",
         [](const fs::path& p) {
             writeFile(p, riff(chunk("fmt ", format(1, 2, 48000, 24)) +
                               chunk("data", std::string(6000, '\0'))));
         },
         true},
        {"wave of 40 channels",
         [](const fs::path& p) {
             writeFile(p, riff(chunk("fmt ", format(1, 40, 8000, 16)) +
                               chunk("data", std::string(8000, '\0'))));
         },
         false},
        {"wave with less than a frame of data",
         [](const fs::path& p) {
             writeFile(p, riff(chunk("fmt ", format(1, 2, 8000, 16)) + chunk("data", "ab")));
         },
         false},
    };
    makePlayer();
    int file = 0;
    for (const PathKind& kind : kinds) {
        const std::string cue = "./cue" + std::to_string(++file) + ".wav";
        kind.make(cue);
        const std::string expected = (kind.plays ? "started " : "stood in ") + cue;
        EXPECT_EQ(outcomeOf(cue), expected) << kind.name;
    }
}

TEST_F(SoundCues, TheDeadlineOfASettledCueSoundsNoSecondStandIn) {
    makePlayer(platform::SoundCuePlayer::readyWithin);
    writeFile("hupe.wav", shortSilence());
    for (const char* cue : {"./hupe.wav", "./missing.wav"}) {
        const std::size_t before = outcomes.size();
        player->start(cue);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() > before; }, outcomeWithin));
        QTest::qWait(platform::SoundCuePlayer::readyWithin + 200);
        EXPECT_EQ(outcomes.size(), before + 1) << cue;
    }
}

TEST_F(SoundCues, ThePathIsLookedUpAfreshAtEveryCue) {
    makePlayer();
    EXPECT_EQ(outcomeOf("./hupe.wav"), "stood in ./hupe.wav");
    writeFile("hupe.wav", shortSilence());
    EXPECT_EQ(outcomeOf("./hupe.wav"), "started ./hupe.wav");
    writeFile("hupe.wav", "no longer a wave");
    EXPECT_EQ(outcomeOf("./hupe.wav"), "stood in ./hupe.wav");
    writeFile("hupe.wav", shortSilence());
    EXPECT_EQ(outcomeOf("./hupe.wav"), "started ./hupe.wav");
    // A failed read is not kept under the file's name.
    writeFile("hupe.wav", shortSilence().substr(0, 60));
    EXPECT_EQ(outcomeOf("./hupe.wav"), "stood in ./hupe.wav");
    writeFile("hupe.wav", shortSilence());
    EXPECT_EQ(outcomeOf("./hupe.wav"), "started ./hupe.wav");

    // From the working directory of the moment, not that of the program's start.
    fs::create_directory("elsewhere");
    fs::current_path("elsewhere");
    EXPECT_EQ(outcomeOf("./hupe.wav"), "stood in ./hupe.wav");
    fs::current_path(dir);
}

TEST_F(SoundCues, TheRequestedHookSeesEveryCue) {
    makePlayer();
    QStringList requested;
    QObject::connect(player.get(), &platform::SoundCuePlayer::requested,
                     [&](const QString& cue) { requested << cue; });
    player->start("./bremse.wav");
    player->start("./crash.wav");
    EXPECT_EQ(requested, (QStringList{"./bremse.wav", "./crash.wav"}));
}

// A server that takes the connection and never answers, for as long as the test
// runs. Run in a process of its own, which points the sound library at it.
TEST_F(SoundCues, AServerThatNeverAnswersHoldsUpNeitherTheGameNorItsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto stuckServer = [this] {
        const auto fail = [](const char* what) {
            std::cerr << what << std::endl;
            std::_Exit(1);
        };
        const std::string socketPath = (dir / "native").string();
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(server, 8) != 0) {
            fail("no socket");
        }
        ::setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
        writeFile("bremse.wav", shortSilence());

        makePlayer(platform::SoundCuePlayer::readyWithin);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        for (int i = 0; i < 3; ++i) {
            player->start("./bremse.wav"); // one that waits for the server waits for good
        }
        if (!QTest::qWaitFor([&] { return !outcomes.empty(); }, outcomeWithin)) {
            fail("no stand-in");
        }
        if (outcomes != std::vector<std::string>{"stood in ./bremse.wav"}) {
            fail("not one stand-in");
        }
        if (ticks == 0) {
            fail("the event loop stood still");
        }
        QElapsedTimer clock;
        clock.start();
        player.reset();
        if (clock.elapsed() > 3000) {
            fail("the end waited for the server");
        }
        std::_Exit(0); // the held sound thread ends with the process
    };
    EXPECT_EXIT(stuckServer(), ::testing::ExitedWithCode(0), "");
}

} // namespace
