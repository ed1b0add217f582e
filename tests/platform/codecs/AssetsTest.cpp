// The pictures and the icon are compiled into the program; a resource that failed to register or
// a picture drawn wrong would otherwise only show as a broken window.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Picture {
    QString path;
    int width;
    int height;
};

// The two pictures, then the icon at every size that assets/CMakeLists.txt builds in.
std::vector<Picture> builtInPictures() {
    std::vector<Picture> pictures{
        {QStringLiteral(":/assets/panel.jpg"), 200, 400},
        {QStringLiteral(":/assets/ampel.jpg"), 766, 1165},
    };
    for (const int size : {BLITZSTOPP_ICON_SIZES}) {
        pictures.push_back(
            {QStringLiteral(":/assets/icons/blitzstopp-%1.png").arg(size), size, size});
    }
    return pictures;
}

struct Sample {
    int x;
    int y;
    QColor expected;
};

// JPEG leaves a few steps of error even in flat areas.
bool near(QColor actual, QColor expected) {
    constexpr int tolerance = 8;
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

TEST(Assets, EveryPictureIsBuiltInAndDecodesAtItsSize) {
    for (const Picture& picture : builtInPictures()) {
        SCOPED_TRACE(picture.path.toStdString());
        ASSERT_TRUE(QFile::exists(picture.path));
        const QImage image(picture.path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), picture.width);
        EXPECT_EQ(image.height(), picture.height);
    }
}

TEST(Assets, ScalableIconIsBuiltIn) {
    QFile icon(QStringLiteral(":/assets/blitzstopp.svg"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    EXPECT_TRUE(icon.readAll().contains("<svg"));
}

TEST(Assets, PanelIsARaisedBlueFaceWithDiagonalCorners) {
    const QColor face(76, 79, 194);
    const QColor light(116, 119, 255);
    const QColor black(0, 0, 0);
    const Sample samples[] = {
        {100, 200, face}, {3, 200, light},   {100, 3, light},  {196, 200, black}, {100, 396, black},
        {3, 3, light},    {196, 396, black}, {191, 2, light},  {198, 7, black},   {2, 391, light},
        {7, 398, black},  {12, 12, face},    {182, 382, face},
    };
    const QImage panel(QStringLiteral(":/assets/panel.jpg"));
    ASSERT_FALSE(panel.isNull());
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << "at " << s.x << ", " << s.y);
        EXPECT_TRUE(near(panel.pixelColor(s.x, s.y), s.expected))
            << panel.pixelColor(s.x, s.y).name().toStdString();
    }
}

TEST(Assets, TrafficLightLensesAreDarkWhereTheLampsAreDrawn) {
    // The lamp circles of the game window, mapped back into the picture's pixels.
    const QImage photo(QStringLiteral(":/assets/ampel.jpg"));
    ASSERT_FALSE(photo.isNull());
    for (const int y : {370, 599, 828}) {
        SCOPED_TRACE(testing::Message() << "lens at 376, " << y);
        for (const int dx : {-50, 0, 50}) {
            EXPECT_LT(photo.pixelColor(376 + dx, y).lightness(), 80);
        }
    }
}
