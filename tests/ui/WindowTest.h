#pragma once

#include "platform/controls/Fonts.h"
#include "platform/windows/WindowOps.h"

#include <QApplication>
#include <QFont>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace ui_test {

// For window tests; the program's one QApplication comes from QtEnvironment.cpp.
class WindowTest : public ::testing::Test {
protected:
    // Shows the window as the program does and waits until it takes the keyboard.
    static void open(QWidget& window) {
        platform::showWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// The laid-out font of a control: face as the layout names it, pixel height, weight.
struct FontLook {
    const char* family;
    int pixelHeight;
    bool bold = false;
};

inline void expectFont(const QWidget& control, const FontLook& look) {
    EXPECT_EQ(control.font().family(), platform::installedFamily(look.family));
    EXPECT_EQ(control.font().pixelSize(), look.pixelHeight);
    EXPECT_EQ(control.font().bold(), look.bold);
}

// The substitute faces share Arial's advance widths but hint them otherwise
// and fit their line height to the em less tightly.
constexpr int widthTolerance = 4;
constexpr int heightTolerance = 2;

// A label that sizes itself comes close to the size the layout was made with.
inline void expectNearSize(const QWidget& control, const QSize& layoutSize) {
    EXPECT_NEAR(control.width(), layoutSize.width(), widthTolerance);
    EXPECT_NEAR(control.height(), layoutSize.height(), heightTolerance);
}

} // namespace ui_test
