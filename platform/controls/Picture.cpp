/*
 * Paints a shared JPEG scaled to the widget, putting off decoding and scaling until a paint needs
 * them.
 */
#include "platform/controls/Picture.h"

#include <QPainter>

#include <utility>

namespace platform {

Picture::Picture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void Picture::setImage(std::shared_ptr<JpegImage> image) {
    source = std::move(image);
    stretched = QImage();
    // This invalid size equals no widget size, so the next paint stretches anew.
    stretchedTo = QSize();
    update();
}

void Picture::paintEvent(QPaintEvent* /*event*/) {
    if (source == nullptr) {
        return;
    }
    if (stretchedTo != size()) {
        ++stretches;
        // Set even if decoding then fails, so later paints at this size do not retry.
        stretchedTo = size();
        const QImage& decoded = source->image();
        stretched = decoded.isNull()
                        ? QImage()
                        : decoded.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (!stretched.isNull()) {
        QPainter(this).drawImage(0, 0, stretched);
    }
}

} // namespace platform
