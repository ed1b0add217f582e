#include "platform/windows/FramedWindow.h"

#include "platform/controls/Colours.h"
#include "platform/controls/Fonts.h"
#include "platform/input/FocusRules.h"

#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QWindow>

namespace platform {

namespace {

constexpr Qt::WindowFlags resizableFrame = Qt::Window | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                           Qt::WindowCloseButtonHint;

// Keys the controls leave alone go on to the window, not to scrolling.
class ClientScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

void paintNavy(QWidget& widget) {
    setColour(widget, QPalette::Window, clNavy);
    widget.setAutoFillBackground(true);
}

} // namespace

FramedWindow::FramedWindow(const WindowPlacement& placement)
    : QMainWindow(nullptr, placement.frame == Frame::resizable ? resizableFrame : Qt::Window),
      made(placement), controls(new QWidget) {
    setWindowTitle(QString::fromUtf8(placement.title));
    setFont(pixelFont("MS Sans Serif", 11));
    // Ending the program is the main window's business alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A window that was moved before it is shown opens there, frame included.
    move(placement.topLeft);

    if (made.frame == Frame::fixed) {
        controls->setFixedSize(placement.size);
        paintNavy(*controls);
        setCentralWidget(controls);
    } else {
        scroller = new ClientScroller;
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setFocusPolicy(Qt::NoFocus);
        scroller->setWidgetResizable(false);
        paintNavy(*scroller);
        scroller->setWidget(controls); // the scroll area owns the client area from here on
        controls->setAutoFillBackground(true);
        setCentralWidget(scroller);
        // However small the window is made, the controls scroll in what is left.
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        resize(made.size.shrunkBy(plainFrame));
    }
}

QMargins FramedWindow::frame() const {
    return frameKnown ? windowHandle()->frameMargins() : plainFrame;
}

FocusRules* FramedWindow::finishLayout(const std::vector<QWidget*>& tabOrder) {
    if (made.frame == Frame::fixed) {
        setFixedSize(sizeHint());
    } else {
        QRect extent;
        for (const QWidget* control :
             controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            extent |= control->geometry();
        }
        controls->setFixedSize(extent.right() + 1, extent.bottom() + 1);
    }
    return new FocusRules(this, tabOrder);
}

bool FramedWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    const QEvent::Type type = event->type();
    if (!frameKnown && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
        fitToFrame();
    }
    return handled;
}

void FramedWindow::fitToFrame() {
    // The window manager tells its frame only once the window is on screen.
    const QWindow* native = windowHandle();
    if (native == nullptr || native->frameMargins().isNull()) {
        return;
    }
    frameKnown = true;
    if (made.frame == Frame::resizable) {
        resize(made.size.shrunkBy(native->frameMargins()));
    }
}

} // namespace platform
