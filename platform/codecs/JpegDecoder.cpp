#include "platform/codecs/JpegDecoder.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>

namespace platform {

namespace {

struct ErrorManager {
    jpeg_error_mgr fields; // first, so that libjpeg's pointer to it leads back here
    std::jmp_buf escape;
};

// libjpeg must not return from its error handler, and cannot unwind C++.
[[noreturn]] void escapeOnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err); // NOLINT: see ErrorManager
    std::longjmp(errors->escape, 1);                           // NOLINT(cert-err52-cpp)
}

void dropMessage(j_common_ptr /*info*/) {}

// Everything libjpeg touches lives here, outside the frame that calls setjmp,
// so nothing there is left indeterminate or undestroyed by the jump back.
struct Decoding {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    QImage image;
};

bool runDecoder(Decoding& decoding, const unsigned char* data, unsigned long size) {
    jpeg_decompress_struct& info = decoding.info;
    info.err = jpeg_std_error(&decoding.errors.fields);
    decoding.errors.fields.error_exit = &escapeOnError;
    decoding.errors.fields.output_message = &dropMessage;
    if (setjmp(decoding.errors.escape) != 0) { // NOLINT(cert-err52-cpp)
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    // A header may claim up to 65,500 x 65,500 pixels, which a few bytes of data
    // then fill; libjpeg would allocate for them too (all coefficients, if progressive).
    if (std::uint64_t{info.image_width} * info.image_height > largestJpegPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    decoding.image = QImage(static_cast<int>(info.output_width),
                            static_cast<int>(info.output_height), QImage::Format_RGB888);
    if (decoding.image.isNull()) { // no memory for it
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoding.image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage decodeJpeg(QByteArrayView jpeg) {
    Decoding decoding;
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data()); // NOLINT: bytes
    if (!runDecoder(decoding, data, static_cast<unsigned long>(jpeg.size()))) {
        return {};
    }
    return decoding.image;
}

} // namespace platform
