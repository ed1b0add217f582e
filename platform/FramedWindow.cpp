#include "ui/FramedWindow.h"

#include "platform/Colours.h"
#include "platform/FocusRules.h"
#include "platform/Fonts.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QWindow>

namespace ui {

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

} // namespace

FramedWindow::FramedWindow(const WindowPlacement& placement)
    : QWidget(nullptr, resizableFrame), outerSize(placement.frameSize),
      scroller(new ClientScroller(this)), controls(new QWidget) {
    setWindowTitle(QString::fromUtf8(placement.title));
    setFont(platform::pixelFont("MS Sans Serif", 11));
    QPalette navy = palette();
    navy.setColor(QPalette::Window, platform::clNavy);
    setPalette(navy);
    setAutoFillBackground(true);
    // Ending the program is the main window's business alone.
    setAttribute(Qt::WA_QuitOnClose, false);

    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(false);
    scroller->setWidget(controls); // the scroll area owns the client area from here on
    controls->setAutoFillBackground(true);

    // A window that was moved before it is shown opens there, frame included.
    move(placement.topLeft);
    resize(outerSize.shrunkBy(plainFrame));
}

QMargins FramedWindow::frame() const {
    return frameKnown ? windowHandle()->frameMargins() : plainFrame;
}

void FramedWindow::finishLayout(const std::vector<QWidget*>& tabOrder) {
    QRect extent;
    for (const QWidget* control : controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        extent |= control->geometry();
    }
    controls->setFixedSize(extent.right() + 1, extent.bottom() + 1);
    new platform::FocusRules(this, tabOrder);
}

bool FramedWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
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
    resize(outerSize.shrunkBy(native->frameMargins()));
}

void FramedWindow::resizeEvent(QResizeEvent* event) {
    scroller->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace ui
