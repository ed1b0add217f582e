/*
 * Decodes the two frame messages and pairs them by serial into one presentation time. await()
 * names the serial, drawn() keeps the drawing time, and timings() adds its offset to that and ends
 * the wait, with a result or without.
 */
#include "platform/time/FrameReports.h"

namespace platform {

namespace {

std::uint64_t joined(std::uint32_t low, std::uint32_t high) {
    return (std::uint64_t{high} << 32) | low;
}

} // namespace

FrameDrawn frameDrawn(const MessageData& data) {
    return {joined(data[0], data[1]), static_cast<std::int64_t>(joined(data[2], data[3]))};
}

FrameTimings frameTimings(const MessageData& data) {
    // The offset is signed, so a presentation may lie before the drawing time.
    return {joined(data[0], data[1]), static_cast<std::int32_t>(data[2]), data[3]};
}

void PresentationWatch::await(std::uint64_t serial) {
    awaited = serial;
    drawnAt.reset();
}

void PresentationWatch::drawn(const FrameDrawn& report) {
    if (awaited && report.serial == *awaited) {
        drawnAt = report.drawnAt;
    }
}

std::optional<ToldPresentation> PresentationWatch::timings(const FrameTimings& report) {
    if (!awaited || report.serial != *awaited) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> drawn = drawnAt;
    awaited.reset();
    drawnAt.reset();
    if (!drawn || report.presentationOffset == 0) {
        return std::nullopt;
    }
    // Microseconds become milliseconds: drawn at 5000000 with an offset of 16000 gives 5016.
    return ToldPresentation{static_cast<double>(*drawn + report.presentationOffset) / 1000.0,
                            report.refreshInterval / 1000.0};
}

bool firstToShow(double presentedAt, double pixelsBy, double refreshInterval) {
    // At an interval of 16, a frame up to 24 ms after the pixels passes, as does one before them.
    return refreshInterval > 0 && presentedAt - pixelsBy <= 1.5 * refreshInterval;
}

} // namespace platform
