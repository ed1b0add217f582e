#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// A file or a Qt resource (":/assets/panel.jpg") holding a JPEG.
struct JpegFile {
    QString path;
};

// A JPEG picture decoded when first asked for and kept from then on. Pictures
// showing the same image share one JpegImage (through a std::shared_ptr), so
// it is decoded once for all of them. What cannot be read or decoded is a null image.
class JpegImage {
public:
    explicit JpegImage(QByteArray jpeg);
    explicit JpegImage(JpegFile file); // read at the first decoding

    [[nodiscard]] const QImage& image();
    // How often the JPEG has been decoded: at most once.
    [[nodiscard]] int decodeCount() const { return decodes; }

private:
    QByteArray bytes;
    QString path;
    QImage decoded;
    int decodes = 0;
};

} // namespace platform
