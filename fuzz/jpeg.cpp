// The JPEG wrapper, fed whole files as a picture gets them. Properties: the
// result is a null image or an 8-bit RGB image of some size, and decoding the
// same bytes again gives the same pixels (no row is left unwritten).
#include "Property.h"
#include "platform/codecs/JpegImage.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    platform::JpegImage picture(bytes);
    const QImage image = picture.image();
    fuzz::require(picture.decodeCount() == 1, "decoded once");
    if (image.isNull()) {
        return 0;
    }
    fuzz::require(image.format() == QImage::Format_RGB888 && image.width() > 0 &&
                      image.height() > 0,
                  "a decoded picture is 8-bit RGB with pixels");
    platform::JpegImage again(bytes);
    fuzz::require(again.image() == image, "the same bytes decode to the same pixels");
    return 0;
}
