// Draws the application icon, a traffic light at red with a lightning bolt, as PNG files
// blitzstopp-NN.png at the sizes desktops ask for, as assets/CMakeLists.txt lists them.
// The shapes are those of assets/blitzstopp.svg on the same 256-unit grid; change both together.
// Usage: make_icon OUTPUT_FOLDER

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>

#include <array>
#include <cstdio>

namespace {

// The element type and count are deduced from the macro's list, so its sizes must share one type.
constexpr std::array kSizes{BLITZSTOPP_ICON_SIZES};
constexpr double kGrid = 256;
const QColor kOutline(0x0b, 0x0c, 0x0f);

struct Lamp {
    double y;
    QColor dark;
};
constexpr double kLampX = 112;
constexpr double kLampRadius = 30;

void drawHousing(QPainter& painter) {
    // The gradient runs between the housing's left and right edges, in grid units.
    QLinearGradient paint(56, 0, 168, 0);
    paint.setColorAt(0, QColor(0x4c, 0x52, 0x5c));
    paint.setColorAt(0.35, QColor(0x30, 0x35, 0x3c));
    paint.setColorAt(1, QColor(0x15, 0x17, 0x1b));
    painter.setPen(QPen(kOutline, 6));
    painter.setBrush(paint);
    painter.drawRoundedRect(QRectF(56, 12, 112, 232), 26, 26);
}

void drawLamps(QPainter& painter) {
    const QPointF red(kLampX, 62);
    // The glow keeps its full strength to 0.55 * 50 = 27.5 units, then fades out at 50. It is
    // painted first, so the lit lamp of radius 30 covers all but the fading rim.
    QRadialGradient glow(red, 50);
    glow.setColorAt(0, QColor(0xff, 0x30, 0x10, 166));
    glow.setColorAt(0.55, QColor(0xff, 0x30, 0x10, 166));
    glow.setColorAt(1, QColor(0xff, 0x30, 0x10, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(red, 50, 50);

    // The focal point lies 10 units left of and above the centre, which puts the highlight there.
    QRadialGradient lit(red, kLampRadius, QPointF(102, 52));
    lit.setColorAt(0, QColor(0xff, 0xd6, 0xcc));
    lit.setColorAt(0.35, QColor(0xff, 0x3b, 0x22));
    lit.setColorAt(1, QColor(0xb0, 0x00, 0x00));
    painter.setPen(QPen(kOutline, 4));
    painter.setBrush(lit);
    painter.drawEllipse(red, kLampRadius, kLampRadius);

    // Centres at 62, 128 and 194 are 66 apart, leaving 6 units between lamps of radius 30. The
    // outline pen set for the red lamp still applies to these two.
    const std::array<Lamp, 2> unlit{
        {{128, QColor(0x4a, 0x3c, 0x0c)}, {194, QColor(0x0d, 0x3a, 0x20)}}};
    for (const Lamp& lamp : unlit) {
        painter.setBrush(lamp.dark);
        painter.drawEllipse(QPointF(kLampX, lamp.y), kLampRadius, kLampRadius);
    }
}

// Drawn last because it overlaps the housing's right edge, from x = 152 to 168.
void drawBolt(QPainter& painter) {
    const QPolygonF bolt(
        {{214, 28}, {158, 136}, {194, 136}, {152, 236}, {244, 112}, {206, 112}, {240, 28}});
    QLinearGradient paint(0, 28, 0, 236);
    paint.setColorAt(0, QColor(0xff, 0xf2, 0x7a));
    paint.setColorAt(1, QColor(0xff, 0xae, 0x00));
    painter.setPen(QPen(QColor(0x8a, 0x4b, 0x00), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(paint);
    painter.drawPolygon(bolt);
}

QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 64 the scale is 0.25, so a 6-unit outline becomes 1.5 pixels. The grid is a double,
    // which keeps the division from truncating to 0.
    painter.scale(size / kGrid, size / kGrid);
    drawHousing(painter);
    drawLamps(painter);
    drawBolt(painter);
    // Painting must end before the image is returned, as the painter lives until the function
    // exits.
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icon OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "make_icon: cannot create %s\n", argv[1]);
        return 1;
    }
    // The first failed save ends the run with status 1; icons already written stay in the folder.
    for (const int size : kSizes) {
        const QString path = QStringLiteral("%1/blitzstopp-%2.png").arg(folder).arg(size);
        if (!drawIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
