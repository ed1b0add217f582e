#pragma once

#include "platform/time/ServerTimeBase.h"

#include <cstdint>

namespace platform {

// Wayland compositors (mutter, wlroots, weston) stamp a key or button with the
// kernel's input time: CLOCK_MONOTONIC, the steady clock's own, in the 32 bits
// of its whole milliseconds, so a stamp wraps after 49.7 days.

// The steady-clock moment of an event with this stamp, received at receivedAt,
// or why the stamp cannot be trusted: 0, later than the receipt, or more than
// ServerTimeBase::oldestStamp before it.
[[nodiscard]] StampReading readMonotonicStamp(std::uint32_t stamp, double receivedAt);

} // namespace platform
