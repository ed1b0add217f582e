/*
 * Checks how a ReadOnlyField answers keyboard, mouse and clipboard, and how its borders and fill
 * are painted. FieldWindow sets the field between two buttons in an active window, so the focus
 * can enter from either side, and the window counts the key presses that reach it. The painting
 * test needs no active window and reads the pixels of a grabbed image.
 */
#include "WidgetTest.h"

#include "platform/controls/Colours.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/ReadOnlyField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include <memory>

namespace {

using platform::ReadOnlyField;
using platform_test::WidgetTest;

// A window that counts the keys its controls leave to it.
class KeyCountingWindow : public QWidget {
public:
    int keysReached = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Qt passes a key press on to the parent only if the control ignores it, so the count
        // stays at zero as long as the field accepts what is typed.
        ++keysReached;
        QWidget::keyPressEvent(event);
    }
};

class FieldWindow : public WidgetTest {
protected:
    FieldWindow() {
        before->setGeometry(0, 0, 121, 33);
        field->setGeometry(0, 40, 41, 21);
        after->setGeometry(0, 70, 121, 33);
        field->setText("20");
        window.resize(200, 120);
        window.show();
        window.activateWindow();
        // EXPECT because ASSERT cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    KeyCountingWindow window;
    // In tab order.
    std::unique_ptr<platform::PushButton> before =
        std::make_unique<platform::PushButton>("START (&A)", &window);
    // Members are created in the order they are declared, and that gives the tab order. Moving
    // this one would break the test that enters the field by Tab and Backtab.
    std::unique_ptr<ReadOnlyField> field = std::make_unique<ReadOnlyField>(&window);
    std::unique_ptr<platform::PushButton> after =
        std::make_unique<platform::PushButton>("BREMSEN (&S)", &window);
};

TEST_F(FieldWindow, EnteringFromTheKeyboardSelectsAllTheText) {
    struct Case {
        QWidget* from;
        Qt::Key key;
    };
    // Tab goes forward from the button before, Backtab goes back from the button after, and both
    // must land on the field.
    for (const Case& c : {Case{before.get(), Qt::Key_Tab}, Case{after.get(), Qt::Key_Backtab}}) {
        SCOPED_TRACE(c.key);
        c.from->setFocus();
        // Clears the selection left by the previous round, so the second case has to make its own.
        field->deselect();
        QTest::keyClick(c.from, c.key);
        ASSERT_TRUE(field->hasFocus());
        EXPECT_EQ(field->selectedText(), "20");
    }
}

TEST_F(FieldWindow, AClickPutsTheCaretAndSelectsNothing) {
    // Puts the focus elsewhere first, so that the click is what brings it to the field.
    before->setFocus();
    QTest::mouseClick(field.get(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(field->hasSelectedText());
}

TEST_F(FieldWindow, TypedCharactersChangeNothingAndGoNoFurther) {
    field->setFocus();
    QTest::keyClicks(field.get(), "sK 7");
    // Read before the editing keys are sent: for those only the unchanged text is checked, not
    // where the key events end up.
    EXPECT_EQ(window.keysReached, 0) << "the field takes them";
    QTest::keyClick(field.get(), Qt::Key_Backspace);
    QTest::keyClick(field.get(), Qt::Key_Delete);
    QTest::keyClick(field.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(field.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "20");
}

TEST_F(FieldWindow, SelectedTextCanBeCopied) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "20");
}

TEST_F(FieldWindow, ANewTextIsShownFromItsStart) {
    field->setFocus();
    // Far too long for a field 41 pixels wide. With the caret at the end the view would scroll and
    // hide the beginning, so the caret has to go to position 0.
    field->setText("1234567890123456789");
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_FALSE(field->hasSelectedText());
}

class FieldLook : public WidgetTest {};

TEST_F(FieldLook, BordersAreDrawnInTheLookAsked) {
    QWidget window;
    ReadOnlyField field(&window);
    field.resize(129, 19);
    field.setBackground(platform::clWhite);
    const QImage sunken = grabbed(field);
    // Takes the colours from the field's own palette, so the check holds under any colour scheme.
    // It returns a QRgb to match what QImage::pixel gives.
    const auto shade = [&field](QPalette::ColorRole role) {
        return field.palette().color(role).rgb();
    };
    // The sunken border is two pixels deep. At the top left it runs from Dark outside to Shadow
    // inside; at the bottom right, Light lies outside at (128, 18) and Midlight inside at (127,
    // 17), for a field of 129 x 19.
    EXPECT_EQ(sunken.pixel(0, 0), shade(QPalette::Dark));
    EXPECT_EQ(sunken.pixel(1, 1), shade(QPalette::Shadow));
    EXPECT_EQ(sunken.pixel(128, 18), shade(QPalette::Light));
    EXPECT_EQ(sunken.pixel(127, 17), shade(QPalette::Midlight));
    EXPECT_EQ(pixelAt(sunken, 64, 9), platform::clWhite);

    field.setBorder(ReadOnlyField::Border::flat);
    field.setBackground(platform::clYellow);
    const QImage flat = grabbed(field);
    for (const QPoint corner : {QPoint(0, 0), QPoint(128, 0), QPoint(0, 18), QPoint(128, 18)}) {
        EXPECT_EQ(pixelAt(flat, corner.x(), corner.y()), platform::clBlack);
    }
    // The flat border is a single pixel, so one step in from the corner the fill already shows.
    EXPECT_EQ(pixelAt(flat, 1, 1), platform::clYellow);
    EXPECT_EQ(pixelAt(flat, 127, 17), platform::clYellow);
}

} // namespace
