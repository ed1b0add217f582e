/*
 * Checks the window in which the number of rounds is set with a scroll bar. Keys, clicks and drags
 * go to the scroll bar, and the tests then compare its value, the number shown beside it and the
 * count in the game state. That count starts at -1, which lies outside the range 20 to 100, so a
 * test can tell whether the window has written it at all. Where to click is asked of the widget
 * style, so no arrow or thumb position is fixed here.
 */
#include "WindowTest.h"

#include "game/GameState.h"
#include "platform/controls/Label.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/ScrollBar.h"
#include "ui/Ampel3.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>

#include <set>

namespace {

using ui_test::FontLook;
using ui_test::WindowTest;

constexpr int untouched = -1; // what the game holds until the window writes it

// The form writes into the state it was given, so state is declared before it: members are built
// in that order and destroyed in reverse.
class SettingsWindow : public WindowTest {
protected:
    SettingsWindow() { open(form); }

    // Static because it initialises a member while the fixture is still being built.
    static game::GameState untouchedGame() {
        game::GameState game;
        game.rounds = untouched;
        return game;
    }

    // Where the style draws one part of the scroll bar, in the bar's own coordinates. The option
    // is filled by hand because the widget's initStyleOption is protected. The thumb and the track
    // beside it move with the value, so a rectangle is good only until the next change.
    [[nodiscard]] QRect part(QStyle::SubControl part) const {
        QStyleOptionSlider option;
        option.initFrom(form.runden);
        option.orientation = form.runden->orientation();
        option.minimum = form.runden->minimum();
        option.maximum = form.runden->maximum();
        option.sliderPosition = form.runden->sliderPosition();
        option.sliderValue = form.runden->value();
        option.singleStep = form.runden->singleStep();
        option.pageStep = form.runden->pageStep();
        option.subControls = QStyle::SC_All;
        return form.runden->style()->subControlRect(QStyle::CC_ScrollBar, &option, part,
                                                    form.runden);
    }

    // The part is looked up at the moment of the click, so it fits the current value.
    void clickOn(QStyle::SubControl at) {
        QTest::mouseClick(form.runden, Qt::LeftButton, {}, part(at).center());
    }

    // Sends one event straight to the scroll bar, so a drag can be built from a press, moves and a
    // release. The held buttons are those down after the event, which is why a release passes
    // none.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, form.runden->mapToGlobal(at), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(form.runden, &event);
    }

    // The three places that hold the count must agree. The label's left edge stays at 152 and its
    // width is that of its digits, so going from 99 to 100 moves only the right edge.
    void expectCount(int rounds) {
        EXPECT_EQ(form.runden->value(), rounds);
        EXPECT_EQ(state.rounds, rounds);
        EXPECT_EQ(form.labelrunden2->caption(), QString::number(rounds));
        EXPECT_EQ(form.labelrunden2->pos(), QPoint(152, 88)) << "it grows to the right";
        EXPECT_EQ(form.labelrunden2->width(),
                  form.labelrunden2->fontMetrics().horizontalAdvance(QString::number(rounds)));
    }

    game::GameState state = untouchedGame();
    ui::TForm3 form{state};
};

TEST_F(SettingsWindow, ControlsStandAsLaidOut) {
    const QString explanation =
        QString::fromUtf8("Bitte wähle die Anzahl der Runden aus, die du  Spielen möchtest: (Die "
                          "Änderungen treten erst beim klicken auf ") +
        u'"' + QString::fromUtf8("Neues Spiel in Kraft!)");
    EXPECT_EQ(form.Label1->caption(), explanation);
    EXPECT_EQ(form.Label1->caption().count(u'"'), 1);
    EXPECT_EQ(form.Label1->geometry().topLeft(), QPoint(32, 24));
    // The width is fixed and the height follows from the wrapped lines, so it is only required to
    // exceed one line.
    EXPECT_EQ(form.Label1->width(), 329) << "wraps within its width";
    EXPECT_GT(form.Label1->height(), form.Label1->fontMetrics().height())
        << "and is as high as its lines";
    ui_test::expectFont(*form.Label1, {"Arial", 11});

    struct Row {
        platform::Label* label;
        QRect box;
        const char* text;
        FontLook font;
    };
    for (const Row& row : {Row{form.Labelrunden, {176, 88, 43, 15}, "Runden", {"Arial", 12, true}},
                           Row{form.labelrunden2, {152, 88, 14, 15}, "20", {"Arial", 12}}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.label->caption(), row.text);
        // The position is exact, but the size depends on the font's metrics and is only compared
        // roughly.
        EXPECT_EQ(row.label->pos(), row.box.topLeft());
        ui_test::expectNearSize(*row.label, row.box.size());
        ui_test::expectFont(*row.label, row.font);
        EXPECT_EQ(row.label->textColour(), QColor(Qt::white));
    }

    EXPECT_EQ(form.runden->geometry(), QRect(72, 64, 225, 17));
    EXPECT_EQ(form.runden->orientation(), Qt::Horizontal);
    EXPECT_EQ(form.runden->minimum(), 20);
    EXPECT_EQ(form.runden->maximum(), 100);
    EXPECT_TRUE(form.runden->hasTracking());
    // In proportion, a page of 1 in a range of 80 would give a thumb less than 3 pixels wide on a
    // bar of 225, so the style's minimum applies.
    EXPECT_EQ(
        part(QStyle::SC_ScrollBarSlider).width(),
        form.runden->style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, form.runden))
        << "the thumb has the style's size for a single value";

    EXPECT_EQ(form.saveit->geometry(), QRect(128, 112, 113, 25));
    EXPECT_EQ(form.saveit->caption(), QString::fromUtf8("Übernehmen"));
    ui_test::expectFont(*form.saveit, {"MS Sans Serif", 11});
}

TEST_F(SettingsWindow, StartsAtTwentyWithoutAChangeEventAndTheFocusOnTheScrollBar) {
    EXPECT_EQ(form.runden->value(), 20);
    EXPECT_EQ(form.labelrunden2->caption(), "20");
    // Showing the preset 20 must not count as a choice: the game keeps its -1 until the user
    // changes something.
    EXPECT_EQ(state.rounds, untouched);
    EXPECT_EQ(QApplication::focusWidget(), form.runden);
    QTest::keyClick(form.runden, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.saveit);
}

// QScrollBar signals only real changes, so a step that is stopped at 20 or 100 must leave the
// game's count alone.
TEST_F(SettingsWindow, AStepAtEitherEndRunsNoChangeEvent) {
    clickOn(QStyle::SC_ScrollBarSubLine);
    QTest::keyClick(form.runden, Qt::Key_Left);
    QTest::keyClick(form.runden, Qt::Key_Home);
    EXPECT_EQ(state.rounds, untouched);
    EXPECT_EQ(form.runden->value(), 20);

    form.runden->setValue(100);
    // setValue has just written 100 itself; without this reset the last check could not tell
    // whether the steps wrote again.
    state.rounds = untouched;
    clickOn(QStyle::SC_ScrollBarAddLine);
    QTest::keyClick(form.runden, Qt::Key_Right);
    QTest::keyClick(form.runden, Qt::Key_End);
    EXPECT_EQ(state.rounds, untouched);
}

TEST_F(SettingsWindow, KeysAndClicksStepByOne) {
    struct Step {
        const char* name;
        std::function<void()> act;
        int from;
        int to;
    };
    // Both helpers return a function that runs later, so the key or part is captured by value; a
    // reference to the parameter would no longer be valid by then.
    auto key = [this](Qt::Key k) { return [this, k] { QTest::keyClick(form.runden, k); }; };
    auto click = [this](QStyle::SubControl at) { return [this, at] { clickOn(at); }; };
    // A page is as small as a step: PageUp and a click on the track go from 50 to 49. The click
    // near the end goes from 98 to 99 and does not jump to 100.
    const Step steps[] = {
        {"Left", key(Qt::Key_Left), 50, 49},
        {"Up", key(Qt::Key_Up), 50, 49},
        {"Right", key(Qt::Key_Right), 50, 51},
        {"Down", key(Qt::Key_Down), 50, 51},
        {"PageUp", key(Qt::Key_PageUp), 50, 49},
        {"PageDown", key(Qt::Key_PageDown), 50, 51},
        {"Home", key(Qt::Key_Home), 50, 20},
        {"End", key(Qt::Key_End), 50, 100},
        {"LeftArrowButton", click(QStyle::SC_ScrollBarSubLine), 50, 49},
        {"RightArrowButton", click(QStyle::SC_ScrollBarAddLine), 50, 51},
        {"TrackLeftOfThumb", click(QStyle::SC_ScrollBarSubPage), 50, 49},
        {"TrackRightOfThumb", click(QStyle::SC_ScrollBarAddPage), 20, 21},
        {"TrackRightOfThumbNearTheEnd", click(QStyle::SC_ScrollBarAddPage), 98, 99},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        form.runden->setValue(step.from);
        step.act();
        expectCount(step.to);
    }
}

TEST_F(SettingsWindow, DraggingTheThumbWritesEveryValueOnTheWay) {
    QSignalSpy changes(form.runden, &QScrollBar::valueChanged);
    std::set<int> seen;
    // Qt calls slots in the order they were connected. The form's own handler came first, so the
    // state must already hold the new value here.
    QObject::connect(form.runden, &QScrollBar::valueChanged, [this, &seen](int value) {
        seen.insert(value);
        EXPECT_EQ(state.rounds, value) << "written before the next movement";
    });
    const QPoint grip = part(QStyle::SC_ScrollBarSlider).center();
    mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // Moves one pixel at a time up to the bar's right edge, past the point where the thumb stops,
    // so that 100 is surely reached.
    for (int x = grip.x(); x <= form.runden->width(); ++x) {
        mouse(QEvent::MouseMove, {x, grip.y()}, Qt::LeftButton);
        EXPECT_EQ(form.labelrunden2->caption(), QString::number(form.runden->value()));
    }
    EXPECT_EQ(state.rounds, 100) << "before the thumb is let go";
    mouse(QEvent::MouseButtonRelease, {form.runden->width(), grip.y()}, Qt::NoButton);
    expectCount(100);
    // At most 80 values can be seen, 21 to 100, since the starting 20 is not signalled. More than
    // 60 leaves room for pixels that skip a value.
    EXPECT_GT(seen.size(), 60U) << "the count follows the thumb, not just its release";
    // The set drops duplicates, so equal counts mean that no value was signalled twice.
    EXPECT_EQ(changes.count(), static_cast<qsizetype>(seen.size())) << "one event per change";
}

TEST_F(SettingsWindow, SaveAndTheCloseBoxBothHideAndKeepTheCount) {
    QTest::keyClick(form.runden, Qt::Key_End);
    EXPECT_TRUE(form.requestClose());
    EXPECT_FALSE(form.isVisible());
    expectCount(100);

    open(form);
    EXPECT_EQ(form.runden->value(), 100) << "nothing is reset on showing";
    QTest::keyClick(form.runden, Qt::Key_Left);
    // The key has already written 99. Wiping it proves that the button writes the count too, since
    // expectCount finds 99 again.
    state.rounds = untouched;
    QTest::mouseClick(form.saveit, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    expectCount(99);
}

} // namespace
