#pragma once

#include <QByteArrayView>
#include <QImage>

namespace platform {

// Decodes a JPEG with libjpeg into 8-bit RGB. Data libjpeg cannot read gives a
// null image; damage it can read past (a cut-off end) gives what was there.
[[nodiscard]] QImage decodeJpeg(QByteArrayView jpeg);

} // namespace platform
