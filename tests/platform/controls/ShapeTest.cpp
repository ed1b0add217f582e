/*
 * Checks pixel by pixel how a Shape draws a circle or a rectangle, and what it reports to screen
 * readers. The fixture lays a red lamp at (10, 20) over a blue window, and most checks grab the
 * whole window, so blue around the circle shows that the rest of the box stays unpainted. Points
 * are given relative to the lamp and shifted by its position before they are read.
 */
#include "WidgetTest.h"

#include "platform/controls/Colours.h"
#include "platform/controls/Shape.h"

#include <QAccessible>

#include <memory>

namespace {

using platform::Shape;
using platform_test::WidgetTest;

// A lamp as the traffic light has it, over a blue window.
class ShapeTest : public WidgetTest {
protected:
    ShapeTest() {
        window.resize(200, 150);
        paintBackground(window, Qt::blue);
        lamp->setGeometry(10, 20, 121, 89);
        lamp->setFill(platform::clRed);
    }

    // Grabs the window afresh on each call, so it shows changes made just before.
    [[nodiscard]] QColor shown(int x, int y) { return pixelAt(grabbed(window), 10 + x, 20 + y); }

    QWidget window;
    std::unique_ptr<Shape> lamp = std::make_unique<Shape>(Shape::Figure::circle, &window);
};

TEST_F(ShapeTest, CircleOfTheShorterSideIsCentredAlongTheLongerOne) {
    const QImage image = grabbed(window);
    struct Point {
        int x;
        int y;
        QColor colour;
    };
    // The circle's square has its top-left corner 16 px right of the box's.
    const Point points[] = {
        {60, 44, platform::clRed},
        {0, 0, Qt::blue},
        {120, 0, Qt::blue},
        {0, 88, Qt::blue},
        {120, 88, Qt::blue},
        {15, 44, Qt::blue},
        {105, 44, Qt::blue},
        {16, 44, platform::clBlack},
        {104, 44, platform::clBlack},
        {60, 0, platform::clBlack},
        {60, 88, platform::clBlack},
        {17, 44, platform::clRed},
        {16, 0, Qt::blue},
        {104, 88, Qt::blue},
    };
    // The box is 121 x 89, so the circle is 89 across and starts at (121 - 89) / 2 = 16. Across
    // the middle row, 15 and 105 lie outside, 16 and 104 are outline, and 17 is already fill. The
    // points (16, 0) and (104, 88) are corners of the circle's square, outside the curve.
    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        EXPECT_EQ(pixelAt(image, 10 + point.x, 20 + point.y), point.colour);
    }
}

TEST_F(ShapeTest, WithoutOutlineTheFillReachesTheEdge) {
    lamp->setOutlined(false);
    // The circle keeps its extent from 16 to 104; the fill takes the place of the outline and the
    // shape does not shrink by it.
    EXPECT_EQ(shown(16, 44), platform::clRed);
    EXPECT_EQ(shown(104, 44), platform::clRed);
    EXPECT_EQ(shown(15, 44), Qt::blue);
}

TEST_F(ShapeTest, RectangleFillsItsBox) {
    Shape bar(Shape::Figure::rectangle, &window);
    bar.setGeometry(0, 0, 241, 3);
    bar.setFill(platform::clRed);
    bar.setOutlined(false);
    // Grabs the bar itself, because at 241 pixels it is wider than the window of 200.
    const QImage plain = grabbed(bar);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(pixelAt(plain, 0, y), platform::clRed);
        EXPECT_EQ(pixelAt(plain, 240, y), platform::clRed);
    }
    // Now 20 x 10, so (19, 9) is the last pixel and (18, 8) the first one inside a one-pixel
    // outline.
    bar.resize(20, 10);
    bar.setOutlined(true);
    const QImage outlined = grabbed(bar);
    EXPECT_EQ(pixelAt(outlined, 0, 0), platform::clBlack);
    EXPECT_EQ(pixelAt(outlined, 19, 9), platform::clBlack);
    EXPECT_EQ(pixelAt(outlined, 1, 1), platform::clRed);
    EXPECT_EQ(pixelAt(outlined, 18, 8), platform::clRed);
}

TEST_F(ShapeTest, HiddenLampShowsTheOneBeneath) {
    Shape bright(Shape::Figure::circle, &window);
    // Created later than the lamp and given the same box, so it is stacked exactly on top of it.
    bright.setGeometry(lamp->geometry());
    bright.setFill(platform::clLime);
    lamp->setFill(platform::clGreen);
    EXPECT_EQ(shown(60, 44), platform::clLime);
    // Both boxes leave their corner unpainted, so the window shows through the two of them.
    EXPECT_EQ(shown(0, 0), Qt::blue);
    bright.hide();
    EXPECT_EQ(shown(60, 44), platform::clGreen);
}

TEST_F(ShapeTest, ScreenReadersGetItsNameAndDescription) {
    lamp->setAccessibleName("Rotes Licht");
    lamp->setAccessibleDescription("an");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(lamp.get());
    ASSERT_NE(accessible, nullptr);
    // The role must be that of a graphic, so that the name and description are read as those of a
    // picture.
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Rotes Licht");
    EXPECT_EQ(accessible->text(QAccessible::Description), "an");
}

} // namespace
