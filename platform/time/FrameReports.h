#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

// The data of a 32-bit client message, as the X server delivers it.
using MessageData = std::array<std::uint32_t, 5>;

// What a compositing manager with extended frame synchronisation tells about a
// frame that a window finished by raising its frame counter to an even serial:
// _NET_WM_FRAME_DRAWN, when it drew the frame, in the X server's time in
// microseconds; then _NET_WM_FRAME_TIMINGS, how long after that the frame was
// presented (0: it cannot tell).
struct FrameDrawn {
    std::uint64_t serial = 0;
    std::int64_t drawnAt = 0;
};

struct FrameTimings {
    std::uint64_t serial = 0;
    std::int32_t presentationOffset = 0;
    std::uint32_t refreshInterval = 0;
};

[[nodiscard]] FrameDrawn frameDrawn(const MessageData& data);
[[nodiscard]] FrameTimings frameTimings(const MessageData& data);

// A frame's presentation as the compositor told it, in the X server's milliseconds, and
// the refresh interval it was presented at (0: not told).
struct ToldPresentation {
    double at = 0;
    double refreshInterval = 0;
};

// Whether a frame presented at `presentedAt` can be taken for the first to show pixels
// the X server had by `pixelsBy`: mutter presents what Xwayland commits within one and a
// half refresh intervals unless held up, and a frame told later may follow an untold
// one that showed them.
[[nodiscard]] bool firstToShow(double presentedAt, double pixelsBy, double refreshInterval);

// Follows the frame that carries one picture, from its serial to the X
// server's time, in milliseconds, at which the compositor presented it.
class PresentationWatch {
public:
    // The picture's frame ends with this serial; a frame before it is forgotten.
    void await(std::uint64_t serial);
    void drawn(const FrameDrawn& report);
    // The presentation, once both reports of the awaited frame have come and
    // the compositor could tell; nothing otherwise. The watch then awaits nothing.
    [[nodiscard]] std::optional<ToldPresentation> timings(const FrameTimings& report);

    [[nodiscard]] bool awaiting() const { return awaited.has_value(); }

private:
    std::optional<std::uint64_t> awaited;
    std::optional<std::int64_t> drawnAt;
};

} // namespace platform
