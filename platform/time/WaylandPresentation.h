#pragma once

#include "platform/time/PresentationClock.h"

#include <ctime>
#include <list>
#include <memory>
#include <optional>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_surface;
struct wp_presentation;
struct wp_presentation_feedback;

namespace platform {

// wp_presentation on Qt's own Wayland connection, on a queue of its own that is
// read between events, so that no callback of ours runs inside one of Qt's.
// The feedback is asked for as a window starts to draw, before Qt commits
// what it draws; one frame is watched per event, the first window's to draw.
class WaylandPresentation final : public PresentationClock {
public:
    explicit WaylandPresentation(wl_display* display);
    ~WaylandPresentation() override;
    WaylandPresentation(const WaylandPresentation&) = delete;
    WaylandPresentation& operator=(const WaylandPresentation&) = delete;

    // On Qt's own Wayland connection, where the compositor offers the protocol;
    // nothing elsewhere.
    [[nodiscard]] static std::unique_ptr<WaylandPresentation> onQtsConnection();

    // Whether the compositor offers the protocol.
    [[nodiscard]] bool offered() const { return presentation != nullptr && clock.has_value(); }

    [[nodiscard]] bool tells() const override { return offered(); }

    void drawing(QWindow& window) override;
    void handled() override;
    void whenShown(Presented presented) override;

private:
    struct Frame {
        WaylandPresentation* owner = nullptr;
        wp_presentation_feedback* feedback = nullptr;
        bool told = false;
        std::optional<PresentedFrame> shown;
        std::vector<Presented> waiting;
    };

    static void clockNamed(void* data, wp_presentation* presentation, std::uint32_t clockId);
    static void presentedEvent(void* data, wp_presentation_feedback* feedback,
                               std::uint32_t secondsHigh, std::uint32_t secondsLow,
                               std::uint32_t nanoseconds, std::uint32_t refresh,
                               std::uint32_t sequenceHigh, std::uint32_t sequenceLow,
                               std::uint32_t flags);
    static void discardedEvent(void* data, wp_presentation_feedback* feedback);

    void tell(Frame& frame, std::optional<double> presentedAt);
    void forgetTold();

    wl_display* display;
    wl_event_queue* queue = nullptr;
    wl_display* ourDisplay = nullptr; // the display's proxy on our queue
    wl_registry* registry = nullptr;
    wp_presentation* presentation = nullptr;
    std::optional<clockid_t> clock;
    std::list<Frame> frames;  // watched and not yet told, or told and still waited on
    Frame* current = nullptr; // the frame of the event being handled
};

// Whether the compositor on this connection offers wp_presentation with a clock.
[[nodiscard]] bool wpPresentationOffered(wl_display* display);

} // namespace platform
