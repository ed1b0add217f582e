#pragma once

#include "platform/time/FrameReports.h"
#include "platform/time/PresentationClock.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace platform {

class ServerTimeBase;

// Extended frame synchronisation on X11 (_NET_WM_FRAME_DRAWN and
// _NET_WM_FRAME_TIMINGS; mutter's, on X11 and Xwayland), for the one window that
// shows the pictures: a second counter beside the one Qt sets up for resizing,
// raised by two to the next even serial once a picture's pixels are with the X
// server, for which the compositor then tells when the first frame painted after it was
// presented, in the X server's time, which the time base puts on the steady clock.
// It is raised on a connection of its own, by the X server itself, once it has handled a
// third counter that the window's connection raises after the pixels: Xwayland has handed
// them on by then, and no process of ours comes in between.
// It never goes odd while drawing: mutter freezes an Xwayland window's commits at an odd
// serial and, at the even one, paints at once, before Xwayland has committed the pixels it
// held, and reports that frame.
class X11FrameTimings final : public QObject,
                              public QAbstractNativeEventFilter,
                              public PresentationClock {
public:
    // Sets up once the window has its native window and before the desktop maps
    // it, so that the compositor reads both counters at once. It tells nothing
    // where the application is not on xcb, Qt set up no counter, the desktop
    // offers no frame timings or the time base is not calibrated.
    X11FrameTimings(QWidget& window, const ServerTimeBase& base);
    ~X11FrameTimings() override;
    X11FrameTimings(const X11FrameTimings&) = delete;
    X11FrameTimings& operator=(const X11FrameTimings&) = delete;

    [[nodiscard]] bool tells() const override;
    void whenShown(Presented presented) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    struct Atoms {
        std::uint32_t frameDrawn = 0;
        std::uint32_t frameTimings = 0;
        std::uint32_t protocols = 0;
        std::uint32_t syncRequest = 0;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's part, once set up.
    struct Sync {
        void* connection; // xcb_connection_t, kept out of this header
        std::uint32_t window;
        std::uint32_t counter;
        std::uint32_t staged; // raised after the pixels; the raiser waits on it
        Atoms atoms;
        // A connection of its own that raises the counter; none where it could not be had.
        std::unique_ptr<void, void (*)(void*)> raiser;
    };

    [[nodiscard]] static std::optional<Sync> setUp(QWidget& window);
    void setCounter(std::uint64_t value);

    QWidget& window;
    const ServerTimeBase& base;
    std::optional<Sync> sync;
    std::uint64_t serial = 0;
    double pixelsBy = 0; // steady ms: the awaited picture's pixels were with the X server
    PresentationWatch watch;
    Presented presented;
};

// Whether the compositor on this X connection (xcb_connection_t) gives X11 windows
// frame times: _NET_WM_FRAME_DRAWN among the root window's _NET_SUPPORTED.
[[nodiscard]] bool x11FrameTimesOffered(void* connection);

} // namespace platform
