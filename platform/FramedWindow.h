#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <vector>

class QScrollArea;

namespace ui {

// Where a window opens and how large it is, its frame included.
struct WindowPlacement {
    const char* title; // UTF-8
    QPoint topLeft;
    QSize frameSize;
};

// A resizable top-level window in navy, in the window font, whose controls sit
// at fixed pixel positions in the client area. Made smaller than its controls,
// the client area scrolls; the controls keep their places and sizes. The size
// includes the frame, so the client area is what the desktop's frame leaves;
// until the desktop tells its frame, and where it draws none, the plain frame
// is assumed. A close request hides the window.
class FramedWindow : public QWidget {
    Q_OBJECT
public:
    explicit FramedWindow(const WindowPlacement& placement);

    static constexpr QMargins plainFrame{4, 23, 4, 4};

    // The parent of the controls; its origin is the top-left of the client area.
    [[nodiscard]] QWidget* clientArea() const { return controls; }
    [[nodiscard]] QScrollArea* scrollArea() const { return scroller; }

    // The frame around the client area: the desktop's once known, else the plain one.
    [[nodiscard]] QMargins frame() const;

protected:
    // Once the controls exist: the scrolled extent becomes theirs, and the
    // focus goes into the first of them when the window is first activated.
    void finishLayout(const std::vector<QWidget*>& tabOrder);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToFrame();

    QSize outerSize;
    // Before the children: making them already sends the window events that read it.
    bool frameKnown = false;
    QScrollArea* scroller;
    QWidget* controls;
};

} // namespace ui
