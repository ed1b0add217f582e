/*
 * Holds a single request under a mutex; ids grow with each post, so an older request is told apart
 * by its id alone.
 */
#include "platform/sound/CueSlot.h"

#include <utility>

namespace platform {

CueSlot::Posted CueSlot::post(std::string cue, std::filesystem::path file) {
    const std::lock_guard lock(mutex);
    newest = {newest.id + 1, std::move(cue), std::move(file), true};
    // Two posts before a take return wake true, then false: one wake-up serves both.
    const bool wake = !wakePosted;
    wakePosted = true;
    return {newest.id, wake};
}

CueSlot::Request CueSlot::take() {
    const std::lock_guard lock(mutex);
    wakePosted = false;
    return newest;
}

bool CueSlot::settle(std::uint64_t id) {
    const std::lock_guard lock(mutex);
    if (id != newest.id || !newest.open) {
        return false;
    }
    newest.open = false;
    return true;
}

bool CueSlot::isNewest(std::uint64_t id) {
    const std::lock_guard lock(mutex);
    return id == newest.id;
}

} // namespace platform
