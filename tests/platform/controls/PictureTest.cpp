/*
 * Checks the decoding of JPEG data and the Picture control that paints it stretched to its box. A
 * picture of four flat colours is encoded in memory, then decoded directly or handed as a shared
 * JpegImage to pictures on a navy window, whose grabbed pixels are compared. Counters on JpegImage
 * and Picture show when decoding and stretching happen and how often. Altered copies of the same
 * bytes cover the failures: some must give a null image, while damage in the compressed data alone
 * must still give one of full size.
 */
#include "WidgetTest.h"

#include "platform/codecs/JpegDecoder.h"
#include "platform/codecs/JpegImage.h"
#include "platform/controls/Colours.h"
#include "platform/controls/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryFile>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using platform::JpegImage;
using platform::Picture;
using platform_test::WidgetTest;

// A region of one colour, in the picture's own coordinates before any stretching.
struct Quadrant {
    QRect box;
    QColor colour;
};

// Four flat quadrants of a 40 x 80 picture, flat enough to survive JPEG intact.
const Quadrant quadrants[] = {
    {{0, 0, 20, 40}, QColor(200, 30, 30)},
    {{20, 0, 20, 40}, QColor(30, 200, 30)},
    {{0, 40, 20, 40}, QColor(30, 30, 200)},
    {{20, 40, 20, 40}, QColor(230, 230, 40)},
};

QByteArray quadrantJpeg() {
    QImage image(40, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const Quadrant& quadrant : quadrants) {
        painter.fillRect(quadrant.box, quadrant.colour);
    }
    // Painting has to end before the image is saved, because the painter holds the image until
    // then.
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(image.save(&buffer, "JPG", 95));
    return jpeg;
}

// JPEG is lossy, so each channel may be off by up to 16: a red of 200 passes from 184 to 216. Any
// two quadrants differ by at least 170 in some channel, so they cannot be mistaken for each other.
bool near(const QColor& shown, const QColor& wanted) {
    constexpr int slack = 16;
    return std::abs(shown.red() - wanted.red()) <= slack &&
           std::abs(shown.green() - wanted.green()) <= slack &&
           std::abs(shown.blue() - wanted.blue()) <= slack;
}

class PictureTest : public WidgetTest {
protected:
    PictureTest() {
        window.resize(400, 300);
        paintBackground(window, platform::clNavy);
    }

    // The fixture keeps ownership. The returned pointer stays valid when more pictures are added,
    // because the vector moves only the unique_ptrs and not the pictures.
    Picture* addPicture(const std::shared_ptr<JpegImage>& image, QRect box) {
        pictures.push_back(std::make_unique<Picture>(&window));
        pictures.back()->setGeometry(box);
        pictures.back()->setImage(image);
        return pictures.back().get();
    }

    QWidget window;
    std::vector<std::unique_ptr<Picture>> pictures;
};

TEST_F(PictureTest, DecodesToTheRgbPixelsOfTheJpeg) {
    const QImage image = platform::decodeJpeg(quadrantJpeg());
    ASSERT_EQ(image.size(), QSize(40, 80));
    for (const Quadrant& quadrant : quadrants) {
        // The centre is the point farthest from the edges, where compression blends neighbouring
        // colours.
        EXPECT_TRUE(near(image.pixelColor(quadrant.box.center()), quadrant.colour));
    }
}

TEST_F(PictureTest, StretchesToFillItsBoxExactly) {
    const auto image = std::make_shared<JpegImage>(quadrantJpeg());
    Picture* picture = addPicture(image, {8, 6, 177, 257});
    const QImage shown = grabbed(window);
    for (const Quadrant& quadrant : quadrants) {
        // Each quadrant stretched by 177/40 across and 257/80 down.
        const QPoint centre(8 + quadrant.box.center().x() * 177 / 40 + 2,
                            6 + quadrant.box.center().y() * 257 / 80 + 2);
        // For the first quadrant the centre (9, 19) maps to 8 + 39 + 2 = 49 and 6 + 61 + 2 = 69.
        // The added 2 moves the point from the edge of the stretched pixel towards its middle.
        SCOPED_TRACE(testing::Message() << centre.x() << "," << centre.y());
        EXPECT_TRUE(near(shown.pixelColor(centre), quadrant.colour));
    }
    // The box starts at (8, 6) and is 177 x 257, so its last column is 184 and its last row 262.
    // The two checks after the loop look one pixel beyond them, where the window must show.
    for (const QPoint corner : {QPoint(8, 6), QPoint(184, 6), QPoint(8, 262), QPoint(184, 262)}) {
        EXPECT_NE(shown.pixelColor(corner), platform::clNavy) << "the picture reaches its corners";
    }
    EXPECT_EQ(shown.pixelColor(185, 100), platform::clNavy);
    EXPECT_EQ(shown.pixelColor(100, 263), platform::clNavy);
    EXPECT_EQ(picture->stretchCount(), 1);
}

TEST_F(PictureTest, TwoPicturesShareOneDecodingMadeWhenFirstDrawn) {
    const auto image = std::make_shared<JpegImage>(quadrantJpeg());
    Picture* left = addPicture(image, {8, 6, 177, 257});
    Picture* right = addPicture(image, {200, 6, 177, 257});
    EXPECT_EQ(image->decodeCount(), 0) << "nothing is decoded before it is drawn";

    (void)grabbed(window);
    (void)grabbed(window);
    EXPECT_EQ(image->decodeCount(), 1);
    EXPECT_EQ(left->stretchCount(), 1) << "repainting neither decodes nor stretches";
    EXPECT_EQ(right->stretchCount(), 1);

    // Only the right picture changes size, so its count alone may rise; the shared decoding is
    // used again for the new stretch.
    right->resize(100, 100);
    (void)grabbed(window);
    EXPECT_EQ(right->stretchCount(), 2) << "a new size is stretched anew";
    EXPECT_EQ(left->stretchCount(), 1);
    EXPECT_EQ(image->decodeCount(), 1);
}

// Where the compressed picture data begins: after the start-of-scan header.
qsizetype scanDataStart(const QByteArray& jpeg) {
    const qsizetype marker = jpeg.indexOf("\xFF\xDA");
    EXPECT_GT(marker, 0);
    // The two bytes after the marker hold the header's length, high byte first. That length
    // includes these two bytes but not the marker, hence the 2 added below: a marker at 600 with
    // length 12 puts the data at 614.
    const int length = static_cast<unsigned char>(jpeg[marker + 2]) * 256 +
                       static_cast<unsigned char>(jpeg[marker + 3]);
    return marker + 2 + length;
}

TEST_F(PictureTest, UnreadableJpegShowsNothingAndNeverCrashes) {
    const QByteArray good = quadrantJpeg();
    QByteArray notJpeg = good;
    notJpeg[1] = 'X'; // no start-of-image marker
    QByteArray huge = good;
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    // The four bytes are height and width, which follow the marker (2 bytes), the length (2) and
    // the sample precision (1). Only the claimed size changes, so the decoder has to refuse it by
    // the header.
    huge.replace(frame + 5, 4, QByteArray("\xFD\xE8\xFD\xE8", 4)); // 65,000 x 65,000 pixels
    const QByteArray unreadable[] = {
        QByteArray(), QByteArray("not a picture"),         good.left(2),
        notJpeg,      good.left(scanDataStart(good) - 10), huge,
    };
    for (const QByteArray& jpeg : unreadable) {
        SCOPED_TRACE(jpeg.size());
        EXPECT_TRUE(platform::decodeJpeg(jpeg).isNull());
        // Made anew for each input and destroyed at the end of the round, so no earlier picture
        // can cover the pixel checked below.
        Picture picture(&window);
        picture.setGeometry(8, 6, 177, 257);
        picture.setImage(std::make_shared<JpegImage>(jpeg));
        EXPECT_EQ(grabbed(window).pixelColor(90, 130), platform::clNavy);
    }
}

TEST_F(PictureTest, DamagedPictureDataStillGivesAPictureOfTheFullSize) {
    const QByteArray good = quadrantJpeg();
    const qsizetype scan = scanDataStart(good);
    QByteArray scrambled = good;
    // Garbage without marker bytes: libjpeg warns of bad codes and reads on.
    for (qsizetype i = scan + 1; i < scrambled.size() - 2; i += 3) {
        // In compressed data 0xFF introduces a marker or a stuffed zero, so neither that byte nor
        // the one after it may change, or a marker would appear or vanish. The loop stops short of
        // the last two bytes to keep the end-of-image marker.
        if (good[i] != '\xFF' && good[i - 1] != '\xFF') {
            scrambled[i] = '\x55';
        }
    }
    // One copy loses the second half of its compressed data, the other keeps its length but holds
    // wrong codes.
    for (const QByteArray& jpeg : {good.left(scan + (good.size() - scan) / 2), scrambled}) {
        SCOPED_TRACE(jpeg.size());
        EXPECT_EQ(platform::decodeJpeg(jpeg).size(), QSize(40, 80));
    }
}

TEST_F(PictureTest, ReadsItsFileOnlyWhenFirstDrawn) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The file is still empty at this point, so an image that read it on construction would come
    // out null.
    const auto image = std::make_shared<JpegImage>(platform::JpegFile{file.fileName()});
    file.write(quadrantJpeg()); // written after the image was made
    // Pushes the buffered bytes out to the file, since the image opens it by name and would not
    // see what is still held in this object.
    file.flush();
    EXPECT_EQ(image->image().size(), QSize(40, 80));

    JpegImage missing(platform::JpegFile{"/nonexistent/panel.jpg"});
    EXPECT_TRUE(missing.image().isNull());
}

TEST_F(PictureTest, PanelPictureOfTheAssetsDecodes) {
    // The path is a Qt resource, which exists only if it was linked into the test program;
    // otherwise the test is skipped and does not fail.
    if (!QFile::exists(":/assets/panel.jpg")) {
        GTEST_SKIP() << "the assets are not built into this program";
    }
    JpegImage panel(platform::JpegFile{":/assets/panel.jpg"});
    EXPECT_EQ(panel.image().size(), QSize(200, 400));
}

} // namespace
