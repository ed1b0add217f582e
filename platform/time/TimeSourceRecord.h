#pragma once

#include "platform/time/TimeSource.h"

namespace platform {

// Test builds only: each reading of the event clock as one line of JSON in the
// file that BLITZSTOPP_TIME_SOURCES names, so that a benchmark can tell what
// each press and each lamp was timed by.
void recordTimeSource(const TimeSource& source, double moment);
// And what a picture drawn at `drawnAt` was timed by in the end: its presentation at
// `moment`, or else its drawing.
void recordPictureTold(bool presented, double moment, double drawnAt);

} // namespace platform
