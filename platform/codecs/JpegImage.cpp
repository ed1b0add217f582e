#include "platform/codecs/JpegImage.h"

#include "platform/codecs/JpegDecoder.h"

#include <QFile>

#include <utility>

namespace platform {

JpegImage::JpegImage(QByteArray jpeg) : bytes(std::move(jpeg)) {}

JpegImage::JpegImage(JpegFile file) : path(std::move(file.path)) {}

const QImage& JpegImage::image() {
    if (decodes == 0) {
        ++decodes;
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                bytes = file.readAll();
            }
        }
        decoded = decodeJpeg(bytes);
        bytes.clear(); // the decoded image is all that is needed from now on
    }
    return decoded;
}

} // namespace platform
