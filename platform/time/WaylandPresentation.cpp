/*
 * Learns from the compositor when a drawn frame reached the screen and passes that moment to
 * waiting callbacks. Within one event, drawing() asks for feedback on the window's next commit,
 * whenShown() hangs callbacks on that frame, and handled() closes it and dispatches what has
 * arrived. The compositor's answer comes in a later dispatch, through presentedEvent() or
 * discardedEvent(), and both end in tell(). The frame list and the pointer to the current frame
 * are the state these steps share.
 */
#include "platform/time/WaylandPresentation.h"

#include "platform/time/ForeignClock.h"

#include "presentation-time-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr std::uint32_t protocolVersion = 1;

const wl_registry_listener registryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t version) {
        // Here data is the address of the `presentation` member, which stays null where no such
        // global is announced.
        if (std::strcmp(interface, wp_presentation_interface.name) == 0 && version >= 1) {
            *static_cast<wp_presentation**>(data) = static_cast<wp_presentation*>(
                wl_registry_bind(registry, name, &wp_presentation_interface, protocolVersion));
        }
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

} // namespace

WaylandPresentation::WaylandPresentation(wl_display* display) : display(display) {
    queue = wl_display_create_queue(display);
    ourDisplay = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    // Objects made through the wrapper inherit this queue, while Qt's own display proxy keeps its
    // queue. Moving the registry only after its creation would leave a gap in which its events
    // could land on Qt's.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ourDisplay), queue);
    registry = wl_display_get_registry(ourDisplay);
    wl_registry_add_listener(registry, &registryListener, &presentation);
    // The globals, then the clock the compositor names on binding.
    wl_display_roundtrip_queue(display, queue);
    if (presentation != nullptr) {
        static const wp_presentation_listener listener = {&WaylandPresentation::clockNamed};
        wp_presentation_add_listener(presentation, &listener, this);
        // The bind request was made inside the first round trip, so its answer needs a second. The
        // listener is set before it, since an event that finds no listener is dropped.
        wl_display_roundtrip_queue(display, queue);
    }
}

// Every proxy goes before the queue it is attached to. Callbacks still waiting go with their
// frames, uncalled.
WaylandPresentation::~WaylandPresentation() {
    for (Frame& frame : frames) {
        if (frame.feedback != nullptr) {
            wp_presentation_feedback_destroy(frame.feedback);
        }
    }
    if (presentation != nullptr) {
        wp_presentation_destroy(presentation);
    }
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(ourDisplay);
    wl_event_queue_destroy(queue);
}

void WaylandPresentation::clockNamed(void* data, wp_presentation*, std::uint32_t clockId) {
    static_cast<WaylandPresentation*>(data)->clock = static_cast<clockid_t>(clockId);
}

void WaylandPresentation::drawing(QWindow& window) {
    if (current != nullptr || !offered()) {
        return;
    }
    auto* surface = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", &window));
    // With no surface there is nothing to watch; current stays null and whenShown() answers with
    // nothing.
    if (surface == nullptr) {
        return;
    }
    // The listener and current both keep this address, which a std::list leaves valid as other
    // frames come and go.
    Frame& frame = frames.emplace_back();
    frame.owner = this;
    frame.feedback = wp_presentation_feedback(presentation, surface);
    static const wp_presentation_feedback_listener listener = {
        [](void*, struct wp_presentation_feedback*, wl_output*) {},
        &WaylandPresentation::presentedEvent,
        &WaylandPresentation::discardedEvent,
    };
    wp_presentation_feedback_add_listener(frame.feedback, &listener, &frame);
    current = &frame;
}

void WaylandPresentation::presentedEvent(void* data, struct wp_presentation_feedback*,
                                         std::uint32_t secondsHigh, std::uint32_t secondsLow,
                                         std::uint32_t nanoseconds, std::uint32_t, std::uint32_t,
                                         std::uint32_t, std::uint32_t) {
    // The clock can be dereferenced below because drawing() makes no feedback until offered() has
    // found one.
    auto& frame = *static_cast<Frame*>(data);
    WaylandPresentation& owner = *frame.owner;
    owner.tell(frame, onSteadyClock(protocolMilliseconds(secondsHigh, secondsLow, nanoseconds),
                                    *owner.clock));
}

void WaylandPresentation::discardedEvent(void* data, struct wp_presentation_feedback*) {
    auto& frame = *static_cast<Frame*>(data);
    frame.owner->tell(frame, std::nullopt);
}

void WaylandPresentation::tell(Frame& frame, std::optional<double> presentedAt) {
    // Either event ends the feedback object.
    wp_presentation_feedback_destroy(frame.feedback);
    // Cleared so that the destructor does not destroy the feedback a second time.
    frame.feedback = nullptr;
    frame.told = true;
    // The feedback is the commit's own: its frame is the first to show what it carried.
    frame.shown = presentedAt ? std::optional(PresentedFrame{*presentedAt}) : std::nullopt;
    // The callbacks are moved out before the first one runs, so none stays behind in the frame to
    // be called again.
    for (const Presented& presented : std::exchange(frame.waiting, {})) {
        presented(frame.shown);
    }
}

void WaylandPresentation::handled() {
    // Cleared before the dispatch, so that a frame told in it can be forgotten straight after. The
    // dispatch takes only events already read from the connection and does not wait for more.
    current = nullptr;
    wl_display_dispatch_queue_pending(display, queue);
    forgetTold();
}

// Kept apart from tell(), which still uses its frame while it calls back; erasing waits until the
// dispatch is over.
void WaylandPresentation::forgetTold() {
    frames.remove_if([this](const Frame& frame) { return frame.told && &frame != current; });
}

// A callback is called before this returns if the event has no watched frame; otherwise it waits
// for a dispatch by handled().
void WaylandPresentation::whenShown(Presented presented) {
    if (current == nullptr) {
        presented(std::nullopt);
    } else if (current->told) {
        presented(current->shown);
    } else {
        current->waiting.push_back(std::move(presented));
    }
}

std::unique_ptr<WaylandPresentation> WaylandPresentation::onQtsConnection() {
    auto* display = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
    if (display == nullptr) {
        return nullptr;
    }
    auto clock = std::make_unique<WaylandPresentation>(display);
    if (!clock->offered()) {
        return nullptr;
    }
    return clock;
}

bool wpPresentationOffered(wl_display* display) {
    // A temporary instance does the asking: it blocks for up to two round trips and releases its
    // objects before this returns.
    return WaylandPresentation(display).offered();
}

} // namespace platform
