#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QSize>

#include <vector>

class QScrollArea;

namespace platform {

class FocusRules;

// How the frame of a window sizes it.
enum class Frame {
    resizable, // the size includes the frame; a window smaller than its controls scrolls them
    fixed,     // the size is the client area's, below the menu bar; the border does not resize
};

// Where a window opens and how large it is.
struct WindowPlacement {
    const char* title; // UTF-8
    QPoint topLeft;    // of the frame, on the screen
    QSize size;        // as its frame counts it
    Frame frame;
};

// A top-level window in the window font whose client area is navy, with the
// controls at fixed pixel positions in it; a menu bar above the client area
// keeps the desktop's looks. A resizable window's size includes the frame, so
// its client area is what the desktop's frame leaves; until the desktop tells
// its frame, and where it draws none, the plain frame is assumed. A close
// request hides the window.
class FramedWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FramedWindow(const WindowPlacement& placement);

    // What the desktop's close box does. A window names its controls as its layout does, and
    // a layout may call one `close`, which hides QWidget::close there; so a window is asked
    // to close by this alone, the same for every window, and close() is not to be called.
    bool requestClose() { return QWidget::close(); }
    bool close() = delete;

    // Where the window was made to open, and its title.
    [[nodiscard]] const WindowPlacement& initialPlacement() const { return made; }

    static constexpr QMargins plainFrame{4, 23, 4, 4};

    // The parent of the controls; its origin is the top-left of the client area.
    [[nodiscard]] QWidget* clientArea() const { return controls; }
    // The scroll area of a resizable window; a fixed one has none.
    [[nodiscard]] QScrollArea* scrollArea() const { return scroller; }

    // The frame around the client area: the desktop's once known, else the plain one.
    [[nodiscard]] QMargins frame() const;

protected:
    // Once the controls and the menu exist: a resizable window scrolls over
    // the extent of its controls, a fixed one takes its size for good, and the
    // focus goes into the first control in tab order when the window is first
    // activated.
    FocusRules* finishLayout(const std::vector<QWidget*>& tabOrder);

    bool event(QEvent* event) override;

private:
    void fitToFrame();

    WindowPlacement made;
    // Before the children: making them already sends the window events that read it.
    bool frameKnown = false;
    QScrollArea* scroller = nullptr;
    QWidget* controls;
};

} // namespace platform
