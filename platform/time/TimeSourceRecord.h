#pragma once

#include "platform/time/PresentationClock.h"
#include "platform/time/TimeSource.h"

#include <optional>

namespace platform {

// Test builds only: each reading of the event clock as one line of JSON in the
// file that BLITZSTOPP_TIME_SOURCES names, so that a benchmark can tell what
// each press and each lamp was timed by.
void recordTimeSource(const TimeSource& source, double moment);
// And what a picture drawn at `drawnAt` was timed by in the end: the presentation of
// its frame, and whether that frame was known to be the first to show it; or else its drawing.
void recordPictureTold(const std::optional<PresentedFrame>& frame, double drawnAt);

} // namespace platform
