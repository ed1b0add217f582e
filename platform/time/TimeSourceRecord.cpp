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

} // namespace

void recordTimeSource(const TimeSource& source, double moment) {
    static std::FILE* const record = [] {
        const char* path = std::getenv("BLITZSTOPP_TIME_SOURCES");
        return path != nullptr ? std::fopen(path, "a") : nullptr;
    }();
    if (record == nullptr) {
        return;
    }
    std::fprintf(record,
                 "{\"source\":\"%s\",\"why\":\"%s\",\"at\":%.6f,\"trip_ms\":%.6f,"
                 "\"within_ms\":%.6f,\"held\":%d}\n",
                 kindName(source.kind), refusalName(source.refusal), moment, source.roundTripMs,
                 source.withinMs, source.heldUp() ? 1 : 0);
    std::fflush(record);
}

} // namespace platform
