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

// Follows the frame that carries one picture, from its serial to the X
// server's time, in milliseconds, at which the compositor presented it.
class PresentationWatch {
public:
    // The picture's frame ends with this serial; a frame before it is forgotten.
    void await(std::uint64_t serial);
    void drawn(const FrameDrawn& report);
    // The presentation, once both reports of the awaited frame have come and
    // the compositor could tell; nothing otherwise. The watch then awaits nothing.
    [[nodiscard]] std::optional<double> timings(const FrameTimings& report);

    [[nodiscard]] bool awaiting() const { return awaited.has_value(); }

private:
    std::optional<std::uint64_t> awaited;
    std::optional<std::int64_t> drawnAt;
};

} // namespace platform
