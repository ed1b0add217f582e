/*
 * Turns the steady clock's milliseconds into days plus 1.0, so half a day after its epoch reads
 * 1.5.
 */
#include "platform/SteadyClock.h"

#include <chrono>

namespace platform {

game::DateTime SteadyClock::now() {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch);
    return 1.0 + static_cast<double>(milliseconds.count()) / game::millisecondsPerDay;
}

} // namespace platform
