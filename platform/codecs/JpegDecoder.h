#pragma once

#include <QByteArrayView>
#include <QImage>

namespace platform {

// Larger pictures are not decoded: 4096 x 4096 pixels, nearly twenty times the
// game's largest picture and a few hundred megabytes at most while decoding.
inline constexpr unsigned long largestJpegPixels = 4096UL * 4096;

// Decodes a JPEG with libjpeg into 8-bit RGB. Data libjpeg cannot read gives a
// null image, as does a picture larger than the limit; damage it can read past
// (a cut-off end) gives what was there.
[[nodiscard]] QImage decodeJpeg(QByteArrayView jpeg);

} // namespace platform
