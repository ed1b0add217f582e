#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace platform_test {

// For widget tests; the program's one QApplication comes from QtEnvironment.cpp.
class WidgetTest : public ::testing::Test {
protected:
    // A plain window painted in one colour, to put controls on.
    static void paintBackground(QWidget& window, const QColor& colour) {
        QPalette colours = window.palette();
        colours.setColor(QPalette::Window, colour);
        window.setPalette(colours);
        window.setAutoFillBackground(true);
    }

    // What the widget and its children show, one 32-bit pixel per screen pixel.
    static QImage grabbed(QWidget& widget) {
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static QColor pixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
};

} // namespace platform_test
