/*
 * Sends keys to the shown game window and tells from its fields, buttons, focus and menus what
 * they did. Before each test a first round is started, so the reaction buttons are enabled and the
 * round number begins at 1. A key goes to the widget that has the focus, or to the window if none
 * has it, so each test has to settle the focus before the key that it is about.
 */
#include "GameWindowFixture.h"
#include "platform/controls/LabelledField.h"
#include "platform/controls/PushButton.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// How the keys reach the game's handlers, seen from what the window shows.
class GameWindowKeys : public GameWindowTest {
protected:
    void SetUp() override {
        showForm();
        key(Qt::Key_A); // a round: all four reaction buttons enabled
        ASSERT_EQ(form->rundenr->text(), "1");
    }
    // Reads the press from its effect. Player 1's S and D both disable his stop button, so this
    // holds for a stop as well as for a drive.
    [[nodiscard]] bool player1Pressed() const { return !form->stop->isEnabled(); }
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // In a field a plain letter must not reach the buttons, while the same letter with Alt must.
    bool focusInField;
    bool pressed;
};

const KeyCase letters[] = {
    {"Lower", Qt::Key_S, Qt::NoModifier, false, true},
    {"Upper", Qt::Key_S, Qt::ShiftModifier, false, true},
    {"Alt", Qt::Key_S, Qt::AltModifier, false, true},
    {"Ctrl", Qt::Key_S, Qt::ControlModifier, false, false},
    {"InAField", Qt::Key_S, Qt::NoModifier, true, false},
    {"AltInAField", Qt::Key_S, Qt::AltModifier, true, true},
    {"DriveLetter", Qt::Key_D, Qt::NoModifier, false, true},
    {"OtherPlayersLetter", Qt::Key_K, Qt::NoModifier, false, false},
};

class LetterKeys : public GameWindowKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LetterKeys, PressPlayerOnesButtonsWhereTheRulesSay) {
    const KeyCase& c = GetParam();
    // The cast gives both branches the common type QWidget*, which the compiler would not find for
    // two different control classes.
    QWidget* focused = c.focusInField ? static_cast<QWidget*>(form->Zeit) : form->start;
    focused->setFocus(Qt::MouseFocusReason);
    key(c.key, c.modifiers);
    EXPECT_EQ(player1Pressed(), c.pressed);
    // A letter must press its button without taking the focus there, and must not start another
    // round.
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_EQ(form->rundenr->text(), "1");
}

INSTANTIATE_TEST_SUITE_P(Keys, LetterKeys, ::testing::ValuesIn(letters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWindowKeys, EachPlayerIsJudgedOnceWhileTheOtherStillPlays) {
    key(Qt::Key_S);
    // Nothing here lets the light timer run out, so these are the penalties without a lit lamp:
    // 500 for a stop and 2000 for a drive.
    EXPECT_EQ(form->points1->text(), "500");
    key(Qt::Key_S);
    key(Qt::Key_D);
    EXPECT_EQ(form->points1->text(), "500");
    key(Qt::Key_L);
    EXPECT_EQ(form->points2->text(), "2000");
    // One sound for each judged press, hupe for the stop and crash for the drive; the repeated S
    // and the D add none.
    EXPECT_EQ(sound.started, (std::vector<std::string>{"./hupe.wav", "./crash.wav"}));
}

TEST_F(GameWindowKeys, EnterAndSpaceClickTheFocusedButton) {
    form->start->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(form->rundenr->text(), "2");
    key(Qt::Key_Space);
    EXPECT_EQ(form->rundenr->text(), "3");
    // Return with Shift is not a click, so the round number stays at 3.
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(form->rundenr->text(), "3");
    form->Zeit->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(form->rundenr->text(), "3");
}

TEST_F(GameWindowKeys, APressLeavesNoControlFocusedWhenItDisablesTheFocusedButton) {
    form->stop->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_FALSE(form->stop->isEnabled());
    // Qt by itself passes the focus of a disabled widget on to the next one in the tab order; here
    // it must end on the window.
    EXPECT_EQ(QApplication::focusWidget(), form.get());
    key(Qt::Key_K); // the other player's letter is not swallowed by a field
    EXPECT_FALSE(form->stop2->isEnabled());
}

TEST_F(GameWindowKeys, ArrowsOnAButtonMoveTheFocusAlongTheTabOrder) {
    form->start->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), form->stop);
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form->Zeit);
    // Starts again from a button to try the way back: Left undoes the step that Right made from
    // start.
    form->stop->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), form->start);
}

TEST_F(GameWindowKeys, AltDOpensTheMenuOnceFahrenIsDisabled) {
    key(Qt::Key_D); // player 1's drive: both of his buttons disabled
    // While the drive button is enabled, Alt+D is its own; once it is disabled, the same keys go
    // to the menu &Datei.
    key(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), form->Datei1);
    QTest::keyClick(form->Datei1, Qt::Key_N); // "Neues Spiel", not a button
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(form->rundenr->text(), "0");
    // A new game leaves a single space in the points field, not an empty text.
    EXPECT_EQ(form->points1->text(), " ");
}

TEST_F(GameWindowKeys, F10SelectsTheMenuBarAsAltAloneDoes) {
    form->start->setFocus(Qt::TabFocusReason);
    for (const Qt::Key opener : {Qt::Key_Down, Qt::Key_Return}) {
        key(Qt::Key_F10);
        EXPECT_EQ(QApplication::focusWidget(), form->MainMenu1);
        EXPECT_EQ(form->MainMenu1->activeAction(), form->Datei1->menuAction());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        key(opener);
        EXPECT_EQ(QApplication::activePopupWidget(), form->Datei1);
        // Two Escapes are needed: the first closes the open menu, the second leaves the bar and
        // gives the focus back to start.
        QTest::keyClick(form->Datei1, Qt::Key_Escape);
        key(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), form->start);
    }
    key(Qt::Key_F10);
    key(Qt::Key_F10); // a second F10 leaves the bar
    EXPECT_EQ(QApplication::focusWidget(), form->start);
    key(Qt::Key_S); // and the letters are the players' again
    EXPECT_TRUE(player1Pressed());
}

TEST_F(GameWindowKeys, HoldingAStartsRoundAfterRoundUntilTheLast) {
    // SetUp has started round 1, so 19 of these presses reach round 20 and the others come when
    // the game is over; they must not bring a second message.
    for (int i = 0; i < 30; ++i) {
        // Built by hand because keyClick sends no automatic repeats; the last argument marks the
        // event as one.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true);
        QApplication::sendEvent(form->start, &repeat);
    }
    EXPECT_EQ(form->rundenr->text(), "20");
    EXPECT_FALSE(form->start->isEnabled());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Unentschieden!"});
}

TEST_F(GameWindowKeys, AMessageBoxOpenedByTheLastStartLetsTheLampLight) {
    // Round 1 is already started, so the next start is the last one and opens the message box from
    // within its handler.
    state.rounds = 2;
    // Stands for the time in which the box is open: the timer, cut to 1 ms, must run out before
    // this returns.
    messages.whileOpen = [this] {
        form->Timer1->setInterval(1);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Timer1->enabled(); }, 2000));
    };
    key(Qt::Key_A);
    // The test chooses no lamp, so it is the fake's initial value that makes it this one.
    EXPECT_FALSE(form->rot_an->isHidden());
}

} // namespace
