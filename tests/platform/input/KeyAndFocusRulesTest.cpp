/*
 * Sends synthetic key presses to a shown window and checks which button is clicked, where the
 * focus ends up and whether the menu opens. KeyWindow builds the window afresh for each test,
 * gives its buttons to MnemonicKeys and its controls to FocusRules, and counts clicks per button.
 * KeyRules replays keyCases on that fixture, one row per test. The window has to be active before
 * keys are sent, as Qt reports no focus widget for an inactive one.
 */
#include "platform/input/FocusRules.h"
#include "platform/input/MnemonicKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

// QApplication keeps a reference to argc and uses argv for its whole life, so these must outlive
// it and cannot be locals.
int argc = 1;
char appName[] = "keys";
char* argv[] = {appName, nullptr};

// A window like the game's: three lettered buttons, a read-only field and a
// menu whose title shares the letter D with a button.
class KeyWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt allows one application object per process, so one that already exists is reused.
        if (!qApp) {
            static QApplication app(argc, argv);
        }
    }

    KeyWindow() {
        auto* panel = new QWidget(&window);
        window.setCentralWidget(panel);
        menu = window.menuBar()->addMenu("&Datei");
        menu->addAction("&Neues Spiel");
        for (const auto& [button, caption, y] : {std::tuple{&start, "START (&A)", 0},
                                                 {&stop, "BREMSEN (&S)", 40},
                                                 {&fahr1, "FAHREN (&D)", 80}}) {
            *button = new QPushButton(caption, panel);
            (*button)->move(0, y);
            // The pointer is copied into b because the loop's own variables are gone by the time a
            // click comes.
            QObject::connect(*button, &QPushButton::clicked, [this, b = *button] { ++clicks[b]; });
        }
        field = new QLineEdit("123", panel);
        field->setReadOnly(true);
        field->move(0, 120);
        keys = std::make_unique<platform::MnemonicKeys>(
            &window, std::vector<QAbstractButton*>{start, stop, fahr1});
        // The list gives the tab order, with the field between stop and fahr1; the reactivation
        // test relies on that place.
        focus = new platform::FocusRules(&window, {start, stop, field, fahr1});
        window.show();
        window.activateWindow();
        // ASSERT_TRUE returns on failure and cannot be used in a constructor, so an inactive
        // window is reported here and the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~KeyWindow() override {
        // A menu left open by a test would go on taking the keyboard.
        if (QApplication::activePopupWidget()) {
            QApplication::activePopupWidget()->close();
        }
    }

    QMainWindow window;
    QMenu* menu = nullptr;
    QPushButton* start = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* fahr1 = nullptr;
    QLineEdit* field = nullptr;
    // Declared after window, so it is destroyed before the window and the buttons it was given.
    std::unique_ptr<platform::MnemonicKeys> keys;
    platform::FocusRules* focus = nullptr;
    std::map<QPushButton*, int> clicks;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool focusInField;
    bool fahr1Enabled;
    int stopClicks;
    int fahr1Clicks;
    bool menuOpens;
};

// The letter D covers the shared case: Alt+D clicks fahr1 once while that button is enabled, and
// opens the menu when it is disabled.
const KeyCase keyCases[] = {
    {"PlainLetter", Qt::Key_S, Qt::NoModifier, false, true, 1, 0, false},
    {"Shift", Qt::Key_S, Qt::ShiftModifier, false, true, 1, 0, false},
    {"Alt", Qt::Key_S, Qt::AltModifier, false, true, 1, 0, false},
    {"Ctrl", Qt::Key_S, Qt::ControlModifier, false, true, 0, 0, false},
    {"PlainInField", Qt::Key_S, Qt::NoModifier, true, true, 0, 0, false},
    {"AltInField", Qt::Key_S, Qt::AltModifier, true, true, 1, 0, false},
    {"DisabledButton", Qt::Key_D, Qt::NoModifier, false, false, 0, 0, false},
    {"AltSharedWithMenu", Qt::Key_D, Qt::AltModifier, false, true, 0, 1, false},
    {"AltDisabledOpensMenu", Qt::Key_D, Qt::AltModifier, false, false, 0, 0, true},
    {"NoButtonsLetter", Qt::Key_X, Qt::NoModifier, false, true, 0, 0, false},
};

class KeyRules : public KeyWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRules, ClickAtOnceWhereTheLetterBelongs) {
    const KeyCase& c = GetParam();
    fahr1->setEnabled(c.fahr1Enabled);
    QWidget* focused = c.focusInField ? static_cast<QWidget*>(field) : start;
    focused->setFocus(Qt::MouseFocusReason);
    QTest::keyPress(QApplication::focusWidget(), c.key, c.modifiers);
    // Counted before the key is released: the click runs inside the key event.
    EXPECT_EQ(clicks[stop], c.stopClicks);
    EXPECT_EQ(clicks[fahr1], c.fahr1Clicks);
    EXPECT_EQ(QApplication::activePopupWidget() == menu, c.menuOpens);
    if (!c.menuOpens) {
        EXPECT_EQ(QApplication::focusWidget(), focused) << "a key click leaves the focus";
        QTest::keyRelease(focused, c.key, c.modifiers);
    }
    EXPECT_EQ(clicks[start], 0);
    EXPECT_EQ(field->text(), "123");
}

INSTANTIATE_TEST_SUITE_P(Letters, KeyRules, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyWindow, EveryAutorepeatIsOneMorePress) {
    for (int i = 0; i < 3; ++i) {
        QTest::sendKeyEvent(QTest::Press, start, Qt::Key_S, 's', Qt::NoModifier);
    }
    // The last argument marks the event as an autorepeat. Three presses without a release and this
    // one repeat make the 4 clicks expected.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s", true);
    QApplication::sendEvent(start, &repeat);
    EXPECT_EQ(clicks[stop], 4);
}

TEST_F(KeyWindow, DisablingTheFocusedControlLeavesNoneFocusedUntilReactivation) {
    stop->setFocus(Qt::TabFocusReason);
    focus->setEnabled(stop, false);
    EXPECT_EQ(QApplication::focusWidget(), &window);
    QTest::keyPress(&window, Qt::Key_D);
    EXPECT_EQ(clicks[fahr1], 1) << "letters still reach the buttons";

    // Another window comes to the front and goes again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // With stop already disabled, this leaves field as the first enabled control in the order
    // start, stop, field, fahr1.
    focus->setEnabled(start, false);
    other.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), field) << "the first enabled control in tab order";
}

} // namespace
