/*
 * Checks the window in which both players enter their names. Text arrives as keys, pastes or input
 * method commits; in each case characters outside Windows-1252 become question marks and the text
 * is cut to the room left under eight characters. The game state gets the names only when OK is
 * confirmed, while the close box reports a request to end. The presets have nine characters, one
 * over the limit, and several tests build on that.
 */
#include "WindowTest.h"

#include "game/GameState.h"
#include "platform/controls/Label.h"
#include "platform/controls/NameField.h"
#include "platform/controls/PushButton.h"
#include "ui/Ampel4.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QTimer>

#include <string>

namespace {

using ui_test::FontLook;
using ui_test::WindowTest;

// The state and the game window are declared before the form that works with them, so they outlive
// it.
class WelcomeWindow : public WindowTest {
protected:
    // The callback counts close requests in place of ending the program, which would stop the test
    // run. The game window is set before the form opens, so OK has something to show.
    WelcomeWindow() : form(state, [this] { ++closeRequests; }) {
        form.setGameWindow(&gameWindow);
        open(form);
    }

    // One key per character, as a keyboard layout that has the character sends it.
    static void typeInto(QWidget* field, const QString& text) {
        // Going by UTF-32 sends a character such as 😀 as one key; by QChar it would be two halves
        // of a surrogate pair.
        for (const char32_t character : text.toUcs4()) {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown,
                                QString::fromUcs4(&character, 1), Qt::NoModifier);
        }
    }

    game::GameState state;
    QWidget gameWindow;
    int closeRequests = 0;
    ui::TForm4 form;
};

TEST_F(WelcomeWindow, ControlsStandAsLaidOut) {
    struct Row {
        QWidget* control;
        QRect box;
        const char* text;
        FontLook font;
    };
    const Row labels[] = {
        {form.Label1,
         {80, 16, 255, 14},
         "Bitte gebt eure Spielernamen ein (8 Zeichen maximal)",
         {"Arial", 11}},
        {form.Label2, {80, 40, 102, 16}, "Name Spieler 1:", {"Arial", 13, true}},
        {form.Label3, {80, 72, 102, 16}, "Name Spieler 2:", {"Arial", 13, true}},
    };
    for (const Row& row : labels) {
        SCOPED_TRACE(row.text);
        // The cast is valid because this table holds nothing but labels; the other controls have a
        // table of their own.
        const auto* label = static_cast<platform::Label*>(row.control);
        EXPECT_EQ(label->caption(), QString::fromUtf8(row.text));
        EXPECT_EQ(label->pos(), row.box.topLeft());
        // These labels take their size from the text, so it varies with the font; the fields and
        // the button below are compared exactly.
        ui_test::expectNearSize(*label, row.box.size());
        ui_test::expectFont(*label, row.font);
        EXPECT_EQ(label->textColour(), QColor(Qt::white));
    }
    const Row others[] = {
        {form.name1, {192, 40, 73, 22}, "Spieler 1", {"Arial", 11}},
        {form.name2, {192, 72, 73, 22}, "Spieler 2", {"Arial", 11}},
        {form.OK, {168, 120, 121, 33}, "OK", {"MS Sans Serif", 11}},
    };
    for (const Row& row : others) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.control->geometry(), row.box);
        ui_test::expectFont(*row.control, row.font);
    }
    EXPECT_EQ(form.name1->text(), "Spieler 1");
    EXPECT_EQ(form.name2->text(), "Spieler 2");
    EXPECT_EQ(form.OK->caption(), "OK");
    EXPECT_TRUE(form.OK->mnemonic().isNull());
}

TEST_F(WelcomeWindow, OpensInTheFirstNameWithAllSelectedAndTabsInOrder) {
    EXPECT_EQ(QApplication::focusWidget(), form.name1);
    EXPECT_EQ(form.name1->selectedText(), "Spieler 1");
    QTest::keyClick(form.name1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.name2);
    EXPECT_EQ(form.name2->selectedText(), "Spieler 2");
    QTest::keyClick(form.name2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.OK);
    QTest::keyClick(form.OK, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.name1);
    EXPECT_EQ(form.name1->selectedText(), "Spieler 1");
    // Shift and Tab together reach a widget as Key_Backtab.
    QTest::keyClick(form.name1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.OK);
}

TEST_F(WelcomeWindow, AClickPutsTheCaretAndSelectsNothing) {
    // The point lies at the left edge, before the first letter, and at half the field's height of
    // 22. Unlike Tab, a click must not select the text, or the caret could not be placed.
    QTest::mouseClick(form.name2, Qt::LeftButton, {}, QPoint(4, 11));
    EXPECT_EQ(QApplication::focusWidget(), form.name2);
    EXPECT_FALSE(form.name2->hasSelectedText());
    EXPECT_EQ(form.name2->cursorPosition(), 0);
}

TEST_F(WelcomeWindow, OkWithUntouchedFieldsStoresBothPresetsAndOpensTheGame) {
    QTest::mouseClick(form.OK, Qt::LeftButton);
    EXPECT_EQ(state.playerName1, "Spieler 1");
    EXPECT_EQ(state.playerName2, "Spieler 2");
    // The limit holds for input only: an untouched preset is stored with all its nine characters.
    EXPECT_EQ(state.playerName1.size(), 9U);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&gameWindow));
    EXPECT_EQ(state.rounds, 0) << "nothing else of the game is touched";
    EXPECT_EQ(state.roundNo, 0);
}

TEST_F(WelcomeWindow, EmptiedFieldsGiveEmptyNamesAndTheSameNameIsStoredTwice) {
    struct Case {
        const char* first;
        const char* second;
    };
    // Covers empty names, equal names, and spaces, which are neither trimmed nor refused.
    for (const Case& names : {Case{"", ""}, Case{"Anna", "Anna"}, Case{" ", "a b"}}) {
        form.name1->clear();
        form.name2->clear();
        typeInto(form.name1, QString::fromUtf8(names.first));
        typeInto(form.name2, QString::fromUtf8(names.second));
        // Called directly, so the loop can go on without opening the window again for each case.
        form.OKClick();
        EXPECT_EQ(state.playerName1, names.first);
        EXPECT_EQ(state.playerName2, names.second);
    }
}

TEST_F(WelcomeWindow, TypingRightAfterOpeningReplacesThePreset) {
    typeInto(QApplication::focusWidget(), "Anna");
    EXPECT_EQ(form.name1->text(), "Anna");
    // "Anna" leaves room for four: "bell" is taken, "e" and "!" are not.
    typeInto(form.name1, "belle!");
    EXPECT_EQ(form.name1->text(), "Annabell") << "the ninth character is refused";
}

TEST_F(WelcomeWindow, APresetWithTheCaretAtItsEndTakesNothingEvenAfterOneDeletion) {
    // Drops the selection made on opening; otherwise the typed letter would replace the whole
    // preset.
    form.name1->end(false);
    typeInto(form.name1, "x");
    EXPECT_EQ(form.name1->text(), "Spieler 1");
    // Nine characters become eight, which is still full. Only the second deletion makes room, and
    // then "x" fits and "y" does not.
    QTest::keyClick(form.name1, Qt::Key_Backspace);
    typeInto(form.name1, "x");
    EXPECT_EQ(form.name1->text(), "Spieler ");
    QTest::keyClick(form.name1, Qt::Key_Backspace);
    typeInto(form.name1, "xy");
    EXPECT_EQ(form.name1->text(), "Spielerx") << "room for one once seven are left";
}

TEST_F(WelcomeWindow, APasteIsCutToWhatFits) {
    struct Case {
        const char* before;
        int selectFrom; // -1: caret at the end, nothing selected
        int selectLength;
        const char* clipboard;
        const char* after;
    };
    // Selected text counts as room, because the paste replaces it. With 2 of 9 characters
    // selected, 7 stay and one letter of "chen" fits; with the caret at the end of "Spiel", three
    // letters of "erinnen" do. A preset already over the limit is left as it is, not cut down.
    const Case cases[] = {
        {"Spieler 1", 0, 9, "Maximilian Mustermann", "Maximili"},
        {"Spieler 1", -1, 0, "Xaver", "Spieler 1"},
        {"Spiel", -1, 0, "erinnen", "Spieleri"},
        {"Spieler 1", 7, 2, "chen", "Spielerc"},
        {"", -1, 0, "Zoë\xE2\x82\xAC\xC5\x82", "Zoë€?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        form.name2->setText(QString::fromUtf8(c.before));
        if (c.selectFrom >= 0) {
            form.name2->setSelection(c.selectFrom, c.selectLength);
        } else {
            form.name2->end(false);
        }
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        QTest::keyClick(form.name2, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form.name2->text(), QString::fromUtf8(c.after));
    }
}

TEST_F(WelcomeWindow, CharactersWindows1252LacksBecomeQuestionMarksAsTheyAreTyped) {
    form.name1->clear();
    typeInto(form.name1, QString::fromUtf8("Łukasz😀"));
    EXPECT_EQ(form.name1->text(), "?ukasz?") << "one mark for a character beyond 16 bits";

    // Seven characters are there, so one of the three committed fits. It is ž, which Windows-1252
    // has as 9E.
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("žė€"));
    QApplication::sendEvent(form.name1, &composed);
    EXPECT_EQ(form.name1->text(), QString::fromUtf8("?ukasz?ž")) << "and the limit holds";

    form.OKClick();
    EXPECT_EQ(state.playerName1, "?ukasz?\x9E") << "stored as Windows-1252";
}

TEST_F(WelcomeWindow, InputThatQLineEditWouldTakeUncheckedIsLimitedToo) {
    // A key with an unassigned character beyond 16 bits: QLineEdit takes any surrogate pair.
    const QString unassigned = QString::fromUcs4(U"\U00010200", 1);
    form.name1->clear();
    QTest::sendKeyEvent(QTest::Click, form.name1, Qt::Key_unknown, unassigned, Qt::NoModifier);
    EXPECT_EQ(form.name1->text(), "?");
    // With nine characters there is no room even for the question mark.
    form.name2->end(false);
    QTest::sendKeyEvent(QTest::Click, form.name2, Qt::Key_unknown, unassigned, Qt::NoModifier);
    EXPECT_EQ(form.name2->text(), "Spieler 2");

    // A commit that claims to replace text beyond the end: QLineEdit pads up to it with spaces.
    struct Case {
        const char* before;
        int start;
        int length;
        const char* after;
    };
    // The start counts from the caret, which setText leaves at the end. In "Anna", 5 points to
    // position 9, past the text, so "xyz" is simply appended. The start -9 lies before the text
    // and is taken as 0, so "An" is replaced and "xyzna" results.
    for (const Case& c : {Case{"Anna", 5, 3, "Annaxyz"}, Case{"Spieler 1", 9, 3, "Spieler 1"},
                          Case{"Anna", -9, 2, "xyzna"}}) {
        SCOPED_TRACE(c.before);
        form.name1->setText(QString::fromUtf8(c.before));
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("xyz"), c.start, c.length);
        QApplication::sendEvent(form.name1, &composed);
        EXPECT_EQ(form.name1->text(), QString::fromUtf8(c.after));
    }
}

TEST_F(WelcomeWindow, KeysWhileAPreeditIsShownKeepTheLimit) {
    form.name1->end(false);
    QInputMethodEvent composing(QStringLiteral("ab"), {});
    // From the caret at 9, the start -9 is position 0: "Sp" gives way to "x" and eight characters
    // remain, while "ab" is still being composed.
    composing.setCommitString(QStringLiteral("x"), -9, 2);
    QApplication::sendEvent(form.name1, &composing);
    ASSERT_EQ(form.name1->text(), "xieler 1");
    // With the preedit shown, this leaves QLineEdit a caret and a selection past the
    // text's end: it would not replace the selection, and would pad up to the caret.
    QTest::keyClick(form.name1, Qt::Key_Delete, Qt::ControlModifier);
    // The text is at the limit, so the key must change nothing, whatever caret and selection the
    // deletion left.
    typeInto(form.name1, "y");
    EXPECT_EQ(form.name1->text(), "xieler 1");
}

TEST_F(WelcomeWindow, EnterInANameFieldDoesNotConfirmButOnOkItDoes) {
    for (QWidget* field : {form.name1, form.name2}) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(form.isVisible());
        // The name is still empty, which shows that Enter did not run the OK handler; a visible
        // window alone would not prove it.
        EXPECT_TRUE(state.playerName1.empty());
    }
    form.OK->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.OK, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(state.playerName1, "Spieler 1");
}

TEST_F(WelcomeWindow, TheCloseBoxRequestsTheEndAndOpensNoGame) {
    EXPECT_TRUE(form.requestClose());
    EXPECT_EQ(closeRequests, 1);
    // Closing is not confirming: no game opens and no name is stored.
    EXPECT_FALSE(gameWindow.isVisible());
    EXPECT_TRUE(state.playerName1.empty());
}

// Uses the plain fixture because the form has to be built without a callback, so that its default
// way of ending is tested.
TEST_F(WindowTest, TheWelcomeWindowsCloseBoxEndsTheProgram) {
    game::GameState state;
    ui::TForm4 form(state);
    open(form);
    // Queued so that it runs inside exec: a request to quit made before the event loop starts
    // would be lost.
    QTimer::singleShot(0, &form, [&form] { form.requestClose(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // fails rather than hangs
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

} // namespace
