/*
 * Checks what the game window puts on the screen by comparing pixels of a rendered client image
 * with expected colours, and looks at how often a lamp is painted and what it tells screen
 * readers. The tests show the form, bring it into the wanted state through clicks or lightLamp,
 * and then take an image. An image is a snapshot, so a new one is needed after every change whose
 * effect is to be seen.
 */
#include "GameWindowFixture.h"
#include "platform/controls/Fonts.h"
#include "platform/controls/Label.h"
#include "platform/controls/Shape.h"

#include <cmath>

namespace {

const QColor navy(0, 0, 128);

// The code is both the argument of lightLamp and an index into the list of lamp widgets; the
// colours are those expected at the lamp's centre.
struct LampCase {
    std::int32_t code;
    QColor dark, lit;
};
const LampCase lamps[] = {
    {0, {128, 0, 0}, {255, 0, 0}},
    {1, {128, 128, 0}, {255, 255, 0}},
    {2, {0, 128, 0}, {0, 255, 0}},
};

TEST_F(GameWindowTest, EachLampShowsDarkAndLit) {
    showForm();
    // Where the layout table puts each lamp.
    const QWidget* shapes[] = {form->rot_an, form->gelb_an, form->gruen_an};
    // Indexing by code works only while the widgets are listed in the order 0, 1, 2.
    const auto centre = [&shapes](const LampCase& lamp) {
        return shapes[lamp.code]->geometry().center();
    };
    for (const LampCase& lamp : lamps) {
        EXPECT_EQ(clientImage().pixelColor(centre(lamp)), lamp.dark);
    }
    // The window is not reset between passes, so this also proves that lighting one lamp darkens
    // the one before: with code 1 lit, lamp 0 must be back at (128, 0, 0).
    for (const LampCase& lamp : lamps) {
        lightLamp(lamp.code);
        const QImage lit = clientImage();
        for (const LampCase& other : lamps) {
            EXPECT_EQ(lit.pixelColor(centre(other)),
                      other.code == lamp.code ? other.lit : other.dark)
                << "lamp " << lamp.code << " lit";
        }
        // The lamp is a circle of diameter 89 inside the square from x = 360.
        EXPECT_EQ(lit.pixelColor(centre(lamp) + QPoint(-43, 0)), lamp.lit);
        // The radius is 44.5: the point 43 to the left is still inside the circle, while (-46,
        // -40) lies about 61 from the centre and so outside.
        EXPECT_NE(lit.pixelColor(centre(lamp) + QPoint(-46, -40)), lamp.lit);
    }
}

TEST_F(GameWindowTest, AMessageIsBlackOnARedBoxFromX200ThatFitsItsText) {
    showForm();
    form->start->click();
    form->stop->click(); // a brake before the lamp
    const QRect box = form->hinweis1->geometry();
    EXPECT_EQ(box.left(), 200);
    const QFont& font = form->hinweis1->font();
    EXPECT_EQ(box.size(),
              QSize(form->hinweis1->fontMetrics().size(0, form->hinweis1->caption()).width(),
                    platform::lineHeight(font)));
    const QImage image = clientImage();
    EXPECT_EQ(image.pixelColor(box.left(), box.top() + 1), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(box.right(), box.bottom()), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(box.right() + 2, box.center().y()), navy);
    EXPECT_EQ(image.pixelColor(box.left() - 2, box.center().y()), navy);
    // Counts pixels of pure black along the middle row. Smoothed glyph edges are blends with the
    // red and do not count.
    int black = 0;
    for (int x = box.left(); x <= box.right(); ++x) {
        black += image.pixelColor(x, box.center().y()) == QColor(0, 0, 0);
    }
    EXPECT_GT(black, 10) << "the text is drawn in black";
}

TEST_F(GameWindowTest, AClearedMessageLineCannotBeSeen) {
    showForm();
    form->start->click();
    form->stop->click();
    form->start->click(); // clears both lines
    const QImage image = clientImage();
    // Every third column is enough to meet a glyph or the red box. ASSERT stops at the first wrong
    // pixel, where EXPECT could report up to 44 * 134 of them.
    for (int y = 576; y < 620; ++y) {
        for (int x = 200; x < 600; x += 3) {
            ASSERT_EQ(image.pixelColor(x, y), navy) << x << "," << y;
        }
    }
}

// WCAG's relative luminance of an sRGB colour.
double relativeLuminance(const QColor& colour) {
    // Undoes the sRGB curve for one channel: 128 becomes about 0.216, so navy has a luminance of
    // 0.0722 * 0.216, or about 0.016.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

// White has luminance 1, hence 1.05 on top. Black gives 21, navy about 16 and white itself 1.
double contrastWithWhite(const QColor& background) {
    return 1.05 / (relativeLuminance(background) + 0.05);
}

TEST_F(GameWindowTest, TheWhiteTitleAndSubtitleReadOverThePicture) {
    showForm();
    // Covers both labels and two pixels around them. They are hidden before the image is taken, or
    // their own white glyphs would count as background.
    const QRect text =
        form->title->geometry().united(form->Label1->geometry()).adjusted(-2, -2, 2, 2);
    form->title->hide();
    form->Label1->hide();
    const QImage background = clientImage();
    // No colour has more contrast with white than black's 21, so the search starts there and goes
    // down to the worst pixel. Pixels within Shape1 are left out.
    double lowest = 21;
    QPoint brightest;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x) {
            const double contrast = contrastWithWhite(background.pixelColor(x, y));
            if (!form->Shape1->geometry().contains(x, y) && contrast < lowest) {
                lowest = contrast;
                brightest = {x, y};
            }
        }
    }
    EXPECT_GE(lowest, 4.5) << "white on " << background.pixelColor(brightest).name().toStdString()
                           << " at " << brightest.x() << "," << brightest.y();
    RecordProperty("lowest_contrast", QString::number(lowest, 'f', 2).toStdString());
}

TEST_F(GameWindowTest, TheRedLineLiesUnderTheTitle) {
    showForm();
    const QImage image = clientImage();
    // One point on each of the rows 40 to 42, at the left, middle and right; row 43 must no longer
    // be red.
    for (const QPoint p : {QPoint(200, 40), QPoint(320, 41), QPoint(440, 42)}) {
        EXPECT_EQ(image.pixelColor(p), QColor(255, 0, 0)) << p.x() << "," << p.y();
    }
    EXPECT_NE(image.pixelColor(320, 43), QColor(255, 0, 0));
}

} // namespace

namespace {

// How often a control has been painted.
class PaintCount final : public QObject {
public:
    int count = 0;

protected:
    // Returning false passes the event on, so the control still paints while it is being counted.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        count += static_cast<int>(event->type() == QEvent::Paint);
        return false;
    }
};

TEST_F(GameWindowTest, ALitLampIsDrawnOnceAndByTheHandlerThatLightsIt) {
    showForm();
    // Pending paints are flushed before the filter is installed, so that only those caused by the
    // lamp are counted.
    QCoreApplication::sendPostedEvents(); // the window's first drawing
    PaintCount paints;
    form->gelb_an->installEventFilter(&paints);
    lightLamp(1);
    // Checked before the test itself handles any events; the second check, after both queues have
    // been emptied, catches a repaint that was merely scheduled.
    EXPECT_EQ(paints.count, 1);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 1) << "drawn again after its handler";
}

TEST_F(GameWindowTest, EachLampTellsScreenReadersWhetherItIsLit) {
    showForm();
    lightLamp(1);
    EXPECT_EQ(form->gelb_aus->accessibleName(), QString("Gelbes Licht"));
    EXPECT_EQ(form->gelb_aus->accessibleDescription(), QString("an"));
    EXPECT_EQ(form->rot_aus->accessibleDescription(), QString("aus"));
    // Starting a round puts the lamp out, and the description has to follow.
    form->start->click();
    EXPECT_EQ(form->gelb_aus->accessibleDescription(), QString("aus"));
}

} // namespace
