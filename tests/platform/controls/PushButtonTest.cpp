/*
 * Checks which keys click a PushButton, which letter its caption marks, and how arrow keys move
 * the focus. The fixture owns a window and its buttons and counts clicks by the order in which the
 * buttons were added. Tests that depend on focus call showWindow after adding their buttons and
 * before setting focus, since focus needs an active window. Keys come either from QTest or from
 * press, which delivers a single key-down event and returns once it has been handled.
 */
#include "WidgetTest.h"

#include "platform/controls/PushButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using platform::PushButton;
using platform_test::WidgetTest;

// A window of buttons in tab order, shown and active, counting each button's clicks.
class ButtonWindow : public WidgetTest {
protected:
    // Buttons enter the tab order as they are created, so the order of calls is the order in which
    // the arrow keys visit them.
    PushButton* addButton(const QString& caption) {
        const std::size_t index = clicks.size();
        buttons.push_back(std::make_unique<PushButton>(caption, &window));
        buttons.back()->setGeometry(0, 40 * static_cast<int>(index), 121, 33);
        clicks.push_back(0);
        // Captures the index and not a reference to the counter, because the vector may move its
        // elements when the next button is added.
        QObject::connect(buttons.back().get(), &QPushButton::clicked,
                         [this, index] { ++clicks[index]; });
        return buttons.back().get();
    }

    void showWindow() {
        window.resize(200, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Sends the event directly, so any click it causes has been counted on return. Unlike
    // QTest::keyClick it sends no release and can mark the event as an auto-repeat.
    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                      bool autoRepeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(target, &event);
    }

    QWidget window;
    std::vector<std::unique_ptr<PushButton>> buttons;
    std::vector<int> clicks;
};

TEST_F(ButtonWindow, MnemonicIsTheLetterAfterASingleAmpersand) {
    struct Case {
        const char* caption;
        QChar letter;
    };
    // Letters come back in upper case whatever the caption has. In "&&&x" the first pair is a
    // literal ampersand and the third marks the x. Without a marked character, as in "OK" or "x&",
    // the result is a null QChar.
    for (const Case& c :
         {Case{"START (&A)", u'A'}, Case{"fahren (&d)", u'D'}, Case{"Tom && Jerry", QChar()},
          Case{"&&&x", u'X'}, Case{"OK", QChar()}, Case{"x&", QChar()}}) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(PushButton(c.caption, &window).mnemonic(), c.letter);
    }
}

TEST_F(ButtonWindow, AltWithTheLetterDoesNotClickThroughAShortcut) {
    PushButton* ours = addButton("BREMSEN (&S)");
    QPushButton qts("FAHREN (&D)", &window); // Qt's own, for contrast
    int qtClicks = 0;
    QObject::connect(&qts, &QPushButton::clicked, [&qtClicks] { ++qtClicks; });
    showWindow();
    // QAbstractButton derives a shortcut from the marked letter whenever its text is set, so the
    // caption is changed once more to show that this leaves no shortcut behind either.
    ours->setCaption("BREMSEN (&K)");
    EXPECT_TRUE(ours->shortcut().isEmpty());

    QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    // A shortcut clicks through animateClick, some 100 ms later; ours was pressed first.
    EXPECT_TRUE(QTest::qWaitFor([&qtClicks] { return qtClicks == 1; }, 10000))
        << "the same key would click a button holding a shortcut";
    // Qt's own button has been clicked by now although its key came later, so a zero here does not
    // just mean that the click is still on its way.
    EXPECT_EQ(clicks[0], 0);
}

TEST_F(ButtonWindow, EnterClicksAtOnceWhenItGoesDown) {
    PushButton* button = addButton("START (&A)");
    showWindow();
    button->setFocus();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        int clicks;
    };
    // A plain Enter clicks, and so do its auto-repeats and the one on the keypad, whose modifier
    // only tells where the key sits. Shift, Control or Alt held down prevents the click.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, false, 1},
        {Qt::Key_Return, Qt::NoModifier, true, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, false, 1},
        {Qt::Key_Return, Qt::ShiftModifier, false, 0},
        {Qt::Key_Return, Qt::ControlModifier, false, 0},
        {Qt::Key_Enter, Qt::AltModifier, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers << " " << c.autoRepeat);
        // Each case counts from zero, so the expected number does not depend on the cases before
        // it.
        clicks[0] = 0;
        press(button, c.key, c.modifiers, c.autoRepeat);
        EXPECT_EQ(clicks[0], c.clicks) << "inside the key event, with no event loop run";
        EXPECT_FALSE(button->isDown());
    }
}

TEST_F(ButtonWindow, SpaceClicksAtOnceWhenReleased) {
    PushButton* button = addButton("START (&A)");
    showWindow();
    button->setFocus();
    // Space differs from Enter: going down only arms the button, and the click comes with the
    // release.
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(clicks[0], 0);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(clicks[0], 1);
}

TEST_F(ButtonWindow, DisabledButtonTakesNoEnter) {
    PushButton* button = addButton("START (&A)");
    showWindow();
    button->setFocus();
    button->setEnabled(false);
    // Disabling the button takes the focus from it, so the key is sent to the button itself and
    // not to whatever now has the focus.
    press(button, Qt::Key_Return);
    EXPECT_EQ(clicks[0], 0);
}

TEST_F(ButtonWindow, ArrowsMoveTheFocusAlongTheTabOrderSkippingWhatCannotTakeIt) {
    PushButton* start = addButton("START (&A)");
    PushButton* stop = addButton("BREMSEN (&S)");
    PushButton* disabled = addButton("FAHREN (&D)");
    PushButton* hidden = addButton("BREMSEN (&K)");
    PushButton* last = addButton("FAHREN (&L)");
    disabled->setEnabled(false);
    hidden->hide();
    showWindow();
    start->setFocus();
    struct Step {
        Qt::Key key;
        QWidget* focused;
    };
    // Each step starts where the last one ended. Down from stop passes over the disabled and the
    // hidden button to last, Right wraps round to start, and Left and Up go the same way back.
    const Step steps[] = {{Qt::Key_Right, stop}, {Qt::Key_Down, last}, {Qt::Key_Right, start},
                          {Qt::Key_Left, last},  {Qt::Key_Up, stop},   {Qt::Key_Up, start}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        press(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), step.focused);
    }
    // Counts the buttons that have zero clicks: all five must still be there.
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 0), 5) << "arrows click nothing";
}

} // namespace
