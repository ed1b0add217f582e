#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace platform {

// The newest cue asked for, handed from the GUI thread to the sound thread.
// A newer cue replaces one still waiting, so a sound thread that was held up
// finds only the newest. Each cue is settled once, by playing or by the stand-in tone.
class CueSlot {
public:
    struct Request {
        std::uint64_t id = 0;
        std::string cue;            // the path as the game gave it
        std::filesystem::path file; // resolved against the working directory of the moment
        bool open = false;          // neither played nor given up yet
    };
    struct Posted {
        std::uint64_t id = 0;
        bool wake = false; // no wake-up is on its way to the sound thread yet
    };

    Posted post(std::string cue, std::filesystem::path file);
    // The newest request; the next post needs a new wake-up.
    Request take();
    // True for the first to settle the newest request; false for an older one.
    bool settle(std::uint64_t id);
    // Whether no cue has been asked for since this one.
    [[nodiscard]] bool isNewest(std::uint64_t id);

private:
    std::mutex mutex;
    Request newest;
    bool wakePosted = false;
};

} // namespace platform
