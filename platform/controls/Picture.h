#pragma once

#include "platform/codecs/JpegImage.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace platform {

// A JPEG image stretched to fill the box exactly, its aspect ratio not kept.
// The image is decoded when first drawn; the stretched copy is kept and made
// anew only when the box changes size. Without an image, or with one that did
// not decode, nothing is drawn and what lies beneath shows.
class Picture : public QWidget {
    Q_OBJECT
public:
    explicit Picture(QWidget* parent = nullptr);

    void setImage(std::shared_ptr<JpegImage> image);
    [[nodiscard]] const std::shared_ptr<JpegImage>& image() const { return source; }
    // How often the image has been stretched to the box.
    [[nodiscard]] int stretchCount() const { return stretches; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<JpegImage> source;
    QImage stretched;
    QSize stretchedTo; // empty until stretched for the current image
    int stretches = 0;
};

} // namespace platform
