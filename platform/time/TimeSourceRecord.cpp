/*
 * Formats readings and picture times as single lines of JSON and appends them to one shared log.
 * Both public functions ask record() for the file first and return without output where there is
 * none. The two name functions supply fixed words, so the strings need no escaping.
 */
#include "platform/time/TimeSourceRecord.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

const char* kindName(TimeSource::Kind kind) {
    switch (kind) {
    case TimeSource::Kind::stamp:
        return "stamp";
    case TimeSource::Kind::handlerClock:
        return "handler";
    case TimeSource::Kind::drawing:
        return "drawing";
    case TimeSource::Kind::serverCaughtUp:
        return "server";
    case TimeSource::Kind::steadyClock:
        break;
    }
    return "steady";
}

const char* refusalName(StampRefusal refusal) {
    switch (refusal) {
    case StampRefusal::noStamp:
        return "no stamp";
    case StampRefusal::noCalibration:
        return "no calibration";
    case StampRefusal::laterThanReceipt:
        return "later than receipt";
    case StampRefusal::tooOld:
        return "over a second old";
    case StampRefusal::none:
        break;
    }
    return "";
}

// The file is opened on the first call and kept for the life of the process; an unset variable or
// a failed open is remembered too and not tried again.
std::FILE* record() {
    static std::FILE* const file = [] {
        const char* path = std::getenv("BLITZSTOPP_TIME_SOURCES");
        return path != nullptr ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

} // namespace

void recordTimeSource(const TimeSource& source, double moment) {
    std::FILE* const file = record();
    if (file == nullptr) {
        return;
    }
    std::fprintf(file,
                 "{\"source\":\"%s\",\"why\":\"%s\",\"at\":%.6f,\"trip_ms\":%.6f,"
                 "\"within_ms\":%.6f,\"held\":%d}\n",
                 kindName(source.kind), refusalName(source.refusal), moment, source.roundTripMs,
                 source.withinMs, source.heldUp() ? 1 : 0);
    // Flushed line by line, so that a reader sees whole lines while the program runs and a crash
    // loses none already written.
    std::fflush(file);
}

void recordPictureTold(const std::optional<PresentedFrame>& frame, double drawnAt) {
    std::FILE* const file = record();
    if (file == nullptr) {
        return;
    }
    // A picture drawn at 100.0 and presented at 108.5 gives "at" 108.5 and "of" 100.0; without a
    // frame both are 100.0.
    std::fprintf(file, "{\"source\":\"%s\",\"at\":%.6f,\"of\":%.6f,\"first\":%s}\n",
                 frame ? "presented" : "not presented", frame ? frame->moment : drawnAt, drawnAt,
                 frame && frame->knownFirst ? "true" : "false");
    std::fflush(file);
}

} // namespace platform
