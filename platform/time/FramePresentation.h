#pragma once

#include "platform/time/FrameReports.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace platform {

// One window's part in a compositing manager's extended frame synchronisation
// on X11 (mutter's, on X11 and Xwayland): a second counter beside the one Qt
// sets up for resizing, raised by two to the next even serial once a picture's
// pixels are with the X server, for which the compositor then tells when the
// first frame painted after it was presented, in the X server's time.
class FramePresentation final : public QAbstractNativeEventFilter {
public:
    using Presented = std::function<void(std::optional<double> serverMilliseconds)>;

    // Nothing where the application is not on xcb, the window has no native
    // window yet or Qt set up no counter, or the desktop offers no frame timings.
    [[nodiscard]] static std::unique_ptr<FramePresentation> forWindow(QWindow& window);
    ~FramePresentation() override;
    FramePresentation(const FramePresentation&) = delete;
    FramePresentation& operator=(const FramePresentation&) = delete;

    void pictureComing();
    // The picture is drawn: presented is told when its frame was presented,
    // or nothing where the compositor could not tell.
    void pictureDrawn(Presented presented);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    struct Atoms {
        std::uint32_t frameDrawn = 0;
        std::uint32_t frameTimings = 0;
        std::uint32_t protocols = 0;
        std::uint32_t syncRequest = 0;
    };

private:
    FramePresentation(void* connection, std::uint32_t window, std::uint32_t counter,
                      const Atoms& atoms);
    void setCounter(std::uint64_t value);

    void* connection; // xcb_connection_t, kept out of this header
    std::uint32_t window;
    std::uint32_t counter;
    Atoms atoms;
    std::uint64_t serial = 0;
    PresentationWatch watch;
    Presented presented;
};

} // namespace platform
